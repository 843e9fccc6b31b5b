/*
 * Tests the translations window, opened in direction sphDoDLL or sphNaWeb. Each test shows the
 * window modally through the headless toolkit, fills the password and folder fields in the first
 * turn, then Esc closes it. The checks cover the error messages the host records, which control
 * gets focus, the result memo, the button states and the folder dialogs the toolkit was asked for.
 */
#include "dialogs/plgPreklady.h"
#include "ui/controls/uiForm.h"
#include "ui/uiHeadless.h"

#include "support/RecordingZalmor.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace plg;
using plgtest::RecordingZalmor;
using testing::ElementsAre;
using testing::IsEmpty;
namespace ui = plg::ui;

class Preklady : public testing::Test {
protected:
  void SetUp() override { previous_ = ui::NastavToolkit(&tk); }
  void TearDown() override { ui::NastavToolkit(previous_); }
  // Shows the window; `user` acts in its first turn, then Esc closes it.
  void Otevri(TfrmPreklady& okno, TplgSmerPrenosuHlasek smer,
              const std::function<void(TfrmPreklady&)>& user) {
    // `user` is copied into the callback; Esc afterwards ends the modal loop so ShowModalEx
    // returns.
    tk.user = [&okno, user](ui::Form&) {
      user(okno);
      okno.KeyEscape();
    };
    okno.ShowModalEx(zalmor, smer);
  }

  ui::HeadlessToolkit tk;
  ui::Toolkit* previous_ = nullptr;
  RecordingZalmor host;
  Zalmor zalmor{&host};
};

// Validation trims input, so a password of spaces or a folder of spaces counts as missing. A
// folder must also exist.
TEST_F(Preklady, MissingPasswordOrFolderIsReportedAndFocusedNothingIsSent) {
  // A name under the temp directory that is expected not to exist, giving the "neexistuje" case.
  const std::string neni = (std::filesystem::temp_directory_path() / "plg_neni_takova").string();
  struct Case {
    const char* heslo;
    std::string slozka;
    const char* zprava;
    const char* fokus;
  } cases[] = {
      {"   ", "C:\\", "Není zadáno heslo!", "EditHeslo"},
      {"heslo", "  ", "Není zadán adresář pro uložení jazykových DLL!", "ceCesta"},
      {"heslo", neni, "Adresář pro uložení jazykových DLL neexistuje!", "ceCesta"},
  };
  for (const Case& c : cases) {
    // A fresh host per case keeps `errors` to that case's single message.
    RecordingZalmor h;
    zalmor = Zalmor(&h);
    TfrmPreklady okno;
    Otevri(okno, sphDoDLL, [&c](TfrmPreklady& o) {
      o.EditHeslo.SetText(c.heslo);
      o.ceCesta.SetText(c.slozka);
      o.bOK.Click();
      ASSERT_NE(o.ActiveControl(), nullptr);
      EXPECT_EQ(o.ActiveControl()->Name(), c.fokus) << c.zprava;
    });
    // Exactly one message per case: the first failed check stops validation.
    EXPECT_THAT(h.errors, ElementsAre(c.zprava));
    // OK stays visible and the memo empty, showing nothing was processed after the failed check.
    EXPECT_TRUE(okno.bOK.Visible());
    EXPECT_THAT(okno.MemoVysledek.Text(), IsEmpty());
    // The case's host goes with the case; the fixture's host serves the rest.
    zalmor = Zalmor(&host);
  }
}

// In sphNaWeb the folder panel is hidden and only the password is needed. A plugin with no
// messages ends with one memo line, OK hidden and Storno relabelled "Zavřít".
TEST_F(Preklady, UploadDirectionHasNoFolderAndOnlyItsSingleLine) {
  TfrmPreklady okno;
  Otevri(okno, sphNaWeb, [](TfrmPreklady& o) {
    EXPECT_FALSE(o.PanelCesta.Visible());
    o.EditHeslo.SetText("heslo");
    o.bOK.Click();
  });
  EXPECT_EQ(okno.MemoVysledek.Text(), "Plugin neobsahuje žádné hlášky!");
  EXPECT_FALSE(okno.bOK.Visible());
  EXPECT_EQ(okno.bStorno.Caption(), "Zavřít");
  EXPECT_EQ(okno.Caption(), "PlugKelbar25DESADV");
  EXPECT_EQ(okno.lbHeslo.Caption(), "Heslo:");
}

// folderAnswers are taken in order: the first dialog returns "D:\Jazyky" and the second is
// cancelled (nullopt).
TEST_F(Preklady, PasswordShownOrMaskedFolderPickedFromTheTypedOne) {
  TfrmPreklady okno;
  tk.folderAnswers = {std::string("D:\\Jazyky"), std::nullopt};
  Otevri(okno, sphDoDLL, [](TfrmPreklady& o) {
    EXPECT_EQ(o.EditHeslo.PasswordChar(), "*");
    o.chbZobrazitHeslo.Click();
    EXPECT_EQ(o.EditHeslo.PasswordChar(), "");
    o.chbZobrazitHeslo.Click();
    EXPECT_EQ(o.EditHeslo.PasswordChar(), "*");
    // The padded text shows that the dialog starts from the trimmed folder "C:\Temp".
    o.ceCesta.SetText(" C:\\Temp ");
    o.ceCesta.ButtonClick();
    EXPECT_EQ(o.ceCesta.Text(), "D:\\Jazyky");
    // Ctrl+Enter presses the button too, plain Enter does not; cancelled: the text stays.
    EXPECT_FALSE(o.ceCesta.KeyDown(ui::VK_RETURN_KEY, 0));
    EXPECT_TRUE(o.ceCesta.KeyDown(ui::VK_RETURN_KEY, ui::ssCtrl));
    EXPECT_EQ(o.ceCesta.Text(), "D:\\Jazyky");
  });
  // Each folder dialog is recorded as a pair of title and starting folder; the second starts from
  // the folder picked by the first.
  EXPECT_THAT(
      tk.folderDialogs,
      ElementsAre(
          std::pair<std::string, std::string>{"Adresář pro uložení jazykových DLL", "C:\\Temp"},
          std::pair<std::string, std::string>{"Adresář pro uložení jazykových DLL", "D:\\Jazyky"}));
  // The file name is the SysName followed by "Lng", the language number and ".zip".
  EXPECT_EQ(TfrmPreklady::JmenoJazykovehoSouboru(2), "PlugKelbar25DESADVLng2.zip");
}

} // namespace
