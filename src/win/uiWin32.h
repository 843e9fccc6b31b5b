// The window toolkit of the plugin library on Windows: every control model becomes a native
// common control of the thread, model changes reach the controls and the user's input reaches
// the models. The forms take the host's owner window, icon and font from the module state.
#pragma once

#include "ui/controls/uiForm.h"
#include "ui/uiToolkit.h"

#include <windows.h>

#include <cstdint>

namespace plg::ui {

// The process's Win32 toolkit (made at the first call).
Toolkit& Win32Toolkit();

// Installs the Win32 toolkit as the current one (once; later calls do nothing).
void InstalujWin32Toolkit();

// A model colour (0xRRGGBB) as GDI takes it.
COLORREF BarvaNaColorref(std::uint32_t rgb);

// The form's native window, null when it has none yet.
HWND OknoFormulare(const Form& form);

} // namespace plg::ui
