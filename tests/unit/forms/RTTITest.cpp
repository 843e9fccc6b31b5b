/*
 * Checks plgSetPropertiesOfObjectRTTI, which sets properties on a control by name, pairing a list
 * of names with a list of values by position. Unknown names are skipped. A value of the wrong
 * kind, or a property kind the function does not handle, throws an Exception whose text names the
 * kind. The global data module's three image lists share one index by icon name.
 */
#include "forms/plgRTTI.h"
#include "ui/controls/uiEdit.h"
#include "ui/controls/uiForm.h"
#include "ui/controls/uiPanel.h"

#include "data/plgDmGlob.h"
#include "platform/exceptions.h"

#include <gtest/gtest.h>

namespace {

using namespace plg;
namespace ui = plg::ui;

TEST(RTTI, PropertiesSetByNameUnknownNamesSkipped) {
  ui::Form form("F");
  ui::Label label(&form, "L");
  ui::Edit edit(&form, "E");
  // Names and values pair by index, so "Neni" with 1 is dropped silently; "alTop" sets Align from
  // its text, and FocusControl takes a control pointer.
  plgSetPropertiesOfObjectRTTI(
      label, {"Caption", "Width", "Visible", "Align", "Neni", "FocusControl"},
      {Variant("Název"), Variant(120), Variant(false), Variant("alTop"), Variant(1), &edit});
  EXPECT_EQ(label.Caption(), "Název");
  EXPECT_EQ(label.Bounds().width, 120);
  EXPECT_FALSE(label.Visible());
  EXPECT_EQ(label.GetAlign(), ui::Align::Top);
  EXPECT_EQ(label.focusControl, &edit);
}

TEST(RTTI, WrongValueKindsAndUnsupportedPropertyKindsFail) {
  ui::Form form("F");
  ui::Edit edit(&form, "E");
  struct Case {
    const char* name;
    TplgHodnotaVlastnosti value;
    const char* error;
  } cases[] = {
      {"Width", Variant("10"),
       "plgMain.plgSetPropertiesOfObjectRTTI: nezapojeny typ variantu (tkInteger,258)"},
      {"ReadOnly", Variant(1),
       "plgMain.plgSetPropertiesOfObjectRTTI: nezapojeny typ variantu (tkEnumeration,3)"},
      {"Text", Variant(2.5),
       "plgMain.plgSetPropertiesOfObjectRTTI: nezapojeny typ variantu "
       "(tkString/tkLString/tkWString/tkUString,5)"},
      {"OnClick", Variant(1), "plgMain.plgSetPropertiesOfObjectRTTI: nezapojeny typ property (8)"},
  };
  // Each case must throw; ADD_FAILURE names the property if the call returns, and the catch
  // compares the whole message text.
  for (const Case& c : cases) {
    try {
      plgSetPropertiesOfObjectRTTI(edit, {c.name}, {c.value});
      ADD_FAILURE() << c.name;
    } catch (const Exception& e) {
      EXPECT_STREQ(e.what(), c.error);
    }
  }
}

TEST(DataModulGlob, ListsOfThreeSizesIndexTheOwnIcons) {
  TDataModuleGlobPLG& m = plgDataModulGlob();
  EXPECT_EQ(m.ImageList16_16.Size(), 16);
  EXPECT_EQ(m.ImageList20_20.Size(), 20);
  EXPECT_EQ(m.ImageList32_32.Size(), 32);
  // One index from the name serves all three lists, so position i in the 32×32 list carries the
  // same name; an unknown name gives -1.
  const int i = m.Index("dalsi");
  ASSERT_GE(i, 0);
  EXPECT_EQ(m.ImageList32_32.ImageName(i), "dalsi");
  EXPECT_EQ(m.Index("neni"), -1);
}

} // namespace
