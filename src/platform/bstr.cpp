#include "platform/bstr.h"

#include "platform/utf8.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

namespace plg {

namespace {

constexpr std::uint64_t kHorniBity = 0x8080808080808080ULL;

// Writes the UTF-16 units of the text to `out`, which has room for s.size() units (no UTF-8
// sequence gives more units than it has bytes); returns the number of units written.
std::size_t ZapisUtf16(std::string_view s, char16_t* out) {
  std::size_t k = 0;
  std::size_t i = 0;
  while (i < s.size()) {
    // Eight ASCII bytes at a time where they are.
    std::uint64_t osm = 0;
    while (i + 8 <= s.size() && (std::memcpy(&osm, s.data() + i, 8), (osm & kHorniBity) == 0)) {
      for (int b = 0; b < 8; ++b) {
        out[k + b] = static_cast<char16_t>(static_cast<unsigned char>(s[i + b]));
      }
      i += 8;
      k += 8;
    }
    if (i >= s.size()) {
      break;
    }
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
      out[k++] = static_cast<char16_t>(b);
      ++i;
      continue;
    }
    char32_t cp = utf8::Dalsi(s, i);
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out[k++] = static_cast<char16_t>(0xD800 + (cp >> 10));
      out[k++] = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      out[k++] = static_cast<char16_t>(cp);
    }
  }
  return k;
}

// ASCII, the usual text of statements and names: one unit per byte, a loop that runs
// vectorised.
void ZapisAscii(std::string_view s, char16_t* out) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    out[i] = static_cast<char16_t>(static_cast<unsigned char>(s[i]));
  }
}

} // namespace

std::u16string Utf8ToUtf16(std::string_view s) {
  std::u16string out(s.size(), u'\0');
  if (utf8::JenAscii(s)) {
    ZapisAscii(s, out.data());
  } else {
    out.resize(ZapisUtf16(s, out.data()));
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    char32_t cp = s[i];
    if (cp < 0x80) {
      out += static_cast<char>(cp);
      continue;
    }
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 &&
        s[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = utf8::kNahradniZnak;
    }
    utf8::Pridej(out, cp);
  }
  return out;
}

std::string BstrToUtf8(BSTR value) {
  if (value == nullptr) {
    return {};
  }
  const auto* chars = reinterpret_cast<const char16_t*>(value);
  return Utf16ToUtf8(std::u16string_view(chars, SysStringLen(value)));
}

BSTR Utf8ToBstr(std::string_view utf8) {
  // ASCII goes straight into the new string; other text through a buffer of its units.
  BSTR result = nullptr;
  if (utf8::JenAscii(utf8)) {
    result = SysAllocStringLen(nullptr, static_cast<UINT>(utf8.size()));
    if (result != nullptr) {
      ZapisAscii(utf8, reinterpret_cast<char16_t*>(result));
    }
  } else {
    const std::unique_ptr<char16_t[]> jednotky(new char16_t[utf8.size()]);
    const std::size_t pocet = ZapisUtf16(utf8, jednotky.get());
    result = SysAllocStringLen(reinterpret_cast<const OLECHAR*>(jednotky.get()),
                               static_cast<UINT>(pocet));
  }
  if (result == nullptr) {
    throw std::bad_alloc();
  }
  return result;
}

Bstr& Bstr::operator=(Bstr&& other) noexcept {
  if (this != &other) {
    SysFreeString(value_);
    value_ = other.value_;
    other.value_ = nullptr;
  }
  return *this;
}

BSTR* Bstr::Out() {
  SysFreeString(value_);
  value_ = nullptr;
  return &value_;
}

BSTR Bstr::Detach() {
  BSTR v = value_;
  value_ = nullptr;
  return v;
}

} // namespace plg
