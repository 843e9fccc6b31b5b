// The EDIFACT interchange of one exported document: one DESADV message in an UNB ... UNZ
// envelope, the value formats the message bodies share, the checked file name and the
// writing of the file in the ANSI code page.
//
// Service characters are the ISO 9735 defaults without UNA: "+" data element, ":" component,
// "'" segment terminator and "?" release character. Every data value goes through
// `EdiHodnota`, so a value holding one of them is written with "?" before it, and a character
// the ANSI code page lacks arrives as a released "??".
#pragma once

#include "hostapi/Variant.h"
#include "platform/datetime.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace plg {

// ---- Export types (_TypExportuDodacihoListu) ----
// 0 and 2: D.97A under UNOA:2; 1, 3 and 4: D.96A under UNOA:3.
bool JeTypExportuD97A(int typExportu);
// Fails with a clear message for a type outside 0 to 4 (no message could be built for it).
void OverTypExportu(int typExportu);

// ---- Value formats ----
// The value (Null as empty text, empty text as 0, "," as decimal point) with exactly
// `desetinnych` decimals, halves rounded away from zero. Text that is no number throws
// EConvertError.
std::string FormatCislo(const Variant& value, int desetinnych);
// Quantity: general format, up to 15 significant digits, no trailing zeros, exponent form
// only below 0.00001 or from 10^15 (12.50 -> 12.5, 0.000001 -> 1E-6). Null throws
// EConvertError.
std::string MnozstviNaText(const Variant& value);
// Quantity as an SQL number literal that equals the host's value exactly: a decimal, currency
// or whole number in all its digits (1234567890.123456 of a NUMERIC(19,6) stays so, where the
// quantity text has only 15 significant digits), a floating-point value as the shortest text
// that reads back as the same double, a text when it is a plain decimal number. Null, a text
// that is no number and an infinite value throw EConvertError.
std::string MnozstviProSQL(const Variant& value);
// Whole number: rounded to the nearest 64-bit integer, halves to even. Null throws
// EConvertError.
std::string CeleCisloNaText(const Variant& value);
// The 28 Czech accented letters replaced by plain ones; every other character stays.
std::string BezDiakritiky(std::string_view text);
// BezDiakritiky of the value's text (Null as empty), then every character outside the
// codes 32-34, 37-63, 65-90 and 97-122 replaced by "?".
std::string TextUNOA(const Variant& value);

// ---- Dates ----
std::string DatumYYMMDD(TDateTime value);
std::string CasHHNN(TDateTime value);
std::string DatumYYYYMMDDHHNN(TDateTime value);

// A data value as the file will hold it: every control character (below 32, DEL and the
// codes 128 to 159) replaced by a space, brought into the ANSI code page (a character it
// lacks as "?"), then the release character "?" put before each "?", "+", ":" and "'".
// So no value can break a segment or the line structure of the file.
std::string EdiHodnota(std::string_view value);

// The message reference: the pairing mark; for export type 4 and a mark longer than three
// characters the shortened mark (first 2 and last 6 characters).
std::string ReferenceZpravy(int typExportu, const std::string& parovaciZnak,
                            const std::string& parovaciZnak8);

// Directory (with its closing backslash) + prefix + "_" + message number as 5 digits + "_" +
// pairing mark + "." + extension ("DESADV" when empty). No part may hold a control character
// (below 32 or DEL; the system would cut the path at a NUL); the prefix, the mark and the
// extension must not hold a path separator, a drive colon or another character Windows
// refuses in file names either. Such a value fails with a message that names the setting.
std::string NazevSouboruEdi(const std::string& adresar, const std::string& prefix, int cisloZpravy,
                            const std::string& parovaciZnak, const std::string& pripona);

// One value put into a segment pattern: texts are escaped, numbers written in decimal.
class EdiArg {
public:
  EdiArg(std::string_view text) : text_(EdiHodnota(text)) {}
  EdiArg(const std::string& text) : text_(EdiHodnota(text)) {}
  EdiArg(const char* text) : text_(EdiHodnota(text == nullptr ? "" : text)) {}
  EdiArg(int number) : text_(std::to_string(number)) {}
  EdiArg(std::int64_t number) : text_(std::to_string(number)) {}
  const std::string& Text() const { return text_; }

private:
  std::string text_;
};

// The line list of one interchange: one segment per entry, each ending with "'".
class TEdiZprava {
public:
  // Appends one segment: the pattern with each "%s" replaced by the next value (escaped),
  // "%%" as "%", then the segment terminator. The pattern is syntax, never data:
  //   zprava.Pridej("NAD+SU+%s::92", {hlavicka.ExtCisloVlastOrg});
  // A pattern whose placeholders do not match the values throws EFormatError.
  void Pridej(std::string_view vzor, std::initializer_list<EdiArg> hodnoty = {});
  void Clear() { radky_.clear(); }
  // Number of segments so far (the envelope's UNB included).
  int Pocet() const { return static_cast<int>(radky_.size()); }
  const std::vector<std::string>& Radky() const { return radky_; }

  // UNB, UNH, BGM+351 and DTM+137 for the export type (OverTypExportu applies).
  void ZahajZpravu(int typExportu, const std::string& odetteIDDod, const std::string& odetteIDOdb,
                   TDateTime datumAkt, const std::string& reference);
  // UNT with the count of segments from UNH to UNT, then UNZ.
  void UkonciZpravu(const std::string& reference);

  // All segments, each followed by CR LF.
  std::string Text() const;
  // Text() in the ANSI code page: the bytes of the file.
  std::string Bajty() const;
  // Writes Text() in the ANSI code page, complete or not at all (temporary file in the target
  // folder renamed to the name). A file already under the name is never replaced: it stays as
  // it is and ESouborExistuje is thrown. Throws EInOutError.
  void ZapisDoSouboru(const std::string& cesta) const;

private:
  std::vector<std::string> radky_;
};

} // namespace plg
