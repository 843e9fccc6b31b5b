/*
 * Converts between the 16 bytes SQL Server stores for a GUID and its 36-character text. Both
 * directions reverse the byte order of the first three groups, so bytes turned to text and parsed
 * back give the same bytes.
 */
#include "sim/SimGuid.h"

#include <cctype>
#include <cstdio>
#include <utility>

namespace zsim {

std::string GuidBytesToText(const std::vector<std::uint8_t>& b) {
  if (b.size() != 16) {
    return {};
  }
  char buf[40];
  std::snprintf(buf, sizeof buf,
                "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", b[3], b[2],
                b[1], b[0], b[5], b[4], b[7], b[6], b[8], b[9], b[10], b[11], b[12], b[13], b[14],
                b[15]);
  return buf;
}

std::vector<std::uint8_t> GuidTextToBytes(const std::string& text) {
  std::string hex;
  std::string t = text;
  // A braced form has 38 characters. Dropping the braces leaves the 36 that the dashes at
  // positions 8, 13, 18 and 23 are checked against.
  if (t.size() == 38 && t.front() == '{' && t.back() == '}') {
    t = t.substr(1, 36);
  }
  if (t.size() != 36 || t[8] != '-' || t[13] != '-' || t[18] != '-' || t[23] != '-') {
    return {};
  }
  for (char c : t) {
    if (c != '-') {
      if (!std::isxdigit(static_cast<unsigned char>(c))) {
        return {};
      }
      hex += c;
    }
  }
  std::vector<std::uint8_t> v(16);
  for (std::size_t k = 0; k < 16; ++k) {
    v[k] = static_cast<std::uint8_t>(std::stoi(hex.substr(k * 2, 2), nullptr, 16));
  }
  // Data1, Data2 and Data3 are stored little-endian.
  std::swap(v[0], v[3]);
  std::swap(v[1], v[2]);
  std::swap(v[4], v[5]);
  std::swap(v[6], v[7]);
  return v;
}

} // namespace zsim
