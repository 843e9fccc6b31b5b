// The demo database of the simulated host with the plugin installed, and "Export EDI" run on
// it as the host runs it: a request with the action's command on browse 18. Tests look at the
// result window, the files in the export folders and the booked rows afterwards.
#pragma once

#include "host/plgObjekt.h"
#include "platform/bstr.h"
#include "sim/SimDemo.h"
#include "sim/SimHost.h"
#include "sim/SimInstall.h"
#include "ui/controls/uiForm.h"
#include "ui/uiHeadless.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace scenario {

namespace fs = std::filesystem;
using plg::Variant;

class ExportScenario : public ::testing::Test {
protected:
  void SetUp() override {
    out_ = fs::path(PLG_TEST_BINARY_DIR) / "export-edi" /
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(out_);
    fs::create_directories(out_);
    zsim::CreateDemoData(host_.Db(), out_);
    zsim::InstallPluginSilently(host_);
    zsim::ApplyDemoSettings(host_.Db());
    host_.browseID = 18;
    host_.extKomID =
        host_.Db().Query("SELECT ID FROM TabExtKom WHERE IdBrowse=18").rows.at(0).at(0).AsInteger();
  }

  // Runs the export request on the documents; returns the result window as the user saw it.
  std::string Exportuj(const std::string& ids, std::initializer_list<bool> answers = {}) {
    host_.currentID = Variant(std::stoi(ids));
    host_.markedIDs = ids.find(',') == std::string::npos ? "" : ids;
    host_.AnswerYesNo(answers);
    return Spust();
  }

  // Runs the request as the host has it set up; windows are read and closed by the user.
  std::string Spust() {
    const std::string window = Spust(host_);
    EXPECT_EQ(hr_, S_OK);
    return window;
  }
  // The same on another host; the request's result is left in `hr_`.
  std::string Spust(zsim::SimHost& host) {
    std::string window;
    plg::ui::HeadlessToolkit toolkit;
    toolkit.user = [&](plg::ui::Form& waiting) {
      window += plg::ui::FormAsText(waiting);
      waiting.KeyEscape();
    };
    plg::ui::Toolkit* previous = plg::ui::NastavToolkit(&toolkit);
    auto* plugin = new plg::TPluginObject();
    hr_ = plugin->Execute(&host);
    plugin->Release();
    plg::ui::NastavToolkit(previous);
    return window;
  }

  std::vector<std::string> Soubory() const {
    std::vector<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(out_)) {
      if (e.is_regular_file()) {
        names.push_back(fs::relative(e.path(), out_).generic_string());
      }
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string Obsah(const std::string& relative) const {
    std::ifstream in(out_ / relative, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  Variant Hodnota(const std::string& sql) {
    const auto r = host_.Db().Query(sql);
    return r.rows.empty() ? Variant::Null() : r.rows[0][0];
  }

  fs::path out_;
  zsim::SimHost host_ = zsim::SimHost::Fresh();
  HRESULT hr_ = S_OK;
};

} // namespace scenario
