// The platform's window services as the plugin's windows use them. One implementation per
// platform: native Win32, or headless (models only, a scripted user). The current toolkit is
// process-wide; without one installed the headless toolkit serves.
#pragma once

#include "ui/controls/uiControl.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace plg::ui {

class Form;
class PopupMenu;

enum class DialogKind { Warning = 0, Error = 1, Information = 2, Confirmation = 3 };

struct DialogButton {
  std::string caption; // "&Ano"
  int modalResult = mrNone;
};

struct DialogSpec {
  std::string caption;
  std::string text;
  DialogKind kind = DialogKind::Information;
  std::vector<DialogButton> buttons;
};

struct SaveDialogSpec {
  std::string defaultExt; // "txt"
  std::string filter;     // "TXT|*.txt|*|*.*"
  bool overwritePrompt = false;
  bool hideReadOnly = false;
  bool pathMustExist = false;
  bool sizable = false;
};

// A set of windows disabled together; 0 is no set.
using WindowSet = std::uintptr_t;

class Toolkit {
public:
  virtual ~Toolkit() = default;

  // The application's title (the host's), as dialog captions begin with it.
  virtual std::string ApplicationTitle() const = 0;
  // A modal message box; returns the modal result of the chosen button.
  virtual int MessageDialog(const DialogSpec& dialog) = 0;
  // Lets the message queue run once (handles what is waiting, does not block).
  virtual void ProcessMessages() = 0;
  // One step of a window's wait for the user: sleeps until a message arrives and handles it.
  virtual void WaitMessage(Form& waiting) = 0;
  // Disables every other top-level window of the thread; returns the set to enable later.
  virtual WindowSet DisableOtherWindows(Form& except) = 0;
  virtual void EnableWindows(WindowSet set) = 0;
  // The chosen file name, or nothing when the user cancelled.
  virtual std::optional<std::string> SaveDialog(const SaveDialogSpec& dialog) = 0;
  // Shows the form (not modally) and paints it at once.
  virtual void ShowForm(Form& form) = 0;
  virtual void HideForm(Form& form) = 0;
  // The form is about to be destroyed: the renderer lets go of it.
  virtual void FormDestroyed(Form& form) = 0;
  // Repaints every form of the application.
  virtual void RepaintAll() = 0;
  // Work area of the form's monitor (of the screen when it has none).
  virtual Rect WorkArea(const Form& form) const = 0;
  // Work area for window bounds: of the screen when there is one monitor, otherwise of the
  // monitor the bounds lie on; the whole desktop when they lie on none.
  virtual Rect WorkAreaOf(const Rect& bounds) const = 0;
  // Brings the form's window to the foreground above the other windows, or, while it is not
  // shown yet, as soon as it is shown.
  virtual void BringToFront(Form& form) = 0;
  // Ends the application once the current request has returned (the host process exits).
  virtual void TerminateApplication() {}
  // Enables the application's main window (the host's) and minimizes it: the whole host
  // goes to the task bar.
  virtual void MinimizeApplication() {}
  // Puts the text on the clipboard (replacing what it held).
  virtual void SetClipboardText(const std::string& text) = 0;
  // Opens the file or folder with the shell's "open" verb, shown normally.
  virtual void ShellOpen(const std::string& path) = 0;
  // The system's folder picker with the title, starting in `start` when not empty; the chosen
  // folder, or nothing when the user cancelled.
  virtual std::optional<std::string> SelectFolder(const std::string& title,
                                                  const std::string& start) = 0;
  // Shows the popup menu at the mouse position and waits for the user's choice; the chosen
  // item's click runs before it returns.
  virtual void PopupMenuAtCursor(PopupMenu& menu) = 0;
  // Whether a font of that name is installed.
  virtual bool FontInstalled(const std::string& name) const { return name == "Tahoma"; }
};

// The current toolkit; the headless one when none was installed.
Toolkit& AktualniToolkit();
// Installs a toolkit (null: back to the headless default); returns the previous one.
Toolkit* NastavToolkit(Toolkit* toolkit);

} // namespace plg::ui
