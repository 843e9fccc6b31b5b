// Pages on tabs: the page control and its tab sheets.
#pragma once

#include "ui/controls/uiControl.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace plg::ui {

class TabSheet;

// Pages on tabs; its children are TabSheets.
class PageControl : public Control {
public:
  PageControl(Control* parent, std::string name)
      : Control(parent, std::move(name), Kind::PageControl) {}
  std::vector<TabSheet*> Pages() const;
  TabSheet* ActivePage() const { return active_; }
  void SetActivePage(TabSheet* page);
  std::function<void()> OnChange;

private:
  TabSheet* active_ = nullptr;
};

class TabSheet : public Control {
public:
  TabSheet(PageControl& pages, std::string name);
  PageControl& Pages() const { return *static_cast<PageControl*>(Parent()); }
  // Whether its tab is shown.
  bool tabVisible = true;

private:
  // Only the active page is shown.
  bool ShownInParent() const override;
};

} // namespace plg::ui
