// Page controls (a tab control) and their tab sheets (a container window per page).
#pragma once

#include "ui/controls/uiPageControl.h"
#include "win/controls/uiControl.h"

namespace plg::ui::win32 {

// Registers the window class of tab sheets.
void RegistrujTriduStranky();

HWND VytvorStranky(const Misto& misto);

} // namespace plg::ui::win32
