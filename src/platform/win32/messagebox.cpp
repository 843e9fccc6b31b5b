/*
 * Shows an error message box with an OK button, task-modal and with no owner window, after
 * converting both UTF-8 strings to UTF-16.
 */
#include "platform/messagebox.h"

#include "platform/bstr.h"

#include <windows.h>

namespace plg {

void ZobrazSystemovouZpravu(const std::string& text, const std::string& caption) {
  const std::u16string t = Utf8ToUtf16(text);
  const std::u16string c = Utf8ToUtf16(caption);
  MessageBoxW(nullptr, reinterpret_cast<const wchar_t*>(t.c_str()),
              reinterpret_cast<const wchar_t*>(c.c_str()), MB_OK | MB_ICONERROR | MB_TASKMODAL);
}

} // namespace plg
