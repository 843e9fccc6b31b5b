/*
 * Builds the EDIFACT interchange of one exported document and the value texts its segments use.
 * Callers add segments to a TEdiZprava through Pridej, whose EdiArg values have already passed
 * through EdiHodnota: control characters become spaces, the text goes into the code page, and
 * service characters are released. ZahajZpravu starts the list with UNB, UNH, BGM and DTM, the
 * caller adds the body, and UkonciZpravu closes it with UNT and UNZ, so the order of calls decides
 * the envelope's counts. Text joins the segments with CR LF, and Bajty and ZapisDoSouboru turn the
 * result into the file's bytes.
 */
#include "edi/plgEdifact.h"

#include "data/PomFunk.h"
#include "data/plgFormat.h"
#include "platform/codepage.h"
#include "platform/exceptions.h"
#include "platform/files.h"
#include "platform/utf8.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace plg {

namespace {

// Pridej appends this terminator to each segment, and Uvolni releases it inside values so that no
// value can end a segment early.
constexpr char kOddelovacSegmentu = '\'';

// Covers the 14 upper and lower pairs of Czech accented letters; any other code point gives 0,
// which BezDiakritiky reads as false and answers by copying the original bytes.
char BezHacku(char32_t cp) {
  switch (cp) {
  case U'Á':
    return 'A';
  case U'á':
    return 'a';
  case U'Č':
    return 'C';
  case U'č':
    return 'c';
  case U'Ď':
    return 'D';
  case U'ď':
    return 'd';
  case U'É':
    return 'E';
  case U'é':
    return 'e';
  case U'Ě':
    return 'E';
  case U'ě':
    return 'e';
  case U'Í':
    return 'I';
  case U'í':
    return 'i';
  case U'Ň':
    return 'N';
  case U'ň':
    return 'n';
  case U'Ř':
    return 'R';
  case U'ř':
    return 'r';
  case U'Š':
    return 'S';
  case U'š':
    return 's';
  case U'Ť':
    return 'T';
  case U'ť':
    return 't';
  case U'Ú':
    return 'U';
  case U'ú':
    return 'u';
  case U'Ů':
    return 'U';
  case U'ů':
    return 'u';
  case U'Ý':
    return 'Y';
  case U'ý':
    return 'y';
  case U'Ž':
    return 'Z';
  case U'ž':
    return 'z';
  default:
    return 0;
  }
}

// The accepted codes leave out '#', '$', '@', the run from '[' to '`', and everything from '{'
// upward; lowercase letters are accepted.
bool JeZnakUNOA(char32_t cp) {
  return (cp >= 32 && cp <= 34) || (cp >= 37 && cp <= 63) || (cp >= 65 && cp <= 90) ||
         (cp >= 97 && cp <= 122);
}

[[noreturn]] void NeniCislo(const std::string& text) {
  throw EConvertError("'" + text + "' is not a valid floating point value");
}

// Rounds the shortest decimal form of the number to `desetinnych` decimals, halves away from
// zero, so that 2.675 gives 2.68 as written and not as its binary neighbour.
std::string ZaokrouhliText(double value, int desetinnych) {
  // 400 bytes holds the fixed form of even the largest finite double, whose integer part alone has
  // 309 digits.
  char buf[400];
  const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::fixed);
  std::string digits(buf, res.ptr);
  std::string whole = digits, frac;
  if (const auto dot = digits.find('.'); dot != std::string::npos) {
    whole = digits.substr(0, dot);
    frac = digits.substr(dot + 1);
  }
  // Only the first dropped digit decides, because the text is already the shortest form. For 2.675
  // at 2 decimals, frac is "675" and frac[2] is '5', so the result rounds up.
  bool nahoru = static_cast<int>(frac.size()) > desetinnych && frac[desetinnych] >= '5';
  frac.resize(static_cast<std::size_t>(desetinnych), '0');
  std::string all = whole + frac;
  if (nahoru) {
    int k = static_cast<int>(all.size()) - 1;
    // The carry turns trailing 9s into 0s. For 9.995 at 2 decimals, "999" becomes "000", k drops
    // below 0, a leading '1' gives "1000" and the output is "10.00".
    while (k >= 0 && all[k] == '9') {
      all[k] = '0';
      --k;
    }
    if (k < 0) {
      all.insert(all.begin(), '1');
    } else {
      ++all[k];
    }
  }
  std::string out = all.substr(0, all.size() - frac.size());
  if (desetinnych > 0) {
    out += '.';
    out += all.substr(all.size() - frac.size());
  }
  // A negative value that rounds to all zeros loses its sign: -0.004 at 2 decimals gives "0.00",
  // not "-0.00".
  const bool nula = all.find_first_not_of('0') == std::string::npos;
  return (value < 0 && !nula ? "-" : "") + out;
}

// Format templates; the callers below fill each %s or %d with the setting's name, its value or a
// character code.
const char* const kRidiciZnak =
    "%s obsahuje řídicí znak (kód %d), který nelze použít v cestě k souboru.";
const char* const kNazevAdresare = "Adresář pro export (Edi FV DirectoryMsg)";
const char* const kNazevPrefixu = "Předpona souboru (Edi FV PrefixSouboru)";
const char* const kNazevParovacihoZnaku = "Párovací znak dokladu";
const char* const kNazevPripony = "Přípona souboru (Edi FV PriponaSouboru)";
const char* const kChybnyPrefix = "Předpona souboru (Edi FV PrefixSouboru) \"%s\" obsahuje znak, "
                                  "který nelze použít v názvu souboru (\\ / : * ? \" < > |).";
const char* const kChybnyParovaciZnak = "Párovací znak dokladu \"%s\" obsahuje znak, "
                                        "který nelze použít v názvu souboru (\\ / : * ? \" < > |).";
const char* const kChybnaPripona = "Přípona souboru (Edi FV PriponaSouboru) \"%s\" obsahuje znak, "
                                   "který nelze použít v názvu souboru (\\ / : * ? \" < > |).";
const char* const kChybnyTypExportu =
    "Neznámý typ exportu dodacího listu %d (_TypExportuDodacihoListu); platné jsou 0 až 4.";

bool JeRidiciZnak(unsigned char c) {
  return c < 32 || c == 127;
}

// A character that Windows refuses in a file name, or that would leave the folder.
bool JeZakazanyVNazvu(unsigned char c) {
  return c == '\\' || c == '/' || c == ':' || c == '<' || c == '>' || c == '"' || c == '|' ||
         c == '?' || c == '*';
}

// A control character would cut the path (NUL) or make a name no one can type; the message
// names the setting and the character's code, not the value, which it would garble.
void OverBezRidicichZnaku(const std::string& hodnota, const char* nazevHodnoty) {
  for (const char c : hodnota) {
    if (JeRidiciZnak(static_cast<unsigned char>(c))) {
      throw Exception(Format(kRidiciZnak, {nazevHodnoty, static_cast<int>(c)}));
    }
  }
}

// Control characters are checked first, so such a value gets the message that gives the code and
// does not echo the value itself.
void OverCastNazvu(const std::string& hodnota, const char* nazevHodnoty, const char* zprava) {
  OverBezRidicichZnaku(hodnota, nazevHodnoty);
  for (const char c : hodnota) {
    if (JeZakazanyVNazvu(static_cast<unsigned char>(c))) {
      throw Exception(Format(zprava, {hodnota}));
    }
  }
}

// Pads to two digits, so a month of 7 gives "07"; DatumYYMMDD passes the year modulo 100.
std::string Dve(int n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d", n);
  return buf;
}

} // namespace

bool JeTypExportuD97A(int typExportu) {
  return typExportu == 0 || typExportu == 2;
}

void OverTypExportu(int typExportu) {
  if (typExportu < 0 || typExportu > 4) {
    throw Exception(Format(kChybnyTypExportu, {typExportu}));
  }
}

std::string FormatCislo(const Variant& value, int desetinnych) {
  // A decimal comma or point, whatever the C locale says; a blank value is 0.
  double cislo = 0;
  // TextNaCislo falls back to "0" for blank text. On failure the trimmed text is reported, so
  // "abc" throws EConvertError naming 'abc'.
  if (!TextNaCislo(value.ToStr(), "0", cislo)) {
    NeniCislo(Trim(value.ToStr()));
  }
  // A negative number of decimals is treated as 0.
  return ZaokrouhliText(cislo, desetinnych < 0 ? 0 : desetinnych);
}

std::string MnozstviNaText(const Variant& value) {
  const double d = value.AsDouble();
  // Zero, infinity and NaN all give "0" without any formatting.
  if (d == 0 || !std::isfinite(d)) {
    return "0";
  }
  char buf[64];
  // %.14e gives 15 significant digits: one before the point and 14 after it.
  std::snprintf(buf, sizeof buf, "%.14e", d);
  // buf: [-]d.dddddddddddddde[+-]xx
  std::string s = buf;
  const bool zaporne = s[0] == '-';
  if (zaporne) {
    s.erase(0, 1);
  }
  const auto e = s.find('e');
  const int exponent = std::atoi(s.c_str() + e + 1);
  // Joins the leading digit with the fraction and skips the point. For 12.5 the buffer is
  // "1.25000000000000e+01", the digits trim to "125", the exponent 1 gives two whole digits, and
  // the result is "12.5".
  std::string cislice = s.substr(0, 1) + s.substr(2, e - 2);
  while (cislice.size() > 1 && cislice.back() == '0') {
    cislice.pop_back();
  }
  std::string out;
  // 0.000001 has exponent -6 and gives "1E-6", while 0.00005 has exponent -5 and gives "0."
  // followed by four zeros and "5".
  if (exponent < -5 || exponent >= 15) {
    out = cislice.substr(0, 1);
    if (cislice.size() > 1) {
      out += '.' + cislice.substr(1);
    }
    out += 'E' + std::to_string(exponent);
  } else if (exponent < 0) {
    out = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + cislice;
  } else {
    const auto cele = static_cast<std::size_t>(exponent + 1);
    if (cislice.size() <= cele) {
      out = cislice + std::string(cele - cislice.size(), '0');
    } else {
      out = cislice.substr(0, cele) + '.' + cislice.substr(cele);
    }
  }
  return (zaporne ? "-" : "") + out;
}

namespace {

// A decimal number as SQL Server reads it in a condition: an optional "-", digits, an
// optional fraction, an optional exponent "E" with an optional "-". Anything else is no
// number and fails like the other conversions.
std::string CisloProSQL(const std::string& puvodni) {
  const std::string text = Trim(puvodni);
  std::size_t i = 0;
  std::string out;
  // A leading "+" is accepted but not written.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    if (text[i] == '-') {
      out += '-';
    }
    ++i;
  }
  auto cislice = [&] {
    const std::size_t od = i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
      ++i;
    }
    return text.substr(od, i - od);
  };
  std::string cele = cislice();
  std::string zlomek;
  if (i < text.size() && text[i] == '.') {
    ++i;
    zlomek = cislice();
  }
  // A lone sign or a bare "." has no digits and throws. ".5" becomes "0.5", and "5." becomes "5"
  // because its empty fraction is dropped.
  if (cele.empty() && zlomek.empty()) {
    NeniCislo(puvodni);
  }
  out += cele.empty() ? "0" : cele;
  if (!zlomek.empty()) {
    out += '.' + zlomek;
  }
  // The exponent needs at least one digit: "1e+3" gives "1E3", while "1e" throws.
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    out += 'E';
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
      if (text[i] == '-') {
        out += '-';
      }
      ++i;
    }
    const std::string exponent = cislice();
    if (exponent.empty()) {
      NeniCislo(puvodni);
    }
    out += exponent;
  }
  // Any character left over, such as a thousands separator or a decimal comma, makes the whole
  // text invalid.
  if (i != text.size()) {
    NeniCislo(puvodni);
  }
  return out;
}

} // namespace

std::string MnozstviProSQL(const Variant& value) {
  switch (value.GetKind()) {
  case Variant::Kind::Integer:
  case Variant::Kind::Currency:
  case Variant::Kind::Decimal:
    // All digits of the exact value, "." as the decimal point, no exponent.
    return value.AsString();
  case Variant::Kind::Text:
    // Text from the host is checked again and normalised, not passed through as it stands.
    return CisloProSQL(value.AsString());
  default:
    break;
  }
  const double d = value.AsDouble(); // Null and bytes throw EConvertError
  if (!std::isfinite(d)) {
    throw EConvertError("Could not convert variant of type (" + value.KindName() +
                        ") into a number: not finite");
  }
  // This also catches -0.0, which would otherwise be written as "-0".
  if (d == 0) {
    return "0";
  }
  // The shortest text that reads back as the same double; its exponent as SQL writes it.
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, d);
  // For 1e20 the shortest form "1e+20" becomes "1E20", and for 0.1 it becomes "0.1".
  return CisloProSQL(std::string(buf, res.ptr));
}

std::string CeleCisloNaText(const Variant& value) {
  if (value.GetKind() == Variant::Kind::Integer) {
    return std::to_string(value.AsInt64());
  }
  // nearbyint rounds in the current rounding mode; under the default mode, 2.5 gives 2 and 3.5
  // gives 4.
  const double d = std::nearbyint(value.AsDouble());
  // The negated form also rejects NaN. -2^63 is allowed, while 2^63 itself would not fit an
  // int64_t.
  if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0)) {
    throw EConvertError("Could not convert variant of type (" + value.KindName() +
                        ") into type (Int64)");
  }
  return std::to_string(static_cast<std::int64_t>(d));
}

std::string BezDiakritiky(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t start = i;
    const char32_t cp = utf8::Dalsi(text, i);
    if (const char c = BezHacku(cp)) {
      out += c;
    } else {
      // Any code point without a mapping is copied as its original UTF-8 bytes.
      out.append(text.substr(start, i - start));
    }
  }
  return out;
}

std::string TextUNOA(const Variant& value) {
  const std::string text = BezDiakritiky(value.ToStr());
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const char32_t cp = utf8::Dalsi(text, i);
    // Each code point outside the repertoire becomes one "?", so "Müller" gives "M?ller". The "?"
    // is released later, when the text passes through EdiHodnota.
    out += JeZnakUNOA(cp) ? static_cast<char>(cp) : '?';
  }
  return out;
}

std::string DatumYYMMDD(TDateTime value) {
  const DateParts p = DecodeDateTime(value);
  return Dve(p.year % 100) + Dve(p.month) + Dve(p.day);
}

std::string CasHHNN(TDateTime value) {
  const DateParts p = DecodeDateTime(value);
  return Dve(p.hour) + Dve(p.minute);
}

std::string DatumYYYYMMDDHHNN(TDateTime value) {
  const DateParts p = DecodeDateTime(value);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d", p.year);
  // Adding a const char* to the std::string from Dve builds the 12-digit form from a 4-digit year.
  return buf + Dve(p.month) + Dve(p.day) + Dve(p.hour) + Dve(p.minute);
}

namespace {

// Whether every byte is a printable ASCII character (32 to 126); vectorised like utf8::JenAscii.
bool JenTisknutelneAscii(std::string_view text) {
  bool tisknutelne = true;
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    tisknutelne &= b >= 32 && b < 127;
  }
  return tisknutelne;
}

// Whether a byte is a control character below 32 or DEL. In UTF-8 these are whole characters.
bool JeRidiciBajt(char c) {
  const auto b = static_cast<unsigned char>(c);
  return b < 32 || b == 127;
}

// Each control character as a space: below 32, DEL, and the C1 controls U+0080 to U+009F
// (UTF-8 C2 80 to C2 9F), which some code pages would pass on as raw bytes.
std::string BezRidicichZnaku(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    // A C1 control is two UTF-8 bytes, C2 followed by 80 to 9F. The pair becomes one space, and
    // ++i skips its second byte.
    if (b == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
        static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
      out += ' ';
      ++i;
    } else {
      out += JeRidiciBajt(text[i]) ? ' ' : text[i];
    }
  }
  return out;
}

// The release character before each service character.
std::string Uvolni(std::string_view text) {
  // A value without service characters is copied unchanged.
  if (text.find_first_of("?+:'") == std::string_view::npos) {
    return std::string(text);
  }
  std::string out;
  out.reserve(text.size() + 4);
  for (const char c : text) {
    if (c == '?' || c == '+' || c == ':' || c == '\'') {
      out += '?';
    }
    out += c;
  }
  return out;
}

} // namespace

std::string EdiHodnota(std::string_view value) {
  // Plain printable ASCII, the usual value, is in every code page as it is.
  if (JenTisknutelneAscii(value)) {
    return Uvolni(value);
  }
  // Into the code page first: a character it lacks becomes "?" here, where it is released
  // like any other "?", and not in the finished text, where it would release the separator
  // after it.
  const std::string bezRidicich = BezRidicichZnaku(value);
  // A value whose only non-printable bytes were controls is plain ASCII after BezRidicichZnaku and
  // skips the code page conversion.
  return Uvolni(utf8::JenAscii(bezRidicich) ? bezRidicich : PresAnsi(bezRidicich));
}

std::string ReferenceZpravy(int typExportu, const std::string& parovaciZnak,
                            const std::string& parovaciZnak8) {
  // Only type 4 switches to the shortened mark; every other type keeps the full mark, however long
  // it is.
  if (typExportu == 4 && DelkaTextu(parovaciZnak) > 3) {
    return parovaciZnak8;
  }
  return parovaciZnak;
}

std::string NazevSouboruEdi(const std::string& adresar, const std::string& prefix, int cisloZpravy,
                            const std::string& parovaciZnak, const std::string& pripona) {
  // The directory is checked only for control characters because it legitimately holds separators
  // and a drive colon. It is joined without adding a separator, so it must end with one.
  OverBezRidicichZnaku(adresar, kNazevAdresare);
  OverCastNazvu(prefix, kNazevPrefixu, kChybnyPrefix);
  OverCastNazvu(parovaciZnak, kNazevParovacihoZnaku, kChybnyParovaciZnak);
  OverCastNazvu(pripona, kNazevPripony, kChybnaPripona);
  // Prefix "DL", number 42, mark "A1" and an empty extension give the directory followed by
  // "DL_00042_A1.DESADV".
  return adresar + prefix + "_" + DoplnZleva(std::to_string(cisloZpravy), 5, "0") + "_" +
         parovaciZnak + "." + (pripona.empty() ? std::string("DESADV") : pripona);
}

void TEdiZprava::Pridej(std::string_view vzor, std::initializer_list<EdiArg> hodnoty) {
  // The capacity covers the pattern, each value and the terminator; every "%s" is replaced, so it
  // is never too small.
  std::size_t delka = vzor.size() + 1;
  for (const EdiArg& h : hodnoty) {
    delka += h.Text().size();
  }
  std::string segment;
  segment.reserve(delka);
  auto dalsi = hodnoty.begin();
  for (std::size_t i = 0; i < vzor.size(); ++i) {
    const std::size_t procento = vzor.find('%', i);
    // When no '%' is left, npos - i as the length takes the rest of the pattern before the break.
    segment.append(vzor.substr(i, procento - i));
    if (procento == std::string_view::npos) {
      break;
    }
    i = procento;
    if (i + 1 < vzor.size() && vzor[i + 1] == '%') {
      segment += '%';
      ++i;
    } else if (i + 1 < vzor.size() && vzor[i + 1] == 's' && dalsi != hodnoty.end()) {
      segment += dalsi->Text();
      ++dalsi;
      ++i;
    } else {
      throw EFormatError("Segment pattern does not fit its values: " + std::string(vzor));
    }
  }
  // Values left over after the pattern ends throw as well, so the counts must match exactly.
  if (dalsi != hodnoty.end()) {
    throw EFormatError("Segment pattern does not fit its values: " + std::string(vzor));
  }
  segment += kOddelovacSegmentu;
  radky_.push_back(std::move(segment));
}

void TEdiZprava::ZahajZpravu(int typExportu, const std::string& odetteIDDod,
                             const std::string& odetteIDOdb, TDateTime datumAkt,
                             const std::string& reference) {
  // The type is checked before anything is appended, so an invalid type leaves the segment list
  // unchanged.
  OverTypExportu(typExportu);
  const bool d97 = JeTypExportuD97A(typExportu);
  // One reference serves as the UNB control reference, the UNH message reference and the BGM
  // number. The D.97A types declare syntax level 2, and all other types declare level 3.
  Pridej(d97 ? "UNB+UNOA:2+%s+%s+%s:%s+%s" : "UNB+UNOA:3+%s+%s+%s:%s+%s",
         {odetteIDDod, odetteIDOdb, DatumYYMMDD(datumAkt), CasHHNN(datumAkt), reference});
  Pridej(d97 ? "UNH+%s+DESADV:D:97A:UN" : "UNH+%s+DESADV:D:96A:UN", {reference});
  Pridej("BGM+351+%s+9", {reference});
  Pridej("DTM+137:%s:203", {DatumYYYYMMDDHHNN(datumAkt)});
}

void TEdiZprava::UkonciZpravu(const std::string& reference) {
  // Pocet() is read before UNT is added. When the list began with UNB, that count minus UNB plus
  // UNT is exactly the number of segments from UNH to UNT.
  Pridej("UNT+%s+%s", {Pocet(), reference});
  // The control count is 1 because the interchange holds a single message.
  Pridej("UNZ+1+%s", {reference});
}

std::string TEdiZprava::Text() const {
  std::size_t delka = 0;
  for (const std::string& radek : radky_) {
    delka += radek.size() + 2;
  }
  std::string text;
  text.reserve(delka);
  for (const std::string& radek : radky_) {
    text += radek;
    text += "\r\n";
  }
  return text;
}

std::string TEdiZprava::Bajty() const {
  std::string text = Text();
  // Pure ASCII text is already the same bytes in the code page, so it is returned without
  // conversion.
  return utf8::JenAscii(text) ? text : Utf8ToAnsi(text);
}

void TEdiZprava::ZapisDoSouboru(const std::string& cesta) const {
  // ExistujiciSoubor::Ponechat leaves any file already at the path as it is.
  ZapisSouborAtomicky(cesta, Bajty(), ExistujiciSoubor::Ponechat);
}

} // namespace plg
