// Check boxes and radio groups (a group box with a radio button per item).
#pragma once

#include "ui/controls/uiCheck.h"
#include "win/controls/uiControl.h"

namespace plg::ui::win32 {

// The model's check into the box; false for another property.
bool ZmenaZaskrtavatka(const CheckBox& cb, HWND h, const std::string& vlastnost);
// The user's click into the model.
void PrikazZaskrtavatka(CheckBox& cb, WORD kod);

} // namespace plg::ui::win32
