// The automatic import of the test plugin's shipped files (all five kinds configured): which
// file a group offers, by whole days against the recorded date, the language files of
// legislation 1 and 2, and what importing or declining a group leaves behind.
#include "install/plgAutoImp.h"
#include "ui/controls/uiForm.h"

#include "data/PomFunk.h"
#include "data/plgDmGlob.h"
#include "platform/datetime.h"
#include "platform/exceptions.h"
#include "platform/library.h"
#include "ui/uiHeadless.h"

#include "support/RecordingZalmor.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>

namespace {

using namespace plg;
using plgtest::FakeResult;
using plgtest::RecordingZalmor;
using testing::ElementsAre;
using testing::IsEmpty;
namespace fs = std::filesystem;
namespace ui = plg::ui;

class AutoImport : public testing::Test {
protected:
  void SetUp() override {
    previous_ = ui::NastavToolkit(&tk);
    // Builds a directory name from the random seed and the test's name, so each test gets its own
    // directory. The remove_all clears anything left there by an earlier run before SYSTEM is
    // created again.
    dir = fs::temp_directory_path() /
          ("plg_autoimp_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
           "_" + testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir / "SYSTEM");
    // Points the module path at a file inside the test directory. The SQL the tests expect names
    // PlugTestovaci, the same as this file's stem.
    NastavCestuModulu((dir / "PlugTestovaci.dll").string());
    // The recorded date of every group.
    host.answer = [this](const std::string& sql) -> std::optional<FakeResult> {
      // Only the date reads get a scripted answer; every other statement gets none.
      if (sql.rfind("SELECT Datum", 0) != 0) {
        return std::nullopt;
      }
      // One column and one row holding `zaznamenano`, read when the query runs, so a test can
      // change the recorded date between calls on the same window.
      return FakeResult{{"D"}, {{zaznamenano}}};
    };
  }
  void TearDown() override {
    // Resets the module path and restores the earlier toolkit, so later tests see neither this
    // directory nor this toolkit.
    NastavCestuModulu({});
    ui::NastavToolkit(previous_);
    fs::remove_all(dir);
  }
  // A file under SYSTEM, modified `dnu` days ago.
  std::string Soubor(const std::string& jmeno, int dnu = 0) {
    const fs::path p = dir / "SYSTEM" / jmeno;
    std::ofstream(p) << "x";
    // Backdates the file's modification time by whole days, e.g. dnu=5 sets it 120 hours before
    // now.
    fs::last_write_time(p, fs::file_time_type::clock::now() - std::chrono::hours(24 * dnu));
    // Returned in the form the expectations compare against as is: the directory joined with
    // "/SYSTEM\\" and the name.
    return dir.string() + "/SYSTEM\\" + jmeno;
  }
  // Today as a whole day: floor drops the time-of-day fraction, e.g. 45000.75 becomes 45000.
  static double Dnes() { return std::floor(Now()); }

  ui::HeadlessToolkit tk;
  ui::Toolkit* previous_ = nullptr;
  fs::path dir;
  // The default Variant() stands for a group whose date was never recorded.
  Variant zaznamenano;
  RecordingZalmor host;
  // Declared after `host`, and members initialize in declaration order, so the host exists when
  // `zalmor` takes its address.
  Zalmor zalmor{&host};
};

TEST_F(AutoImport, AFileOfTheRecordedDayIsNotOfferedOneOfALaterDayIs) {
  const std::string formulare = Soubor("TestFormulare.HFMX");
  TfrmPlgAutoImport okno(zalmor, 0);
  // Recorded today at 0.9 of a day, later than the file written now. The file is still not offered
  // because the comparison is by whole days and both fall on today.
  zaznamenano = Variant::Date(Dnes() + 0.9);
  EXPECT_EQ(okno.NovejsiSoubor(kImpFormulare, kImpFormulare), std::nullopt);
  // Recorded yesterday, so a file written today is a later day and is offered.
  zaznamenano = Variant::Date(Dnes() - 1);
  EXPECT_EQ(okno.NovejsiSoubor(kImpFormulare, kImpFormulare), formulare);
  // Never recorded: the earliest date.
  zaznamenano = Variant();
  EXPECT_EQ(okno.NovejsiSoubor(kImpFormulare, kImpFormulare), formulare);
  EXPECT_EQ(host.sql.back(),
            "SELECT DatumDistribTiskForm FROM TabPluginInfo WHERE NazevSys=N'PlugTestovaci'");
}

// The first filter file is 5 days old, older than the date recorded 2 days ago. The second is
// written now and is newer, so only the second is offered.
TEST_F(AutoImport, OnlyTheSecondFilterFileNewerIsOfferedAndImported) {
  Soubor("TestFiltry.HFLX", 5);
  const std::string druhy = Soubor("TestFiltryN.HFLX");
  zaznamenano = Variant::Date(Dnes() - 2);
  TfrmPlgAutoImport okno(zalmor, 0);
  // The scripted user presses OK as soon as the window is shown.
  tk.user = [](ui::Form& f) { static_cast<TfrmPlgAutoImport&>(f).bOK.Click(); };
  okno.Spust();
  EXPECT_FALSE(okno.chbTiskForm.Enabled());
  EXPECT_TRUE(okno.chbFiltry.Enabled());
  EXPECT_TRUE(okno.chbFiltry.Checked());
  EXPECT_EQ(okno.chbFiltry.hint, druhy);
  EXPECT_FALSE(okno.chbOpisy.Enabled());
  // The filter group reaches the host import as kind 2, with the path of the newer file.
  EXPECT_THAT(host.imports, ElementsAre(std::pair<LONG, std::string>{2, druhy}));
  // After a successful import the group's date is set to today.
  EXPECT_EQ(host.sql.back(), "UPDATE TabPluginInfo SET DatumDistribFiltru=" + plgDatumSQL(Dnes()) +
                                 " WHERE NazevSys=N'PlugTestovaci'");
}

TEST_F(AutoImport, LanguageFileOfTheLegislationWhenItExists) {
  const std::string cesky = Soubor("TestOpisy.HDOX");
  const std::string slovensky = Soubor("TestOpisy07.HDOX");
  Soubor("TestFormulare.HFMX");
  // Legislation 2 picks the file with the 07 suffix, and legislation 0 picks the plain name.
  EXPECT_EQ(TfrmPlgAutoImport(zalmor, 2).SouborDruhu(kImpOpisy), slovensky);
  EXPECT_EQ(TfrmPlgAutoImport(zalmor, 0).SouborDruhu(kImpOpisy), cesky);
  // Legislation 1 looks for ...04, which is not there.
  EXPECT_EQ(TfrmPlgAutoImport(zalmor, 1).SouborDruhu(kImpFormulare), Soubor("TestFormulare.HFMX"));
}

// With no date recorded, both the forms file and the opisy file are offered.
TEST_F(AutoImport, UntickedGroupIsDeclinedWithAJournalEntryAndRecorded) {
  const std::string formulare = Soubor("TestFormulare.HFMX");
  Soubor("TestOpisyN.HDOX");
  TfrmPlgAutoImport okno(zalmor, 0);
  std::string caption;
  tk.user = [&caption](ui::Form& f) {
    auto& o = static_cast<TfrmPlgAutoImport&>(f);
    caption = o.Caption();
    // Clicking unticks the opisy group, so only the forms group is imported.
    o.chbOpisy.Click();
    o.bOK.Click();
  };
  okno.Spust();
  EXPECT_EQ(caption, "Import - plugin Testovací plugin");
  EXPECT_THAT(host.imports, ElementsAre(std::pair<LONG, std::string>{1, formulare}));
  std::vector<std::string> zapisy;
  // Keeps only the writes, in the order they were issued.
  for (const std::string& s : host.sql) {
    if (s.rfind("SELECT Datum", 0) != 0) {
      zapisy.push_back(s);
    }
  }
  const std::string dnes = plgDatumSQL(Dnes());
  // The declined group gets a journal entry and also has its date set to today, after the imported
  // group's date.
  EXPECT_THAT(zapisy, ElementsAre("UPDATE TabPluginInfo SET DatumDistribTiskForm=" + dnes +
                                      " WHERE NazevSys=N'PlugTestovaci'",
                                  "EXEC dbo.hp_ZapisDoZurnalu 1,55,N'PlugTestovaci - Definované "
                                  "opisy'",
                                  "UPDATE TabPluginInfo SET DatumDistribOpisu=" + dnes +
                                      " WHERE NazevSys=N'PlugTestovaci'"));
}

TEST_F(AutoImport, FailedHostImportRecordsNothingCancelImportsNothing) {
  Soubor("TestFormulare.HFMX");
  // A host import result of 0 is a failed import: the attempt is made, but no date is updated.
  host.importResult = 0;
  TfrmPlgAutoImport okno(zalmor, 0);
  okno.ImportujSkupinu(kImpFormulare, kImpFormulare, true);
  EXPECT_EQ(host.imports.size(), 1u);
  for (const std::string& s : host.sql) {
    EXPECT_EQ(s.find("UPDATE"), std::string::npos) << s;
  }

  TfrmPlgAutoImport zruseno(zalmor, 0);
  // Escape cancels the window, so the count stays at the one import from the first part.
  tk.user = [](ui::Form& f) { f.KeyEscape(); };
  zruseno.Spust();
  EXPECT_EQ(host.imports.size(), 1u);
}

TEST_F(AutoImport, TheWindowComesForwardWhenCreatedWithThePluginIconOfItsList) {
  TfrmPlgAutoImport okno(zalmor, 0);
  // Constructing the window already brings it to the front.
  EXPECT_THAT(tk.broughtToFront, ElementsAre("TfrmPlgAutoImport"));
  ASSERT_EQ(okno.Ikona.images, &plgDataModulGlob().ImageList32_32);
  EXPECT_EQ(okno.Ikona.images->ImageName(okno.Ikona.imageIndex), "plugin");
  // The icon sits at 16,8 in the window.
  EXPECT_EQ(okno.Ikona.Bounds().left, 16);
  EXPECT_EQ(okno.Ikona.Bounds().top, 8);
}

// With no files under SYSTEM nothing is offered. Spust must not show the window, because the user
// step would fail the test, and it never waits for the user.
TEST_F(AutoImport, NoNewerFileShowsNoWindow) {
  TfrmPlgAutoImport okno(zalmor, 0);
  tk.user = [](ui::Form&) { FAIL() << "window shown"; };
  okno.Spust();
  EXPECT_THAT(host.imports, IsEmpty());
  EXPECT_EQ(tk.waitTurns, 0);
}

} // namespace
