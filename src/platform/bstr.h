// UTF-8 <-> UTF-16 conversion and owned BSTR values for the host boundary.
#pragma once

#include "platform/ole.h"

#include <string>
#include <string_view>

namespace plg {

// Invalid UTF-8 sequences become U+FFFD; unpaired surrogates likewise on the way back.
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);

// Text of a BSTR (null = empty), honouring its length prefix.
std::string BstrToUtf8(BSTR value);
// A new BSTR holding the text; the caller owns it. Throws std::bad_alloc when out of memory.
BSTR Utf8ToBstr(std::string_view utf8);

// Owns one BSTR: frees it on destruction. `Out()` hands a slot to an out parameter.
class Bstr {
public:
  Bstr() = default;
  explicit Bstr(std::string_view utf8) : value_(Utf8ToBstr(utf8)) {}
  ~Bstr() { SysFreeString(value_); }
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
  Bstr(Bstr&& other) noexcept : value_(other.value_) { other.value_ = nullptr; }
  Bstr& operator=(Bstr&& other) noexcept;

  BSTR Get() const { return value_; }
  BSTR* Out();
  BSTR Detach();
  std::string Text() const { return BstrToUtf8(value_); }

private:
  BSTR value_ = nullptr;
};

} // namespace plg
