/*
 * Decodes and encodes UTF-8 by hand. Every counting and cutting function walks the text with
 * Dalsi, so a malformed byte counts as one U+FFFD character of one byte in all of them.
 */
#include "platform/utf8.h"

namespace plg::utf8 {

char32_t Dalsi(std::string_view text, std::size_t& i) {
  const auto b0 = static_cast<unsigned char>(text[i]);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  // The lead byte's high bits give the sequence length: 110xxxxx is 2, 1110xxxx is 3 and 11110xxx
  // is 4. A continuation byte, or any byte from 0xF8 up, gives 0.
  const std::size_t len = (b0 & 0xE0) == 0xC0   ? 2
                          : (b0 & 0xF0) == 0xE0 ? 3
                          : (b0 & 0xF8) == 0xF0 ? 4
                                                : 0;
  if (len == 0 || i + len > text.size()) {
    ++i;
    return kNahradniZnak;
  }
  // 0x7F >> len keeps only the lead byte's payload bits. For len 3 the mask is 0x0F, so the lead
  // byte 0xE2 contributes 2.
  char32_t cp = b0 & (0x7F >> len);
  for (std::size_t k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(text[i + k]);
    if ((b & 0xC0) != 0x80) {
      ++i;
      return kNahradniZnak;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  // These are the smallest code points each length may encode, and anything below is an overlong
  // form. For example, C0 80 decodes to 0, which is below 0x80, so it is refused.
  static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return kNahradniZnak;
  }
  i += len;
  return cp;
}

void Pridej(std::string& out, char32_t cp) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    cp = kNahradniZnak;
  }
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

int PocetZnaku(std::string_view text) {
  // ASCII, the usual text, has a character per byte.
  if (JenAscii(text)) {
    return static_cast<int>(text.size());
  }
  int n = 0;
  // n counts steps, not bytes, so each Dalsi call adds one character.
  for (std::size_t i = 0; i < text.size(); ++n) {
    Dalsi(text, i);
  }
  return n;
}

int PocetJednotekUtf16(std::string_view text) {
  int n = 0;
  for (std::size_t i = 0; i < text.size();) {
    n += Dalsi(text, i) >= 0x10000 ? 2 : 1;
  }
  return n;
}

std::string_view PrvniZnaky(std::string_view text, int n) {
  std::size_t i = 0;
  for (int k = 0; k < n && i < text.size(); ++k) {
    Dalsi(text, i);
  }
  return text.substr(0, i);
}

std::string_view PrvniJednotkyUtf16(std::string_view text, int n) {
  std::size_t i = 0;
  int jednotek = 0;
  while (i < text.size()) {
    std::size_t dalsi = i;
    // The step is tried on a copy of i, so a character that would pass n leaves i at its start.
    // For "a" plus an emoji with n = 2, the emoji brings the count to 3, and the result is "a".
    jednotek += Dalsi(text, dalsi) >= 0x10000 ? 2 : 1;
    if (jednotek > n) {
      break;
    }
    i = dalsi;
  }
  return text.substr(0, i);
}

} // namespace plg::utf8
