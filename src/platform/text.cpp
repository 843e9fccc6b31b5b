/*
 * Trims blank bytes from the ends of a text; Trim runs TrimLeft first, then TrimRight on its
 * result.
 */
#include "platform/text.h"

namespace plg {

std::string TrimLeft(std::string_view text) {
  std::size_t b = 0;
  // The unsigned cast keeps UTF-8 bytes (0x80 and up) from counting as blank.
  while (b < text.size() && static_cast<unsigned char>(text[b]) <= ' ') {
    ++b;
  }
  return std::string(text.substr(b));
}

std::string TrimRight(std::string_view text) {
  std::size_t e = text.size();
  while (e > 0 && static_cast<unsigned char>(text[e - 1]) <= ' ') {
    --e;
  }
  return std::string(text.substr(0, e));
}

std::string Trim(std::string_view text) {
  return TrimRight(TrimLeft(text));
}

} // namespace plg
