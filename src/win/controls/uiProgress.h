// Progress bars and status bars (with their owner-drawn panels).
#pragma once

#include "ui/controls/uiProgress.h"
#include "win/controls/uiControl.h"

namespace plg::ui::win32 {

HWND VytvorProgres(const ProgressBar& pb, const Misto& misto);
HWND VytvorStavovyRadek(const StatusBar& sb, const Misto& misto);

} // namespace plg::ui::win32
