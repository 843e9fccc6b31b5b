// A push button.
#pragma once

#include "ui/controls/uiControl.h"

#include <functional>
#include <string>
#include <utility>

namespace plg::ui {

class Button : public Control {
public:
  Button(Control* parent, std::string name) : Control(parent, std::move(name), Kind::Button) {}
  bool IsDefault() const { return default_; }
  void SetDefault(bool d);
  bool IsCancel() const { return cancel_; }
  void SetCancel(bool c);
  int GetModalResult() const { return modalResult_; }
  void SetModalResult(int r);
  // The user's click: when enabled, the form takes the button's modal result, then OnClick.
  void Click();
  std::function<void()> OnClick;

private:
  bool default_ = false;
  bool cancel_ = false;
  int modalResult_ = mrNone;
};

} // namespace plg::ui
