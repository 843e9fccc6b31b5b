/*
 * Check box and radio group state changes. Changed and OnClick fire only when the value actually
 * differs.
 */
#include "ui/controls/uiCheck.h"

namespace plg::ui {

void CheckBox::Click() {
  if (Enabled()) {
    SetChecked(!checked_);
  }
}

// OnClick runs for changes made by code as well, not only for clicks.
void CheckBox::SetChecked(bool c) {
  if (checked_ == c) {
    return;
  }
  checked_ = c;
  Changed("Checked");
  if (OnClick) {
    OnClick();
  }
}

// Neither this nor Select checks that the index lies within the items.
void RadioGroup::SetItemIndex(int i) {
  if (itemIndex_ != i) {
    itemIndex_ = i;
    Changed("ItemIndex");
  }
}

void RadioGroup::Select(int i) {
  if (!Enabled() || itemIndex_ == i) {
    return;
  }
  // Unlike SetItemIndex, Select also calls OnClick.
  SetItemIndex(i);
  if (OnClick) {
    OnClick();
  }
}

} // namespace plg::ui
