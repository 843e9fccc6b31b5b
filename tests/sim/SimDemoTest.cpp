// The demo database carries every case the export distinguishes.
#include "sim/HostStatements.h"

#include "hostapi/Zalmor.h"
#include "platform/exceptions.h"
#include "sim/SimDemo.h"
#include "sim/SimHost.h"
#include "sim/SimInstall.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

using namespace simtest;

namespace {

class SimDemoTest : public ::testing::Test {
protected:
  SimDemoTest()
      // One folder per test: CTest runs the tests of this fixture in parallel processes.
      : out(std::filesystem::temp_directory_path() /
            (std::string("zalmor-sim-demo-test-") +
             ::testing::UnitTest::GetInstance()->current_test_info()->name())),
        host(zsim::SimHost::Fresh()), zalmor(&host) {
    std::filesystem::remove_all(out);
    docs = zsim::CreateDemoData(host.Db(), out);
    zsim::InstallPluginSilently(host);
    zsim::ApplyDemoSettings(host.Db());
  }
  ~SimDemoTest() override { std::filesystem::remove_all(out); }

  std::filesystem::path out;
  zsim::SimHost host;
  plg::Zalmor zalmor;
  std::vector<zsim::DemoDocument> docs;
};

TEST_F(SimDemoTest, CoversEveryExportTypeAndTheSpecialDocuments) {
  std::string batch;
  std::set<int> kinds;
  for (const auto& d : docs) {
    batch += TempInsertLine("#OznaceneDoklady", std::to_string(d.id));
    kinds.insert(d.kind);
  }
  EXPECT_TRUE(kinds.contains(2) && kinds.contains(4) && kinds.size() > 2);
  zalmor.ExecSQL(TempTableStatement("#OznaceneDoklady"));
  zalmor.ExecSQL(batch);

  std::set<std::string> types;
  int exported = 0, withoutDirectory = 0, withCarriersReference = 0;
  for (plg::ZaQuery q = zalmor.OpenSQL(kHeaderQuery); !q.Eof(); q.Next()) {
    types.insert(q.Field("_TypExportuDodacihoListu").ToStr());
    exported += q.Field("_DatumExpEDI").IsNull() ? 0 : 1;
    const std::string dir = q.Field("Directory").ToStr();
    withoutDirectory += dir.empty() ? 1 : 0;
    withCarriersReference += q.Field("_CarriersReference").ToStr().empty() ? 0 : 1;
    if (!dir.empty()) {
      std::string folder = dir;
      if (folder.back() == '\\') {
        folder.pop_back();
      }
      EXPECT_TRUE(std::filesystem::is_directory(folder)) << folder;
    }
  }
  EXPECT_EQ(types, (std::set<std::string>{"0", "1", "2", "3", "4"}));
  EXPECT_EQ(exported, 1);
  EXPECT_EQ(withoutDirectory, 1);
  EXPECT_GE(withCarriersReference, 2);
}

TEST_F(SimDemoTest, InstallationRegistersTheExportAction) {
  plg::ZaQuery version = zalmor.OpenSQL(PluginInfoQuery("PlugKelbar25DESADV"));
  EXPECT_EQ(version.Field(0).ToStr(), "020020261102");
  EXPECT_EQ(version.Field(1).AsInteger(), 1);
  const int id =
      host.Db().Query("SELECT ID FROM TabExtKom WHERE IdBrowse=18").rows.at(0).at(0).AsInteger();
  EXPECT_EQ(zalmor.OpenSQL(ExtKomGuidQuery(id)).Field(0).ToStr(),
            "4F49A575-BE02-4ED9-AF8C-61891B689296");
  EXPECT_EQ(zalmor.GetColumnConversion("TabCisOrg_EXT._TypExportuDodacihoListu").substr(0, 26),
            "NULL=DESADV D97(Lear) v1.0");
}

// A batch as one transaction inside TRY/CATCH that rolls back and re-raises on any error.
std::string InTryCatch(const std::string& batch) {
  return "BEGIN TRY\rBEGIN TRANSACTION\r" + batch +
         "COMMIT TRANSACTION\rEND TRY\rBEGIN CATCH\r"
         "IF XACT_STATE() <> 0 ROLLBACK TRANSACTION\r"
         "DECLARE @Text nvarchar(2048), @Severity int, @State int\r"
         "SELECT @Text=N'Msg '+CAST(ERROR_NUMBER() AS nvarchar(10))+N': '+ERROR_MESSAGE(), "
         "@Severity=CASE WHEN ERROR_SEVERITY()>18 THEN 18 ELSE ERROR_SEVERITY() END, "
         "@State=CASE WHEN ERROR_STATE()<1 THEN 1 ELSE ERROR_STATE() END\r"
         "RAISERROR(N'%s', @Severity, @State, @Text)\rEND CATCH\r";
}

TEST(SimBookingTest, BookingInTryCatchChangesNothingWhenItFails) {
  zsim::SimHost host = zsim::SimHost::Fresh();
  zsim::InstallPluginSilently(host);
  plg::Zalmor zalmor(&host);
  host.Session().now = plg::EncodeDateTime({2025, 2, 3, 9, 5, 0, 0});
  const std::string read = "N'2025-02-03T09:05:00.000'";
  zalmor.ExecSQL(InTryCatch(BookkeepingScript(1, 5, 9)));
  auto counter = [&] {
    return host.Db().Query("SELECT _EDIFV_NumMsg FROM TabCisOrg_EXT").rows.at(0).at(0).AsInteger();
  };
  EXPECT_EQ(counter(), 5);
  // A trigger that raises its error after the row changed, without rolling back: the CATCH
  // block rolls back the counter too, and the error keeps its number in the text.
  host.Db().Exec("CREATE TRIGGER refuse AFTER UPDATE ON TabDokladyZbozi_EXT BEGIN "
                 "SELECT RAISE(FAIL, 'refused'); END");
  try {
    zalmor.ExecSQL(InTryCatch(BookkeepingScript(1, 6, 9, read)));
    ADD_FAILURE() << "booked";
  } catch (const plg::EOleException& e) {
    EXPECT_NE(std::string(e.what()).find("Msg 50000: refused"), std::string::npos) << e.what();
  }
  EXPECT_EQ(counter(), 5);
  // A table missing while the batch runs is a name resolution error: the CATCH block of the
  // same scope never sees it, the batch ends with the transaction open, and only a ROLLBACK
  // takes the counter back.
  host.Db().Exec("DROP TABLE TabDokladyZbozi_EXT");
  try {
    zalmor.ExecSQL(InTryCatch(BookkeepingScript(1, 7, 9, read)));
    ADD_FAILURE() << "booked";
  } catch (const plg::EOleException& e) {
    EXPECT_EQ(std::string(e.what()), "Invalid object name 'TabDokladyZbozi_EXT'.");
  }
  EXPECT_EQ(host.Run("SELECT @@TRANCOUNT").rows.at(0).at(0).AsInteger(), 1);
  zalmor.ExecSQL("ROLLBACK TRANSACTION");
  EXPECT_EQ(counter(), 5);
}

TEST(SimBookingTest, TheDocumentIsBookedOnlyWhileItsExportDateIsAsRead) {
  // SQL Server: the UPDATE's WHERE sees the committed date; a datetime keeps 1/300 s, so a
  // literal is compared in those steps (.002 is read as .003); CONVERT style 126 takes ISO
  // 8601 only (error 241); RAISERROR with a text is error 50000, and the CATCH block rolls
  // the counter back with it.
  zsim::SimHost host = zsim::SimHost::Fresh();
  zsim::InstallPluginSilently(host);
  plg::Zalmor zalmor(&host);
  auto counter = [&] {
    return host.Db().Query("SELECT _EDIFV_NumMsg FROM TabCisOrg_EXT").rows.at(0).at(0).AsInteger();
  };
  auto date = [&] {
    const auto r = host.Db().Query("SELECT _DatumExpEDI FROM TabDokladyZbozi_EXT WHERE ID=9");
    return r.rows.empty() ? std::string("no row") : r.rows[0][0].ToStr();
  };
  struct Step {
    const char* read;
    int num;
    const char* error; // empty: booked
  };
  // Step i runs at 09:05:00.003 + i minutes.
  const std::vector<Step> steps = {
      {"NULL", 5, ""},                              // no row yet: inserted
      {"NULL", 6, "Msg 50000: Exported meanwhile"}, // another run booked it
      {"N'2025-01-28T16:02:00.000'", 6, "Msg 50000: Exported meanwhile"},
      {"N'2025-02-03T09:05:00.002'", 6, ""},                              // the date as read
      {"N'2025-02-03T09:05:00.003'", 7, "Msg 50000: Exported meanwhile"}, // booked since
      {"N'03.02.2025 09:05'", 7, "Msg 241: Conversion failed"},
  };
  int booked = 0;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const Step& step = steps[i];
    SCOPED_TRACE(step.read);
    host.Session().now = plg::EncodeDateTime({2025, 2, 3, 9, 5 + static_cast<int>(i), 0, 3});
    const std::string before = date();
    const int counterBefore = booked == 0 ? 0 : counter();
    try {
      zalmor.ExecSQL(InTryCatch(BookkeepingScript(1, step.num, 9, step.read)));
      EXPECT_STREQ(step.error, "");
      ++booked;
      EXPECT_EQ(counter(), step.num);
      EXPECT_NE(date(), before);
    } catch (const plg::EOleException& e) {
      EXPECT_STRNE(step.error, "");
      EXPECT_NE(std::string(e.what()).find(step.error), std::string::npos) << e.what();
      EXPECT_EQ(date(), before);
      EXPECT_EQ(booked == 0 ? 0 : counter(), counterBefore);
    }
  }
  EXPECT_EQ(booked, 2);
  // A row without a date is booked by its UPDATE, its other columns kept.
  host.Session().now = plg::EncodeDateTime({2025, 2, 3, 10, 0, 0, 0});
  host.Db().Exec("INSERT INTO TabDokladyZbozi_EXT(ID, _HrubaHmotnost) VALUES(10, 12.5)");
  zalmor.ExecSQL(InTryCatch(BookkeepingScript(1, 8, 10)));
  const auto row = host.Db().Query(
      "SELECT _DatumExpEDI, _HrubaHmotnost FROM TabDokladyZbozi_EXT WHERE ID=10", {}, "DN");
  EXPECT_EQ(row.rows.at(0).at(0).ToStr(), "03.02.2025 10:00:00");
  EXPECT_EQ(row.rows.at(0).at(1).ToStr(), "12.5");
}

TEST(SimConnectionTest, SetOptionsStayOnTheirConnection) {
  zsim::SimHost host = zsim::SimHost::Fresh();
  zsim::SimHost other(host.Db().Database());
  EXPECT_TRUE(host.Session().setOptions.empty());
  host.Run("SET XACT_ABORT ON\rSET NOCOUNT ON\r" + PluginInfoQuery("PlugKelbar25DESADV"));
  host.Run("SET NOCOUNT OFF");
  EXPECT_EQ(host.Session().setOptions,
            (std::map<std::string, bool>{{"XACT_ABORT", true}, {"NOCOUNT", false}}));
  EXPECT_TRUE(other.Session().setOptions.empty());
}

} // namespace
