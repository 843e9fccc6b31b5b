/*
 * Menu items and tool buttons run their handlers only when enabled. A tool button linked to an
 * action runs that action instead of OnClick, and the action refuses to run while disabled.
 */
#include "ui/controls/uiToolBar.h"

#include <utility>

namespace plg::ui {

// ---- Menus ----

MenuItem::MenuItem(PopupMenu& menu, std::string name)
    : Control(&menu, std::move(name), Kind::MenuItem) {}

void MenuItem::Click() {
  if (Enabled() && OnClick) {
    OnClick();
  }
}

std::vector<MenuItem*> PopupMenu::Items() const {
  std::vector<MenuItem*> items;
  for (Control* c : Children()) {
    if (c->GetKind() == Kind::MenuItem) {
      items.push_back(static_cast<MenuItem*>(c));
    }
  }
  return items;
}

// ---- Actions ----

bool Action::Execute() {
  if (!enabled_ || !OnExecute) {
    return false;
  }
  OnExecute(*this);
  return true;
}

// ---- Tool bars ----

ToolButton::ToolButton(Control* toolBar, std::string name, Style style)
    : Control(toolBar, std::move(name), Kind::ToolButton), style_(style) {}

void ToolButton::SetImageIndex(int i) {
  if (imageIndex_ != i) {
    imageIndex_ = i;
    Changed("ImageIndex");
  }
}

void ToolButton::Click() {
  if (!Enabled() || style_ == Style::Separator) {
    return;
  }
  // OnClick is skipped whenever an action is linked, even if the action is disabled or has no
  // handler.
  if (action != nullptr) {
    action->Execute();
  } else if (OnClick) {
    OnClick();
  }
}

} // namespace plg::ui
