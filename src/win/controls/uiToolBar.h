// Tool bars with their tool buttons, and the menus: a tool button's drop-down menu and the
// popup menus, with pictures drawn by the form.
#pragma once

#include "ui/controls/uiToolBar.h"
#include "win/controls/uiControl.h"

namespace plg::ui::win32 {

// The bar's window with the model's styles, pictures (`obrazky`, may be null) and button size.
HWND VytvorListu(const ToolBar& tb, const Misto& misto, HIMAGELIST obrazky, HFONT pismo);

} // namespace plg::ui::win32
