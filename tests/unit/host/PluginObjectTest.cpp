/*
 * Runs the plugin object's Execute request end to end against a recording host that answers SQL by
 * statement prefix, and also tests a few free helpers. SetUp installs one definitions table: a
 * browse and two external-action entries, all built by TestAkce. It also scripts the answers for
 * the language, legislation and installed-version queries. Pozadavek sets the host's browse and
 * command IDs, clears the error object, runs one Execute on a new object and releases it. TestAkce
 * writes what each action saw into the global zaznam, and TearDown checks that every request left
 * the instance manager empty.
 */
#include "actions/plgAkce.h"
#include "definition/plgKontrola.h"
#include "definition/plgType.h"
#include "host/plgMain.h"
#include "host/plgObjekt.h"
#include "host/plgSpravce.h"
#include "i18n/plgJazyky.h"
#include "platform/bstr.h"
#include "platform/errorinfo.h"
#include "platform/exceptions.h"
#include "platform/fatal.h"
#include "support/plgOdpovediZalmoru.h"
#include "ui/controls/uiForm.h"
#include "ui/uiHeadless.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace {

using namespace plg;
using plgtest::OdpovedSQL;
using plgtest::Radek;
using plgtest::RecordingZalmor;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;

// The three action GUIDs that TestAkce registers. The scripted host returns their forms without
// braces to choose which action a command runs.
constexpr const char* kGuidA = "{11111111-2222-3333-4444-555555555555}";
constexpr const char* kGuidB = "{22222222-2222-3333-4444-555555555555}";
constexpr const char* kGuidC = "{33333333-2222-3333-4444-555555555555}";

// SetUp installs a handler that throws this type. A fatal termination inside a request then
// becomes a test failure instead of ending the test process.
struct UkonceniSChybou : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// What the test action host saw; its action B runs `chyba` with the request's host (to throw).
struct Zaznam {
  // Actions in the order they ran. A appends its FBrowse value, so "A0" and "A1" show which browse
  // the action host was created for.
  std::vector<std::string> spusteno;
  // The instance manager's count as read inside action A. It stays -1 when A never ran.
  int registrovanychBehemAkce = -1;
  // Whether, during A, the manager mapped the request's host back to this same action host.
  bool nalezenaBehemAkce = false;
  std::function<void(const Zalmor&)> chyba;
};
// Global because TestAkce instances come from the class factory and cannot reach the fixture. It
// is reset in SetUp and before each case of the table-driven tests.
Zaznam zaznam;

class TestAkce : public TplgAkcePrehledu {
public:
  using TplgAkcePrehledu::TplgAkcePrehledu;
  // Calls the base Create before registering, so PridejAkci runs on an initialised action host.
  // The three registrations differ only in name, body and GUID.
  void Create(TplgBrowse aBrowse, TplgFormClass aPlgEditorClass) override {
    TplgAkcePrehledu::Create(aBrowse, aPlgEditorClass);
    PridejAkci(
        "ActionA", "Akce A",
        [this] {
          zaznam.spusteno.push_back("A" + std::to_string(FBrowse));
          zaznam.registrovanychBehemAkce = plgSpravceZalmoru().Pocet();
          // Compares with this: the action host the manager finds for FZalmor must be the one
          // running the action.
          zaznam.nalezenaBehemAkce = plgSpravceZalmoru().VratAkcePrehledu(FZalmor) == this;
        },
        kGuidA, "", 0, kzpNikdy, "", true);
    PridejAkci(
        "ActionB", "Akce B",
        [this] {
          zaznam.spusteno.push_back("B");
          if (zaznam.chyba) {
            // Receives FZalmor so that an injected failure can go through a real host call, as
            // ExecSQL does in FailedActionTranslatesItsExceptionByKind.
            zaznam.chyba(FZalmor);
          }
        },
        kGuidB, "", 0, kzpNikdy, "", true);
    // An exception that escaped a window's event handler while the action runs.
    PridejAkci(
        "ActionC", "Akce C", [] { plgZobrazVyjimkuAplikace("5000172"); }, kGuidC, "", 0, kzpNikdy,
        "", true);
  }
};

// The descriptor that every definition entry points to. Its factory allocates a new TestAkce for
// the given host.
const TplgTridaAkcePrehledu TestAkceClass{
    "TestAkce", [](const Zalmor& z) -> TplgAkcePrehledu* { return new TestAkce(z); }, false};

std::string PopisChyby() {
  return plg::VezmiChybovyObjekt().value_or("<none>");
}

class PluginObjectTest : public testing::Test {
protected:
  static void SetUpTestSuite() {
    // The self-check runs once per library: let it see the plugin's own declarations.
    plgKontrolaDefinic();
  }

  void SetUp() override {
    // Converts a termination into an exception. TearDown clears the handler again.
    NastavObsluhuUkonceni([](const std::string& text) { throw UkonceniSChybou(text); });
    zaznam = Zaznam{};
    TplgModul& modul = plgModul();
    // -1 cannot come from the scripted answer, which is 0. AdoptsTheHostsLook... therefore sees
    // whether a request really read the value.
    modul.Legislativa = -1;
    modul.SadaIkonek = 0;
    modul.DataModulGlob = false;
    modul.TichaInstalace = false;
    // The switch check reads ArgumentyProcesu. Clearing it keeps the test process's own command
    // line from making an installation silent.
    modul.ArgumentyProcesu.clear();
    plgJazykovyStav().Reset();

    // The browse sits at index 1 of Browsy with SelfIdent 1. Its view name is what
    // UserBrowseIsFoundByItsView and the redirection test match against, ignoring case.
    browse.SelfIdent = 1;
    browse.Jmeno = "Pokus";
    browse.JmenoView = "hvw_KTabPokus";
    browse.DMAkceClass = &TestAkceClass;
    // External-action entries for browse IDs 18 and 40. Commands sent with those browse IDs run
    // TestAkce actions.
    ext.BrowseID = 18;
    ext.DMAkceClass = &TestAkceClass;
    ext40.BrowseID = 40;
    ext40.DMAkceClass = &TestAkceClass;
    defs.Tabulky = {nullptr};
    defs.Soudky = {nullptr};
    defs.Browsy = {nullptr, &browse};
    defs.ExtAkce = {{}, ext, ext40};
    defs.Controllery = {{}};
    // Makes defs the active table for every request. TearDown passes nullptr so no test sees
    // another test's definitions.
    plgPouzijDefinice(&defs);
    // By default the database holds the plugin's own version, "020020261102", with all changes
    // done. Tests that need other answers call Nainstalovano again.
    Nainstalovano("020020261102", 1);
  }
  void TearDown() override {
    // Definitions and the exit handler are removed before the manager check, so the check still
    // runs when a test fails part-way.
    plgPouzijDefinice(nullptr);
    NastavObsluhuUkonceni({});
    EXPECT_EQ(plgSpravceZalmoru().Pocet(), 0) << "a request left the instance manager changed";
  }

  // The database's answers: user languages, legislation, the installed version, plus extras.
  void Nainstalovano(const std::string& verze, int zmenyOK, std::vector<OdpovedSQL> dalsi = {}) {
    // The standard answers are appended after the test's own extras. No rows are given for the
    // language query.
    dalsi.push_back({"SELECT Jazyk, Jazyk2 FROM TabUziv", {}, {}});
    dalsi.push_back({"SELECT Legislativa FROM TabHGlob", Radek({Variant(0)}), {}});
    // The installed-version query answers with one row: the version string and the flag that says
    // whether all changes were applied.
    dalsi.push_back(
        {"IF EXISTS(SELECT*FROM TabPluginInfo", Radek({Variant(verze), Variant(zmenyOK)}), {}});
    plgtest::OdpovidejPodleSQL(host, std::move(dalsi));
  }

  HRESULT Pozadavek(int browseID, int extKomID) {
    host.browseID = browseID;
    host.extKomID = extKomID;
    // Clears the previous error object, so PopisChyby describes only this request.
    SetErrorInfo(0, nullptr);
    auto* objekt = new TPluginObject();
    const HRESULT hr = objekt->Execute(&host);
    // Releasing right after Execute gives every call a new object. The handler tests show that
    // this release also drops the host kept for window handlers.
    objekt->Release();
    return hr;
  }

  TplgVychoziNastaveniBrowse browse;
  TplgExtAkceDef ext;
  TplgExtAkceDef ext40;
  TplgDefinice defs;
  RecordingZalmor host;
};

TEST_F(PluginObjectTest, UninstallShowsMessage172WithoutVersionChecks) {
  // This SQL Server version is below the one refused in RefusalsCarryTheirExactTexts, so success
  // shows that uninstall (-7) skips that check.
  host.sqlServerVersion = 0x09000000;
  EXPECT_EQ(Pozadavek(871, -7), S_OK);
  EXPECT_THAT(host.infos, ElementsAre("Tento plugin nepodporuje automatickou odinstalaci."));
  // No installed-version query was sent at all.
  EXPECT_THAT(host.sql, testing::Not(Contains(HasSubstr("TabPluginInfo"))));
}

TEST_F(PluginObjectTest, WindowsOfThePluginListOpenWhateverTheInstalledVersion) {
  // The database claims a newer version than the plugin. That would refuse an ordinary command,
  // yet these windows still open.
  Nainstalovano("030000000000", 1);
  host.sqlServerVersion = 0x09000000;
  ui::HeadlessToolkit toolkit;
  ui::Toolkit* predchozi = ui::NastavToolkit(&toolkit);
  std::vector<std::string> okna;
  // The headless toolkit calls this for each form it shows. Pressing Escape closes the form so the
  // request can return.
  toolkit.user = [&okna](ui::Form& okno) {
    okna.push_back(okno.Name() + " " + okno.Caption());
    okno.KeyEscape();
  };
  // -2 opens the about window; -5 and -6 both open the translations window.
  for (const int prikaz : {-2, -5, -6}) {
    EXPECT_EQ(Pozadavek(871, prikaz), S_OK) << prikaz;
  }
  // The previous toolkit is restored before the assertions, so later tests use the normal one.
  ui::NastavToolkit(predchozi);
  EXPECT_THAT(okna,
              ElementsAre("TfrmAbout O pluginu... [EDI DESADV]", "TfrmPreklady PlugKelbar25DESADV",
                          "TfrmPreklady PlugKelbar25DESADV"));
}

TEST_F(PluginObjectTest, RefusalsCarryTheirExactTexts) {
  struct Pripad {
    const char* nazev;
    LONG sql;
    LONGLONG verzeZalmoru;
    const char* verzeVDB;
    int zmenyOK;
    int browse;
    int prikaz;
    const char* text;
  };
  // Each case sets the SQL Server version, the host version and the installed state so that
  // exactly one check refuses. The expected strings are compared byte for byte, control characters
  // included.
  const Pripad pripady[] = {
      {"SQL Server", 0x09000FC3, 0x0000030020200300LL, "020020261102", 1, 18, 5,
       "EDI DESADV (PlugKelbar25DESADV)\r\rPlugin vyžaduje MS SQL Server verze minimálně "
       "\x01MS SQL Server 2008\x01!"},
      {"host 2", 0x0A000000, 0x0000020020150299LL, "020020261102", 1, 871, -1,
       "EDI DESADV (PlugKelbar25DESADV)\r\rPlugin vyžaduje minimální verzi Zalmoru "
       "\x01"
       "2.0.2015.0300\x01 !"},
      {"host 3", 0x0A000000, 0x0000030020170299LL, "020020261102", 1, 18, 5,
       "EDI DESADV (PlugKelbar25DESADV)\r\rPlugin vyžaduje minimální verzi Zalmoru "
       "\x01"
       "3.0.2017.0300\x01 !"},
      {"newer in database, even installation", 0x0A000000, 0x0000030020200300LL, "020020261103", 1,
       871, -1,
       "EDI DESADV (PlugKelbar25DESADV)\r\rVerze pluginu je nižší než verze v databázi!\r\r"
       "Verze v DB: 020020261103\rVerze pluginu: 020020261102"},
      {"never installed", 0x0A000000, 0x0000030020200300LL, "000000000000", 0, 18, 5,
       "EDI DESADV (PlugKelbar25DESADV)\r\rVerze pluginu je vyšší než verze v databázi!\r"
       "\x01"
       "Je třeba spustit instalaci pluginu!\x01\r\rVerze v DB: 000000000000\r"
       "Verze pluginu: 020020261102"},
      {"unfinished installation", 0x0A000000, 0x0000030020200300LL, "020020261102", 0, 18, 5,
       "EDI DESADV (PlugKelbar25DESADV)\r\rPři minulé instalaci nebyly korektně provedeny "
       "všechny změny!\r\x01"
       "Je třeba spustit instalaci pluginu!\x01"},
  };
  for (const Pripad& p : pripady) {
    SCOPED_TRACE(p.nazev);
    // The host's version answers are set before the scripted SQL so that each iteration starts
    // from its own state.
    host.sqlServerVersion = p.sql;
    host.hostVersion = p.verzeZalmoru;
    Nainstalovano(p.verzeVDB, p.zmenyOK);
    // A refusal fails the request, and its text travels in the error object rather than through
    // ShowInfo.
    EXPECT_TRUE(FAILED(Pozadavek(p.browse, p.prikaz)));
    EXPECT_EQ(PopisChyby(), p.text);
    // Even a refused request must unregister its host.
    EXPECT_EQ(plgSpravceZalmoru().Pocet(), 0);
  }
  // No refusal lets any action run.
  EXPECT_TRUE(zaznam.spusteno.empty());
}

TEST_F(PluginObjectTest, LowestAcceptedHostVersions) {
  // The lowest value accepted for each host line. The refusal cases use values just below these.
  for (const LONGLONG verze : {0x0000020020150300LL, 0x0000030020170300LL}) {
    host.hostVersion = verze;
    EXPECT_EQ(Pozadavek(18, 0), S_OK) << PopisChyby();
  }
}

TEST_F(PluginObjectTest, InstallationIsReachableWhenTheDatabaseIsOlderOrUnfinished) {
  // The first tuple is a database that was never installed and the interactive command -1. The
  // second is an unfinished installation and the silent command -3.
  for (const auto& [verze, zmenyOK, prikaz] :
       {std::tuple{"000000000000", 0, -1}, std::tuple{"020020261102", 0, -3}}) {
    Nainstalovano(verze, zmenyOK);
    const HRESULT hr = Pozadavek(871, prikaz);
    // Only command -3 turns on silent installation.
    EXPECT_EQ(plgModul().TichaInstalace, prikaz == -3);
    // Interactive: the user leaves the window with Storno and nothing is written; silent: the
    // run starts by itself and marks the installation as under way first (the recording host
    // answers no query, so the run itself goes no further here).
    if (prikaz == -1) {
      EXPECT_EQ(hr, S_OK) << PopisChyby();
    }
    // The silent run writes this statement first, to mark the installation as under way.
    const bool zapsano = std::any_of(host.sql.begin(), host.sql.end(), [](const std::string& s) {
      return s.starts_with("DECLARE @VerzePluginu NVARCHAR(12)");
    });
    EXPECT_EQ(zapsano, prikaz == -3) << prikaz;
  }
}

TEST_F(PluginObjectTest, ExternalCommandRunsTheActionOfItsBrowseWhileRegistered) {
  // Command 5's GUID is kGuidA, and the redirection procedure is reported missing (0), so browse
  // 18 runs its action A directly.
  Nainstalovano(
      "020020261102", 1,
      {{"SELECT CAST(CAST(GUID", Radek({Variant("11111111-2222-3333-4444-555555555555")}), {}},
       {"IF OBJECT_ID(", Radek({Variant(0)}), {}}});
  EXPECT_EQ(Pozadavek(18, 5), S_OK) << PopisChyby();
  EXPECT_THAT(zaznam.spusteno, ElementsAre("A0"));
  // The request's host is registered while the action runs. TearDown confirms it is removed
  // afterwards.
  EXPECT_EQ(zaznam.registrovanychBehemAkce, 1);
  EXPECT_TRUE(zaznam.nalezenaBehemAkce);
  EXPECT_THAT(host.sql, Contains("SELECT CAST(CAST(GUID AS UNIQUEIDENTIFIER) AS NVARCHAR(36))\r"
                                 "FROM TabExtKom WHERE ID=5"));
  // The procedure name is the fixed prefix followed by the command GUID with its hyphens removed.
  EXPECT_THAT(host.sql, Contains("IF OBJECT_ID(N'dbo.epx_PlugKelbar25DESADV_"
                                 "11111111222233334444555555555555', N'P') IS NULL SELECT 0 "
                                 "ELSE SELECT 1"));
}

TEST_F(PluginObjectTest, RedirectionProcedureChoosesGuidAndTarget) {
  struct Pripad {
    const char* cil;
    const char* spusteno;
    const char* chyba;
  };
  // The procedure exists (1), and its row returns the GUID to run and a target. "40" selects
  // browse 40's action host, which runs B. A view name matching "hvw_KTabPokus" in any case
  // selects that browse, which runs A1. Any other text is then converted to an integer and fails
  // with the conversion message.
  const Pripad pripady[] = {
      {"40", "B", nullptr},
      {"hvw_ktabpokus", "A1", nullptr},
      {"hvw_Neznamy", nullptr, "'hvw_Neznamy' is not a valid integer value"},
      {"abc", nullptr, "'abc' is not a valid integer value"},
  };
  for (const Pripad& p : pripady) {
    SCOPED_TRACE(p.cil);
    zaznam = Zaznam{};
    host.sql.clear();
    // Only the view target runs A; the numeric target runs B.
    const std::string guid = p.cil == std::string("hvw_ktabpokus") ? kGuidA : kGuidB;
    Nainstalovano(
        "020020261102", 1,
        {{"SELECT CAST(CAST(GUID", Radek({Variant("99999999-2222-3333-4444-555555555555")}), {}},
         {"IF OBJECT_ID(", Radek({Variant(1)}), {}},
         {"EXEC dbo.epx_PlugKelbar25DESADV_99999999222233334444555555555555",
          Radek({Variant(guid), Variant(p.cil)}),
          {}}});
    // Command 7's GUID differs from every registered action, so an action can only run through the
    // procedure's answer.
    const HRESULT hr = Pozadavek(18, 7);
    if (p.chyba != nullptr) {
      EXPECT_TRUE(FAILED(hr));
      EXPECT_EQ(PopisChyby(), p.chyba);
      EXPECT_TRUE(zaznam.spusteno.empty());
    } else {
      EXPECT_EQ(hr, S_OK) << PopisChyby();
      EXPECT_THAT(zaznam.spusteno, ElementsAre(p.spusteno));
    }
  }
}

TEST_F(PluginObjectTest, UserBrowseIsFoundByItsView) {
  Nainstalovano(
      "020020261102", 1,
      {{"SELECT CAST(CAST(GUID", Radek({Variant("11111111-2222-3333-4444-555555555555")}), {}},
       {"IF OBJECT_ID(", Radek({Variant(0)}), {}}});
  // Browse ID 100005 is not in the definitions, so the browse is looked up by the host's browse
  // table. The match ignores case and gives A1. "hvw_Jiny" matches nothing and still succeeds
  // without running an action.
  host.browseTable = "HVW_KTABPOKUS";
  EXPECT_EQ(Pozadavek(100005, 3), S_OK) << PopisChyby();
  host.browseTable = "hvw_Jiny";
  EXPECT_EQ(Pozadavek(100005, 3), S_OK) << PopisChyby();
  EXPECT_THAT(zaznam.spusteno, ElementsAre("A1"));
}

TEST_F(PluginObjectTest, MalformedCommandGuidNeverReachesAStatement) {
  Nainstalovano("020020261102", 1,
                {{"SELECT CAST(CAST(GUID", Radek({Variant("x', N'P') EXEC evil --")}), {}}});
  EXPECT_TRUE(FAILED(Pozadavek(18, 5)));
  EXPECT_THAT(PopisChyby(), HasSubstr("Neplatné GUID externí akce"));
  EXPECT_THAT(host.sql, testing::Not(Contains(HasSubstr("OBJECT_ID"))));
}

// The error translation of a failed request, by the kind of exception that ends the action:
// the result the request returns and the description its error object carries.
TEST_F(PluginObjectTest, FailedActionTranslatesItsExceptionByKind) {
  // The host fails with a result other than the default E_FAIL, so that keeping it shows.
  constexpr HRESULT kChybaHostitele = static_cast<HRESULT>(0x80040E14);
  // Applies to every failing scripted statement, including "UPDATE Chybna" below.
  host.failResult = kChybaHostitele;
  struct Pripad {
    const char* druh;
    std::function<void(const Zalmor&)> chyba;
    HRESULT vysledek;
    const char* popis;
  };
  // The cases map what the action throws to the request's result and its description. Message
  // numbers found in the text table are replaced by their text, and unknown numbers stay as they
  // are. EExternal keeps its message even when it is a known number. A non-exception throw gives
  // E_UNEXPECTED.
  const Pripad pripady[] = {
      {"failing host call keeps the host's result and text",
       [](const Zalmor& z) { z.ExecSQL("UPDATE Chybna SET X=1"); }, kChybaHostitele,
       "Invalid object name 'Chybna'."},
      {"message number", [](const Zalmor&) { throw Exception("5000172"); }, E_FAIL,
       "Tento plugin nepodporuje automatickou odinstalaci."},
      {"number outside the table", [](const Zalmor&) { throw Exception("5000176"); }, E_FAIL,
       "5000176"},
      {"plain text", [](const Zalmor&) { throw Exception("Chyba akce"); }, E_FAIL, "Chyba akce"},
      {"general exception", [](const Zalmor&) { throw std::out_of_range("5000172"); }, E_FAIL,
       "Tento plugin nepodporuje automatickou odinstalaci."},
      {"processor fault keeps its message", [](const Zalmor&) { throw EExternal("5000172"); },
       E_FAIL, "5000172"},
      {"unknown exception", [](const Zalmor&) { throw 172; }, E_UNEXPECTED, "Neznámá výjimka"},
  };
  for (const Pripad& p : pripady) {
    SCOPED_TRACE(p.druh);
    zaznam = Zaznam{};
    zaznam.chyba = p.chyba;
    // Browse 40's command 1 resolves to kGuidB, so action B runs and calls p.chyba. The "UPDATE
    // Chybna" row fails with the host's text.
    Nainstalovano(
        "020020261102", 1,
        {{"SELECT CAST(CAST(GUID", Radek({Variant("22222222-2222-3333-4444-555555555555")}), {}},
         {"IF OBJECT_ID(", Radek({Variant(0)}), {}},
         {"UPDATE Chybna", {}, "Invalid object name 'Chybna'."}});
    EXPECT_EQ(Pozadavek(40, 1), p.vysledek);
    EXPECT_EQ(PopisChyby(), p.popis);
    EXPECT_THAT(zaznam.spusteno, ElementsAre("B"));
    // The host is unregistered even when the action ends by an exception.
    EXPECT_EQ(plgSpravceZalmoru().Pocet(), 0);
  }
}

TEST_F(PluginObjectTest, ApplicationExceptionHandlerShowsThroughTheRequestsHost) {
  int uvolneni = 0;
  // Counts how often the window lock is released. It is reset at the end so later tests do not
  // call this lambda.
  plgModul().UvolniZamekOken = [&uvolneni] { ++uvolneni; };
  Nainstalovano(
      "020020261102", 1,
      {{"SELECT CAST(CAST(GUID", Radek({Variant("33333333-2222-3333-4444-555555555555")}), {}},
       {"IF OBJECT_ID(", Radek({Variant(0)}), {}}});
  // Action C calls the application exception handler. That handler reports through host.errors and
  // does not fail the request.
  EXPECT_EQ(Pozadavek(40, 1), S_OK);
  EXPECT_THAT(host.errors, ElementsAre("Tento plugin nepodporuje automatickou odinstalaci."));
  EXPECT_EQ(uvolneni, 1);
  // After the request ends, no host is left for window handlers.
  EXPECT_EQ(plgModul().ZalmorObsluhy, nullptr);
  plgModul().UvolniZamekOken = nullptr;
}

// Between requests an error of a window handler goes to the host of the last request as long
// as its plugin object lives.
TEST_F(PluginObjectTest, ApplicationExceptionHandlerKeepsTheLastRequestsHost) {
  host.browseID = 18;
  host.extKomID = 5;
  // Execute is called directly so the object stays alive after the request.
  auto* objekt = new TPluginObject();
  EXPECT_EQ(objekt->Execute(&host), S_OK) << PopisChyby();
  // Called between requests, the handler still uses the host of the last Execute.
  plgZobrazVyjimkuAplikace("5000172");
  EXPECT_THAT(host.errors, ElementsAre("Tento plugin nepodporuje automatickou odinstalaci."));
  objekt->Release();
  // Releasing the object clears the kept host.
  EXPECT_EQ(plgModul().ZalmorObsluhy, nullptr);
}

#ifdef _WIN32
// A real processor fault inside an action fails the request with the fault's message; the
// request unwinds through the faulting frame (the host instance is unregistered again).
TEST_F(PluginObjectTest, ProcessorFaultInAnActionFailsTheRequest) {
  struct Pripad {
    const char* druh;
    std::function<void(const Zalmor&)> chyba;
    const char* popis;
  };
  const Pripad pripady[] = {
      {"access violation",
       [](const Zalmor&) {
         // The volatile pointer stops the compiler from removing or folding the faulting write.
         volatile int* volatile nic = nullptr;
         *nic = 1;
       },
       "Write of address 0000000000000000"},
      {"division by zero",
       [](const Zalmor&) {
         // The volatile divisor keeps the division by zero until run time, so the processor raises
         // the fault.
         volatile int nula = 0;
         volatile int podil = 1 / nula;
         (void)podil;
       },
       "Division by zero"},
  };
  for (const Pripad& p : pripady) {
    SCOPED_TRACE(p.druh);
    zaznam = Zaznam{};
    zaznam.chyba = p.chyba;
    Nainstalovano(
        "020020261102", 1,
        {{"SELECT CAST(CAST(GUID", Radek({Variant("22222222-2222-3333-4444-555555555555")}), {}},
         {"IF OBJECT_ID(", Radek({Variant(0)}), {}}});
    EXPECT_EQ(Pozadavek(40, 1), E_FAIL);
    // A substring match, because the fault's description may carry more than the expected text.
    EXPECT_THAT(PopisChyby(), HasSubstr(p.popis));
    EXPECT_EQ(plgSpravceZalmoru().Pocet(), 0);
  }
}
#endif

TEST_F(PluginObjectTest, FailingHostCallKeepsItsResult) {
  Nainstalovano("020020261102", 1,
                {{"SELECT CAST(CAST(GUID", {}, "Invalid object name 'TabExtKom'."}});
  EXPECT_EQ(Pozadavek(18, 5), E_FAIL);
  EXPECT_EQ(PopisChyby(), "Invalid object name 'TabExtKom'.");
}

TEST_F(PluginObjectTest, UnknownCommandDoesNothing) {
  // The default answers have no GUID row for command 5, so no action is found and the request
  // still succeeds.
  EXPECT_EQ(Pozadavek(18, 5), S_OK) << PopisChyby();
  EXPECT_TRUE(zaznam.spusteno.empty());
}

TEST_F(PluginObjectTest, DebuggingControllerIsNotFound) {
  // Command -8 looks up the controller the host names. When it is not found, a message goes
  // through ShowError and the request succeeds.
  host.controllerIdent = "frmNeco";
  EXPECT_EQ(Pozadavek(18, -8), S_OK);
  EXPECT_THAT(host.errors, ElementsAre("{Ladit} - Controller nenalezen!"));
}

TEST_F(PluginObjectTest, AdoptsTheHostsLookAndReadsOnceWhatIsKeptPerLibrary) {
  host.mainWindow = 4242;
  host.icon = 17;
  // The trailing "]" checks quoting: the expected statement wraps the name in brackets and doubles
  // the bracket.
  host.configDatabase = "Konfig DB]";
  // Two requests: the icon set and the legislation are read only on the first, while the user
  // languages are read on each, hence the counts 1, 1 and 2.
  EXPECT_EQ(Pozadavek(18, 0), S_OK);
  EXPECT_EQ(Pozadavek(18, 0), S_OK);
  const TplgAplikace& aplikace = plgModul().Aplikace;
  EXPECT_EQ(aplikace.Handle, 4242);
  EXPECT_EQ(aplikace.Icon, 17);
  EXPECT_EQ(aplikace.DefaultFont, (TplgFont{"Tahoma", -11, 238}));
  EXPECT_EQ(aplikace.MenuFont, aplikace.DefaultFont);
  EXPECT_EQ(std::count(host.sql.begin(), host.sql.end(),
                       "SELECT SadaIkonek FROM [Konfig DB]]]..TabUserCfg WHERE LoginName = "
                       "SUSER_SNAME()"),
            1);
  EXPECT_EQ(std::count(host.sql.begin(), host.sql.end(), "SELECT Legislativa FROM TabHGlob"), 1);
  EXPECT_EQ(std::count(host.sql.begin(), host.sql.end(),
                       "SELECT Jazyk, Jazyk2 FROM TabUziv WHERE LoginName = SUSER_SNAME()"),
            2);
  // Taken from the scripted legislation row, replacing SetUp's -1.
  EXPECT_EQ(plgModul().Legislativa, 0);
}

TEST_F(PluginObjectTest, IconSetIsZeroWhenItCannotBeRead) {
  host.configDatabase = "KonfigDB";
  // A failing read of the icon set resets a previous 3 to 0 instead of keeping it.
  plgModul().SadaIkonek = 3;
  Nainstalovano("020020261102", 1, {{"SELECT SadaIkonek FROM KonfigDB..TabUserCfg", {}, "chyba"}});
  EXPECT_EQ(Pozadavek(18, 0), S_OK) << PopisChyby();
  EXPECT_EQ(plgModul().SadaIkonek, 0);
  // An older host has no configuration database to ask.
  plgModul().DataModulGlob = false;
  host.hostVersion = 0x0000030020200151LL;
  host.calls.clear();
  EXPECT_EQ(Pozadavek(18, 0), S_OK);
  // With this older host version, the configuration database is never asked for.
  EXPECT_THAT(host.calls, testing::Not(Contains("GetConfigDatabase")));
}

TEST_F(PluginObjectTest, RequestWithoutHostFails) {
  auto* objekt = new TPluginObject();
  // A request without a host fails without touching any state.
  EXPECT_TRUE(FAILED(objekt->Execute(nullptr)));
  objekt->Release();
}

TEST_F(PluginObjectTest, IdentifiesItselfAndSupportsErrorInfo) {
  auto* objekt = new TPluginObject();
  Bstr partner;
  // Bstr::Out hands out the BSTR* that receives the identification text.
  EXPECT_EQ(objekt->GetPartnerIdentification(partner.Out()), S_OK);
  EXPECT_EQ(partner.Text(), "Kelbar s.r.o.");
  FLOAT verze = 0;
  EXPECT_EQ(objekt->GetVersionNumber(&verze), S_OK);
  EXPECT_EQ(verze, 37.0f);
  ISupportErrorInfo* podpora = nullptr;
  // Error info is supported for both plugin interfaces and reported as unsupported (S_FALSE) for
  // any other interface. The object itself does not expose the host interface.
  ASSERT_EQ(objekt->QueryInterface(IID_ISupportErrorInfo, reinterpret_cast<void**>(&podpora)),
            S_OK);
  EXPECT_EQ(podpora->InterfaceSupportsErrorInfo(IID_IZaPlugin2), S_OK);
  EXPECT_EQ(podpora->InterfaceSupportsErrorInfo(IID_IZaPlugin3), S_OK);
  EXPECT_EQ(podpora->InterfaceSupportsErrorInfo(IID_IZalmor), S_FALSE);
  podpora->Release();
  void* jine = nullptr;
  EXPECT_EQ(objekt->QueryInterface(IID_IZalmor, &jine), E_NOINTERFACE);
  objekt->Release();
}

TEST(TichaInstalaceTest, FlagOrCommandLineSwitch) {
  struct Pripad {
    std::vector<std::string> argumenty;
    bool ticha;
  };
  // An argument counts when '-' or '/' is followed by two x's in any case. Anything may follow
  // them, and any position in the list counts. Shorter forms, a doubled dash, other letters or a
  // preceding extra character do not count.
  const Pripad pripady[] = {
      {{}, false},          {{"-XX"}, true},   {{"/xx"}, true},   {{"-xXinstal"}, true},
      {{"-X"}, false},      {{"XXX"}, false},  {{"--XX"}, false}, {{"/XY"}, false},
      {{"a", "/Xx"}, true}, {{"-ŽXX"}, false},
  };
  TplgModul& modul = plgModul();
  modul.TichaInstalace = false;
  for (const Pripad& p : pripady) {
    modul.ArgumentyProcesu = p.argumenty;
    EXPECT_EQ(plgTichaInstalace(), p.ticha) << testing::PrintToString(p.argumenty);
  }
  modul.ArgumentyProcesu.clear();
  // The stored flag alone is enough, with no arguments at all.
  modul.TichaInstalace = true;
  EXPECT_TRUE(plgTichaInstalace());
  modul.TichaInstalace = false;
}

TEST(PorovnejVerzeTest, EqualIgnoringCaseElseOrdinal) {
  // Returns 0 when the strings are equal ignoring case, 1 when the first is greater and 2 when it
  // is smaller.
  EXPECT_EQ(plgPorovnejVerze("0200202611AB", "0200202611ab"), 0);
  EXPECT_EQ(plgPorovnejVerze("020020261103", "020020261102"), 1);
  EXPECT_EQ(plgPorovnejVerze("000000000000", "020020261102"), 2);
}

} // namespace
