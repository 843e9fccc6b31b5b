// The plugin's life cycle on a fresh host database: refused before its installation, installed
// by its own silent installation with exactly its rows, columns and version, installed again
// without any change, refused by a newer database, and run interactively by a user who
// cancels, unticks or meets a failing statement.
#include "host/plgObjekt.h"
#include "i18n/plgHlasky.h"
#include "install/plgInstalace.h"
#include "platform/bstr.h"
#include "platform/errorinfo.h"
#include "sim/SimDemo.h"
#include "sim/SimHost.h"
#include "sim/SimInstall.h"
#include "sim/SimSchema.h"
#include "ui/controls/uiButton.h"
#include "ui/controls/uiForm.h"
#include "ui/uiHeadless.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>

namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::HasSubstr;
using zsim::SimHost;

// The system name under which MarkInstalled writes the plugin's row; the expected TabPluginInfo
// rows, journal texts and refusal texts below all carry the same name.
constexpr const char* kSystem = "PlugKelbar25DESADV";

// The external attribute columns the installation adds, with their declared types.
const std::vector<std::string> kSloupceEXT = {
    "TabCisOrg_EXT._EDIFV_NumMsg INT",
    "TabCisOrg_EXT._EDIIdentifikatorDodavatele NVARCHAR(35)",
    "TabCisOrg_EXT._TypExportuDodacihoListu NVARCHAR(35)",
    "TabCisOrg_EXT._EDIIdentifikatorOdberatele NVARCHAR(35)",
    "TabCisOrg_EXT._EDIFV_DirectoryMsg VARCHAR(100)",
    "TabCisOrg_EXT._EDIFV_PrefixSouboru VARCHAR(30)",
    "TabCisOrg_EXT._EDIFV_PriponaSouboru VARCHAR(10)",
    "TabDokladyZbozi_EXT._CarriersReference NVARCHAR(35)",
    "TabDokladyZbozi_EXT._DatumExpEDI DATETIME",
    "TabDokladyZbozi_EXT._HrubaHmotnost NUMERIC(19,6)",
    "TabDokladyZbozi_EXT._KodDopravy NVARCHAR(3)",
    "TabDokladyZbozi_EXT._KodPrepravce NVARCHAR(17)",
    "TabDokladyZbozi_EXT._Objem NUMERIC(19,6)",
};

class Instalace : public testing::Test {
protected:
  // The host is built in the initializer list because the body needs host() for the demo data; out
  // is set first so the data lands in a folder named after the running test.
  Instalace() : h(std::make_unique<SimHost>(SimHost::Fresh())) {
    out = fs::path(PLG_TEST_BINARY_DIR) / "instalace" /
          testing::UnitTest::GetInstance()->current_test_info()->name();
    // Clears what an earlier run of the same test left, so the demo data starts from an empty
    // folder.
    fs::remove_all(out);
    zsim::CreateDemoData(host().Db(), out);
  }

  // Dereferences h, so a reference taken before Znovu refers to the replaced host afterwards; each
  // loop below calls host() anew after Znovu.
  SimHost& host() { return *h; }
  // A fresh host database without the demo data.
  void Znovu() { h = std::make_unique<SimHost>(SimHost::Fresh()); }
  // Removes the test's folder, the counterpart of the constructor's remove_all.
  ~Instalace() override { fs::remove_all(out); }

  // Joins each row's values with '|' and writes NULL as the text NULL; for example, the row (1,
  // NULL, 'x') gives "1|NULL|x". A query with no rows gives an empty vector, which the tests read
  // as "nothing written".
  std::vector<std::string> Texty(const std::string& sql) {
    std::vector<std::string> out;
    for (const auto& row : host().Db().Query(sql).rows) {
      std::string line;
      for (const auto& v : row) {
        line += (line.empty() ? "" : "|") + (v.IsNull() ? std::string("NULL") : v.ToStr());
      }
      out.push_back(line);
    }
    return out;
  }

  std::vector<std::string> SloupceEXT() {
    std::vector<std::string> out;
    for (const char* t : {"TabCisOrg_EXT", "TabDokladyZbozi_EXT"}) {
      if (!host().Db().TableExists(t)) {
        continue;
      }
      for (const auto& r :
           host()
               .Db()
               .Query("SELECT name, type FROM pragma_table_info(?1)", {plg::Variant(t)})
               .rows) {
        if (r[0].ToStr() != "ID") {
          out.push_back(std::string(t) + "." + r[0].ToStr() + " " + r[1].ToStr());
        }
      }
    }
    return out;
  }

  // What the installation leaves, without the dates it stamps.
  std::vector<std::string> Stav() {
    // The TabPluginInfo and TabExtKom queries name their columns, so a column outside those lists
    // cannot change the comparison; the ORDER BY ID keeps two snapshots comparable line by line.
    std::vector<std::string> s = SloupceEXT();
    for (const char* sql :
         {"SELECT NazevSys, VerzePluginu, NazevObjektu, NazevVerejny, ZmenyOK FROM TabPluginInfo",
          "SELECT * FROM TabUzivAtr ORDER BY ID",
          "SELECT ID, Typ, IdBrowse, hex(GUID), Popis, UP, ParamZa, HotKey, Skupina, NazevPodmenu, "
          "PoradiVPodmenu, Autor, Napoveda, VerejnaAkce, Parametry FROM TabExtKom ORDER BY ID",
          "SELECT ID, hex(GUID), Jazyk, Hlaska, Skupina FROM TabExtHlasky ORDER BY ID",
          "SELECT * FROM TabSkupinaExt"}) {
      for (const std::string& r : Texty(sql)) {
        s.push_back(r);
      }
    }
    return s;
  }

  // Runs one request as the host would, under a headless toolkit that is swapped back afterwards
  // even when Execute fails; browse and prikaz select the browse and the command the plugin sees.
  HRESULT Pozadavek(int browse, int prikaz, std::string* chyba = nullptr) {
    plg::ui::HeadlessToolkit toolkit;
    plg::ui::Toolkit* previous = plg::ui::NastavToolkit(&toolkit);
    host().browseID = browse;
    host().extKomID = prikaz;
    auto* plugin = new plg::TPluginObject();
    const HRESULT hr = plugin->Execute(&host());
    plugin->Release();
    plg::ui::NastavToolkit(previous);
    // The error object is read only on failure and only when asked for; if there is none, chyba
    // keeps its earlier text.
    if (FAILED(hr) && chyba != nullptr) {
      if (const auto text = plg::VezmiChybovyObjekt()) {
        *chyba = *text;
      }
    }
    return hr;
  }

  // Gives nullptr when the form has no control of that name, which the user callbacks below use to
  // tell the windows apart.
  static plg::ui::Button* Tlacitko(plg::ui::Form& f, const char* jmeno) {
    return static_cast<plg::ui::Button*>(f.FindControl(jmeno));
  }

  fs::path out;
  std::unique_ptr<SimHost> h;
};

TEST_F(Instalace, FirstSilentInstallationLeavesExactlyThePluginsObjects) {
  // Before: none of the plugin's objects, and every request but the installation refused.
  EXPECT_TRUE(SloupceEXT().empty());
  EXPECT_TRUE(Texty("SELECT * FROM TabUzivAtr").empty());
  EXPECT_TRUE(Texty("SELECT * FROM TabExtKom").empty());
  std::string chyba;
  // Before the installation, a request for command 1 on browse 18 fails with message 61.
  EXPECT_TRUE(FAILED(Pozadavek(18, 1, &chyba)));
  EXPECT_THAT(chyba, HasSubstr(plg::plgHlaska(61)));

  const zsim::InstallRun run = zsim::RunInstallation(host());
  ASSERT_TRUE(run.ok) << run.error;
  EXPECT_FALSE(run.terminated);
  // The stored version 020020261102 splits as 02, 00, 2026, 1102, the 2.0.2026.1102 that the
  // journal row below shows; ZmenyOK reads True and the install date is filled.
  EXPECT_THAT(Texty("SELECT NazevSys, VerzePluginu, NazevObjektu, NazevVerejny, ZmenyOK, "
                    "DatumInstalace IS NOT NULL FROM TabPluginInfo"),
              ElementsAre("PlugKelbar25DESADV|020020261102|KO|EDI DESADV|True|1"));
  EXPECT_EQ(SloupceEXT(), kSloupceEXT);
  EXPECT_THAT(Texty("SELECT NazevTabulkySys || '.' || NazevAtrSys || ' ' || TypAtr || ' ' || "
                    "VerejnyAtr || ' ' || Skupina FROM TabUzivAtr WHERE "
                    "NazevAtrSys='_EDIFV_DirectoryMsg'"),
              ElementsAre("TabCisOrg._EDIFV_DirectoryMsg VARCHAR A EDI DESADV"));
  // One TabUzivAtr row for each of the 13 columns in kSloupceEXT.
  EXPECT_EQ(Texty("SELECT * FROM TabUzivAtr").size(), 13u);
  EXPECT_THAT(
      Texty("SELECT IdBrowse, Typ, hex(GUID), UP, Skupina FROM TabExtKom"),
      ElementsAre("18|3|75A5494F02BED94EAF8C61891B689296|PlugKelbar25DESADV.KO|EDI DESADV"));
  // The framework's three messages with GUIDs in Czech (0 and 1) and Slovak (4).
  EXPECT_THAT(Texty("SELECT Jazyk, COUNT(*), MIN(Skupina) FROM TabExtHlasky GROUP BY Jazyk"),
              ElementsAre("0|3|Zalmor Core", "1|3|Zalmor Core", "4|3|Zalmor Core"));
  EXPECT_THAT(Texty("SELECT Skupina FROM TabSkupinaExt"), ElementsAre("EDI DESADV"));
  EXPECT_THAT(Texty("SELECT Kod1, Kod2, Popis FROM TabZurnal"),
              ElementsAre("0|77|PlugKelbar25DESADV - Instalace OK - 2.0.2026.1102 - UNICODE"));
  // The host must restart after this plugin's installation: the signal is on its connection.
  EXPECT_TRUE(host().Db().TableExists("#RestartPlease", true));

  // The export works now (with the settings entered); a second installation changes nothing.
  EXPECT_GT(zsim::ApplyDemoSettings(host().Db()), 0);
  // Snapshot taken after the settings are applied, so equality below shows that the second
  // installation left the columns and plugin rows exactly as the first did.
  const std::vector<std::string> poPrvni = Stav();
  ASSERT_TRUE(zsim::RunInstallation(host()).ok);
  EXPECT_EQ(Stav(), poPrvni);
  // The command's ID is read from the single TabExtKom row instead of assumed.
  const int prikaz =
      static_cast<int>(host().Db().Query("SELECT ID FROM TabExtKom").rows.at(0).at(0).AsInteger());
  host().currentID = plg::Variant(7);
  EXPECT_EQ(Pozadavek(18, prikaz), S_OK);
  // The request succeeded with a booked export: document 7 now has its export date.
  EXPECT_FALSE(Texty("SELECT _DatumExpEDI FROM TabDokladyZbozi_EXT WHERE ID=7").at(0) == "NULL");
}

TEST_F(Instalace, OlderHostTablesWithoutOptionalColumnsInstallToo) {
  // Each case lists the host columns an older database lacks; the installation must still succeed
  // and register all 13 attributes.
  const std::vector<std::vector<std::pair<const char*, const char*>>> pripady = {
      {{"TabPluginInfo", "DatumInstalace"}},
      {{"TabUzivAtr", "GenerujVazbu"}},
      {{"TabUzivAtr", "HromadneZmenyAtr"}, {"TabUzivAtr", "JeKonverzeSQLSkript"}},
  };
  for (const auto& chybi : pripady) {
    SCOPED_TRACE(chybi.front().second);
    // A fresh host per case, so a column removed in one case does not carry into the next.
    Znovu();
    for (const auto& [tabulka, sloupec] : chybi) {
      zsim::WithoutHostColumn(host().Db(), tabulka, sloupec);
    }
    const zsim::InstallRun run = zsim::RunInstallation(host());
    ASSERT_TRUE(run.ok) << run.error;
    EXPECT_EQ(Texty("SELECT * FROM TabUzivAtr").size(), 13u);
    EXPECT_THAT(Texty("SELECT VerzePluginu, ZmenyOK FROM TabPluginInfo"),
                ElementsAre("020020261102|True"));
  }
}

TEST_F(Instalace, ANewerVersionInTheDatabaseRefusesTheInstallation) {
  // 030000000000 is above the plugin's 020020261102, so the installation must refuse with message
  // 59. The row keeps the newer version, and no column is added.
  host().MarkInstalled(kSystem, "030000000000", true);
  const zsim::InstallRun run = zsim::RunInstallation(host());
  EXPECT_FALSE(run.ok);
  EXPECT_THAT(run.error, HasSubstr(plg::plgHlaska(59)));
  EXPECT_THAT(Texty("SELECT VerzePluginu, ZmenyOK FROM TabPluginInfo"),
              ElementsAre("030000000000|True"));
  EXPECT_TRUE(SloupceEXT().empty());
}

TEST_F(Instalace, AHostErrorInsideAStepEndsTheRunAndReachesTheHost) {
  // The host fails the statement after the first step: the trace of step 2.
  bool nastraseno = false;
  zsim::InstallScript script;
  // Called while the installation processes its messages; nastraseno arms the failure only once,
  // the first time the last statement sent is the change-script marker.
  script.onProcessMessages = [&] {
    if (!nastraseno && !host().statements.empty() &&
        host().statements.back() == "/* Změnové skripty */") {
      host().FailStatement(1);
      nastraseno = true;
    }
  };
  const zsim::InstallRun run = zsim::RunInstallation(host(), script);
  EXPECT_FALSE(run.ok);
  EXPECT_THAT(run.error, HasSubstr(SimHost::InjectedErrorText(1)));
  // A run that fails inside a step leaves the version at zeros with ZmenyOK False, and no journal
  // entry is written.
  EXPECT_THAT(Texty("SELECT VerzePluginu, ZmenyOK FROM TabPluginInfo"),
              ElementsAre("000000000000|False"));
  EXPECT_TRUE(Texty("SELECT * FROM TabZurnal").empty());
}

TEST_F(Instalace, TheRunningWindowRefusesToCloseAndCountsOnlyTheStepsThatRun) {
  int maximum = 0;
  std::set<std::string> kroky;
  int pokusu = 0;
  zsim::InstallScript script;
  // Only the installation window counts, and only while it is working. There, Close must refuse;
  // the gauge's maximum and the step captions are recorded on each call.
  script.whileRunning = [&](plg::ui::Form& f) {
    if (f.Name() != "frmInstalace") {
      return;
    }
    auto& okno = static_cast<plg::TfrmInstalace&>(f);
    if (okno.Pracuji()) {
      ++pokusu;
      EXPECT_FALSE(f.Close());
      maximum = okno.ProcPruh.Max();
      kroky.insert(okno.LabelCoTestuji.Caption());
    }
  };
  ASSERT_TRUE(zsim::RunInstallation(host(), script).ok);
  EXPECT_GT(pokusu, 0);
  // No table, procedure, function or trigger: the comparison steps never run, the gauge counts
  // steps 1, 2, 10 and the import.
  EXPECT_EQ(maximum, 4);
  EXPECT_TRUE(kroky.contains("Kontrola externích atributů"));
  // The table comparison is absent from the captions, which agrees with the gauge counting four
  // steps.
  EXPECT_FALSE(kroky.contains("Kontrola tabulek"));
}

TEST_F(Instalace, StornoBeforeTheRunWritesNothing) {
  zsim::InstallScript script;
  // Interactive with no user callback. The run reports success, but nothing reaches TabPluginInfo,
  // the journal or the EXT tables.
  script.silent = false;
  const zsim::InstallRun run = zsim::RunInstallation(host(), script);
  EXPECT_TRUE(run.ok) << run.error;
  EXPECT_TRUE(Texty("SELECT * FROM TabPluginInfo").empty());
  EXPECT_TRUE(Texty("SELECT * FROM TabZurnal").empty());
  EXPECT_TRUE(SloupceEXT().empty());
}

TEST_F(Instalace, InteractiveRunEndsTheHostOrStopsWhereTheUserCancels) {
  // The user starts the run and confirms n alteration windows, then cancels the next one.
  for (const int potvrdit : {2, 1}) {
    // With 2 confirmations the run completes; with 1 it stops at the second change window, so the
    // demo installation shows two such windows.
    SCOPED_TRACE(potvrdit);
    Znovu();
    int potvrzeno = 0;
    zsim::InstallScript script;
    script.silent = false;
    // Order matters: bOK is pressed first when enabled. Then ButtonProvest is pressed until
    // potvrdit confirmations are used up, and any other window is escaped.
    script.user = [&](plg::ui::Form& f) {
      if (auto* b = Tlacitko(f, "bOK"); b != nullptr && b->Enabled()) {
        b->Click();
      } else if (auto* p = Tlacitko(f, "ButtonProvest"); p != nullptr && potvrzeno < potvrdit) {
        ++potvrzeno;
        p->Click();
      } else {
        f.KeyEscape();
      }
    };
    const zsim::InstallRun run = zsim::RunInstallation(host(), script);
    ASSERT_TRUE(run.ok) << run.error;
    const bool dokonceno = potvrdit == 2;
    EXPECT_EQ(run.terminated, dokonceno);
    // Only the completed run tells the host it will end and sets run.terminated.
    EXPECT_EQ(host().infos, dokonceno ? std::vector<std::string>{"Aplikace Zalmor bude ukončena."}
                                      : std::vector<std::string>{});
    EXPECT_THAT(Texty("SELECT VerzePluginu, ZmenyOK FROM TabPluginInfo"),
                ElementsAre(dokonceno ? "020020261102|True" : "000000000000|False"));
    EXPECT_THAT(Texty("SELECT Popis FROM TabZurnal"),
                ElementsAre(std::string("PlugKelbar25DESADV - Instalace ") +
                            (dokonceno ? "OK" : "ERROR") + " - 2.0.2026.1102 - UNICODE"));
  }
}

TEST_F(Instalace, AFailingScriptStopsTheInstallationAndFailsTheRequestWithItsError) {
  // Silent and interactive alike: the window stops at the failed statement and waits with the
  // server's error in place of its question; when the user closes it, the installation stops
  // and the request fails with that error, which no message box of the plugin showed before.
  for (const bool ticha : {true, false}) {
    SCOPED_TRACE(ticha ? "silent" : "interactive");
    Znovu();
    // The trigger rejects only the attribute row for _TypExportuDodacihoListu, so the scripts
    // ordered before it succeed.
    host().Db().Exec("CREATE TRIGGER odmitni BEFORE INSERT ON TabUzivAtr WHEN "
                     "NEW.NazevAtrSys='_TypExportuDodacihoListu' BEGIN SELECT RAISE(FAIL, "
                     "'Atribut odmítnut'); END");
    // Holds the text of the last window that reached the escape branch, the one waiting with the
    // failed statement.
    std::string cekajici;
    zsim::InstallScript script;
    script.silent = ticha;
    script.user = [&](plg::ui::Form& f) {
      if (auto* b = Tlacitko(f, "bOK"); b != nullptr && b->Enabled()) {
        b->Click();
        return;
      }
      if (auto* p = Tlacitko(f, "ButtonProvest"); p != nullptr && p->Enabled()) {
        p->Click();
        return;
      }
      cekajici = plg::ui::FormAsText(f);
      f.KeyEscape();
    };
    const zsim::InstallRun run = zsim::RunInstallation(host(), script);
    EXPECT_FALSE(run.ok);
    EXPECT_THAT(run.error, HasSubstr("Atribut odmítnut"));
    EXPECT_THAT(cekajici, HasSubstr("_TypExportuDodacihoListu"));
    EXPECT_THAT(cekajici, HasSubstr("Atribut odmítnut"));
    // The error reaches the caller only through run.error: the host's error list and the message
    // boxes stay empty.
    EXPECT_TRUE(host().errors.empty());
    EXPECT_TRUE(run.messageBoxes.empty());
    EXPECT_FALSE(run.terminated);
    // The scripts before it stay done, its own column is gone with its transaction, and the
    // installation is left unfinished with its journal entry.
    EXPECT_EQ(Texty("SELECT * FROM TabUzivAtr").size(), 3u);
    // Indices 0, 1 and 7 are _EDIFV_NumMsg, _EDIIdentifikatorDodavatele and _CarriersReference,
    // the columns whose scripts ran before the rejected one; there are three, matching the three
    // TabUzivAtr rows above.
    EXPECT_EQ(SloupceEXT(),
              (std::vector<std::string>{kSloupceEXT[0], kSloupceEXT[1], kSloupceEXT[7]}));
    EXPECT_THAT(Texty("SELECT VerzePluginu, ZmenyOK FROM TabPluginInfo"),
                ElementsAre("000000000000|False"));
    EXPECT_THAT(Texty("SELECT Popis FROM TabZurnal"),
                ElementsAre("PlugKelbar25DESADV - Instalace ERROR - 2.0.2026.1102 - UNICODE"));
  }
}

TEST_F(Instalace, AStoredVersionThatIsNoVersionIsRefusedWithHowToRepairIt) {
  const int prikaz = 1;
  // Each stored value breaks the 12-hexadecimal-digit rule: "abc" is too short, "0000000000001"
  // has 13 digits, and "00000200202G" has a G.
  for (const char* ulozena : {"", "abc", "0000000000001", "00000200202G"}) {
    SCOPED_TRACE(std::string("stored '") + ulozena + "'");
    Znovu();
    host().MarkInstalled(kSystem, ulozena, true);
    // The refusal quotes the stored value, uses \r as line breaks, and names the row to fix and
    // the value to set.
    const std::string ocekavana =
        std::string("EDI DESADV (PlugKelbar25DESADV)\r\rVerze pluginu uložená v databázi "
                    "(TabPluginInfo.VerzePluginu = '") +
        ulozena +
        "') není platná: verze má 12 šestnáctkových číslic.\rNastavte v řádku pluginu "
        "(NazevSys = N'PlugKelbar25DESADV') VerzePluginu na '000000000000' nebo tento řádek z "
        "TabPluginInfo smažte a spusťte instalaci pluginu znovu.";
    // The installation and every other request give the same refusal; nothing is written.
    const zsim::InstallRun run = zsim::RunInstallation(host());
    EXPECT_FALSE(run.ok);
    EXPECT_EQ(run.error, ocekavana);
    std::string chyba;
    // An ordinary request is refused with the very same text, before any of its own work.
    EXPECT_TRUE(FAILED(Pozadavek(18, prikaz, &chyba)));
    EXPECT_EQ(chyba, ocekavana);
    EXPECT_THAT(Texty("SELECT 'v' || VerzePluginu, ZmenyOK FROM TabPluginInfo"),
                ElementsAre("v" + std::string(ulozena) + "|True"));
    EXPECT_TRUE(SloupceEXT().empty());
    EXPECT_TRUE(Texty("SELECT * FROM TabZurnal").empty());

    // Repaired as the text says, the installation runs.
    host().Db().Exec("UPDATE TabPluginInfo SET VerzePluginu='000000000000'");
    ASSERT_TRUE(zsim::RunInstallation(host()).ok);
    EXPECT_THAT(Texty("SELECT VerzePluginu, ZmenyOK FROM TabPluginInfo"),
                ElementsAre("020020261102|True"));
  }
}

} // namespace
