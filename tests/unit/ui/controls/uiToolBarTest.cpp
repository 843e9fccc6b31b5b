/*
 * Checks form shortcuts. An enabled action runs by its shortcut, and a tool button bound to it
 * runs it too. Once the action is disabled, neither does. A hidden menu item's shortcut still
 * clicks it, and an unknown shortcut returns false.
 */
#include "ui/controls/uiToolBar.h"

#include "ui/controls/uiForm.h"

#include <gtest/gtest.h>

namespace {

namespace ui = plg::ui;

TEST(UiActions, ShortcutsRunEnabledActionsThenMenuItemsAndButtonsShareTheAction) {
  ui::Form form("F");
  ui::ActionList actions(&form, "AL");
  ui::Action dalsi("A_Next");
  dalsi.shortCut = "Ctrl+PgDn";
  int spusteno = 0;
  dalsi.OnExecute = [&](ui::Action&) { ++spusteno; };
  actions.Add(dalsi);
  ui::PopupMenu menu(&form, "M");
  ui::MenuItem alt1(menu, "Alt1");
  alt1.shortCut = "Alt+1";
  alt1.SetVisible(false); // hidden items keep their shortcuts
  int kliknuto = 0;
  alt1.OnClick = [&] { ++kliknuto; };
  ui::ToolBar bar(&form, "TB");
  ui::ToolButton tlacitko(&bar, "TBNext");
  tlacitko.action = &dalsi;

  EXPECT_TRUE(form.ShortCut("Ctrl+PgDn"));
  tlacitko.Click();
  // One run comes from the shortcut and one from the button.
  EXPECT_EQ(spusteno, 2);
  dalsi.SetEnabled(false);
  EXPECT_FALSE(form.ShortCut("Ctrl+PgDn"));
  tlacitko.Click();
  EXPECT_EQ(spusteno, 2);
  EXPECT_TRUE(form.ShortCut("Alt+1"));
  EXPECT_EQ(kliknuto, 1);
  EXPECT_FALSE(form.ShortCut("Alt+2"));
}

} // namespace
