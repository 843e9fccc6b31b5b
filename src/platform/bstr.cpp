#include "platform/bstr.h"

#include "platform/utf8.h"

#include <new>

namespace plg {

std::u16string Utf8ToUtf16(std::string_view s) {
  std::u16string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    // A run of ASCII, the usual text of statements and names, goes over unit by unit.
    if (static_cast<unsigned char>(s[i]) < 0x80) {
      out += static_cast<char16_t>(s[i++]);
      continue;
    }
    char32_t cp = utf8::Dalsi(s, i);
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (cp >> 10));
      out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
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
  const std::u16string wide = Utf8ToUtf16(utf8);
  BSTR result = SysAllocStringLen(reinterpret_cast<const OLECHAR*>(wide.data()),
                                  static_cast<UINT>(wide.size()));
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
