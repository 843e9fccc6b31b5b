// UTF-8 text, one code point at a time: decoding, counting code points and UTF-16 units, and
// cutting a text to a count of either. A byte that starts no valid sequence (a stray
// continuation byte, an overlong form, a surrogate, a sequence cut short) reads as U+FFFD and
// counts as one character of one byte, so a broken text never stops a walk.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace plg::utf8 {

inline constexpr char32_t kNahradniZnak = 0xFFFD;

// The code point starting at byte `i`; `i` moves past it.
char32_t Dalsi(std::string_view text, std::size_t& i);

// Appends the UTF-8 form of a code point (a surrogate or a value above U+10FFFF as U+FFFD).
void Pridej(std::string& out, char32_t cp);

// Whether every byte is below 0x80 (ASCII, the same in UTF-8 and every supported code page).
// No early exit, so that the loop runs vectorised.
inline bool JenAscii(std::string_view text) {
  unsigned char vse = 0;
  for (const char c : text) {
    vse |= static_cast<unsigned char>(c);
  }
  return vse < 0x80;
}

// Number of code points.
int PocetZnaku(std::string_view text);
// Number of UTF-16 units, as Windows and the host's Unicode columns count a text.
int PocetJednotekUtf16(std::string_view text);

// The first `n` code points.
std::string_view PrvniZnaky(std::string_view text, int n);
// The longest head of at most `n` UTF-16 units; a character outside the Basic Multilingual
// Plane that would not fit whole is left out, never split.
std::string_view PrvniJednotkyUtf16(std::string_view text, int n);

} // namespace plg::utf8
