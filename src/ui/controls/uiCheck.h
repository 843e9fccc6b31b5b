// Choices: the check box and the group of exclusive choices (RadioGroup).
#pragma once

#include "ui/controls/uiControl.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace plg::ui {

// A check box; `dataField` names the record field it shows, when it is bound to one.
class CheckBox : public Control {
public:
  CheckBox(Control* parent, std::string name) : Control(parent, std::move(name), Kind::CheckBox) {}
  std::string dataField;
  std::string hint;
  bool Checked() const { return checked_; }
  void SetChecked(bool c);
  // The user's click: toggles the box when enabled, then OnClick.
  void Click();
  std::function<void()> OnClick;

private:
  bool checked_ = false;
};

// A group of exclusive choices with a caption; `dataField` as for CheckBox.
class RadioGroup : public Control {
public:
  RadioGroup(Control* parent, std::string name)
      : Control(parent, std::move(name), Kind::RadioGroup) {}
  std::string dataField;
  std::string hint;
  std::vector<std::string> items;
  // Columns the items fill, each from the top down.
  int columns = 1;
  int ItemIndex() const { return itemIndex_; }
  // The program's choice; OnClick does not run.
  void SetItemIndex(int i);
  // The user's choice of item i: chosen, then OnClick (only when the choice changed).
  void Select(int i);
  std::function<void()> OnClick;

private:
  int itemIndex_ = -1;
};

} // namespace plg::ui
