/*
 * Converts between UTF-8 and the 8-bit code pages 1250 and 1252, with each byte from 0x80 up
 * mapped through a 128-entry table of UTF-16 units; 65001 stands for UTF-8 itself. Every entry
 * point first rejects other code pages and then passes pure ASCII through unchanged. Otherwise it
 * decodes through a table and encodes through UTF-16, and the reverse direction looks each unit up
 * in the table. Utf8ToAnsi and PresAnsi apply this to the fixed ANSI code page.
 */
#include "platform/codepage.h"

#include "platform/bstr.h"
#include "platform/exceptions.h"
#include "platform/utf8.h"

#include <array>

namespace plg {

namespace {

// Upper halves (0x80..0xFF) of the 8-bit code pages; bytes the code page leaves undefined map
// to the C1 control of the same value, as the system conversion does.
constexpr std::array<char16_t, 128> kCp1250 = {
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021, 0x0088, 0x2030, 0x0160, 0x2039,
    0x015A, 0x0164, 0x017D, 0x0179, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A, 0x00A0, 0x02C7, 0x02D8, 0x0141,
    0x00A4, 0x0104, 0x00A6, 0x00A7, 0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x0105, 0x015F, 0x00BB,
    0x013D, 0x02DD, 0x013E, 0x017C, 0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E, 0x0110, 0x0143, 0x0147, 0x00D3,
    0x00D4, 0x0150, 0x00D6, 0x00D7, 0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7, 0x010D, 0x00E9, 0x0119, 0x00EB,
    0x011B, 0x00ED, 0x00EE, 0x010F, 0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

// Bytes 0xA0..0xFF map to the code point of the same value, so only the first 32 entries come from
// kLow; for example i = 32 stores 0xA0.
constexpr std::array<char16_t, 128> makeCp1252() {
  std::array<char16_t, 128> t{};
  constexpr char16_t kLow[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
  for (int i = 0; i < 32; ++i) {
    t[static_cast<std::size_t>(i)] = kLow[i];
  }
  for (int i = 32; i < 128; ++i) {
    t[static_cast<std::size_t>(i)] = static_cast<char16_t>(0x80 + i);
  }
  return t;
}
constexpr std::array<char16_t, 128> kCp1252 = makeCp1252();

const std::array<char16_t, 128>& tableFor(int codePage) {
  switch (codePage) {
  case 1250:
    return kCp1250;
  case 1252:
    return kCp1252;
  default:
    throw EConvertError("Code page " + std::to_string(codePage) + " is not supported");
  }
}

} // namespace

int SystemAnsiCodePage() {
  // Fixed at 1250 in this layer, whatever the system locale is.
  return 1250;
}

std::string CodePageToUtf8(std::string_view bytes, int codePage) {
  if (codePage != 65001) {
    // Checked before the ASCII shortcut, so an unsupported code page fails even for ASCII text.
    tableFor(codePage); // an unsupported code page fails for any text
  }
  if (utf8::JenAscii(bytes)) {
    return std::string(bytes);
  }
  if (codePage == 65001) {
    // UTF-8 input is passed through the UTF-16 conversions rather than returned as it is.
    return Utf16ToUtf8(Utf8ToUtf16(bytes));
  }
  const auto& table = tableFor(codePage);
  std::u16string wide;
  wide.reserve(bytes.size());
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    wide += b < 0x80 ? static_cast<char16_t>(b) : table[b - 0x80];
  }
  return Utf16ToUtf8(wide);
}

std::string Utf8ToCodePage(std::string_view utf8, int codePage) {
  if (codePage != 65001) {
    tableFor(codePage);
  }
  if (utf8::JenAscii(utf8)) {
    return std::string(utf8);
  }
  const std::u16string wide = Utf8ToUtf16(utf8);
  if (codePage == 65001) {
    return Utf16ToUtf8(wide);
  }
  const auto& table = tableFor(codePage);
  std::string out;
  out.reserve(wide.size());
  for (std::size_t i = 0; i < wide.size(); ++i) {
    const char16_t c = wide[i];
    if (c < 0x80) {
      out += static_cast<char>(c);
      continue;
    }
    // A high surrogate with a following unit is taken as one character outside the BMP and written
    // as a single '?'. A lone high surrogate at the end falls through to the table lookup, which
    // finds no match and also writes '?'.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < wide.size()) {
      ++i; // a character outside the BMP is one unmappable character
      out += '?';
      continue;
    }
    char mapped = '?';
    // Reverse lookup by linear search over the 128 entries; a unit that is in no entry becomes
    // '?'.
    for (std::size_t k = 0; k < table.size(); ++k) {
      if (table[k] == c) {
        mapped = static_cast<char>(0x80 + k);
        break;
      }
    }
    out += mapped;
  }
  return out;
}

std::string PresAnsi(std::string_view utf8) {
  // Passes through the ANSI code page and back, so characters that have no ANSI byte come back as
  // '?'.
  return CodePageToUtf8(Utf8ToAnsi(utf8), SystemAnsiCodePage());
}

std::string Utf8ToAnsi(std::string_view utf8) {
  return Utf8ToCodePage(utf8, SystemAnsiCodePage());
}

} // namespace plg
