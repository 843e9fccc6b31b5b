/*
 * Implements the helpers declared in PomFunk.h: SQL literal builders, Variant shortcuts and text
 * functions that count UTF-8 characters rather than bytes. Case mapping converts to UTF-16 and
 * maps each unit on its own through upperOf or lowerOf. The character functions build on the utf8
 * helpers, and DoplnZleva, StartsText and SameText are composed from the simpler functions here.
 * Number and date literals go through Format, so their decimal point does not depend on the
 * process locale.
 */
#include "data/PomFunk.h"

#include "data/plgFormat.h"
#include "platform/bstr.h"
#include "platform/utf8.h"

#include <charconv>
#include <cstdio>

namespace plg {

namespace {

// Maps one code point to upper case by fixed ranges; anything outside them is returned unchanged.
// In 0x100–0x137 and 0x14A–0x177 each odd code point is the lower case of the even one before it
// (0x101 gives 0x100). In 0x139–0x148 and 0x179–0x17E the pairing is shifted, so the even one maps
// down (0x13A gives 0x139).
char32_t upperOf(char32_t c) {
  if (c >= 'a' && c <= 'z') {
    return c - 32;
  }
  // 0xF7 lies inside the range but has no case pair, so it is left out; 0xD7 is left out of
  // lowerOf the same way.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) {
    return c - 32;
  }
  if (c == 0xFF) {
    return 0x178;
  }
  if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) {
    return (c % 2 == 1) ? c - 1 : c;
  }
  if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) {
    return (c % 2 == 0) ? c - 1 : c;
  }
  return c;
}

// The inverse of upperOf over the same ranges, so lowerOf(upperOf(c)) returns c for each code
// point that upperOf changes.
char32_t lowerOf(char32_t c) {
  if (c >= 'A' && c <= 'Z') {
    return c + 32;
  }
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) {
    return c + 32;
  }
  if (c == 0x178) {
    return 0xFF;
  }
  if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) {
    return (c % 2 == 0) ? c + 1 : c;
  }
  if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) {
    return (c % 2 == 1) ? c + 1 : c;
  }
  return c;
}

// Works on UTF-16 units, so both halves of a surrogate pair pass through unchanged: no range in
// upperOf or lowerOf reaches the surrogate values.
template <class Fn>
std::string mapChars(std::string_view text, Fn fn) {
  const std::u16string w = Utf8ToUtf16(text);
  std::u16string out;
  out.reserve(w.size());
  for (char16_t c : w) {
    out += static_cast<char16_t>(fn(c));
  }
  return Utf16ToUtf8(out);
}

} // namespace

// ---- SQL literals ----

std::string QuotedStr(std::string_view text) {
  // Example: O'Neil becomes 'O''Neil', and an empty text gives ''.
  std::string out = "'";
  for (char c : text) {
    if (c == '\'') {
      out += '\'';
    }
    out += c;
  }
  out += '\'';
  return out;
}

std::string plgQuotedStrN(std::string_view text) {
  return "N" + QuotedStr(text);
}

std::string plgOdstranZnaky(std::string_view text, std::string_view set) {
  const std::u16string w = Utf8ToUtf16(text);
  const std::u16string s = Utf8ToUtf16(set);
  std::u16string out;
  for (char16_t c : w) {
    // Only code points up to 0xFF can be removed. The comparison is on UTF-16 units, so characters
    // of the set above that value never match.
    if (c <= 0xFF && s.find(c) != std::u16string::npos) {
      continue;
    }
    out += c;
  }
  return Utf16ToUtf8(out);
}

std::string plgDatumSQL(TDateTime date) {
  // A zero TDateTime counts as no date and is written as an unquoted SQL NULL.
  if (date == 0) {
    return "NULL";
  }
  const DateParts p = DecodeDateTime(date);
  // The precisions pad year, month and day with zeros to 4, 2 and 2 digits, with no separators
  // between them.
  return QuotedStr(Format("%.4d%.2d%.2d", {p.year, p.month, p.day}));
}

std::string plgDatumCasSQL(TDateTime value, bool quote) {
  if (value == 0) {
    return "NULL";
  }
  const DateParts p = DecodeDateTime(value);
  const std::string text =
      Format("%.4d%.2d%.2d %.2d:%.2d:%.2d.%.3d",
             {p.year, p.month, p.day, p.hour, p.minute, p.second, p.millisecond});
  return quote ? QuotedStr(text) : text;
}

std::string plgFormatCisloSQL(std::string_view pattern, double number) {
  // Format always writes "." as the decimal point. Removing spaces and "," strips width padding
  // and the grouping of %n: pattern "%n" with 1234.5 gives "1,234.50", which is returned as
  // "1234.50".
  const std::string formatted = Format(pattern, {number});
  std::string out;
  for (char c : formatted) {
    if (c != ' ' && c != ',') {
      out += c;
    }
  }
  return out;
}

std::string plgHexSQL(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out = "0x";
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    // High nibble first, so byte 0xAB adds "AB". An empty input gives just "0x".
    out += kHex[b >> 4];
    out += kHex[b & 0x0F];
  }
  return out;
}

// ---- Values ----

Variant NVL(const Variant& value, const Variant& defaultValue) {
  return value.IsNullOrEmpty() ? defaultValue : value;
}

bool JePrazdne(const Variant& value) {
  return value.IsNullOrEmpty();
}

Variant IfThenVar(bool condition, const Variant& a, const Variant& b) {
  return condition ? a : b;
}

std::string IfThenStr(bool condition, std::string_view a, std::string_view b) {
  return std::string(condition ? a : b);
}

std::string OpakujZnak(int count, std::string_view character) {
  std::string out;
  // Only the first character of `character` is used; a count of zero or less gives an empty text.
  const std::string one = LeveZnaky(character, 1);
  for (int i = 0; i < count; ++i) {
    out += one;
  }
  return out;
}

std::string DoplnZleva(std::string_view text, int n, std::string_view character) {
  // The text is cut to n characters before it is padded. ("7", 3, "0") gives "007" and ("12345",
  // 3, "0") gives "123".
  const std::string head = LeveZnaky(text, n);
  return OpakujZnak(n - DelkaTextu(head), character) + head;
}

std::string NahradKonceRadku(std::string_view text, std::string_view replacement) {
  // CR LF has to be replaced first. Replacing lone CR first would leave the LF of each pair
  // behind. A lone LF is never touched.
  return StringReplace(StringReplace(text, "\r\n", replacement), "\r", replacement);
}

bool TextNaCislo(std::string_view text, std::string_view defaultText, double& number) {
  // Set to 0 first, so on a false return number is 0.
  number = 0;
  std::string t = Trim(text);
  if (t.empty()) {
    t = std::string(defaultText);
  }
  // A decimal comma becomes a point, so "1,5" parses as 1.5. A text with both, such as "1,234.5",
  // becomes "1.234.5" and fails below.
  for (char& c : t) {
    if (c == ',') {
      c = '.';
    }
  }
  const char* b = t.data();
  const char* e = b + t.size();
  // One optional sign, then a digit or the decimal point: no "inf", "nan" or doubled signs.
  const char* digits = b != e && (*b == '+' || *b == '-') ? b + 1 : b;
  if (digits == e || (*digits != '.' && (*digits < '0' || *digits > '9'))) {
    return false;
  }
  // std::from_chars rejects a leading '+', so it is skipped here once the check above has accepted
  // it.
  if (*b == '+') {
    ++b;
  }
  double v = 0;
  auto [p, ec] = std::from_chars(b, e, v);
  // The whole text must be consumed; "1.5x" gives false.
  if (ec != std::errc() || p != e) {
    return false;
  }
  number = v;
  return true;
}

std::string CisloNaText(double number) {
  char buf[512];
  // Fixed notation with the shortest digits that read back as the same double: 0.1 gives "0.1" and
  // 1e20 gives "100000000000000000000".
  auto [p, ec] = std::to_chars(buf, buf + sizeof buf, number, std::chars_format::fixed);
  if (ec != std::errc()) {
    std::snprintf(buf, sizeof buf, "%.17g", number);
    return buf;
  }
  std::string s(buf, p);
  // Negative zero would otherwise print as "-0".
  if (s == "-0") {
    s = "0";
  }
  return s;
}

// ---- Characters ----

int DelkaTextu(std::string_view text) {
  return utf8::PocetZnaku(text);
}

std::string LeveZnaky(std::string_view text, int n) {
  return std::string(utf8::PrvniZnaky(text, n));
}

std::string LeveZnakyUtf16(std::string_view text, int n) {
  return std::string(utf8::PrvniJednotkyUtf16(text, n));
}

std::string CastTextu(std::string_view text, int from, int n) {
  // from is clamped to 0 and skipped by the byte length of its first characters. ("abcdef", 2, 3)
  // gives "cde", and a from past the end gives an empty text.
  const std::string_view rest = text.substr(utf8::PrvniZnaky(text, from < 0 ? 0 : from).size());
  return std::string(n < 0 ? rest : utf8::PrvniZnaky(rest, n));
}

std::string UpperCase(std::string_view text) {
  return mapChars(text, upperOf);
}

std::string LowerCase(std::string_view text) {
  return mapChars(text, lowerOf);
}

bool SameText(std::string_view a, std::string_view b) {
  // Case folding covers only the ranges of upperOf; letters outside them must match exactly.
  return UpperCase(a) == UpperCase(b);
}

bool StartsText(std::string_view prefix, std::string_view text) {
  // Compares the prefix with as many leading characters of the text as the prefix has, so a
  // non-empty prefix longer than the text never matches.
  const int n = DelkaTextu(prefix);
  return SameText(prefix, LeveZnaky(text, n));
}

std::string StringReplace(std::string_view text, std::string_view what, std::string_view with) {
  // An empty pattern would match at every position, so the text is returned unchanged.
  if (what.empty()) {
    return std::string(text);
  }
  std::string out;
  std::size_t pos = 0;
  while (true) {
    const std::size_t hit = text.find(what, pos);
    if (hit == std::string_view::npos) {
      out.append(text.substr(pos));
      break;
    }
    out.append(text.substr(pos, hit - pos));
    out.append(with);
    // Scanning resumes after the match, so matches never overlap and inserted text is not searched
    // again: ("aaa", "aa", "b") gives "ba".
    pos = hit + what.size();
  }
  return out;
}

} // namespace plg
