// A plain system message box with an OK button, usable before any window exists.
#pragma once

#include <string>

namespace plg {

// Windows: MessageBoxW with MB_OK | MB_ICONERROR. Posix: the caption and text on stderr.
void ZobrazSystemovouZpravu(const std::string& text, const std::string& caption);

} // namespace plg
