// The multi-line text.
#pragma once

#include "ui/controls/uiControl.h"

#include <functional>
#include <string>
#include <utility>

namespace plg::ui {

// A multi-line text, read-only for the user when `readOnly`. `dataField` names the record
// field it shows, when it is bound to one.
class Memo : public Control {
public:
  Memo(Control* parent, std::string name) : Control(parent, std::move(name), Kind::Memo) {}
  bool readOnly = true;
  bool verticalScrollBar = true;
  std::string dataField;
  std::string hint;
  // Read-only from now on (or no longer): the user's window follows.
  void SetReadOnly(bool value);
  const std::string& Text() const { return text_; }
  // The program's text; OnChange does not run.
  void SetText(std::string text);
  void Clear() { SetText({}); }
  // The user's typing: the text changes, then OnChange.
  void Type(std::string text);
  std::function<void()> OnChange;

private:
  std::string text_;
};

} // namespace plg::ui
