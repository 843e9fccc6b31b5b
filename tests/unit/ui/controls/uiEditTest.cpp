#include "ui/controls/uiEdit.h"

#include "ui/controls/uiForm.h"

#include <gtest/gtest.h>

namespace {

namespace ui = plg::ui;

// The button of a combo edit clicks only while the edit is enabled.
TEST(UiEdit, ComboEditButtonClicksOnlyWhenEnabled) {
  ui::Form form("F");
  ui::ComboEdit volba(&form, "CE");
  int tri = 0;
  volba.OnButtonClick = [&] { ++tri; };
  volba.ButtonClick();
  volba.SetEnabled(false);
  volba.ButtonClick();
  EXPECT_EQ(tri, 1);
}

} // namespace
