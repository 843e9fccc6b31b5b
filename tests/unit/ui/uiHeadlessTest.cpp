/*
 * Tests the headless toolkit. A wait loop whose scripted user never closes the form ends by
 * throwing after the turn limit. FormAsText renders a form's list and button as text. A popup menu
 * clicks only the shown item named by the scripted answers.
 */
#include "ui/uiHeadless.h"

#include "HeadlessUi.h"
#include "platform/exceptions.h"
#include "ui/controls/uiButton.h"
#include "ui/controls/uiForm.h"
#include "ui/controls/uiListView.h"
#include "ui/controls/uiPanel.h"
#include "ui/controls/uiToolBar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace ui = plg::ui;

TEST_F(Ui, HeadlessWaitEndsWhenTheScriptedUserNeverCloses) {
  ui::Form form("f");
  form.SetCaption("Okno");
  tk.ShowForm(form);
  tk.maxWaitTurns = 5;
  tk.user = [](ui::Form&) {};
  EXPECT_THROW(
      {
        while (form.Showing()) {
          tk.WaitMessage(form);
        }
      },
      plg::Exception);
  // Five turns are allowed, so the sixth is counted and throws.
  EXPECT_EQ(tk.waitTurns, 6);
}

TEST_F(Ui, FormAsTextShowsListCountersAndButtons) {
  ui::Form form("f");
  form.SetCaption("Export");
  ui::ImageList images(&form, "img", 16, {"ok", "warning"});
  ui::ListView lv(&form, "lv");
  lv.smallImages = &images;
  lv.AddColumn("ID", 0, 2);
  lv.AddColumn("Doklad", 100, 0);
  lv.AddItem({"7", {"DL1"}, 0});
  ui::Button ok(&form, "ok");
  ok.SetCaption("OK");
  // The zero-width first column shows the row's image name "ok" (index 0) rather than its text
  // "7", under a blank header.
  EXPECT_EQ(ui::FormAsText(form), "[Export]\n"
                                  "  |    | Doklad |\n"
                                  "  | ok | DL1    |\n"
                                  "  <OK>\n");
}

// The popup menu at the mouse: the scripted user picks a shown item by name; a hidden one
// cannot be picked.
TEST_F(Ui, PopupMenuAtTheMouseClicksTheChosenShownItem) {
  ui::Form form("F");
  ui::PopupMenu menu(&form, "PopupMenuEdit");
  ui::MenuItem shown(menu, "miShown");
  ui::MenuItem hidden(menu, "miHidden");
  hidden.SetVisible(false);
  int kliky = 0;
  shown.OnClick = [&] { ++kliky; };
  hidden.OnClick = [&] { kliky += 10; };
  tk.popupAnswers = {"miHidden", "miShown"};
  tk.PopupMenuAtCursor(menu);
  tk.PopupMenuAtCursor(menu);
  // There are three popups but only two answers: the hidden pick clicks nothing, the shown one
  // clicks once, and the third has no answer left.
  tk.PopupMenuAtCursor(menu);
  EXPECT_EQ(kliky, 1);
  EXPECT_EQ(tk.popupMenus, (std::vector<std::string>(3, "PopupMenuEdit")));
}

} // namespace
