// Tree views: the model's nodes as native items, with pictures, bold text, check boxes,
// expansion, the selection and the popup menu.
#pragma once

#include "ui/controls/uiTreeView.h"
#include "win/controls/uiControl.h"

namespace plg::ui::win32 {

// Posted to the form: the tree's check boxes after a user's click or key, into the model
// (PrvkyFormu::PrevezmiZaskrtnuti).
constexpr UINT kWmZaskrtnuti = WM_APP + 1;

// The tree's window with the model's check boxes and pictures (`obrazky`, may be null).
HWND VytvorStrom(const TreeView& tv, const Misto& misto, HIMAGELIST obrazky);

} // namespace plg::ui::win32
