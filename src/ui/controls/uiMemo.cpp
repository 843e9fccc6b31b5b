/*
 * Memo's setters report a change only when the value really differs, and Type also runs OnChange
 * after the text is stored.
 */
#include "ui/controls/uiMemo.h"

#include <utility>

namespace plg::ui {

void Memo::SetText(std::string text) {
  if (text_ != text) {
    text_ = std::move(text);
    Changed("Text");
  }
}

void Memo::SetReadOnly(bool value) {
  if (readOnly != value) {
    readOnly = value;
    Changed("ReadOnly");
  }
}

// Typing is ignored when read-only or when the text is unchanged, so OnChange fires only after a
// real user edit.
void Memo::Type(std::string text) {
  if (readOnly || text == text_) {
    return;
  }
  SetText(std::move(text));
  if (OnChange) {
    OnChange();
  }
}

} // namespace plg::ui
