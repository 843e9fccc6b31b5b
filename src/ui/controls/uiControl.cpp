/*
 * Each control adds itself to its parent's child list when it is built. It reaches its form, the
 * form's observer and the modal result by climbing to the root, which answers through virtual
 * hooks that only a form overrides. The property setters store the value and report it by name
 * through Changed, most of them only when the value differs.
 */
#include "ui/controls/uiControl.h"

#include <utility>

namespace plg::ui {

Control::Control(Control* parent, std::string name, Kind kind)
    : parent_(parent), name_(std::move(name)), kind_(kind) {
  if (parent_ != nullptr) {
    // Children are listed in creation order, and the form's tab order and control searches follow
    // that order.
    parent_->children_.push_back(this);
  }
}

Control* Control::Root() {
  Control* c = this;
  while (c->parent_ != nullptr) {
    c = c->parent_;
  }
  return c;
}

Form* Control::OwnerForm() {
  return Root()->AsForm();
}

FormObserver* Control::OwnerObserver() {
  return Root()->ObserverAsForm();
}

void Control::SetOwnerModalResult(int result) {
  Root()->TakeModalResult(result);
}

void Control::Changed(const char* property) {
  if (FormObserver* observer = OwnerObserver(); observer != nullptr) {
    observer->ControlChanged(*this, property);
  }
}

void Control::SetBounds(Rect r) {
  // Unlike the other setters, this one reports the bounds even when they are unchanged.
  bounds_ = r;
  Changed("Bounds");
}

void Control::SetVisible(bool v) {
  if (visible_ != v) {
    visible_ = v;
    Changed("Visible");
  }
}

void Control::SetEnabled(bool e) {
  if (enabled_ != e) {
    enabled_ = e;
    Changed("Enabled");
  }
}

void Control::SetCaption(std::string c) {
  if (caption_ != c) {
    caption_ = std::move(c);
    Changed("Caption");
  }
}

bool Control::CanFocus() const {
  switch (kind_) {
  case Kind::Edit:
  case Kind::Button:
  case Kind::CheckBox:
  case Kind::RadioGroup:
  case Kind::ComboBox:
  case Kind::ListView:
  case Kind::TreeView:
  case Kind::Memo:
    break;
  default:
    return false;
  }
  // The walk starts at the control itself and ends at the root, so a hidden or disabled container,
  // or an inactive tab sheet, above the control makes it unfocusable.
  for (const Control* c = this; c != nullptr; c = c->parent_) {
    if (!c->visible_ || !c->enabled_ || !c->ShownInParent()) {
      return false;
    }
  }
  return true;
}

} // namespace plg::ui
