// The Win32 toolkit: the native windows of the forms, the keys of the plugin's windows, the
// message loops, the modal disabling of other windows, and the dialogs.
#pragma once

#include "ui/uiToolkit.h"
#include "win/uiWin32Form.h"

#include <map>
#include <memory>
#include <set>

namespace plg::ui::win32 {

class Win32ToolkitImpl : public Toolkit {
public:
  std::string ApplicationTitle() const override;
  // The message dialog and the save dialog (uiWin32Dialogs.cpp).
  int MessageDialog(const DialogSpec& dialog) override;
  std::optional<std::string> SaveDialog(const SaveDialogSpec& dialog) override;
  void ProcessMessages() override;
  void WaitMessage(Form& waiting) override;
  WindowSet DisableOtherWindows(Form& except) override;
  void EnableWindows(WindowSet set) override;
  void ShowForm(Form& form) override;
  void HideForm(Form& form) override;
  void FormDestroyed(Form& form) override;
  void RepaintAll() override;
  Rect WorkArea(const Form& form) const override;
  Rect WorkAreaOf(const Rect& bounds) const override;
  void TerminateApplication() override;
  void MinimizeApplication() override;
  void BringToFront(Form& form) override;
  bool FontInstalled(const std::string& name) const override;
  void SetClipboardText(const std::string& text) override;
  void ShellOpen(const std::string& path) override;
  std::optional<std::string> SelectFolder(const std::string& title,
                                          const std::string& start) override;
  void PopupMenuAtCursor(PopupMenu& menu) override;

  // The form's native window, null when it has none yet.
  OknoFormu* Okno(const Form& form) const;

private:
  // The form's native window, made at the first call.
  OknoFormu& Zajisti(Form& form);
  // Esc and Enter of the plugin's windows; true when handled.
  bool Klavesa(const MSG& msg);
  // A key with Alt or Ctrl: the form's shortcut; true when the form handled it.
  bool Zkratka(const MSG& msg);
  // Disables the thread's visible enabled windows except `krome`; the set enables them again.
  WindowSet ZakazOkna(HWND krome);

  std::map<const Form*, std::unique_ptr<OknoFormu>> okna_;
  // Forms to bring to the foreground once they are shown.
  std::set<const Form*> doPopredi_;
  std::map<WindowSet, std::vector<HWND>> zakazane_;
  WindowSet dalsiSada_ = 1;
};

} // namespace plg::ui::win32
