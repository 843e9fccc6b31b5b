/*
 * Tests the about dialog against a recording host and a headless toolkit. Each test sets what the
 * host reports: its own version, the SQL Server version, and the row that the install-info query
 * returns. It then opens the dialog modally and acts in its first turn through the toolkit's user
 * callback. The checks cover the list rows and their data codes, the drawing looks, the clipboard,
 * page switching by Alt+digit and the folders handed to the shell. SetUp installs the toolkit and
 * module path and TearDown restores both, so every test starts from stored version "020020261102"
 * with the installation flag set to 1.
 */
#include "data/plgDmGlob.h"
#include "dialogs/plgAbout.h"
#include "install/plgInstalace.h"
#include "platform/exceptions.h"
#include "platform/library.h"
#include "ui/controls/uiForm.h"
#include "ui/controls/uiListView.h"
#include "ui/uiHeadless.h"

#include "support/RecordingZalmor.h"
#include "support/plgOdpovediZalmoru.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using namespace plg;
using plgtest::Radek;
using plgtest::RecordingZalmor;
using testing::ElementsAre;
namespace ui = plg::ui;

// The module path set for every test; the "Umístění" row shows it verbatim, and double-clicking
// that row opens the folder part of it.
constexpr const char* kKnihovna = "C:\\Zalmor\\Plugins\\PlugKelbar25DESADV.dll";

// One list row as read back: caption, text of column 1 and the item's data. In the expected lists
// data is -1 on section headings, -2 on red requirement rows, -3 on the location row and 0
// elsewhere.
struct Row {
  std::string nazev, hodnota;
  int data;
  friend bool operator==(const Row&, const Row&) = default;
  // Lets gtest print a mismatching row readably in ElementsAre failures.
  friend std::ostream& operator<<(std::ostream& o, const Row& r) {
    return o << r.nazev << " | " << r.hodnota << " | " << r.data;
  }
};

class About : public testing::Test {
protected:
  // NastavToolkit returns the toolkit it replaces, which TearDown puts back.
  void SetUp() override {
    previous_ = ui::NastavToolkit(&tk);
    NastavCestuModulu(kKnihovna);
    Instalovano("020020261102", 1);
  }
  // Undoes SetUp in reverse order; the empty path clears the module path set for the test.
  void TearDown() override {
    NastavCestuModulu({});
    ui::NastavToolkit(previous_);
  }
  // Makes the host answer the install-info query, recognised by its opening text, with one row
  // holding the stored version text and the completion flag. Tests that call it again after SetUp
  // expect the dialog to see the later answer.
  void Instalovano(const std::string& verze, int zmenyOK) {
    plgtest::OdpovidejPodleSQL(
        host,
        {{"IF EXISTS(SELECT*FROM TabPluginInfo", Radek({Variant(verze), Variant(zmenyOK)}), {}}});
  }
  // Opens the dialog; `user` acts in its first turn, then the dialog is closed with Esc.
  void Otevri(TfrmAbout& about, const std::function<void(TfrmAbout&)>& user = {}) {
    // The lambda keeps `about` by reference and copies `user`, then closes with Esc so ShowModalEx
    // can return instead of waiting forever.
    tk.user = [&about, user](ui::Form&) {
      if (user) {
        user(about);
      }
      about.KeyEscape();
    };
    // This dialog reports mrOk even when it is closed with Esc.
    EXPECT_EQ(about.ShowModalEx(zalmor), ui::mrOk);
  }
  // Reads every list item in order as caption, text of column 1 and item data, so a whole screen
  // can be compared with ElementsAre.
  static std::vector<Row> Radky(const TfrmAbout& about) {
    std::vector<Row> rows;
    for (int i = 0; i < about.LV_Info.ItemCount(); ++i) {
      const ui::ListItem item = about.LV_Info.Item(i);
      rows.push_back({item.caption, about.LV_Info.CellText(i, 1), item.data});
    }
    return rows;
  }

  ui::HeadlessToolkit tk;
  ui::Toolkit* previous_ = nullptr;
  RecordingZalmor host;
  // Wraps the fixture's host; declared after `host` so the address it takes belongs to a live
  // member.
  Zalmor zalmor{&host};
};

TEST_F(About, EveryRowInOrderWithUnmetRequirementsInRed) {
  host.hostVersion = 0x0000'0200'2015'0100; // below the plugin's and the core's minimum
  host.sqlServerVersion = 0x09000000;       // below 10.0
  // With flag 0 even a readable stored version is shown as "(ERROR)" and coloured red (-2).
  Instalovano("020020261102", 0);           // the last installation did not finish
  TfrmAbout about;
  Otevri(about);
  EXPECT_EQ(about.Caption(), "O pluginu... [EDI DESADV]");
  EXPECT_THAT(Radky(about),
              ElementsAre(Row{"PLUGIN", "", -1}, Row{"Název", "EDI DESADV", 0},
                          Row{"Verze", "2.0.2026.1102 - UNICODE (beta)", 0},
                          Row{"Min. verze Zalmor", "2.0.2015.0101", -2},
                          Row{"Min. verze SQL Serveru", "MS SQL Server 2008", -2},
                          Row{"Instalovaná verze", "2.0.2026.1102 (ERROR)", -2}, Row{"", "", 0},
                          Row{"VÝROBCE", "", -1}, Row{"Výrobce", "Kelbar s.r.o.", 0},
                          Row{"Identifikace výrobce", "Kelbar s.r.o.", 0}, Row{"", "", 0},
                          Row{"PLUGIN (SYS)", "", -1},
                          Row{"ClassID", "{EFCE71F8-73EB-4378-B007-BFA0CF1B38C2}", 0},
                          Row{"SysName", "PlugKelbar25DESADV", 0}, Row{"ClassName", "KO", 0},
                          Row{"Identifikátor", "<nepoužito>", 0}, Row{"Umístění", kKnihovna, -3},
                          Row{"", "", 0}, Row{"JÁDRO", "", -1},
                          Row{"Verze", "2.0.2025.0523 - UNICODE / IZaPlugin3 / 37.0", 0},
                          Row{"Min. verze Zalmor", "2.0.2015.0300", -2},
                          Row{"Podpora tiché instalace pluginů", "Ano", 0}));
  // Heading row 0 gets a look with the flag set and colour 0x000000, unmet requirement row 3 gets
  // the flag clear and 0xFF0000, and plain row 1 gets the default look.
  EXPECT_EQ(about.LV_InfoCustomDrawItem(0), (ui::ItemLook{true, 0x000000}));
  EXPECT_EQ(about.LV_InfoCustomDrawItem(3), (ui::ItemLook{false, 0xFF0000}));
  EXPECT_EQ(about.LV_InfoCustomDrawItem(1), ui::ItemLook{});
}

// All-zero stored text counts as not installed and stays black (0) even with flag 0; row 20 is the
// core's minimum Zalmor version.
TEST_F(About, RequirementsThatAreMetStayBlack) {
  host.hostVersion = 0x0000'0200'2015'0300;
  host.sqlServerVersion = 0x0A000000;
  Instalovano("000000000000", 0);
  TfrmAbout about;
  Otevri(about);
  const std::vector<Row> rows = Radky(about);
  EXPECT_EQ(rows[3].data, 0);
  EXPECT_EQ(rows[4].data, 0);
  EXPECT_EQ(rows[5], (Row{"Instalovaná verze", "<neinstalováno>", 0}));
  EXPECT_EQ(rows[20].data, 0);
}

// Text depends on both the stored string and the flag. All zeros means not installed whatever the
// flag. A readable version gets "(OK)" or "(ERROR)" by the flag, and upper and lower case letters
// read the same. Any unreadable text is quoted and marked "(ERROR)" whatever the flag.
TEST_F(About, InstalledVersionText) {
  struct Case {
    const char* stored;
    bool ok;
    const char* text;
  } cases[] = {
      {"000000000000", false, "<neinstalováno>"},
      {"020020261102", true, "2.0.2026.1102 (OK)"},
      {"0A0120261102", false, "1.1.2026.1102 (ERROR)"},
      {"0a0120261102", true, "1.1.2026.1102 (OK)"},
      // A stored text that is no version is shown as it is stored.
      {"03XY20240100", true, "'03XY20240100' (ERROR)"},
      {"abc", true, "'abc' (ERROR)"},
      {"", false, "'' (ERROR)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(plgTextInstalovaneVerze({c.stored, c.ok}), c.text) << c.stored;
  }
  // VerzeNull stands for a NULL column, which gives "NULL (ERROR)" regardless of the text fields.
  TplgVerzeVDB null;
  null.VerzeNull = true;
  EXPECT_EQ(plgTextInstalovaneVerze(null), "NULL (ERROR)");

  // Such a row is red even when the installation was marked complete.
  Instalovano("abc", 1);
  TfrmAbout about;
  Otevri(about);
  EXPECT_EQ(Radky(about)[5], (Row{"Instalovaná verze", "'abc' (ERROR)", -2}));
}

// The button, Ctrl+C and Ctrl+Insert each copy once, making 3 copies. After Alt+2 moves to the
// logo page, Ctrl+C is not handled (KeyDown returns false) and the count stays 3.
TEST_F(About, CopiesTheListOnTheInfoPageOnly) {
  TfrmAbout about;
  Otevri(about, [this](TfrmAbout& a) {
    a.bCopy.Click();
    EXPECT_EQ(tk.clipboardSets, 1);
    EXPECT_TRUE(a.KeyDown('C', ui::ssCtrl));
    EXPECT_TRUE(a.KeyDown(ui::VK_INSERT_KEY, ui::ssCtrl));
    EXPECT_EQ(tk.clipboardSets, 3);
    EXPECT_TRUE(a.KeyDown('2', ui::ssAlt));
    EXPECT_EQ(a.PageControlMain.ActivePage(), &a.tsLogo);
    EXPECT_FALSE(a.KeyDown('C', ui::ssCtrl));
    EXPECT_EQ(tk.clipboardSets, 3);
  });
  // Each row becomes "caption TAB value", rows are joined by CRLF with no CRLF after the last one,
  // and a blank spacer row becomes a lone tab.
  const std::string& text = tk.clipboard;
  EXPECT_EQ(
      text.rfind("PLUGIN\t\r\nNázev\tEDI DESADV\r\nVerze\t2.0.2026.1102 - UNICODE (beta)\r\n", 0),
      0u);
  EXPECT_NE(text.find("Kelbar s.r.o.\r\n\t\r\nPLUGIN (SYS)\t\r\n"), std::string::npos);
  // 39 is the byte length of the expected suffix in UTF-8: 2 for CRLF, 31 for the caption (é and ů
  // take two bytes each) and 4 for "\tAno".
  EXPECT_EQ(text.substr(text.size() - 39), "\r\nPodpora tiché instalace pluginů\tAno");
}

// Alt+3 reaches the visible tech page. Alt+4 leaves the active page unchanged, matching the hidden
// history tab. Alt+1 returns to the info page.
TEST_F(About, PagesByAltDigitsHiddenPagesStayUnreachable) {
  TfrmAbout about;
  Otevri(about, [](TfrmAbout& a) {
    // This plugin has a technical description and no version history.
    EXPECT_TRUE(a.tsTechPopis.tabVisible);
    EXPECT_FALSE(a.tsHistorieVerzi.tabVisible);
    EXPECT_EQ(a.MemoTechPopis.Text(), "EDI DESADV");
    a.KeyDown('3', ui::ssAlt);
    EXPECT_EQ(a.PageControlMain.ActivePage(), &a.tsTechPopis);
    a.KeyDown('4', ui::ssAlt);
    EXPECT_EQ(a.PageControlMain.ActivePage(), &a.tsTechPopis);
    a.KeyDown('1', ui::ssAlt);
    EXPECT_EQ(a.PageControlMain.ActivePage(), &a.tsInfo);
  });
}

// Needs no modal run, because the logo and icon are in place from construction. Centring uses
// integer halves: left = (page width - logo width) / 2.
TEST_F(About, TheLogoOfTheInstallationWindowCentredOnItsPageAndTheInfoIconOfTheList) {
  TfrmAbout about;
  TfrmInstalace instalace(false);
  ASSERT_FALSE(instalace.ImageLogo.Data().empty());
  EXPECT_EQ(about.ImageLogoAbout.Data(), instalace.ImageLogo.Data());
  const ui::Rect logo = about.ImageLogoAbout.Bounds();
  const ui::Rect stranka = about.tsLogo.Bounds();
  EXPECT_EQ(logo.width, instalace.ImageLogo.Bounds().width);
  EXPECT_EQ(logo.height, instalace.ImageLogo.Bounds().height);
  EXPECT_EQ(logo.left, (stranka.width - logo.width) / 2);
  EXPECT_EQ(logo.top, (stranka.height - logo.height) / 2);
  ASSERT_EQ(about.PaintBoxInfo.images, &plgDataModulGlob().ImageList32_32);
  EXPECT_EQ(about.PaintBoxInfo.images->ImageName(about.PaintBoxInfo.imageIndex), "info");
}

// Row 1 is "Název" and its double click opens nothing. Row 16 is "Umístění", which opens the
// module path cut after its last backslash.
TEST_F(About, DoubleClickOnTheLocationOpensItsFolder) {
  TfrmAbout about;
  Otevri(about, [](TfrmAbout& a) {
    a.LV_Info.SetItemIndex(1);
    a.LV_Info.DblClick();
    a.LV_Info.SetItemIndex(16);
    a.LV_Info.DblClick();
  });
  EXPECT_THAT(tk.shellOpened, ElementsAre("C:\\Zalmor\\Plugins\\"));
}

// The host call fails while the dialog gathers its data before showing. ShowModalEx throws, the
// user callback never runs and the form is not left showing.
TEST_F(About, FailedHostCallShowsNoDialog) {
  host.failCall = "GetSQLServerVersion";
  TfrmAbout about;
  bool shown = false;
  tk.user = [&shown](ui::Form& f) {
    shown = true;
    f.KeyEscape();
  };
  EXPECT_THROW(about.ShowModalEx(zalmor), Exception);
  EXPECT_FALSE(shown);
  EXPECT_FALSE(about.Showing());
}

} // namespace
