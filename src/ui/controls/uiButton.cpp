/*
 * The button setters store the new value and report the property's name through Changed. Click
 * passes the modal result to the owning form before running OnClick.
 */
#include "ui/controls/uiButton.h"

namespace plg::ui {

void Button::SetDefault(bool d) {
  default_ = d;
  Changed("Default");
}

void Button::SetCancel(bool c) {
  cancel_ = c;
  Changed("Cancel");
}

void Button::SetModalResult(int r) {
  modalResult_ = r;
  Changed("ModalResult");
}

void Button::Click() {
  // A disabled button neither changes the form's modal result nor calls OnClick.
  if (!Enabled()) {
    return;
  }
  SetOwnerModalResult(modalResult_);
  if (OnClick) {
    OnClick();
  }
}

} // namespace plg::ui
