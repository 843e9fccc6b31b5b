// The user of the bridge: watches the plugin's windows of the thread, prints what he reads in
// them and acts in them as the command line told (answers, check boxes, a record editor's
// fields, tabs and tool buttons, the button that closes a window).
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace most {

struct VolbyUzivatele {
  // The node of an alteration window whose check box is clicked.
  std::string odskrtnout;
  // The steps in a record editor, in the order given: set, check, tab, next, prior.
  std::vector<std::pair<std::string, std::string>> krokyEditoru;
  // The button that closes a record editor.
  std::string stisknout = "OK";
  // Created once the editor's steps are done; the editor stays open until `drzet` exists.
  std::wstring signal;
  std::wstring drzet;
};

// The user's turn for the player (automat::Hrac): one look at the thread's windows other
// than the host's main window `hostitel`; true while he wants to go on. With `snimky` a PNG of
// every window he saw is written into that folder.
std::function<bool()> Uzivatel(HWND hostitel, std::optional<std::wstring> snimky,
                               VolbyUzivatele volby);

} // namespace most
