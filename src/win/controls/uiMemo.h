// Memos: multi-line edits of the model's text.
#pragma once

#include "ui/controls/uiMemo.h"
#include "win/controls/uiControl.h"

namespace plg::ui::win32 {

HWND VytvorMemo(const Memo& memo, const Misto& misto);
// The model's text into the window; false for another property.
bool ZmenaMema(const Memo& memo, HWND h, const std::string& vlastnost);
// The user's typing in the window into the model (not while the window follows the model).
void PrikazMema(Memo& memo, HWND h, WORD kod, bool synchronizuji);

} // namespace plg::ui::win32
