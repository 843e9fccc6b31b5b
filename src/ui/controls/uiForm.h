// The form: a top-level window, the root of its controls. It keeps the keyboard focus, runs
// shortcuts, accelerators and system commands, and shows itself modally through the toolkit.
#pragma once

#include "ui/controls/uiControl.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace plg::ui {

class PopupMenu;

// Key codes of the key-down event.
inline constexpr int VK_PRIOR_KEY = 0x21;
inline constexpr int VK_NEXT_KEY = 0x22;
inline constexpr int VK_INSERT_KEY = 0x2D;

// System-menu commands (the platform's values).
inline constexpr unsigned SC_MINIMIZE_CMD = 0xF020;
inline constexpr unsigned SC_MAXIMIZE_CMD = 0xF030;
inline constexpr unsigned SC_RESTORE_CMD = 0xF120;

// A system command sent to a window; a handler that takes it over sets `handled`.
struct SysCommandMessage {
  unsigned cmdType = 0;
  bool handled = false;
};

// A top-level window.
class Form : public Control {
public:
  enum class WindowState { Normal, Minimized, Maximized };
  enum BorderIcon : unsigned { biSystemMenu = 1, biMinimize = 2, biMaximize = 4 };

  explicit Form(std::string name) : Control(nullptr, std::move(name), Kind::Form) {}

  void SetObserver(FormObserver* o) { observer_ = o; }
  FormObserver* Observer() const { return observer_; }

  WindowState GetWindowState() const { return windowState_; }
  void SetWindowState(WindowState s);
  int minWidth = 0, minHeight = 0;
  // Largest size the user may give the window; 0 is no limit.
  int maxWidth = 0, maxHeight = 0;
  // Client size of the design: anchored controls keep their distances to its edges when
  // the window's client area has another size. 0: the bounds less a standard frame.
  int clientWidth = 0, clientHeight = 0;
  bool centerOnScreen = false;
  // Sizes of the design scaled by the screen's pixels per inch against the design's 96.
  bool scaled = false;
  // The application's (the host's) font; otherwise the form's own `font` where it sets one.
  bool parentFont = true;
  // Scroll bars when controls lie outside the client area (the renderer never scrolls).
  bool autoScroll = false;
  unsigned borderIcons = biSystemMenu | biMinimize | biMaximize;
  // Sizeable: a caption bar and a frame around the client area; None: the window is its
  // client area, without caption bar or frame (the border icons then only give the system
  // menu of the keyboard).
  enum class BorderStyle { Sizeable, None };
  BorderStyle borderStyle = BorderStyle::Sizeable;
  int GetModalResult() const { return modalResult_; }
  void SetModalResult(int r) { modalResult_ = r; }

  bool Showing() const { return showing_; }
  // Made visible by the toolkit; called by it.
  void SetShowing(bool s);

  // The user's or the program's close: asks CloseQuery, then hides the window through the
  // toolkit. Returns whether it closed.
  bool Close();
  // Esc: clicks the enabled cancel button, if there is one.
  void KeyEscape();
  // A key pressed with Alt or Ctrl (`key` the virtual key code, 'A'..'Z' and '0'..'9'): the
  // window's keyboard shortcut; true when the window handled it.
  virtual bool ShortCut(int key, unsigned shift) {
    (void)key;
    (void)shift;
    return false;
  }
  // The control that holds the keyboard focus (null: none).
  Control* ActiveControl() const { return active_; }
  // While the focused control's OnExit runs: where the focus goes.
  Control* FocusingTo() const { return focusingTo_; }
  // Moves the focus: OnExit of the control that has it, then OnEnter of the new one. False
  // when the control cannot take the focus. A focus set from inside that OnExit (the field
  // takes the focus back) replaces the move.
  bool SetFocusTo(Control* control);
  // Tab (forward) or Shift+Tab: the next control that can take the focus in tab order (depth
  // first, in creation order), around the end. From `from`, or from the active control.
  bool SelectNext(bool forward, Control* from = nullptr);
  // A key combination ("Alt+1", "Ctrl+PgDn"): the first action of the form's action lists,
  // then the first menu item of its popup menus, with that shortcut runs. Returns whether one
  // did.
  bool ShortCut(const std::string& keys);
  // A command of the system menu or the caption buttons: the window's handler may take it
  // over; otherwise minimize, maximize and restore change the window state.
  void SysCommand(unsigned cmdType);
  // The window's own handler of a system command (the native window's WM_SYSCOMMAND before
  // its default handling); true when it took the command over.
  bool SysCommandTakenOver(unsigned cmdType);

  // Shows the window modally: shown through the toolkit with the other windows disabled,
  // activated, then the user's turns until a modal result other than mrNone closes it (a
  // close the window refuses resets the result). Messages posted to the window run before the
  // user's next turn. Returns the modal result.
  int ShowModal();
  // A message to the window, handled after the current handler returns (the platform's
  // PostMessage to the window's own queue).
  void QueueMessage(int message, std::function<void()> handler);
  // Handles the messages posted so far; true when there were any.
  bool HandleQueuedMessages();
  // The window became the active one (the first time after it was shown and each time the
  // user comes back to it).
  void Activate() { Activated(); }
  // The control that has the keyboard focus (null: the form decides).
  // The focus set by a window's code (ActiveControl := ...): as SetFocusTo.
  void SetActiveControl(Control* c) { SetFocusTo(c); }
  // The window's popup menu (null: none), shown on a right click in the window.
  PopupMenu* popupMenu = nullptr;
  // The user's right click (or the menu key) in the window, outside controls with a menu of
  // their own: the popup menu at the mouse position. False when the window has none.
  bool ContextMenu();
  // The form sees keys before its controls (then FormKeyDown runs first).
  bool keyPreview = false;
  // A key pressed in the window (key code, shift state; letters and digits by their upper-case
  // character code): FormKeyDown when keyPreview, then ShortCut with the key's name ("Alt+1",
  // "Ctrl+PgDn"), then for Alt+letter the accelerator of a caption. Returns whether the key
  // was consumed.
  bool KeyDown(int key, unsigned shift);
  // Alt+letter: the first shown control whose caption marks that letter with "&": a label
  // focuses its focus control, a check box takes the focus and toggles, a radio group takes
  // the focus, a button is clicked. False when none answers.
  bool Accelerator(char letter);
  // Every control of the form in creation order (the form itself not included).
  std::vector<Control*> AllControls() const;
  Control* FindControl(const std::string& name) const;

protected:
  // Whether the window may close now.
  virtual bool CloseQuery() { return true; }
  // After the window was hidden by a close.
  virtual void Closed() {}
  // After the window became active.
  virtual void Activated() {}
  // The window is being shown (before it becomes visible).
  virtual void Shown() {}
  // A system command before its default handling.
  virtual void WMSysCommand(SysCommandMessage& /*msg*/) {}
  // A key seen first by the form; returns whether it consumed the key.
  virtual bool FormKeyDown(int /*key*/, unsigned /*shift*/) { return false; }

private:
  // The form answers its controls as the root of them (see Control).
  Form* AsForm() override { return this; }
  FormObserver* ObserverAsForm() const override { return observer_; }
  void TakeModalResult(int result) override { SetModalResult(result); }

  struct QueuedMessage {
    int message;
    std::function<void()> handler;
  };
  std::vector<QueuedMessage> posted_;
  FormObserver* observer_ = nullptr;
  Control* active_ = nullptr;
  Control* focusingTo_ = nullptr;
  WindowState windowState_ = WindowState::Normal;
  int modalResult_ = mrNone;
  bool showing_ = false;
};

} // namespace plg::ui
