// Push buttons.
#pragma once

#include "ui/controls/uiButton.h"
#include "win/controls/uiControl.h"

namespace plg::ui::win32 {

HWND VytvorTlacitko(const Button& btn, const Misto& misto);
// The default button's look; false for another property.
bool ZmenaTlacitka(const Button& btn, HWND h, const std::string& vlastnost);
// The user's click into the model.
void PrikazTlacitka(Button& btn, WORD kod);

} // namespace plg::ui::win32
