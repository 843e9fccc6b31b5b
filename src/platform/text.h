// Blanks at the ends of a text. Every byte up to the space (blanks and control characters)
// counts as blank, as the host tools trim; the bytes of a UTF-8 sequence never do.
#pragma once

#include <string>
#include <string_view>

namespace plg {

// Blanks and control characters removed at both ends.
std::string Trim(std::string_view text);
std::string TrimLeft(std::string_view text);
std::string TrimRight(std::string_view text);

} // namespace plg
