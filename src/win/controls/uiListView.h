// List views: a virtual report list whose rows the model answers, with its columns, the owner's
// look of rows and the keys of the user.
#pragma once

#include "ui/controls/uiListView.h"
#include "win/controls/uiControl.h"

namespace plg::ui::win32 {

// The list's window with the model's styles and small pictures (`obrazky`, may be null).
HWND VytvorSeznam(ListView& lv, const Misto& misto, HIMAGELIST obrazky);
// Detaches the list's window from its model before the window goes.
void OdpojSeznam(HWND h);

} // namespace plg::ui::win32
