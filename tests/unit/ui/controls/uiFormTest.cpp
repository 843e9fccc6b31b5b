#include "ui/controls/uiForm.h"

#include "ui/controls/uiCheck.h"
#include "ui/controls/uiEdit.h"
#include "ui/controls/uiPageControl.h"
#include "ui/controls/uiPanel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace ui = plg::ui;

// A field whose exit finds it wrong takes the focus back: the move does not happen and the
// other field is not entered; an exit that lets it go moves the focus on.
TEST(UiFocus, ExitThatTakesTheFocusBackKeepsIt) {
  ui::Form form("F");
  ui::Edit a(&form, "A");
  ui::Edit b(&form, "B");
  bool spatne = true;
  std::vector<std::string> deje;
  a.OnExit = [&] {
    deje.push_back(std::string("exit A to ") + form.FocusingTo()->Name());
    if (spatne) {
      form.SetFocusTo(&a);
    }
  };
  b.OnEnter = [&] { deje.push_back("enter B"); };
  ASSERT_TRUE(form.SetFocusTo(&a));
  EXPECT_FALSE(form.SetFocusTo(&b));
  EXPECT_EQ(form.ActiveControl(), &a);
  spatne = false;
  EXPECT_TRUE(form.SelectNext(true));
  EXPECT_EQ(form.ActiveControl(), &b);
  EXPECT_EQ(deje, (std::vector<std::string>{"exit A to B", "exit A to B", "enter B"}));
}

// Alt+letter: a label's accelerator focuses its control, a check box's takes the focus and
// toggles it; a caption on a page that is not shown does not answer, nor does "&&".
TEST(UiFocus, CaptionAcceleratorsFocusTheirControls) {
  ui::Form form("F");
  ui::PageControl stranky(&form, "P");
  ui::TabSheet prvni(stranky, "T1");
  ui::TabSheet druha(stranky, "T2");
  ui::Label nazev(&prvni, "LN");
  nazev.SetCaption("&Název:");
  ui::Edit editNazev(&prvni, "EN");
  nazev.focusControl = &editNazev;
  ui::CheckBox aktivni(&prvni, "CA");
  aktivni.SetCaption("&Aktivní");
  ui::Label kod(&druha, "LK");
  kod.SetCaption("&Kód:");
  ui::Edit editKod(&druha, "EK");
  kod.focusControl = &editKod;
  ui::Label dvojity(&prvni, "LD");
  dvojity.SetCaption("A&&B");
  dvojity.focusControl = &editKod;

  EXPECT_TRUE(form.KeyDown('N', ui::ssAlt));
  EXPECT_EQ(form.ActiveControl(), &editNazev);
  EXPECT_TRUE(form.KeyDown('A', ui::ssAlt));
  EXPECT_EQ(form.ActiveControl(), &aktivni);
  EXPECT_TRUE(aktivni.Checked());
  EXPECT_FALSE(form.KeyDown('K', ui::ssAlt));
  EXPECT_FALSE(form.KeyDown('B', ui::ssAlt));
  EXPECT_FALSE(form.KeyDown('N', ui::ssAlt | ui::ssCtrl));
  stranky.SetActivePage(&druha);
  EXPECT_TRUE(form.KeyDown('K', ui::ssAlt));
  EXPECT_EQ(form.ActiveControl(), &editKod);
}

} // namespace
