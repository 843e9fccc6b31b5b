/*
 * Checks that a cancel button answers Escape on its form by clicking and handing over its modal
 * result, that a disabled one ignores both Click and Escape, and that the form finds it by name.
 */
#include "ui/controls/uiButton.h"

#include "../HeadlessUi.h"
#include "ui/controls/uiForm.h"

#include <gtest/gtest.h>

namespace {

namespace ui = plg::ui;

TEST_F(Ui, ButtonsGiveTheFormTheirModalResultAndDisabledOnesDoNothing) {
  ui::Form form("f");
  ui::Button ok(&form, "ok");
  int clicks = 0;
  ok.OnClick = [&] { ++clicks; };
  ok.SetModalResult(ui::mrOk);
  ok.SetCancel(true);
  form.KeyEscape();
  EXPECT_EQ(form.GetModalResult(), ui::mrOk);
  EXPECT_EQ(clicks, 1);
  ok.SetEnabled(false);
  ok.Click();
  form.KeyEscape();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(form.FindControl("ok"), &ok);
}

} // namespace
