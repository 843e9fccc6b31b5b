// The headless toolkit: windows exist only as models and a scripted user answers them. Used
// by the tests, the simulated host and the Linux build; everything it was asked is recorded.
#pragma once

#include "ui/controls/uiForm.h"
#include "ui/uiToolkit.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace plg::ui {

class HeadlessToolkit : public Toolkit {
public:
  // ---- The script ----
  std::string applicationTitle;
  // Answers to message dialogs in order; when none is left, the first button's result.
  std::deque<int> dialogAnswers;
  // Answers to save dialogs in order (nothing = cancel); when none is left, cancel.
  std::deque<std::optional<std::string>> saveAnswers;
  // Runs at every ProcessMessages (e.g. a click while the action works).
  std::function<void()> onProcessMessages;
  // The user's turn while a window waits; without one the user presses Esc.
  std::function<void(Form& waiting)> user;
  // A window still open after this many turns of its wait fails the wait (no endless loop).
  int maxWaitTurns = 1000;
  Rect workArea{0, 0, 1280, 1024};
  // Work areas of the monitors when the machine has more than one (empty: one monitor, whose
  // work area is workArea).
  std::vector<Rect> monitors;

  // ---- What happened ----
  std::vector<DialogSpec> dialogs;
  std::vector<SaveDialogSpec> saveDialogs;
  int processMessagesCount = 0;
  int waitTurns = 0;
  int repaintAllCount = 0;
  // TerminateApplication was called.
  bool terminated = false;
  // Times the application was minimized.
  int applicationMinimized = 0;
  // The clipboard's text and how often it was set.
  std::string clipboard;
  int clipboardSets = 0;
  // Forms asked to come to the foreground, by name, in order.
  std::vector<std::string> broughtToFront;
  // Paths opened through the shell.
  std::vector<std::string> shellOpened;
  // Answers to folder pickers in order (nothing = cancel); when none is left, cancel.
  std::deque<std::optional<std::string>> folderAnswers;
  // Folder pickers shown: title and start folder.
  std::vector<std::pair<std::string, std::string>> folderDialogs;
  // Popup menus shown at the mouse, by name, and the items the user chooses in them in order
  // (by name; an empty name or none left closes the menu without a choice).
  std::vector<std::string> popupMenus;
  std::deque<std::string> popupAnswers;
  // Fonts the machine has.
  std::vector<std::string> fonts{"Tahoma"};
  // Sets currently disabled (DisableOtherWindows without EnableWindows yet).
  int DisabledSets() const { return static_cast<int>(disabled_.size()); }
  const std::vector<Form*>& OpenForms() const { return open_; }

  std::string ApplicationTitle() const override { return applicationTitle; }
  int MessageDialog(const DialogSpec& dialog) override;
  void ProcessMessages() override;
  void WaitMessage(Form& waiting) override;
  WindowSet DisableOtherWindows(Form& except) override;
  void EnableWindows(WindowSet set) override;
  std::optional<std::string> SaveDialog(const SaveDialogSpec& dialog) override;
  void ShowForm(Form& form) override;
  void HideForm(Form& form) override;
  void FormDestroyed(Form& form) override;
  void RepaintAll() override { ++repaintAllCount; }
  Rect WorkArea(const Form&) const override { return workArea; }
  Rect WorkAreaOf(const Rect& bounds) const override;
  void BringToFront(Form& form) override { broughtToFront.push_back(form.Name()); }
  void TerminateApplication() override { terminated = true; }
  void MinimizeApplication() override { ++applicationMinimized; }
  bool FontInstalled(const std::string& name) const override;
  void SetClipboardText(const std::string& text) override {
    clipboard = text;
    ++clipboardSets;
  }
  void ShellOpen(const std::string& path) override { shellOpened.push_back(path); }
  std::optional<std::string> SelectFolder(const std::string& title,
                                          const std::string& start) override;
  void PopupMenuAtCursor(PopupMenu& menu) override;

private:
  std::vector<Form*> open_;
  std::vector<WindowSet> disabled_;
  WindowSet nextSet_ = 1;
  Form* waitingFor_ = nullptr;
  int turnsOfWaiting_ = 0;
};

// The form as text for logs: caption, then its visible controls (tool buttons, the list view
// as a table with the state picture names, the tree with its check boxes and pictures, memo
// lines, progress, status panels, buttons).
std::string FormAsText(const Form& form);

} // namespace plg::ui
