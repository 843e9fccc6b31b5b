// General helpers: SQL literals, value functions and character-counting text functions.
// Texts are UTF-8; lengths and positions count characters, not bytes.
#pragma once

#include "hostapi/Variant.h"
#include "platform/datetime.h"
#include "platform/text.h"

#include <string>
#include <string_view>

namespace plg {

// ---- SQL literals ----
// 'text' with every apostrophe doubled.
std::string QuotedStr(std::string_view text);
// N'text' (Unicode literal).
std::string plgQuotedStrN(std::string_view text);
// The text without every character of the set; characters above U+00FF always remain.
std::string plgOdstranZnaky(std::string_view text, std::string_view set);
// 'yyyymmdd', or NULL when the date is 0.
std::string plgDatumSQL(TDateTime date);
// yyyymmdd hh:nn:ss.zzz (quoted when asked), or NULL when the value is 0.
std::string plgDatumCasSQL(TDateTime value, bool quote);
// The number formatted by a Format pattern with "." as decimal separator, spaces and ","
// removed. Touches no process-wide setting.
std::string plgFormatCisloSQL(std::string_view pattern, double number);
// 0x followed by two hexadecimal digits per byte.
std::string plgHexSQL(std::string_view bytes);

// ---- Values ----
Variant NVL(const Variant& value, const Variant& defaultValue);
bool JePrazdne(const Variant& value);
Variant IfThenVar(bool condition, const Variant& a, const Variant& b);
std::string IfThenStr(bool condition, std::string_view a, std::string_view b);
// The character (one UTF-8 character) repeated count times.
std::string OpakujZnak(int count, std::string_view character);
// The first n characters of the text, padded on the left with the character to n characters.
std::string DoplnZleva(std::string_view text, int n, std::string_view character);
// Every CR LF, then every remaining CR, replaced by the replacement.
std::string NahradKonceRadku(std::string_view text, std::string_view replacement);
// Trim, default when empty, "," -> ".", parse as a decimal number. Never throws.
bool TextNaCislo(std::string_view text, std::string_view defaultText, double& number);
// Shortest decimal text of the number with "." as decimal separator.
std::string CisloNaText(double number);

// ---- Characters of UTF-8 texts ----
int DelkaTextu(std::string_view text);
// The first n characters (all when shorter).
std::string LeveZnaky(std::string_view text, int n);
// The first n UTF-16 units, as a host column of that length holds them; a character outside
// the Basic Multilingual Plane that would not fit whole is left out.
std::string LeveZnakyUtf16(std::string_view text, int n);
// Characters from position `from` (0-based) on, at most n of them (n < 0: to the end).
std::string CastTextu(std::string_view text, int from, int n = -1);
// Trim, TrimLeft and TrimRight: platform/text.h.
// Upper/lower case of ASCII and of the Latin letters of Central European texts.
std::string UpperCase(std::string_view text);
std::string LowerCase(std::string_view text);
bool SameText(std::string_view a, std::string_view b);
bool StartsText(std::string_view prefix, std::string_view text);
// Every occurrence of `what` replaced by `with`.
std::string StringReplace(std::string_view text, std::string_view what, std::string_view with);

} // namespace plg
