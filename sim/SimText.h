// Case mapping of the simulated server's names, keywords and stored texts: the ASCII letters
// only, every other byte (a UTF-8 sequence included) kept as it is.
#pragma once

#include <string>

namespace zsim {

std::string AsciiUpper(std::string text);
std::string AsciiLower(std::string text);

} // namespace zsim
