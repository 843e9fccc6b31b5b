/*
 * Setters store the value and tell the form's observer only when it changed. The user-level calls
 * SetText, ButtonClick and Select also run the handlers.
 */
#include "ui/controls/uiEdit.h"

#include <utility>

namespace plg::ui {

// ---- Edit ----

void Edit::SetText(std::string text) {
  if (text_ == text) {
    return;
  }
  text_ = std::move(text);
  Changed("Text");
  if (OnChange) {
    OnChange();
  }
}

void Edit::SetReadOnly(bool value) {
  if (readOnly != value) {
    readOnly = value;
    Changed("ReadOnly");
  }
}

void Edit::SetPasswordChar(std::string c) {
  if (passwordChar_ != c) {
    passwordChar_ = std::move(c);
    Changed("PasswordChar");
  }
}

// ---- ComboEdit ----

void ComboEdit::ButtonClick() {
  if (Enabled() && buttonVisible && OnButtonClick) {
    OnButtonClick();
  }
}

bool ComboEdit::KeyDown(int key, unsigned shift) {
  // Only exactly Ctrl+Enter counts: Ctrl+Shift+Enter gives shift 5, not ssCtrl (4), so it is
  // returned unconsumed.
  if (key != VK_RETURN_KEY || shift != ssCtrl || !Enabled() || !buttonVisible) {
    return false;
  }
  ButtonClick();
  return true;
}

// ---- ComboBox ----

void ComboBox::SetItems(std::vector<std::string> items) {
  items_ = std::move(items);
  // Clearing the choice keeps the index valid for the new list, and only "Items" is reported, not
  // "ItemIndex".
  itemIndex_ = -1;
  Changed("Items");
}

void ComboBox::SetItemIndex(int i) {
  if (i < -1 || i >= static_cast<int>(items_.size())) {
    i = -1;
  }
  if (itemIndex_ != i) {
    itemIndex_ = i;
    Changed("ItemIndex");
  }
}

std::string ComboBox::Text() const {
  return itemIndex_ >= 0 ? items_[static_cast<std::size_t>(itemIndex_)] : std::string();
}

void ComboBox::Select(int i) {
  // Unlike SetItemIndex, an out-of-range index is ignored here rather than clearing the choice.
  // Choosing the item already chosen does not run OnChange.
  if (!Enabled() || i < 0 || i >= static_cast<int>(items_.size()) || i == itemIndex_) {
    return;
  }
  SetItemIndex(i);
  if (OnChange) {
    OnChange();
  }
}

} // namespace plg::ui
