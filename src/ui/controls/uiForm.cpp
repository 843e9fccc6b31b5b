/*
 * Key presses are routed through FormKeyDown, the window's own ShortCut, named shortcuts of action
 * lists and menu items, and then caption accelerators. Focus moves go through SetFocusTo, which
 * runs OnExit and OnEnter and lets an OnExit redirect the move through focusingTo_. ShowModal uses
 * the toolkit to show, disable other windows and wait, and it runs messages posted with
 * QueueMessage. Most searches walk AllControls, depth first in creation order.
 */
#include "ui/controls/uiForm.h"

#include "ui/controls/uiButton.h"
#include "ui/controls/uiCheck.h"
#include "ui/controls/uiPageControl.h"
#include "ui/controls/uiPanel.h"
#include "ui/controls/uiToolBar.h"
#include "ui/uiToolkit.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace plg::ui {

// ---- Form ----

void Form::SetWindowState(WindowState s) {
  windowState_ = s;
  Changed("WindowState");
}

void Form::SetShowing(bool s) {
  // Shown runs only on the change from hidden to showing, and before showing_ is set, so it still
  // sees the window as hidden.
  if (s && !showing_) {
    Shown();
  }
  showing_ = s;
  Changed("Showing");
}

bool Form::Close() {
  if (!CloseQuery()) {
    return false;
  }
  if (showing_) {
    AktualniToolkit().HideForm(*this);
  }
  Closed();
  return true;
}

bool Form::KeyDown(int key, unsigned shift) {
  if (keyPreview && FormKeyDown(key, shift)) {
    return true;
  }
  // The window's own handler sees only keys held with Alt or Ctrl; a plain key goes straight to
  // the named shortcuts.
  if ((shift & (ssAlt | ssCtrl)) != 0 && ShortCut(key, shift)) {
    return true;
  }
  std::string name;
  if ((shift & ssShift) != 0) {
    name += "Shift+";
  }
  if ((shift & ssCtrl) != 0) {
    name += "Ctrl+";
  }
  if ((shift & ssAlt) != 0) {
    name += "Alt+";
  }
  // Names are built as Shift, Ctrl, Alt, then the key: shift 5 with key 'S' gives "Shift+Ctrl+S".
  // Keys other than digits, letters, PgUp and PgDn are not consumed.
  if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) {
    name += static_cast<char>(key);
  } else if (key == VK_PRIOR_KEY) {
    name += "PgUp";
  } else if (key == VK_NEXT_KEY) {
    name += "PgDn";
  } else {
    return false;
  }
  if (ShortCut(name)) {
    return true;
  }
  return shift == ssAlt && key >= 'A' && key <= 'Z' && Accelerator(static_cast<char>(key));
}

namespace {

// Whether the caption marks the letter as its accelerator ("&N", not "&&").
bool MaAkcelerator(const std::string& caption, char letter) {
  // The loop stops one before the end, so a trailing '&' marks nothing. Only the first single '&'
  // counts, and its letter is taken upper-case: "Save &as" answers 'A'.
  for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != '&') {
      continue;
    }
    const char z = caption[i + 1];
    if (z == '&') {
      // A doubled '&' is a literal ampersand, and skipping its second character keeps "a&&&b"
      // answering 'B'.
      ++i;
      continue;
    }
    return (z >= 'a' && z <= 'z' ? static_cast<char>(z - 32) : z) == letter;
  }
  return false;
}

// Shown to the user: visible and enabled up to the form, on the active page of every page
// control on the way.
bool Zobrazen(const Control* c) {
  for (; c != nullptr; c = c->Parent()) {
    if (!c->Visible() || !c->Enabled()) {
      return false;
    }
    if (c->GetKind() == Control::Kind::TabSheet &&
        static_cast<const TabSheet*>(c)->Pages().ActivePage() != c) {
      return false;
    }
  }
  return true;
}

} // namespace

bool Form::Accelerator(char letter) {
  for (Control* c : AllControls()) {
    if (!MaAkcelerator(c->Caption(), letter) || !Zobrazen(c)) {
      continue;
    }
    switch (c->GetKind()) {
    case Kind::Label:
      // A label whose focus control cannot take the focus is passed over, and the search goes on
      // to later controls with the same letter.
      if (Control* cil = static_cast<Label*>(c)->focusControl; cil != nullptr && cil->CanFocus()) {
        return SetFocusTo(cil);
      }
      break;
    case Kind::CheckBox:
      if (SetFocusTo(c)) {
        static_cast<CheckBox*>(c)->Click();
        return true;
      }
      break;
    case Kind::RadioGroup:
      if (SetFocusTo(c)) {
        return true;
      }
      break;
    case Kind::Button:
      static_cast<Button*>(c)->Click();
      return true;
    default:
      break;
    }
  }
  return false;
}

void Form::KeyEscape() {
  for (Control* c : AllControls()) {
    if (c->GetKind() == Kind::Button && static_cast<Button*>(c)->IsCancel() && c->Enabled()) {
      static_cast<Button*>(c)->Click();
      return;
    }
  }
}

bool Form::ContextMenu() {
  if (popupMenu == nullptr) {
    return false;
  }
  AktualniToolkit().PopupMenuAtCursor(*popupMenu);
  return true;
}

bool Form::SysCommandTakenOver(unsigned cmdType) {
  // `handled` starts false, so a window that does not override WMSysCommand never takes a command
  // over.
  SysCommandMessage msg{cmdType, false};
  WMSysCommand(msg);
  return msg.handled;
}

void Form::SysCommand(unsigned cmdType) {
  if (SysCommandTakenOver(cmdType)) {
    return;
  }
  // The platform uses the low four bits of a system command, so they are masked off before
  // comparing.
  switch (cmdType & 0xFFF0) {
  case SC_MINIMIZE_CMD:
    SetWindowState(WindowState::Minimized);
    break;
  case SC_MAXIMIZE_CMD:
    SetWindowState(WindowState::Maximized);
    break;
  case SC_RESTORE_CMD:
    SetWindowState(WindowState::Normal);
    break;
  default:
    break;
  }
}

bool Form::SetFocusTo(Control* control) {
  if (control == nullptr || !control->CanFocus()) {
    return false;
  }
  // A non-null focusingTo_ means an OnExit is running: the new target is only recorded here, and
  // the outer call finishes the move.
  if (focusingTo_ != nullptr) {
    // Asked from the OnExit of the control the focus leaves: the move goes there instead.
    focusingTo_ = control;
    return true;
  }
  if (control == active_) {
    return true;
  }
  Control* previous = active_;
  if (previous != nullptr && previous->OnExit) {
    focusingTo_ = control;
    previous->OnExit();
    // The OnExit may have replaced the target by calling SetFocusTo again, even with the control
    // it was leaving.
    control = focusingTo_;
    focusingTo_ = nullptr;
    if (control == previous || !control->CanFocus()) {
      // The exit kept the focus (a field that is wrong takes it back): the renderer's native
      // focus, which may have moved already, returns to it.
      Changed("ActiveControl");
      return false;
    }
  }
  active_ = control;
  Changed("ActiveControl");
  if (control->OnEnter) {
    control->OnEnter();
  }
  return true;
}

bool Form::SelectNext(bool forward, Control* from) {
  std::vector<Control*> order = AllControls();
  if (!forward) {
    std::reverse(order.begin(), order.end());
  }
  if (from == nullptr) {
    from = active_;
  }
  const auto start = std::find(order.begin(), order.end(), from);
  const std::size_t n = order.size();
  // The search starts just after `from`, or at the first control when `from` is null or not found,
  // and wraps around. With four controls and `from` at index 3, it tries 0, 1, 2 and 3, skipping
  // `from` itself.
  const std::size_t first = start == order.end() ? 0 : (start - order.begin()) + 1;
  for (std::size_t i = 0; i < n; ++i) {
    Control* c = order[(first + i) % n];
    if (c != from && c->CanFocus()) {
      return SetFocusTo(c);
    }
  }
  return false;
}

bool Form::ShortCut(const std::string& keys) {
  for (Control* c : AllControls()) {
    // Every action list is searched before any menu item, so an action wins over a menu item with
    // the same shortcut. The first matching action decides, even when Execute returns false.
    if (c->GetKind() == Kind::ActionList) {
      for (Action* a : static_cast<ActionList*>(c)->Actions()) {
        if (a->shortCut == keys) {
          return a->Execute();
        }
      }
    }
  }
  for (Control* c : AllControls()) {
    if (c->GetKind() == Kind::MenuItem && static_cast<MenuItem*>(c)->shortCut == keys &&
        c->Enabled()) {
      static_cast<MenuItem*>(c)->Click();
      return true;
    }
  }
  return false;
}

int Form::ShowModal() {
  Toolkit& toolkit = AktualniToolkit();
  // The result is reset first, so a result left from an earlier showing does not close the window
  // at once.
  modalResult_ = mrNone;
  toolkit.ShowForm(*this);
  // The other windows (the host's among them) wait while this one is open, however it ends.
  struct Zakazana {
    Toolkit& toolkit;
    WindowSet set;
    ~Zakazana() { toolkit.EnableWindows(set); }
  } zakazana{toolkit, toolkit.DisableOtherWindows(*this)};
  Activate();
  while (showing_) {
    if (modalResult_ != mrNone) {
      // A refused close clears the result and the loop keeps running, so a handler must set a
      // result again.
      if (Close()) {
        break;
      }
      modalResult_ = mrNone;
      continue;
    }
    // Queued messages run before any wait, so a message posted by a handler is handled without a
    // new event.
    if (!HandleQueuedMessages()) {
      toolkit.WaitMessage(*this);
    }
  }
  posted_.clear();
  if (modalResult_ == mrNone) {
    modalResult_ = mrCancel; // closed without a result: as cancelled
  }
  return modalResult_;
}

void Form::QueueMessage(int message, std::function<void()> handler) {
  posted_.push_back({message, std::move(handler)});
}

bool Form::HandleQueuedMessages() {
  if (posted_.empty()) {
    return false;
  }
  // The queue is taken out before the handlers run, so messages a handler posts wait for the next
  // round. The clear leaves the moved-from vector surely empty.
  std::vector<QueuedMessage> messages = std::move(posted_);
  posted_.clear();
  for (auto& m : messages) {
    if (m.handler) {
      m.handler();
    }
  }
  return true;
}

std::vector<Control*> Form::AllControls() const {
  std::vector<Control*> all;
  // Depth first, children in creation order.
  std::function<void(const Control*)> walk = [&](const Control* c) {
    for (Control* child : c->Children()) {
      all.push_back(child);
      walk(child);
    }
  };
  walk(this);
  return all;
}

Control* Form::FindControl(const std::string& name) const {
  for (Control* c : AllControls()) {
    if (c->Name() == name) {
      return c;
    }
  }
  return nullptr;
}

} // namespace plg::ui
