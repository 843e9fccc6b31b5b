// The shell services of the Win32 toolkit: the clipboard, the shell's "open" verb and the
// folder picker.
#pragma once

#include <optional>
#include <string>

namespace plg::ui {

// Puts the UTF-8 text on the clipboard as Unicode text; throws when the clipboard is busy.
void Win32NastavSchranku(const std::string& text);
// ShellExecute "open" of the path, shown normally.
void Win32OtevriVShellu(const std::string& path);
// The modern file dialog in pick-folders mode, owned by the active window.
std::optional<std::string> Win32VyberSlozku(const std::string& title, const std::string& start);

} // namespace plg::ui
