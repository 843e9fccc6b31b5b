// The silent installation with a host error at every statement it sends: the request fails
// with that error, and one further installation leaves the database as a clean one does, with
// a working export.
#include "scenario/ExportScenario.h"

#include <gmock/gmock.h>

#include <iostream>
#include <regex>

namespace {

using plg::Variant;
using testing::HasSubstr;
namespace fs = std::filesystem;

constexpr const char* kVsechnyDoklady = "7,8,9,10,11,12,13,14,15";

class InstalaceFaults : public testing::Test {
protected:
  void SetUp() override {
    out_ = fs::path(PLG_TEST_BINARY_DIR) / "instalace-chyby";
    fs::remove_all(out_);
    fs::create_directories(out_);
    vzor_ = out_ / "vzor.db";
    beh_ = out_ / "beh.db";
    zsim::SimHost host = zsim::SimHost::Fresh();
    zsim::CreateDemoData(host.Db(), out_);
    host.Db().Exec("VACUUM INTO '" + vzor_.string() + "'");
  }
  void TearDown() override { fs::remove_all(out_); }

  // A host on a fresh copy of the demo database, the plugin not installed.
  std::unique_ptr<zsim::SimHost> Cisty() {
    fs::copy_file(vzor_, beh_, fs::copy_options::overwrite_existing);
    return std::make_unique<zsim::SimHost>(zsim::SimDatabase::Open(beh_));
  }

  // The database as the installation leaves it: every object of the file with its definition
  // and every row of every table, without the journal, the clock, who changed a row when (a
  // repeated registration stamps its rows) and the record of disabled triggers (made by every
  // installation over a complete one).
  static std::vector<std::string> Stav(zsim::SimHost& host) {
    static const std::regex cas("[0-9]{4}-[0-9]{2}-[0-9]{2}[ T][0-9:.]+");
    std::vector<std::string> stav;
    const auto objekty = host.Db().Query(
        "SELECT type, name, sql FROM sqlite_master WHERE name NOT LIKE 'sqlite_%' ORDER BY name",
        {}, "TTT");
    for (const auto& o : objekty.rows) {
      const std::string jmeno = o[1].ToStr();
      if (jmeno == "TabTriggeryZakazane") {
        continue;
      }
      stav.push_back(o[0].ToStr() + " " + jmeno + ": " + (o[2].IsNull() ? "" : o[2].ToStr()));
      if (o[0].ToStr() != "table" || jmeno == "TabZurnal") {
        continue;
      }
      const auto sloupce =
          host.Db().Query("SELECT name FROM pragma_table_info(?1)", {Variant(jmeno)}, "T");
      std::string vyber;
      for (const auto& s : sloupce.rows) {
        const std::string sloupec = s[0].ToStr();
        if (sloupec == "Zmenil" || sloupec == "DatZmeny" || sloupec == "Autor") {
          continue;
        }
        vyber += (vyber.empty() ? "" : " || '|' || ") + std::string("quote(\"") + sloupec + "\")";
      }
      for (const auto& r :
           host.Db()
               .Query("SELECT " + vyber + " AS r FROM \"" + jmeno + "\" ORDER BY r", {}, "T")
               .rows) {
        stav.push_back(jmeno + ": " + std::regex_replace(r[0].ToStr(), cas, "TIME"));
      }
    }
    return stav;
  }

  // The demo export of every document, on the installed database with the EDI settings: the
  // files it wrote.
  std::size_t Export(zsim::SimHost& host) {
    for (const auto& e : fs::recursive_directory_iterator(out_ / "demo")) {
      if (e.is_regular_file()) {
        fs::remove(e.path());
      }
    }
    zsim::ApplyDemoSettings(host.Db());
    host.browseID = 18;
    host.extKomID =
        host.Db().Query("SELECT ID FROM TabExtKom WHERE IdBrowse=18").rows.at(0).at(0).AsInteger();
    host.currentID = Variant(7);
    host.markedIDs = kVsechnyDoklady;
    host.AnswerYesNo({true, false});
    plg::ui::HeadlessToolkit toolkit;
    plg::ui::Toolkit* previous = plg::ui::NastavToolkit(&toolkit);
    auto* plugin = new plg::TPluginObject();
    const HRESULT hr = plugin->Execute(&host);
    plugin->Release();
    plg::ui::NastavToolkit(previous);
    EXPECT_EQ(hr, S_OK);
    std::size_t soubory = 0;
    for (const auto& e : fs::recursive_directory_iterator(out_ / "demo")) {
      soubory += e.is_regular_file() ? 1 : 0;
    }
    return soubory;
  }

  // The lines only one of the two states has.
  static std::string Rozdil(const std::vector<std::string>& stav,
                            const std::vector<std::string>& zaklad) {
    std::string rozdil;
    for (const std::string& radek : stav) {
      if (std::find(zaklad.begin(), zaklad.end(), radek) == zaklad.end()) {
        rozdil += "+ " + radek + "\n";
      }
    }
    for (const std::string& radek : zaklad) {
      if (std::find(stav.begin(), stav.end(), radek) == stav.end()) {
        rozdil += "- " + radek + "\n";
      }
    }
    return rozdil;
  }

  fs::path out_, vzor_, beh_;
};

TEST_F(InstalaceFaults, AHostErrorAtAnyStatementFailsTheRequestAndTheNextInstallationRepairs) {
  // A clean installation twice: the first settles what the library reads once, the second
  // gives the statements of every further one and the database to compare with.
  ASSERT_TRUE(zsim::RunInstallation(*Cisty()).ok);
  auto cista = Cisty();
  const zsim::InstallRun zaklad = zsim::RunInstallation(*cista);
  ASSERT_TRUE(zaklad.ok) << zaklad.error;
  const std::vector<std::string> prikazy = cista->statements;
  const std::vector<std::string> stavZakladu = Stav(*cista);
  const std::size_t souboruZakladu = Export(*cista);
  ASSERT_EQ(souboruZakladu, 6u);
  // The statement that marks the installation complete.
  const auto dokonceni = std::find_if(prikazy.begin(), prikazy.end(), [](const std::string& p) {
    return p.starts_with("DECLARE @VerzePluginu") && p.find("N'020020261102'") != p.npos;
  });
  ASSERT_NE(dokonceni, prikazy.end());
  const int poziceDokonceni = static_cast<int>(dokonceni - prikazy.begin()) + 1;

  int selhalo = 0, nedokonceno = 0, opraveno = 0;
  for (int n = 1; n <= static_cast<int>(prikazy.size()); ++n) {
    SCOPED_TRACE("host error at statement " + std::to_string(n) + ": " +
                 prikazy[static_cast<std::size_t>(n - 1)].substr(0, 80));
    auto host = Cisty();
    host->FailStatement(n);
    const zsim::InstallRun run = zsim::RunInstallation(*host);
    EXPECT_FALSE(run.ok);
    EXPECT_THAT(run.error, HasSubstr(zsim::SimHost::InjectedErrorText(n)));
    selhalo += !run.ok && run.error.find(zsim::SimHost::InjectedErrorText(n)) != run.error.npos;
    // Until the statement that marks it complete, the installation stays unfinished.
    const auto zmeny = host->Db().Query("SELECT ZmenyOK FROM TabPluginInfo", {}, "I");
    const bool dokonceno = !zmeny.rows.empty() && zmeny.rows[0][0].AsInteger() == 1;
    EXPECT_EQ(dokonceno, n > poziceDokonceni);
    nedokonceno += dokonceno ? 0 : 1;

    const zsim::InstallRun znovu = zsim::RunInstallation(*host);
    ASSERT_TRUE(znovu.ok) << znovu.error;
    const std::vector<std::string> stav = Stav(*host);
    const bool stejne = stav == stavZakladu;
    EXPECT_TRUE(stejne) << Rozdil(stav, stavZakladu);
    opraveno += stejne && Export(*host) == souboruZakladu ? 1 : 0;
  }
  EXPECT_EQ(opraveno, static_cast<int>(prikazy.size()));
  std::cout << "[ fault injection ] installation statement positions tried: " << prikazy.size()
            << ", requests failed with the host's error: " << selhalo
            << ", left unfinished: " << nedokonceno
            << ", repaired by one further installation with a working export: " << opraveno
            << std::endl;
}

} // namespace
