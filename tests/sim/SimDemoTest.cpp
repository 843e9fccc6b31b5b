// The demo database carries every case the export distinguishes.
#include "sim/HostStatements.h"

#include "hostapi/Zalmor.h"
#include "platform/exceptions.h"
#include "sim/SimDemo.h"
#include "sim/SimHost.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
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

TEST_F(SimDemoTest, InstallationMarkRegistersTheExportAction) {
  zsim::MarkPluginInstalled(host.Db(), "PlugKelbar25DESADV", "020020261102");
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

TEST(SimBookingTest, BookingInOneTransactionChangesNothingWhenItFails) {
  zsim::SimHost host = zsim::SimHost::Fresh();
  plg::Zalmor zalmor(&host);
  const std::string begin = "SET XACT_ABORT ON\rBEGIN TRANSACTION\r";
  const std::string end = "COMMIT TRANSACTION\r";
  zalmor.ExecSQL(begin + BookkeepingScript(1, 5, 9) + end);
  EXPECT_EQ(host.Db().Query("SELECT _EDIFV_NumMsg FROM TabCisOrg_EXT").rows.at(0).at(0).AsInteger(),
            5);
  // The document's extension row cannot take the export date: the counter stays as it was.
  host.Db().Exec("CREATE TRIGGER refuse BEFORE UPDATE ON TabDokladyZbozi_EXT BEGIN "
                 "SELECT RAISE(ABORT, 'refused'); END");
  EXPECT_THROW(zalmor.ExecSQL(begin + BookkeepingScript(1, 6, 9) + end), plg::EOleException);
  EXPECT_EQ(host.Db().Query("SELECT _EDIFV_NumMsg FROM TabCisOrg_EXT").rows.at(0).at(0).AsInteger(),
            5);
}

} // namespace
