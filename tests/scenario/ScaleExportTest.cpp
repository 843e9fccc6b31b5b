// The export on a generated host database: every document of every export type is exported,
// and the host receives no more statements than the documents need at the least (one header
// query, then per document the detail queries of its variant and one booking).
#include "actions/frAkceList.h"
#include "edi/pdmTabDokladyZboziExport.h"
#include "host/plgObjekt.h"
#include "sim/SimHost.h"
#include "sim/SimScale.h"
#include "ui/controls/uiForm.h"
#include "ui/uiHeadless.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// Counts the statements the host receives after the header query.
class StatementCounter : public zsim::SimMeter {
public:
  void Statement(const std::string& sql) override {
    if (afterHeader >= 0) {
      ++afterHeader;
    } else if (sql == plg::plgDotazHlavickyDokladu()) {
      afterHeader = 0;
    }
  }
  long long afterHeader = -1;
};

class ScaleExportTest : public ::testing::Test {
protected:
  void SetUp() override {
    fs::remove_all(out_);
    data_ = zsim::CreateScaleData(host_.Db(), out_, 25);
    zsim::InstallForScale(host_);
  }
  void TearDown() override { fs::remove_all(out_); }

  // One folder per test: ctest runs the tests of this fixture in parallel processes.
  fs::path out_ = fs::path(PLG_TEST_BINARY_DIR) /
                  (std::string("scale-export-") +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
  zsim::SimHost host_ = zsim::SimHost::Fresh();
  zsim::ScaleSummary data_;
};

TEST_F(ScaleExportTest, FillsEveryTableTheExportReads) {
  EXPECT_EQ(data_.byType, (std::array<int, 5>{5, 5, 5, 5, 5}));
  for (const char* table :
       {"TabDokladyZbozi", "TabDokladyZbozi_EXT", "TabCisOrg", "TabCisOrg_EXT", "TabPohybyZbozi",
        "TabParKontr", "TabParPolKontr", "TabOdvolavky", "TabStavSkladu", "TabKmenZbozi",
        "Tabx_NorvPalety", "Tabx_NorvKrabice"}) {
    SCOPED_TRACE(table);
    EXPECT_GT(host_.Db().Query(std::string("SELECT COUNT(*) FROM ") + table).rows[0][0].AsInteger(),
              0);
  }
}

TEST_F(ScaleExportTest, ExportsEveryDocumentWithTheLeastStatements) {
  StatementCounter counter;
  host_.meter = &counter;
  host_.currentID = plg::Variant(std::stoi(data_.ids));
  host_.markedIDs = data_.ids;
  int exported = -1;
  plg::ui::HeadlessToolkit toolkit;
  toolkit.user = [&](plg::ui::Form& waiting) {
    if (const auto* list = dynamic_cast<const plg::TAkceList*>(&waiting)) {
      exported = list->GetStatistiku(plg::TAkceList::StOk());
    }
    waiting.KeyEscape();
  };
  plg::ui::Toolkit* previous = plg::ui::NastavToolkit(&toolkit);
  auto* plugin = new plg::TPluginObject();
  EXPECT_EQ(plugin->Execute(&host_), S_OK);
  plugin->Release();
  plg::ui::NastavToolkit(previous);

  EXPECT_EQ(exported, 25);
  int files = 0;
  for (const auto& e : fs::recursive_directory_iterator(out_)) {
    files += e.is_regular_file() ? 1 : 0;
  }
  EXPECT_EQ(files, 25);
  EXPECT_EQ(counter.afterHeader, data_.minimumStatements);
}

} // namespace
