// The test plugin installed and upgraded on the simulated host: its change scripts run in
// windows split at the Unicode marker, raise the stored version script by script, leave the
// journal entries, stop at a script another installation already ran, and keep disabled
// triggers disabled.
#include "testplugin/plgDefinice.h"

#include "definition/plgType.h"
#include "install/plgAutoImp.h"
#include "platform/library.h"
#include "sim/SimHost.h"
#include "sim/SimInstall.h"
#include "ui/controls/uiButton.h"
#include "ui/controls/uiForm.h"
#include "ui/controls/uiProgress.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;
using zsim::SimHost;

constexpr const char* kSystem = "PlugTestovaci";

class TestPluginInstallTest : public testing::Test {
protected:
  TestPluginInstallTest() : host(SimHost::Fresh()) {
    host.Db().Exec("CREATE TABLE Tabx_TPPolozky(ID INTEGER PRIMARY KEY, Nazev NVARCHAR(40))");
    host.Db().Exec("INSERT INTO sim_Triggery(Tabulka, Triger, is_disabled) "
                   "VALUES('Tabx_TPPolozky', 'trTPPolozky', 1)");
  }

  std::vector<std::string> Zurnal() {
    std::vector<std::string> out;
    for (const auto& r :
         host.Db().Query("SELECT Kod1, Kod2, Popis FROM TabZurnal ORDER BY ID", {}, "IIT").rows) {
      out.push_back(r[0].ToStr() + "," + r[1].ToStr() + " " + r[2].ToStr());
    }
    return out;
  }

  // The versions TabPluginInfo was given, in order, with their ZmenyOK; a change script
  // raises the version in its own transaction and leaves ZmenyOK as it is (0).
  std::vector<std::string> ZapsaneVerze() {
    static const std::regex zapis(
        R"(^DECLARE @VerzePluginu[\s\S]*?SET @VerzePluginu = N'([0-9A-F]*)'[\s\S]*ZmenyOK=([01])\r)");
    static const std::regex skript(
        R"(^/\* skript: [\s\S]*\rUPDATE TabPluginInfo SET VerzePluginu=N'([0-9A-F]*)' WHERE)");
    std::vector<std::string> out;
    for (const std::string& s : host.statements) {
      std::smatch m;
      if (std::regex_search(s, m, zapis)) {
        out.push_back(m[1].str() + "/" + m[2].str());
      } else if (std::regex_search(s, m, skript)) {
        out.push_back(m[1].str() + "/0");
      }
    }
    return out;
  }

  std::vector<std::string> TitulkyZmen(const zsim::InstallRun& run) {
    std::vector<std::string> out;
    for (const std::string& w : run.windows) {
      if (w.find("Byla detekována změna struktury.") != std::string::npos) {
        const std::size_t at = w.find("(tabulka) ");
        const std::string titulek = w.substr(at + 10, w.find('\n', at) - at - 10);
        // The schema comparison's windows (table names) are not change scripts.
        if (titulek.starts_with("Update z verze")) {
          out.push_back(titulek);
        }
      }
    }
    return out;
  }

  static std::string Radek(SimHost& h, const char* sql) {
    const auto r = h.Db().Query(sql);
    return r.rows.empty() ? "" : r.rows[0][0].ToStr();
  }

  SimHost host;
};

TEST_F(TestPluginInstallTest, UpgradeRunsChangeScriptsInTwoWindowsAroundTheUnicodeMarker) {
  host.MarkInstalled(kSystem, "010020200000", true);
  const zsim::InstallRun run = zsim::RunInstallation(host);
  ASSERT_TRUE(run.ok) << run.error;
  EXPECT_THAT(TitulkyZmen(run), ElementsAre("Update z verze 010020200000 na verzi 010020220101.",
                                            "Update z verze 010020230101 na verzi 020020261102."));
  EXPECT_THAT(ZapsaneVerze(), ElementsAre("010020200000/0", "010020210101/0", "010020220101/0",
                                          "010020230101/0", "010020240101/0", "020020261102/1"));
  EXPECT_THAT(host.notifiedTables, ElementsAre("dbo.Tabx_TPPolozky"));
  EXPECT_THAT(Zurnal(),
              ElementsAre("1,1 skript 1",
                          "0,8 PlugTestovaci - 010020220101 změnových "
                          "skriptů: 2",
                          "0,80 PlugTestovaci - 010020230101 Převod do UNICODE", "1,4 skript 4",
                          "0,8 PlugTestovaci - 020020261102 změnových skriptů: 1",
                          "0,77 PlugTestovaci - Instalace OK - 2.0.2026.1102 - UNICODE"));
  // Script 2 enabled the trigger; the trigger states put it back.
  EXPECT_EQ(
      Radek(host, "SELECT CAST(is_disabled AS INT) FROM sim_Triggery WHERE Triger='trTPPolozky'"),
      "1");
  EXPECT_EQ(Radek(host, "SELECT COUNT(*) FROM TabTriggeryZakazane"), "0");
  // Every definition lives in the current database: the only USE statements are the
  // conversion's switch to the database of the tables and back.
  std::vector<std::string> use;
  for (const std::string& s : host.statements) {
    if (s.starts_with("USE ")) {
      use.push_back(s);
    }
  }
  EXPECT_THAT(use, ElementsAre("USE [ZalmorDemo]", "USE [ZalmorDemo]"));
  // The test plugin needs no restart of the host: no signal.
  EXPECT_FALSE(host.Db().TableExists("#RestartPlease", true));
}

TEST_F(TestPluginInstallTest, WindowsDependOnWhereTheInstalledVersionStands) {
  struct Pripad {
    const char* verze;
    std::vector<std::string> titulky;
    bool prevod;
  };
  const Pripad pripady[] = {
      // The marker is the first new script: the conversion runs before any window.
      {"010020220101", {"Update z verze 010020230101 na verzi 020020261102."}, true},
      // Nothing newer: no window, yet both trigger-state scripts run.
      {"010020240101", {}, false},
      // A first installation runs no change script at all.
      {nullptr, {}, false},
  };
  for (const Pripad& p : pripady) {
    SCOPED_TRACE(p.verze == nullptr ? "first" : p.verze);
    SimHost h = SimHost::Fresh();
    h.Db().Exec("CREATE TABLE Tabx_TPPolozky(ID INTEGER PRIMARY KEY)");
    if (p.verze != nullptr) {
      h.MarkInstalled(kSystem, p.verze, true);
    }
    const zsim::InstallRun run = zsim::RunInstallation(h);
    ASSERT_TRUE(run.ok) << run.error;
    EXPECT_THAT(TitulkyZmen(run), ElementsAreArray(p.titulky));
    EXPECT_EQ(h.notifiedTables.size(), p.prevod ? 1u : 0u);
    int triggerSkriptu = 0;
    for (const std::string& s : h.statements) {
      triggerSkriptu += s.starts_with("IF OBJECT_ID('dbo.TabTriggeryZakazane')") ||
                        s.starts_with("DECLARE @cmd NVARCHAR(MAX)");
    }
    EXPECT_EQ(triggerSkriptu, p.verze == nullptr ? 0 : 2);
    EXPECT_EQ(Radek(h, "SELECT VerzePluginu || '/' || ZmenyOK FROM TabPluginInfo"),
              "020020261102/1");
  }
}

TEST_F(TestPluginInstallTest, BrowseCaskRelationAndBrowseAttributeAreRegisteredOnce) {
  // Number 1 is taken by a user's browse: ours gets the lowest free number.
  host.Db().Exec("INSERT INTO TabObecnyPrehled(Cislo, NazevSys) VALUES(1, 'hvw_Uzivatele')");
  auto stav = [&] {
    std::vector<std::string> out;
    for (const char* sql :
         {"SELECT Cislo, NazevSys, Nazev, Skupina, DefView, DefAttrs IS NOT NULL, Systemovy, "
          "JeToDBView FROM TabObecnyPrehled ORDER BY Cislo",
          "SELECT Soudek, BrowseID, Poradi, Systemovy, IDPredek IS NULL FROM TabSoudky",
          "SELECT Soudek, Poradi FROM TabSoudkyPoradi",
          "SELECT hex(GUIDVazby), Popis, TabL, NazevLPSys, TypLP, TabP, NazevPLSys, TypPL, "
          "Podminka FROM TabObecnaVazba",
          "SELECT NazevAtrSys, ExtEd_BrowseID FROM TabUzivAtr",
          "SELECT name FROM sqlite_schema WHERE type='view'"}) {
      for (const auto& r : host.Db().Query(sql).rows) {
        std::string line;
        for (const auto& v : r) {
          line += (line.empty() ? "" : "|") + (v.IsNull() ? std::string("NULL") : v.ToStr());
        }
        out.push_back(line);
      }
    }
    return out;
  };
  ASSERT_TRUE(zsim::RunInstallation(host).ok);
  const std::vector<std::string> prvni = stav();
  EXPECT_THAT(prvni,
              ElementsAre("1|hvw_Uzivatele|NULL|NULL|NULL|0|NULL|NULL",
                          "2|hvw_TPPolozky|Položky testovacího pluginu|Testovací plugin|SELECT ID, "
                          "Nazev FROM Tabx_TPPolozky|1|True|True",
                          "3|hvw_TPZaznamy|Záznamy testovacího pluginu|Testovací plugin|SELECT ID, "
                          "Nazev, Kod, Stav, Cena FROM Tabx_TPZaznamy|1|True|True",
                          "Testovací soudek|hvw_TPPolozky|1|True|1", "Testovací soudek|1",
                          "1A2B3C8D5F4E6B4A9C7D0E1F2A3B4C5D|Tabx_TPPolozky x TabCisOrg|"
                          "Tabx_TPPolozky|Organizace|1|TabCisOrg|Polozky|2|TabCisOrg.ID = "
                          "Tabx_TPPolozky.ID",
                          "_TPPolozka|100002", "hvw_TPPolozky", "hvw_TPZaznamy"));
  // Again: the browse keeps its number, its view is made anew, nothing is added.
  ASSERT_TRUE(zsim::RunInstallation(host).ok);
  EXPECT_EQ(stav(), prvni);
}

TEST_F(TestPluginInstallTest, ComparisonStepsRunOncePerDatabaseAfterSwitchingToIt) {
  // A second table in another database of the server.
  plg::TplgDefinice definice = plg::plgDefinicePluginu();
  plg::TplgTabulkaDef druha = *definice.Tabulky[plgtest::tTestPolozky];
  druha.SelfIdent = static_cast<plg::TplgTabulka>(definice.Tabulky.size());
  druha.JmenoSys = "Tabx_TPDruha";
  druha.Databaze = "ZalmorDruha";
  druha.BylInitConstraints = false;
  // The copy starts from the declared constraints (none), not from the completed list.
  druha.Constraints.clear();
  definice.Tabulky.push_back(&druha);
  plg::plgPouzijDefinice(&definice);
  host.Session().otherDatabases = {"ZalmorDruha"};
  int maximum = 0;
  zsim::InstallScript script;
  script.whileRunning = [&](plg::ui::Form& f) {
    if (f.Name() == "frmInstalace") {
      maximum = static_cast<plg::ui::ProgressBar*>(f.FindControl("ProcPruh"))->Max();
    }
  };
  const zsim::InstallRun run = zsim::RunInstallation(host, script);
  plg::plgPouzijDefinice(nullptr);
  ASSERT_TRUE(run.ok) << run.error;
  EXPECT_EQ(maximum, 22);
  std::vector<std::string> poradi;
  for (const std::string& s : host.statements) {
    // A switch is a USE alone; a change for another database carries its own USE before it.
    const bool prepnuti = s.starts_with("USE ") && s.find('\r') == std::string::npos;
    if (prepnuti || s == "/* Kontrola tabulek */" || s == "/* Kontrola indexů */" ||
        s == "/* Kontrola uživatelských funkcí */") {
      poradi.push_back(s);
    }
  }
  // Each step of block 1 (3 to 9) and block 2 (11, 12) runs in both databases, each run after
  // a USE of its database; each block ends back in the current one.
  const std::string demo = "USE [ZalmorDemo]";
  const std::string jina = "USE [ZalmorDruha]";
  std::vector<std::string> ocekavane = {demo, "/* Kontrola tabulek */", jina,
                                        "/* Kontrola tabulek */"};
  for (int krok = 4; krok <= 8; ++krok) {
    ocekavane.insert(ocekavane.end(), {demo, jina});
  }
  ocekavane.insert(ocekavane.end(), {demo, "/* Kontrola indexů */", jina, "/* Kontrola indexů */",
                                     demo, demo, jina, demo, "/* Kontrola uživatelských funkcí */",
                                     jina, "/* Kontrola uživatelských funkcí */", demo});
  EXPECT_EQ(poradi, ocekavane);
  EXPECT_EQ(host.Session().databaseName, "ZalmorDemo");
}

TEST_F(TestPluginInstallTest, AnExtensionColumnOfAnotherTypeIsReportedAndLeftAsItIs) {
  host.Db().Exec("CREATE TABLE TabCisOrg_EXT(ID INT PRIMARY KEY, _TPPolozka NVARCHAR(10))");
  const zsim::InstallRun run = zsim::RunInstallation(host);
  ASSERT_TRUE(run.ok) << run.error;
  const std::string zprava =
      "Ext.atribut TabCisOrg._TPPolozka má v databázi typ NVARCHAR(10), deklarován je INT (typ "
      "se nemění)";
  EXPECT_THAT(Zurnal(), testing::Contains("0,81 PlugTestovaci - " + zprava));
  EXPECT_THAT(run.windows, testing::Contains(testing::HasSubstr(zprava)));
  EXPECT_EQ(Radek(host, "SELECT type FROM pragma_table_info('TabCisOrg_EXT') WHERE "
                        "name='_TPPolozka'"),
            "NVARCHAR(10)");
}

TEST_F(TestPluginInstallTest, AChangeScriptAnotherInstallationRanStopsTheRunWithMessage31) {
  host.MarkInstalled(kSystem, "010020200000", true);
  int oken = 0;
  zsim::InstallScript script;
  script.silent = false;
  script.user = [&](plg::ui::Form& f) {
    auto* spustit = static_cast<plg::ui::Button*>(f.FindControl("bOK"));
    auto* provest = static_cast<plg::ui::Button*>(f.FindControl("ButtonProvest"));
    if (spustit != nullptr && spustit->Enabled()) {
      spustit->Click();
    } else if (provest != nullptr && provest->Enabled() && oken++ == 0) {
      // Another workstation ran the first script meanwhile.
      host.Db().Exec("UPDATE TabPluginInfo SET VerzePluginu='010020210101'");
      provest->Click();
    } else {
      f.KeyEscape();
    }
  };
  const zsim::InstallRun run = zsim::RunInstallation(host, script);
  EXPECT_FALSE(run.ok);
  EXPECT_EQ(run.error,
            "Změnový skript už byl proveden někým jiným - informace by měla být v žurnálu !");
  EXPECT_FALSE(run.terminated);
  EXPECT_TRUE(host.errors.empty());
  EXPECT_EQ(Radek(host, "SELECT VerzePluginu || '/' || ZmenyOK FROM TabPluginInfo"),
            "010020210101/0");
  EXPECT_THAT(Zurnal(),
              ElementsAre("0,77 PlugTestovaci - Instalace ERROR - 2.0.2026.1102 - UNICODE"));
}

} // namespace

namespace {

// The test plugin's library in a folder of its own, with shipped files under SYSTEM.
class TestPluginAutoImportInstallTest : public TestPluginInstallTest {
protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("plg_autoimp_install_" +
           std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "SYSTEM");
    for (const char* f : {"TestFormulare.HFMX", "TestFiltryN.HFLX"}) {
      std::ofstream(dir / "SYSTEM" / f) << "x";
    }
    plg::NastavCestuModulu((dir / "PlugTestovaci.dll").string());
  }
  void TearDown() override {
    plg::NastavCestuModulu({});
    std::filesystem::remove_all(dir);
  }
  // Installs; at the import window the user unticks filters and confirms.
  zsim::InstallRun Instaluj(int& importOkna) {
    zsim::InstallScript script;
    script.user = [&importOkna](plg::ui::Form& f) {
      if (f.Name() == "TfrmPlgAutoImport") {
        ++importOkna;
        auto& okno = static_cast<plg::TfrmPlgAutoImport&>(f);
        okno.chbFiltry.Click();
        okno.bOK.Click();
        return;
      }
      f.KeyEscape();
    };
    return zsim::RunInstallation(host, script);
  }
  std::string Datum(const char* sloupec) {
    return Radek(host, (std::string("SELECT ") + sloupec +
                        " FROM TabPluginInfo WHERE NazevSys='PlugTestovaci'")
                           .c_str());
  }
  std::filesystem::path dir;
};

TEST_F(TestPluginAutoImportInstallTest, ShippedFilesOfferedOnceAtTheEndOfTheInstallation) {
  int okna = 0;
  const zsim::InstallRun run = Instaluj(okna);
  ASSERT_TRUE(run.ok) << run.error;
  EXPECT_EQ(okna, 1);
  ASSERT_EQ(host.imports.size(), 1u);
  EXPECT_EQ(host.imports[0].first, 1);
  EXPECT_THAT(host.imports[0].second, testing::EndsWith("SYSTEM\\TestFormulare.HFMX"));
  EXPECT_THAT(Zurnal(), testing::Contains("1,55 PlugTestovaci - Definované filtry"));
  EXPECT_NE(Datum("DatumDistribTiskForm"), "");
  EXPECT_NE(Datum("DatumDistribFiltru"), "");
  EXPECT_EQ(Datum("DatumDistribOpisu"), "");

  // Imported and declined files are not offered again.
  host.imports.clear();
  ASSERT_TRUE(Instaluj(okna).ok);
  EXPECT_EQ(okna, 1);
  EXPECT_TRUE(host.imports.empty());
}

TEST_F(TestPluginAutoImportInstallTest, AFailedHostImportIsOfferedAgain) {
  host.importResult = 0;
  int okna = 0;
  ASSERT_TRUE(Instaluj(okna).ok);
  EXPECT_EQ(Datum("DatumDistribTiskForm"), "");
  host.importResult = 1;
  ASSERT_TRUE(Instaluj(okna).ok);
  EXPECT_EQ(okna, 2);
  EXPECT_NE(Datum("DatumDistribTiskForm"), "");
}

} // namespace
