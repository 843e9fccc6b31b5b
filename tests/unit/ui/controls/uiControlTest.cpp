#include "ui/controls/uiControl.h"

#include "ui/controls/uiButton.h"
#include "ui/controls/uiEdit.h"
#include "ui/controls/uiForm.h"
#include "ui/controls/uiPageControl.h"
#include "ui/controls/uiPanel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace ui = plg::ui;

struct ChangeLog : ui::FormObserver {
  std::vector<std::string> log;
  void ControlChanged(ui::Control& c, const char* property) override {
    log.push_back(c.Name() + " " + property);
  }
};

// A control reaches the form at the root of its parents: its observer learns of the change and
// a button's click gives it the modal result. Controls under no form have neither.
TEST(UiControl, ControlsReachTheFormAtTheRootOfTheirParents) {
  ui::Form form("F");
  ui::Panel panel(&form, "P");
  ui::Button ok(&panel, "OK");
  ok.SetModalResult(ui::mrOk);
  ChangeLog log;
  form.SetObserver(&log);
  EXPECT_EQ(ok.OwnerForm(), &form);
  EXPECT_EQ(form.OwnerForm(), &form);
  ok.SetCaption("OK");
  ok.Click();
  EXPECT_EQ(form.GetModalResult(), ui::mrOk);
  EXPECT_EQ(log.log, (std::vector<std::string>{"OK Caption"}));

  ui::Panel alone(nullptr, "Alone");
  ui::Button loose(&alone, "Loose");
  loose.SetModalResult(ui::mrOk);
  loose.Click();
  EXPECT_EQ(loose.OwnerForm(), nullptr);
}

// Only controls on the active page of every page control on their way can take the focus.
TEST(UiControl, ControlsOnAPageNotShownCannotTakeTheFocus) {
  ui::Form form("F");
  ui::PageControl outer(&form, "PO");
  ui::TabSheet first(outer, "T1");
  ui::TabSheet second(outer, "T2");
  ui::PageControl inner(&second, "PI");
  ui::TabSheet innerFirst(inner, "TI1");
  ui::TabSheet innerSecond(inner, "TI2");
  ui::Edit onFirst(&first, "E1");
  ui::Edit deep(&innerSecond, "E2");
  EXPECT_TRUE(onFirst.CanFocus());
  EXPECT_FALSE(deep.CanFocus());
  outer.SetActivePage(&second);
  EXPECT_FALSE(onFirst.CanFocus());
  EXPECT_FALSE(deep.CanFocus());
  inner.SetActivePage(&innerSecond);
  EXPECT_TRUE(deep.CanFocus());
  EXPECT_FALSE(form.SetFocusTo(&onFirst));
  EXPECT_TRUE(form.SetFocusTo(&deep));
}

} // namespace
