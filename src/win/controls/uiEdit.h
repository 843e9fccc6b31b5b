// Edits, combo edits (an edit with an ellipsis button) and combo boxes (a drop-down list).
#pragma once

#include "ui/controls/uiEdit.h"
#include "win/controls/uiControl.h"

namespace plg::ui::win32 {

constexpr int kVyskaSeznamuVolby = 160; // the dropped-down list of a combo box

// The height of a one-line edit that fits its font: the text, a quarter of the smaller of it
// and the system font's, and the sunken border.
int VyskaEditu(HFONT pismo);

} // namespace plg::ui::win32
