// Conversion between the plugin's UTF-8 texts and 8-bit code pages.
#pragma once

#include <string>
#include <string_view>

namespace plg {

// The system ANSI code page: Windows CP_ACP; on Linux windows-1250 from a fixed table.
// Characters the code page cannot hold become "?".
std::string Utf8ToAnsi(std::string_view utf8);

// The text as the ANSI code page can hold it, back in UTF-8: each character the code page
// lacks is "?", every other character stays. Converting the result with Utf8ToAnsi changes
// nothing more, so a value can be checked or escaped in the form it will be written in.
std::string PresAnsi(std::string_view utf8);

// 8-bit text of the given Windows code page to UTF-8. On Linux the code pages 1250, 1252 and
// 65001 (UTF-8) are known; others throw plg::EConvertError.
std::string CodePageToUtf8(std::string_view bytes, int codePage);

// UTF-8 to the given code page, unmappable characters as "?" (same code pages as above).
std::string Utf8ToCodePage(std::string_view utf8, int codePage);

// The code page Utf8ToAnsi writes: GetACP() on Windows, 1250 on Linux.
int SystemAnsiCodePage();

} // namespace plg
