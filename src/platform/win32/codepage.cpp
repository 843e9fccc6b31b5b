/*
 * Converts between UTF-8 and Windows code pages, always through UTF-16. Each direction first asks
 * the system for the output length and then converts into a buffer of that size; a length of zero
 * is reported as an unsupported code page. PresAnsi sends a text through the ANSI code page and
 * back, so characters that page cannot hold return as '?'.
 */
#include "platform/codepage.h"

#include "platform/bstr.h"
#include "platform/exceptions.h"

#include <windows.h>

namespace plg {

int SystemAnsiCodePage() {
  return static_cast<int>(GetACP());
}

std::string CodePageToUtf8(std::string_view bytes, int codePage) {
  if (bytes.empty()) {
    return {};
  }
  // The first call, with no buffer, only returns the number of UTF-16 units needed.
  const int n = MultiByteToWideChar(static_cast<UINT>(codePage), 0, bytes.data(),
                                    static_cast<int>(bytes.size()), nullptr, 0);
  if (n <= 0) {
    throw EConvertError("Code page " + std::to_string(codePage) + " is not supported");
  }
  std::u16string wide(static_cast<std::size_t>(n), u'\0');
  MultiByteToWideChar(static_cast<UINT>(codePage), 0, bytes.data(), static_cast<int>(bytes.size()),
                      reinterpret_cast<wchar_t*>(wide.data()), n);
  return Utf16ToUtf8(wide);
}

std::string Utf8ToCodePage(std::string_view utf8, int codePage) {
  std::u16string wide = Utf8ToUtf16(utf8);
  if (codePage != CP_UTF8) {
    // A character outside the BMP is one unmappable character, not two.
    std::u16string bmp;
    for (std::size_t i = 0; i < wide.size(); ++i) {
      // A high surrogate that has a unit after it is replaced, together with that unit, by a
      // single '?'.
      if (wide[i] >= 0xD800 && wide[i] <= 0xDBFF && i + 1 < wide.size()) {
        ++i;
        bmp += u'?';
      } else {
        bmp += wide[i];
      }
    }
    wide = bmp;
  }
  if (wide.empty()) {
    return {};
  }
  if (codePage == CP_UTF8) {
    return Utf16ToUtf8(wide);
  }
  const auto* w = reinterpret_cast<const wchar_t*>(wide.data());
  const int len = static_cast<int>(wide.size());
  // WC_NO_BEST_FIT_CHARS turns an unmappable character into '?' instead of a look-alike character.
  const int n = WideCharToMultiByte(static_cast<UINT>(codePage), WC_NO_BEST_FIT_CHARS, w, len,
                                    nullptr, 0, "?", nullptr);
  if (n <= 0) {
    throw EConvertError("Code page " + std::to_string(codePage) + " is not supported");
  }
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(static_cast<UINT>(codePage), WC_NO_BEST_FIT_CHARS, w, len, out.data(), n, "?",
                      nullptr);
  return out;
}

std::string PresAnsi(std::string_view utf8) {
  return CodePageToUtf8(Utf8ToAnsi(utf8), SystemAnsiCodePage());
}

std::string Utf8ToAnsi(std::string_view utf8) {
  return Utf8ToCodePage(utf8, CP_ACP);
}

} // namespace plg
