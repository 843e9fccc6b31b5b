#include "ui/controls/uiMemo.h"

#include <utility>

namespace plg::ui {

void Memo::SetText(std::string text) {
  if (text_ != text) {
    text_ = std::move(text);
    Changed("Text");
  }
}

} // namespace plg::ui
