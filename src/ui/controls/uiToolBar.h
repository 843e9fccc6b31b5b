// Commands: the tool bar with its buttons, popup menus with their items, and the actions that
// menu items and tool buttons share.
#pragma once

#include "ui/controls/uiControl.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace plg::ui {

class ImageList;
class PopupMenu;

class MenuItem : public Control {
public:
  MenuItem(PopupMenu& menu, std::string name);
  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int i) { imageIndex_ = i; }
  bool IsDefault() const { return default_; }
  void SetDefault(bool d) { default_ = d; }
  // The key combination that clicks the item ("Alt+1"); empty for none.
  std::string shortCut;
  void Click();
  std::function<void()> OnClick;

private:
  int imageIndex_ = -1;
  bool default_ = false;
};

class PopupMenu : public Control {
public:
  PopupMenu(Control* parent, std::string name)
      : Control(parent, std::move(name), Kind::PopupMenu) {}
  ImageList* images = nullptr;
  // The items in menu order.
  std::vector<MenuItem*> Items() const;
};

// An action: a command with a caption, an image, a shortcut and an enabled state that menu
// items and tool buttons linked to it share. Executing a disabled action does nothing.
class Action {
public:
  explicit Action(std::string name) : name_(std::move(name)) {}
  const std::string& Name() const { return name_; }
  std::string caption;
  int imageIndex = -1;
  // "Ctrl+PgUp", "Alt+1", ...; empty for none.
  std::string shortCut;
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool e) { enabled_ = e; }
  // Runs OnExecute when enabled; returns whether it ran.
  bool Execute();
  std::function<void(Action&)> OnExecute;

private:
  std::string name_;
  bool enabled_ = true;
};

// The actions of a form; a form finds them by shortcut.
class ActionList : public Control {
public:
  ActionList(Control* parent, std::string name)
      : Control(parent, std::move(name), Kind::ActionList) {}
  ImageList* images = nullptr;
  void Add(Action& a) { actions_.push_back(&a); }
  const std::vector<Action*>& Actions() const { return actions_; }

private:
  std::vector<Action*> actions_;
};

class ToolButton : public Control {
public:
  enum class Style { Button, Separator, DropDown };
  ToolButton(Control* toolBar, std::string name, Style style = Style::Button);
  Style GetStyle() const { return style_; }
  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int i);
  PopupMenu* dropdownMenu = nullptr;
  // A linked action gives its state and runs on a click.
  Action* action = nullptr;
  void Click();
  std::function<void()> OnClick;

private:
  Style style_;
  int imageIndex_ = -1;
};

class ToolBar : public Control {
public:
  ToolBar(Control* parent, std::string name) : Control(parent, std::move(name), Kind::ToolBar) {}
  int buttonWidth = 23;
  int buttonHeight = 22;
  bool showCaptions = false;
  bool captionsBeside = false; // captions to the right of the images
  ImageList* images = nullptr;
  // The height follows the buttons (the renderer measures them).
  bool autoSize = false;
};

} // namespace plg::ui
