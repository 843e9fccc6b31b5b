// Text input: the one-line edit, the edit with a button (ComboEdit) and the drop-down list of
// texts (ComboBox).
#pragma once

#include "ui/controls/uiControl.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace plg::ui {

// A one-line text box. `dataField` names the record field it shows, when it is bound to one.
class Edit : public Control {
public:
  Edit(Control* parent, std::string name) : Control(parent, std::move(name), Kind::Edit) {}
  bool readOnly = false;
  // The height follows the font (the renderer measures it).
  bool autoSize = true;
  // Read-only from now on (or no longer): the user's window follows.
  void SetReadOnly(bool value);
  std::string dataField;
  std::string hint;
  // Shown for every character instead of the text ("*"); empty shows the text.
  const std::string& PasswordChar() const { return passwordChar_; }
  void SetPasswordChar(std::string c);
  const std::string& Text() const { return text_; }
  // The user's typing: the text changes, then OnChange.
  void SetText(std::string text);
  std::function<void()> OnChange;

private:
  std::string text_;
  std::string passwordChar_;
};

// An edit with a button showing an ellipsis at its right end (a choice from a list or a
// dialog).
class ComboEdit : public Edit {
public:
  ComboEdit(Control* parent, std::string name) : Edit(parent, std::move(name)) {}
  bool buttonVisible = true;
  // The user's click on the button.
  void ButtonClick();
  // A key pressed in the edit: Ctrl+Enter presses the button. True when it did.
  bool KeyDown(int key, unsigned shift);
  std::function<void()> OnButtonClick;
};

// A drop-down list of texts to choose one from; `dataField` as for Edit (the field's text is
// the chosen item).
class ComboBox : public Control {
public:
  ComboBox(Control* parent, std::string name) : Control(parent, std::move(name), Kind::ComboBox) {}
  std::string dataField;
  std::string hint;
  const std::vector<std::string>& Items() const { return items_; }
  // New items; none is chosen then.
  void SetItems(std::vector<std::string> items);
  // The chosen item, -1 none.
  int ItemIndex() const { return itemIndex_; }
  // The program's choice (out of range: none); OnChange does not run.
  void SetItemIndex(int i);
  // The chosen item's text, empty when none is chosen.
  std::string Text() const;
  // The user's choice: the item is chosen, then OnChange.
  void Select(int i);
  std::function<void()> OnChange;

private:
  std::vector<std::string> items_;
  int itemIndex_ = -1;
};

} // namespace plg::ui
