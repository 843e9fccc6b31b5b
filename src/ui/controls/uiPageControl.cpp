/*
 * Tab sheets register with their page control as children. The first sheet created becomes the
 * active page, and only the active sheet counts as shown in its parent.
 */
#include "ui/controls/uiPageControl.h"

namespace plg::ui {

TabSheet::TabSheet(PageControl& pages, std::string name)
    : Control(&pages, std::move(name), Kind::TabSheet) {
  if (pages.ActivePage() == nullptr) {
    pages.SetActivePage(this);
  }
}

bool TabSheet::ShownInParent() const {
  return Pages().ActivePage() == this;
}

// Children that are not sheets are skipped; the sheets come in creation order.
std::vector<TabSheet*> PageControl::Pages() const {
  std::vector<TabSheet*> pages;
  for (Control* c : Children()) {
    if (c->GetKind() == Kind::TabSheet) {
      pages.push_back(static_cast<TabSheet*>(c));
    }
  }
  return pages;
}

void PageControl::SetActivePage(TabSheet* page) {
  if (active_ != page) {
    active_ = page;
    Changed("ActivePage");
  }
}

} // namespace plg::ui
