// The fatal stop of the plugin: a defect in its own compiled declarations (configuration,
// definitions, message table, action declarations) shows a message box captioned "Chyba" with
// an OK button and ends the process. No user input or database content can reach it.
#pragma once

#include <functional>
#include <string>

namespace plg {

// Shows the text and ends the process. With a hook installed (tests), calls the hook instead;
// a hook is expected to throw. If it returns, plg::Exception with the text is thrown.
[[noreturn]] void plgUkonciSChybou(const std::string& text);

// Test seam: replaces the message box and the process exit. An empty function restores them.
void NastavObsluhuUkonceni(std::function<void(const std::string& text)> hook);

} // namespace plg
