// The multi-line text.
#pragma once

#include "ui/controls/uiControl.h"

#include <string>
#include <utility>

namespace plg::ui {

// A multi-line text, read-only for the user when `readOnly`.
class Memo : public Control {
public:
  Memo(Control* parent, std::string name) : Control(parent, std::move(name), Kind::Memo) {}
  bool readOnly = true;
  bool verticalScrollBar = true;
  const std::string& Text() const { return text_; }
  void SetText(std::string text);
  void Clear() { SetText({}); }

private:
  std::string text_;
};

} // namespace plg::ui
