/*
 * Converts GUIDs to and from the 38-character registry form. GuidFromString checks the braces,
 * length and hyphens first and then reads each field with readHex. GuidParse wraps it with an
 * exception. GuidToString always writes upper-case digits.
 */
#include "platform/guid.h"

#include "platform/exceptions.h"

#include <cstdio>

namespace plg {

std::string GuidToString(const GUID& g) {
  char buf[40];
  // The output is 38 characters plus the terminator, which fits buf.
  std::snprintf(buf, sizeof buf, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                static_cast<unsigned>(g.Data1), static_cast<unsigned>(g.Data2),
                static_cast<unsigned>(g.Data3), g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3],
                g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
  return buf;
}

namespace {
int hexValue(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  return -1;
}

// Reads digits hex characters from pos without a bounds check, so the caller must make sure the
// range lies inside s; GuidFromString's length test does this. Returns false on the first non-hex
// character.
bool readHex(std::string_view s, std::size_t pos, std::size_t digits, unsigned long long& out) {
  out = 0;
  for (std::size_t i = 0; i < digits; ++i) {
    const int v = hexValue(s[pos + i]);
    if (v < 0) {
      return false;
    }
    out = (out << 4) | static_cast<unsigned>(v);
  }
  return true;
}
} // namespace

std::optional<GUID> GuidFromString(std::string_view s) {
  // 38 = two braces, 32 digits and four hyphens, with the hyphens at 9, 14, 19 and 24.
  if (s.size() != 38 || s.front() != '{' || s.back() != '}' || s[9] != '-' || s[14] != '-' ||
      s[19] != '-' || s[24] != '-') {
    return std::nullopt;
  }
  GUID g{};
  unsigned long long v = 0;
  if (!readHex(s, 1, 8, v)) {
    return std::nullopt;
  }
  g.Data1 = static_cast<decltype(g.Data1)>(v);
  if (!readHex(s, 10, 4, v)) {
    return std::nullopt;
  }
  g.Data2 = static_cast<decltype(g.Data2)>(v);
  if (!readHex(s, 15, 4, v)) {
    return std::nullopt;
  }
  g.Data3 = static_cast<decltype(g.Data3)>(v);
  // These are the starts of the two digits of each byte: two bytes before the hyphen at 24 and six
  // after it.
  static constexpr std::size_t kBytePos[8] = {20, 22, 25, 27, 29, 31, 33, 35};
  for (int i = 0; i < 8; ++i) {
    if (!readHex(s, kBytePos[i], 2, v)) {
      return std::nullopt;
    }
    g.Data4[i] = static_cast<unsigned char>(v);
  }
  return g;
}

GUID GuidParse(std::string_view text) {
  auto g = GuidFromString(text);
  if (!g) {
    throw Exception("'" + std::string(text) + "' is not a valid GUID");
  }
  return *g;
}

bool GuidIsNull(const GUID& g) {
  // A value-initialised GUID has every field zero.
  static const GUID zero{};
  return IsEqualGUID(g, zero);
}

} // namespace plg
