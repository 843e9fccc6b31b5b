// The schema of the test plugin's schema declarations on the simulated server: a silent
// installation into an empty database creates everything in both databases, the next
// comparison finds nothing; each kind of drift a person or an older version leaves behind
// yields exactly its statements, in their order, and running them leaves nothing to change;
// changes the data does not allow stop the installation.
#include "testplugin/plgDefiniceSchema.h"

#include "unit/definition/ZastaveniTest.h"

#include "data/PomFunk.h"
#include "definition/plgKonfigBase.h"
#include "definition/plgKontrola.h"
#include "install/plgPorovnani.h"
#include "install/plgTabulky.h"
#include "sim/SimCatalog.h"
#include "sim/SimHost.h"
#include "sim/SimInstall.h"
#include "ui/controls/uiButton.h"
#include "ui/controls/uiForm.h"
#include "ui/uiHeadless.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;
using zsim::SimHost;

// Each test gets its own simulated host in hostitel. The constructor registers the schema
// declarations for the test's lifetime and the destructor clears them, so no other test sees them.
class SchemaInstallTest : public testing::Test {
protected:
  SchemaInstallTest() { plg::plgPouzijDefinice(&plgtest::SchemaDefinice()); }
  ~SchemaInstallTest() override { plg::plgPouzijDefinice(nullptr); }

  // A host over an empty database with the second database, or the test's own.
  static std::unique_ptr<SimHost> NovyHostitel() {
    // The host starts over an empty database. The second database is added so that installation
    // and catalogue cover both.
    auto h = std::make_unique<SimHost>(SimHost::Fresh());
    zsim::AddSimDatabase(h->Db(), plgtest::kDruhaDatabaze);
    return h;
  }

  // Runs the silent installation on the current host and checks the row it leaves in
  // TabPluginInfo: the stored plugin version and ZmenyOK joined by a slash, with ZmenyOK 1. An
  // ASSERT inside this void helper returns only from the helper, so the calling test goes on after
  // a failure.
  void Nainstaluj() {
    SimHost& host = *hostitel;
    const zsim::InstallRun run = zsim::RunInstallation(host);
    ASSERT_TRUE(run.ok) << run.error;
    // The query runs against whatever database the session is in. After installation that is the
    // host database.
    ASSERT_EQ(Radek("SELECT VerzePluginu || '/' || ZmenyOK FROM TabPluginInfo"), "020020261102/1");
  }

  // One comparison block over the host database; `proved` runs what it collected.
  struct Porovnani {
    // The statements the steps collected, in the order they will run.
    std::vector<std::string> prikazy;
    std::vector<std::string> popisy; // table / object: description, in tree order
  };
  // Builds a transaction object on the host and runs the eight comparison steps in a fixed order,
  // then gathers the collected statements together with the descriptions under tables, attributes
  // and procedures. With proved set, it also runs the collected statements through Konec(true).
  Porovnani Porovnej(bool proved = false) {
    SimHost& host = *hostitel;
    plg::Tx tx{plg::Zalmor(&host)};
    // Both the current and the test database are set to the session's database, so this comparison
    // covers only the host database and not the second one.
    tx.FAktDB = host.Session().databaseName;
    tx.FTestDB = tx.FAktDB;
    // Each step runs under EXPECT rather than ASSERT, so a failing step is reported and the
    // remaining steps still run.
    for (auto krok :
         {&plg::Tx::KrokAtributy, &plg::Tx::KrokUnikatniKlice, &plg::Tx::KrokIntegritniOmezeni,
          &plg::Tx::KrokCiziKlice, &plg::Tx::KrokTriggery, &plg::Tx::KrokIndexy,
          &plg::Tx::KrokProcedury, &plg::Tx::KrokFunkce}) {
      EXPECT_TRUE((tx.*krok)());
    }
    Porovnani p{tx.XSL, {}};
    for (const auto& t : tx.FSL_Tab) {
      for (const auto& a : t.Atributy) {
        for (const auto& d : a.Popisy) {
          p.popisy.push_back(t.Tabulka + " / " + a.Atribut + ": " + d.Popis);
        }
      }
    }
    // Procedure descriptions carry no table prefix, as in the changed procedure case, which
    // expects "DBO.EP_TPPREPOCET: ...".
    for (const auto& u : tx.FSL_UProc) {
      for (const auto& d : u.Popisy) {
        p.popisy.push_back(u.Procedura + ": " + d.Popis);
      }
    }
    if (proved) {
      // Konec(true) runs with a headless toolkit in place of a real one.
      plg::ui::HeadlessToolkit toolkit;
      // The previous toolkit is restored right after Konec, before the local toolkit is destroyed,
      // so nothing keeps a pointer to it.
      plg::ui::Toolkit* predchozi = plg::ui::NastavToolkit(&toolkit);
      EXPECT_TRUE(tx.Konec(true));
      plg::ui::NastavToolkit(predchozi);
    }
    return p;
  }

  // Answers the first column of the first row as text, and "" when there are no rows or the value
  // is NULL. For example, ZmenyOK 0 compares as "0".
  std::string Radek(const std::string& sql) {
    SimHost& host = *hostitel;
    const auto r = host.Db().Query(sql);
    return r.rows.empty() || r.rows[0][0].IsNull() ? "" : r.rows[0][0].ToStr();
  }

  // A default member initializer, so every test starts with a fresh host. Tests that loop assign a
  // new one per case, which destroys the previous host.
  std::unique_ptr<SimHost> hostitel = NovyHostitel();
};

// TextZastaveni answers "" when nothing was stopped, so the self-check, the completion of the
// table definitions and InitConstraints must all pass without a stop before the generated names
// are checked.
TEST_F(SchemaInstallTest, DeclarationsPassTheSelfCheckAndGetGeneratedConstraintNames) {
  const plg::TPluginKonfigBase& k = plg::plgKonfigurace();
  EXPECT_EQ(plgtest::TextZastaveni([&] {
              plg::plgKontrolaDefinic(
                  plg::plgTabulkaHlasek(), plgtest::SchemaDefinice(),
                  {k.PluginPrefixTabulek(), k.PluginIdentifikator(), plg::plgVerzePluginu});
              plg::plgDoplnDefiniceTabulek(plgtest::SchemaDefinice());
              plg::InitConstraints();
            }),
            "");
  // Name and expression of each generated constraint of the stock table. Index, primary key,
  // unique and foreign key entries have an empty expression, which leaves a trailing space.
  std::vector<std::string> jmena;
  for (const auto& c : plg::plgTabulkaDef(plgtest::tsSklad)->Constraints) {
    jmena.push_back(c.JmenoSys + " " + c.Vyraz);
  }
  EXPECT_THAT(jmena,
              ElementsAre("IX__Tabx_TPSklad__Stav__IDDokladu ", "PK__Tabx_TPSklad__ID ",
                          "CK__Tabx_TPSklad__Mnozstvi Mnozstvi >= 0",
                          "DF__Tabx_TPSklad__Mnozstvi 0", "CK__Tabx_TPSklad__Stav Stav IN (0,1,2)",
                          "DF__Tabx_TPSklad__Stav 0", "UQ__Tabx_TPSklad__Kod ",
                          "FK__Tabx_TPSklad__IDDokladu ", "DF__Tabx_TPSklad__DatPorizeni GETDATE()",
                          "CK__Tabx_TPSklad__Sleva Sleva BETWEEN 0 AND 100",
                          "CK__Tabx_TPSklad__Druh Druh NOT IN (3,4)",
                          "DF__Tabx_TPSklad__Cena CAST(0 AS NUMERIC(19,6))"));
  // Defaults go inline into their column definitions, while the primary key, checks and unique
  // constraint come after the columns. The foreign key and the index are absent here. Lines are
  // joined by CRLF, and the computed columns follow the stored ones.
  EXPECT_EQ(plg::plgCreateTable(plgtest::tsSklad),
            "CREATE TABLE dbo.Tabx_TPSklad(\r\n"
            "ID INT IDENTITY NOT NULL,\r\n"
            "Nazev NVARCHAR(40) NULL,\r\n"
            "Mnozstvi NUMERIC(19,6) NOT NULL CONSTRAINT DF__Tabx_TPSklad__Mnozstvi DEFAULT 0,\r\n"
            "Stav SMALLINT NOT NULL CONSTRAINT DF__Tabx_TPSklad__Stav DEFAULT 0,\r\n"
            "Kod NVARCHAR(10) NULL,\r\n"
            "IDDokladu INT NULL,\r\n"
            "DatPorizeni DATETIME NOT NULL CONSTRAINT DF__Tabx_TPSklad__DatPorizeni DEFAULT "
            "GETDATE(),\r\n"
            "Sleva NUMERIC(5,2) NULL,\r\n"
            "Druh SMALLINT NULL,\r\n"
            "Cena NUMERIC(19,6) NOT NULL CONSTRAINT DF__Tabx_TPSklad__Cena DEFAULT CAST(0 AS "
            "NUMERIC(19,6)),\r\n"
            "Celkem AS Mnozstvi * 2,\r\n"
            "Dvojnasobek AS dbo.ef_TPDvojnasobek(Druh),\r\n"
            "CONSTRAINT PK__Tabx_TPSklad__ID PRIMARY KEY(ID),\r\n"
            "CONSTRAINT CK__Tabx_TPSklad__Mnozstvi CHECK(Mnozstvi >= 0),\r\n"
            "CONSTRAINT CK__Tabx_TPSklad__Stav CHECK(Stav IN (0,1,2)),\r\n"
            "CONSTRAINT UQ__Tabx_TPSklad__Kod UNIQUE(Kod),\r\n"
            "CONSTRAINT CK__Tabx_TPSklad__Sleva CHECK(Sleva BETWEEN 0 AND 100),\r\n"
            "CONSTRAINT CK__Tabx_TPSklad__Druh CHECK(Druh NOT IN (3,4)))");
}

// Installs once into both databases and checks the order of the steps and the resulting catalogue.
// It then installs again and proves that the second run sends no schema statement.
TEST_F(SchemaInstallTest,
       SilentInstallationCreatesEverythingInBothDatabasesAndASecondChangesNothing) {
  SimHost& host = *hostitel;
  // Records every statement of the installation in host.statements, which the step markers below
  // are read from.
  Nainstaluj();
  // Every comparison step ran once per database, each time right after the switch to it.
  for (const char* krok :
       {"Kontrola tabulek", "Kontrola jednotlivých atributů", "Kontrola unikátních klíčů",
        "Kontrola integritních omezení", "Kontrola cizích klíčů", "Kontrola triggerů",
        "Kontrola indexů", "Kontrola uložených procedur", "Kontrola uživatelských funkcí"}) {
    // Collects the statement sent right before each step marker. The loop starts at 1 so that i -
    // 1 is always valid.
    std::vector<std::string> pred;
    for (std::size_t i = 1; i < host.statements.size(); ++i) {
      if (host.statements[i] == std::string("/* ") + krok + " */") {
        pred.push_back(host.statements[i - 1]);
      }
    }
    // Exactly two markers per step, each preceded by the USE of its database: the host database
    // first, then the second one.
    EXPECT_THAT(pred, ElementsAre("USE [ZalmorDemo]", "USE [ZalmorArchiv]")) << krok;
  }
  // The catalogue shows the server's normalised forms: IN (0,1,2) becomes an OR chain from the
  // last value down, BETWEEN becomes >= AND <=, and 0 becomes ((0)).
  EXPECT_EQ(zsim::CatalogText(host.Db()),
            "Database ZalmorArchiv\n"
            "  Table Tabx_TPArchiv\n"
            "    ID INT IDENTITY NOT NULL\n"
            "    Text NVARCHAR(100) NULL\n"
            "    Zalozeno DATETIME NOT NULL\n"
            "    D DF__Tabx_TPArchiv__Zalozeno (Zalozeno) (getdate())\n"
            "    PK PK__Tabx_TPArchiv__ID (ID)\n"
            "Database ZalmorDemo\n"
            "  Table Tabx_TPSklad\n"
            "    ID INT IDENTITY NOT NULL\n"
            "    Nazev NVARCHAR(40) NULL\n"
            "    Mnozstvi NUMERIC(19,6) NOT NULL\n"
            "    Stav SMALLINT NOT NULL\n"
            "    Kod NVARCHAR(10) NULL\n"
            "    IDDokladu INT NULL\n"
            "    DatPorizeni DATETIME NOT NULL\n"
            "    Sleva NUMERIC(5,2) NULL\n"
            "    Druh SMALLINT NULL\n"
            "    Cena NUMERIC(19,6) NOT NULL\n"
            "    Celkem AS ([Mnozstvi]*(2))\n"
            "    Dvojnasobek AS ([dbo].[ef_TPDvojnasobek]([Druh]))\n"
            "    D DF__Tabx_TPSklad__Mnozstvi (Mnozstvi) ((0))\n"
            "    D DF__Tabx_TPSklad__Stav (Stav) ((0))\n"
            "    D DF__Tabx_TPSklad__DatPorizeni (DatPorizeni) (getdate())\n"
            "    D DF__Tabx_TPSklad__Cena (Cena) (CONVERT([numeric](19,6),(0)))\n"
            "    PK PK__Tabx_TPSklad__ID (ID)\n"
            "    C CK__Tabx_TPSklad__Mnozstvi ([Mnozstvi]>=(0))\n"
            "    C CK__Tabx_TPSklad__Stav ([Stav]=(2) OR [Stav]=(1) OR [Stav]=(0))\n"
            "    UQ UQ__Tabx_TPSklad__Kod (Kod)\n"
            "    C CK__Tabx_TPSklad__Sleva ([Sleva]>=(0) AND [Sleva]<=(100))\n"
            "    C CK__Tabx_TPSklad__Druh ([Druh]<>(3) AND [Druh]<>(4))\n"
            "    F FK__Tabx_TPSklad__IDDokladu (IDDokladu) REFERENCES Tabx_TPDoklady (ID)\n"
            "    INDEX IX__Tabx_TPSklad__Stav__IDDokladu (Stav,IDDokladu) INCLUDE (Mnozstvi) "
            "WHERE ([Stav]>(0))\n"
            "  Table Tabx_TPDoklady\n"
            "    ID INT IDENTITY NOT NULL\n"
            "    Cislo INT NOT NULL\n"
            "    Poradi INT NOT NULL\n"
            "    Vytvoreno DATETIME NOT NULL\n"
            "    PK PK__Tabx_TPDoklady__ID (ID)\n"
            "    INDEX UX_TPDoklady_Cislo (Cislo) unique\n"
            "  Table Tabx_TPCitac\n"
            "    ID BIGINT IDENTITY NOT NULL\n"
            "    Hodnota INT NULL\n"
            "    PK PK__Tabx_TPCitac__ID (ID)\n"
            "  Table TabCisOrg\n"
            "    ID INT NULL\n"
            "    CisloOrg INT NOT NULL\n"
            "    Nazev NVARCHAR(100) NOT NULL\n"
            "    DruhyNazev NVARCHAR(100) NULL\n"
            "    Ulice NVARCHAR(100) NULL\n"
            "    Misto NVARCHAR(100) NULL\n"
            "    PSC NVARCHAR(10) NULL\n"
            "    ICO NVARCHAR(20) NULL\n"
            "    DIC NVARCHAR(20) NULL\n"
            // The function the computed column calls is created before the table.
            "  Function ef_TPDvojnasobek\n"
            "  Trigger et_TabCisOrg_TPKontrola ON TabCisOrg\n"
            "  Trigger Tabx_TPSklad_U ON Tabx_TPSklad\n"
            "  Procedure ep_TPPrepocet\n");

  // The second database knows its table, the host's does not.
  host.Run("USE [ZalmorArchiv]");
  // The archive table exists in the second database, and the stock table is not there.
  EXPECT_FALSE(host.Run("SELECT OBJECT_ID(N'dbo.Tabx_TPArchiv','U')").rows.at(0).at(0).IsNull());
  EXPECT_TRUE(host.Run("SELECT OBJECT_ID(N'dbo.Tabx_TPSklad','U')").rows.at(0).at(0).IsNull());
  // Switches back, so that the second installation starts in the host database like the first.
  host.Run("USE [ZalmorDemo]");

  // Cleared so that only the second installation's statements are checked below.
  host.statements.clear();
  const zsim::InstallRun znovu = zsim::RunInstallation(host);
  ASSERT_TRUE(znovu.ok) << znovu.error;
  // No window of the second run may report a structure change.
  for (const std::string& okno : znovu.windows) {
    EXPECT_EQ(okno.find("Byla detekována změna struktury."), std::string::npos) << okno;
  }
  // Nothing of the schema is sent again: no statement changes a table, an index, a trigger
  // or a module, neither here nor behind a switch to the second database.
  for (const std::string& s : host.statements) {
    // A statement for the second database arrives as a USE, then "\rEXEC(N'" and the statement.
    // The offset 8 is the length of that marker (\r, E, X, E, C, (, N, '), so the check sees the
    // statement itself.
    const std::string prikaz = s.starts_with("USE [") && s.find("\rEXEC(N'") != std::string::npos
                                   ? s.substr(s.find("\rEXEC(N'") + 8)
                                   : s;
    for (const char* ddl : {"ALTER ", "CREATE ", "DROP ", "EXEC sp_rename", "GRANT "}) {
      EXPECT_FALSE(prikaz.starts_with(ddl)) << s;
    }
  }
  // ZmenyOK stays 1 after a run that found nothing to change.
  EXPECT_EQ(Radek("SELECT CAST(ZmenyOK AS INT) FROM TabPluginInfo"), "1");
}

// Narrows a column after installation and runs a non-silent installation whose user presses bOK
// when it is enabled and Escape otherwise. The run still succeeds, but one ERROR entry is
// journalled in the host database and ZmenyOK becomes 0.
TEST_F(SchemaInstallTest, ACancelledAlterationWindowIsJournalledInTheHostDatabase) {
  SimHost& host = *hostitel;
  Nainstaluj();
  host.Run("ALTER TABLE Tabx_TPSklad ALTER COLUMN Nazev NVARCHAR(30) NULL");
  host.statements.clear();
  zsim::InstallScript script;
  script.silent = false;
  script.user = [](plg::ui::Form& f) {
    auto* spustit = static_cast<plg::ui::Button*>(f.FindControl("bOK"));
    if (spustit != nullptr && spustit->Enabled()) {
      spustit->Click();
    } else {
      f.KeyEscape();
    }
  };
  const zsim::InstallRun run = zsim::RunInstallation(host, script);
  EXPECT_TRUE(run.ok) << run.error;
  // The comparison ends in the second database; the journal entry follows the switch back.
  std::string databaze;
  // databaze holds the last USE seen, so each journal call is paired with the database in force
  // when it was sent. The text is taken from its first N' on.
  std::vector<std::string> zurnal;
  for (const std::string& s : host.statements) {
    if (s.starts_with("USE ")) {
      databaze = s;
    } else if (s.starts_with("EXEC dbo.hp_ZapisDoZurnalu")) {
      zurnal.push_back(databaze + ": " + s.substr(s.find("N'")));
    }
  }
  EXPECT_THAT(zurnal, ElementsAre("USE [ZalmorDemo]: N'PlugTestovaci - Instalace ERROR - "
                                  "2.0.2026.1102 - UNICODE'"));
  // ZmenyOK 0 marks the structure as not brought into line.
  EXPECT_EQ(Radek("SELECT CAST(ZmenyOK AS INT) FROM TabPluginInfo"), "0");
}

// One kind of drift: its name, the statements that cause it after installation, the statements the
// comparison must collect in order, and the descriptions it must show in any order.
struct Odchylka {
  const char* nazev;
  std::vector<std::string> priprava;
  std::vector<std::string> prikazy;
  std::vector<std::string> popisy;
};

// Each case gets a fresh, installed host with one document row and then applies its drift. The
// collected statements are checked and run, and a second comparison must find nothing.
TEST_F(SchemaInstallTest, EachDriftYieldsItsStatementsAndRunningThemLeavesNothingToChange) {
  // Some expected statement lists end in a commented-out statement that shows the object's current
  // code in the database in the server's normalised form, alongside the statements that restore
  // the declaration.
  const Odchylka odchylky[] = {
      {"narrower column",
       {"ALTER TABLE Tabx_TPSklad ALTER COLUMN Nazev NVARCHAR(30) NULL"},
       {"ALTER TABLE Tabx_TPSklad ALTER COLUMN Nazev NVARCHAR(40) COLLATE Czech_CI_AS NULL"},
       {"Tabx_TPSklad / Nazev: NVARCHAR(30) NULL -> NVARCHAR(40) NULL"}},
      // ALTER COLUMN would give it the database's default.
      {"narrower column with a collation of its own",
       {"ALTER TABLE Tabx_TPSklad ALTER COLUMN Nazev NVARCHAR(30) COLLATE Latin1_General_CS_AS "
        "NULL"},
       {"ALTER TABLE Tabx_TPSklad ALTER COLUMN Nazev NVARCHAR(40) COLLATE Latin1_General_CS_AS "
        "NULL"},
       {"Tabx_TPSklad / Nazev: NVARCHAR(30) NULL -> NVARCHAR(40) NULL"}},
      {"extra column and missing column",
       {"ALTER TABLE Tabx_TPSklad ADD Navic INT NULL",
        "ALTER TABLE Tabx_TPSklad DROP COLUMN Nazev"},
       {"ALTER TABLE Tabx_TPSklad DROP COLUMN [Navic]",
        "ALTER TABLE Tabx_TPSklad ADD Nazev NVARCHAR(40) NULL"},
       {"Tabx_TPSklad / Navic: Atribut tohoto názvu v tabulce přebývá",
        "Tabx_TPSklad / Nazev: Atribut tohoto názvu v tabulce chybí"}},
      {"missing NOT NULL column on a table with rows",
       {"ALTER TABLE Tabx_TPDoklady DROP COLUMN Poradi"},
       {"ALTER TABLE Tabx_TPDoklady ADD Poradi INT NOT NULL CONSTRAINT "
        "DF__Tabx_TPDoklady____ZalmorPom DEFAULT 0\rALTER TABLE Tabx_TPDoklady DROP CONSTRAINT "
        "DF__Tabx_TPDoklady____ZalmorPom"},
       {"Tabx_TPDoklady / Poradi: Atribut tohoto názvu v tabulce chybí"}},
      {"changed computed column",
       {"ALTER TABLE Tabx_TPSklad DROP COLUMN Celkem",
        "ALTER TABLE Tabx_TPSklad ADD Celkem AS Mnozstvi * 3"},
       {"ALTER TABLE Tabx_TPSklad DROP COLUMN Celkem",
        "ALTER TABLE Tabx_TPSklad ADD Celkem AS Mnozstvi * 2",
        "/* ALTER TABLE Tabx_TPSklad ADD Celkem AS ([Mnozstvi]*(3)) */"},
       {"Tabx_TPSklad / Celkem: Změna počítaného atributu Celkem -> Celkem (smazání)",
        "Tabx_TPSklad / Celkem: Změna počítaného atributu Celkem -> Celkem (přidání)",
        "Tabx_TPSklad / Celkem: Změna počítaného atributu Celkem -> Celkem (kód v DB)"}},
      {"changed default",
       {"ALTER TABLE Tabx_TPSklad DROP CONSTRAINT DF__Tabx_TPSklad__Mnozstvi",
        "ALTER TABLE Tabx_TPSklad ADD CONSTRAINT DF__Tabx_TPSklad__Mnozstvi DEFAULT 1 FOR "
        "Mnozstvi"},
       {"ALTER TABLE Tabx_TPSklad DROP CONSTRAINT [DF__Tabx_TPSklad__Mnozstvi] \rALTER TABLE "
        "Tabx_TPSklad ADD CONSTRAINT DF__Tabx_TPSklad__Mnozstvi DEFAULT 0 FOR Mnozstvi",
        "/* ALTER TABLE Tabx_TPSklad ADD CONSTRAINT DF__Tabx_TPSklad__Mnozstvi DEFAULT ((1)) FOR "
        "Mnozstvi */"},
       {"Tabx_TPSklad / DF__Tabx_TPSklad__Mnozstvi: Omezení tohoto názvu se v databázi změnilo",
        "Tabx_TPSklad / DF__Tabx_TPSklad__Mnozstvi: Omezení tohoto názvu se v databázi změnilo "
        "(kód v DB)"}},
      {"IN list with a third value",
       {"ALTER TABLE Tabx_TPSklad DROP CONSTRAINT CK__Tabx_TPSklad__Stav",
        "ALTER TABLE Tabx_TPSklad ADD CONSTRAINT CK__Tabx_TPSklad__Stav CHECK (Stav IN (0,1,2,3))"},
       {"ALTER TABLE Tabx_TPSklad DROP CONSTRAINT [CK__Tabx_TPSklad__Stav] \rALTER TABLE "
        "Tabx_TPSklad ADD CONSTRAINT CK__Tabx_TPSklad__Stav CHECK (Stav IN (0,1,2))",
        "/* ALTER TABLE Tabx_TPSklad ADD CONSTRAINT CK__Tabx_TPSklad__Stav CHECK "
        "(([Stav]=(3) OR [Stav]=(2) OR [Stav]=(1) OR [Stav]=(0))) */"},
       {"Tabx_TPSklad / CK__Tabx_TPSklad__Stav: Omezení tohoto názvu se v databázi změnilo",
        "Tabx_TPSklad / CK__Tabx_TPSklad__Stav: Omezení tohoto názvu se v databázi změnilo (kód "
        "v DB)"}},
      {"two redundant constraints ahead of the declared ones",
       {"ALTER TABLE Tabx_TPSklad ADD CONSTRAINT CK__Tabx_TPSklad__A CHECK (Stav < 5)",
        "ALTER TABLE Tabx_TPSklad ADD CONSTRAINT CK__Tabx_TPSklad__B CHECK (Mnozstvi < 1000)"},
       {"ALTER TABLE [Tabx_TPSklad] DROP CONSTRAINT [CK__Tabx_TPSklad__B]",
        "ALTER TABLE [Tabx_TPSklad] DROP CONSTRAINT [CK__Tabx_TPSklad__A]"},
       {"Tabx_TPSklad / CK__Tabx_TPSklad__A: Omezení tohoto názvu v databázi přebývá",
        "Tabx_TPSklad / CK__Tabx_TPSklad__B: Omezení tohoto názvu v databázi přebývá"}},
      {"foreign key to another table",
       {"ALTER TABLE Tabx_TPSklad DROP CONSTRAINT FK__Tabx_TPSklad__IDDokladu",
        "ALTER TABLE Tabx_TPSklad ADD CONSTRAINT FK__Tabx_TPSklad__IDDokladu FOREIGN KEY "
        "(IDDokladu) REFERENCES Tabx_TPSklad (ID)"},
       {"ALTER TABLE [Tabx_TPSklad] DROP CONSTRAINT [FK__Tabx_TPSklad__IDDokladu]",
        "ALTER TABLE Tabx_TPSklad ADD CONSTRAINT FK__Tabx_TPSklad__IDDokladu FOREIGN KEY "
        "(IDDokladu) REFERENCES Tabx_TPDoklady (ID)"},
       {"Tabx_TPSklad / FK__Tabx_TPSklad__IDDokladu: Omezení tohoto názvu v databázi chybí",
        "Tabx_TPSklad / FK__Tabx_TPSklad__IDDokladu: Omezení tohoto názvu v databázi přebývá"}},
      {"disabled trigger with unchanged text",
       {"DISABLE TRIGGER Tabx_TPSklad_U ON Tabx_TPSklad"},
       {"ALTER TABLE Tabx_TPSklad ENABLE TRIGGER [Tabx_TPSklad_U]"},
       {"Tabx_TPSklad / $TRIGGER$Tabx_TPSklad_U: Trigger je v databázi vypnut"}},
      {"changed external trigger",
       {"ALTER TRIGGER et_TabCisOrg_TPKontrola ON TabCisOrg FOR INSERT\r\nAS\r\nRETURN"},
       {"ALTER TRIGGER et_TabCisOrg_TPKontrola ON TabCisOrg FOR INSERT\r\nAS\r\nSET "
        "NOCOUNT ON"},
       {"TabCisOrg / $TRIGGER$et_TabCisOrg_TPKontrola: Trigger v databázi se změnil"}},
      {"renamed index",
       {"EXEC sp_rename N'Tabx_TPSklad.IX__Tabx_TPSklad__Stav__IDDokladu', N'IX_Stary', 'INDEX'"},
       {"EXEC sp_rename N'[Tabx_TPSklad].[IX_Stary]', N'IX__Tabx_TPSklad__Stav__IDDokladu', "
        "'INDEX' "},
       {"Tabx_TPSklad / IX__Tabx_TPSklad__Stav__IDDokladu: Index je v databázi přejmenován"}},
      // The primary key is the clustered index the server made; a clustered index of another
      // name needs a nonclustered primary key.
      {"index with another clustered flag",
       {"ALTER TABLE Tabx_TPSklad DROP CONSTRAINT PK__Tabx_TPSklad__ID",
        "ALTER TABLE Tabx_TPSklad ADD CONSTRAINT PK__Tabx_TPSklad__ID PRIMARY KEY NONCLUSTERED(ID)",
        "DROP INDEX Tabx_TPSklad.IX__Tabx_TPSklad__Stav__IDDokladu",
        "CREATE CLUSTERED INDEX IX__Tabx_TPSklad__Stav__IDDokladu ON Tabx_TPSklad(Stav,IDDokladu)"},
       {"DROP INDEX Tabx_TPSklad.IX__Tabx_TPSklad__Stav__IDDokladu\r\nCREATE NONCLUSTERED INDEX "
        "IX__Tabx_TPSklad__Stav__IDDokladu ON Tabx_TPSklad(Stav,IDDokladu) INCLUDE (Mnozstvi) "
        "WHERE Stav > 0"},
       {"Tabx_TPSklad / IX__Tabx_TPSklad__Stav__IDDokladu: Index se v databázi změnil"}},
      {"column of a foreign object",
       {"ALTER TABLE Tabx_TPSklad ADD _Cizi NVARCHAR(20) NULL"},
       {},
       {}},
      {"redundant constraint whose name is no plain identifier",
       {"ALTER TABLE Tabx_TPSklad ADD CONSTRAINT [CK-Navic] CHECK (Stav < 5)"},
       {"ALTER TABLE [Tabx_TPSklad] DROP CONSTRAINT [CK-Navic]"},
       {"Tabx_TPSklad / CK-Navic: Omezení tohoto názvu v databázi přebývá"}},
      {"index with another filter",
       {"DROP INDEX Tabx_TPSklad.IX__Tabx_TPSklad__Stav__IDDokladu",
        "CREATE NONCLUSTERED INDEX IX__Tabx_TPSklad__Stav__IDDokladu ON "
        "Tabx_TPSklad(Stav,IDDokladu) "
        "INCLUDE (Mnozstvi) WHERE Stav > 1"},
       {"DROP INDEX Tabx_TPSklad.IX__Tabx_TPSklad__Stav__IDDokladu\r\nCREATE NONCLUSTERED INDEX "
        "IX__Tabx_TPSklad__Stav__IDDokladu ON Tabx_TPSklad(Stav,IDDokladu) INCLUDE (Mnozstvi) "
        "WHERE Stav > 0"},
       {"Tabx_TPSklad / IX__Tabx_TPSklad__Stav__IDDokladu: Index se v databázi změnil"}},
      {"index with other included columns and unique",
       {"DROP INDEX Tabx_TPSklad.IX__Tabx_TPSklad__Stav__IDDokladu",
        "CREATE UNIQUE NONCLUSTERED INDEX IX__Tabx_TPSklad__Stav__IDDokladu ON "
        "Tabx_TPSklad(Stav,IDDokladu) INCLUDE (Mnozstvi,Nazev) WHERE Stav > 0"},
       {"DROP INDEX Tabx_TPSklad.IX__Tabx_TPSklad__Stav__IDDokladu\r\nCREATE NONCLUSTERED INDEX "
        "IX__Tabx_TPSklad__Stav__IDDokladu ON Tabx_TPSklad(Stav,IDDokladu) INCLUDE (Mnozstvi) "
        "WHERE Stav > 0"},
       {"Tabx_TPSklad / IX__Tabx_TPSklad__Stav__IDDokladu: Index se v databázi změnil"}},
      {"BETWEEN with another bound",
       {"ALTER TABLE Tabx_TPSklad DROP CONSTRAINT CK__Tabx_TPSklad__Sleva",
        "ALTER TABLE Tabx_TPSklad ADD CONSTRAINT CK__Tabx_TPSklad__Sleva CHECK (Sleva BETWEEN 0 "
        "AND "
        "50)"},
       {"ALTER TABLE Tabx_TPSklad DROP CONSTRAINT [CK__Tabx_TPSklad__Sleva] \rALTER TABLE "
        "Tabx_TPSklad ADD CONSTRAINT CK__Tabx_TPSklad__Sleva CHECK (Sleva BETWEEN 0 AND 100)",
        "/* ALTER TABLE Tabx_TPSklad ADD CONSTRAINT CK__Tabx_TPSklad__Sleva CHECK (([Sleva]>=(0) "
        "AND [Sleva]<=(50))) */"},
       {"Tabx_TPSklad / CK__Tabx_TPSklad__Sleva: Omezení tohoto názvu se v databázi změnilo",
        "Tabx_TPSklad / CK__Tabx_TPSklad__Sleva: Omezení tohoto názvu se v databázi změnilo (kód "
        "v DB)"}},
      {"type change on a column with a check, a default and an index",
       {"DROP INDEX Tabx_TPSklad.IX__Tabx_TPSklad__Stav__IDDokladu",
        "ALTER TABLE Tabx_TPSklad DROP CONSTRAINT CK__Tabx_TPSklad__Stav",
        "ALTER TABLE Tabx_TPSklad DROP CONSTRAINT DF__Tabx_TPSklad__Stav",
        "ALTER TABLE Tabx_TPSklad ALTER COLUMN Stav INT NOT NULL",
        "ALTER TABLE Tabx_TPSklad ADD CONSTRAINT DF__Tabx_TPSklad__Stav DEFAULT 0 FOR Stav",
        "ALTER TABLE Tabx_TPSklad ADD CONSTRAINT CK__Tabx_TPSklad__Stav CHECK (Stav IN (0,1,2))",
        "CREATE NONCLUSTERED INDEX IX__Tabx_TPSklad__Stav__IDDokladu ON "
        "Tabx_TPSklad(Stav,IDDokladu) "
        "INCLUDE (Mnozstvi) WHERE Stav > 0"},
       // What depends on the column is dropped first and created again after it.
       {"DROP INDEX [Tabx_TPSklad].[IX__Tabx_TPSklad__Stav__IDDokladu]",
        "ALTER TABLE [Tabx_TPSklad] DROP CONSTRAINT [CK__Tabx_TPSklad__Stav]",
        "ALTER TABLE [Tabx_TPSklad] DROP CONSTRAINT [DF__Tabx_TPSklad__Stav]",
        "ALTER TABLE Tabx_TPSklad ALTER COLUMN Stav SMALLINT NOT NULL",
        "ALTER TABLE Tabx_TPSklad ADD CONSTRAINT CK__Tabx_TPSklad__Stav CHECK (Stav IN (0,1,2))",
        "ALTER TABLE Tabx_TPSklad ADD CONSTRAINT DF__Tabx_TPSklad__Stav DEFAULT 0 FOR Stav",
        "CREATE NONCLUSTERED INDEX IX__Tabx_TPSklad__Stav__IDDokladu ON "
        "Tabx_TPSklad(Stav,IDDokladu) "
        "INCLUDE (Mnozstvi) WHERE Stav > 0"},
       {"Tabx_TPSklad / Stav: INT NOT NULL -> SMALLINT NOT NULL",
        "Tabx_TPSklad / CK__Tabx_TPSklad__Stav: Omezení tohoto názvu se v databázi změnilo",
        "Tabx_TPSklad / CK__Tabx_TPSklad__Stav: Omezení tohoto názvu v databázi chybí",
        "Tabx_TPSklad / DF__Tabx_TPSklad__Stav: Omezení tohoto názvu se v databázi změnilo",
        "Tabx_TPSklad / DF__Tabx_TPSklad__Stav: Omezení tohoto názvu v databázi chybí",
        "Tabx_TPSklad / IX__Tabx_TPSklad__Stav__IDDokladu: Index se v databázi změnil",
        "Tabx_TPSklad / IX__Tabx_TPSklad__Stav__IDDokladu: Index v databázi chybí"}},
      {"identity column widened",
       {"ALTER TABLE Tabx_TPCitac DROP CONSTRAINT PK__Tabx_TPCitac__ID",
        "ALTER TABLE Tabx_TPCitac ALTER COLUMN ID INT NOT NULL",
        "ALTER TABLE Tabx_TPCitac ADD CONSTRAINT PK__Tabx_TPCitac__ID PRIMARY KEY (ID)"},
       {"ALTER TABLE [Tabx_TPCitac] DROP CONSTRAINT [PK__Tabx_TPCitac__ID]",
        "ALTER TABLE Tabx_TPCitac ALTER COLUMN ID BIGINT NOT NULL",
        "ALTER TABLE Tabx_TPCitac ADD CONSTRAINT PK__Tabx_TPCitac__ID PRIMARY KEY (ID)"},
       {"Tabx_TPCitac / PK__Tabx_TPCitac__ID: Omezení tohoto názvu se v databázi změnilo",
        "Tabx_TPCitac / ID: INT IDENTITY(1,1) NOT NULL -> BIGINT IDENTITY(1,1) NOT NULL",
        "Tabx_TPCitac / PK__Tabx_TPCitac__ID: Omezení tohoto názvu v databázi chybí"}},
      {"redundant computed column with an index over it",
       {"ALTER TABLE Tabx_TPSklad ADD Navic AS Stav * 2",
        "CREATE NONCLUSTERED INDEX IX_Navic ON Tabx_TPSklad(Navic)"},
       {"DROP INDEX [Tabx_TPSklad].[IX_Navic]", "ALTER TABLE Tabx_TPSklad DROP COLUMN [Navic]"},
       {"Tabx_TPSklad / IX_Navic: Index se v databázi změnil",
        "Tabx_TPSklad / Navic: Atribut tohoto názvu v tabulce přebývá"}},
      {"type change on a column a computed column uses",
       {"ALTER TABLE Tabx_TPSklad DROP COLUMN Dvojnasobek",
        "ALTER TABLE Tabx_TPSklad DROP CONSTRAINT CK__Tabx_TPSklad__Druh",
        "ALTER TABLE Tabx_TPSklad ALTER COLUMN Druh INT NULL",
        "ALTER TABLE Tabx_TPSklad ADD CONSTRAINT CK__Tabx_TPSklad__Druh CHECK (Druh NOT IN (3,4))",
        "ALTER TABLE Tabx_TPSklad ADD Dvojnasobek AS dbo.ef_TPDvojnasobek(Druh)"},
       // The computed column goes before the ALTER COLUMN and comes back after it.
       {"ALTER TABLE [Tabx_TPSklad] DROP CONSTRAINT [CK__Tabx_TPSklad__Druh]",
        "ALTER TABLE Tabx_TPSklad DROP COLUMN Dvojnasobek",
        "ALTER TABLE Tabx_TPSklad ALTER COLUMN Druh SMALLINT NULL",
        "ALTER TABLE Tabx_TPSklad ADD CONSTRAINT CK__Tabx_TPSklad__Druh CHECK (Druh NOT IN (3,4))",
        "ALTER TABLE Tabx_TPSklad ADD Dvojnasobek AS dbo.ef_TPDvojnasobek(Druh)"},
       {"Tabx_TPSklad / Druh: INT NULL -> SMALLINT NULL",
        "Tabx_TPSklad / Dvojnasobek: Změna počítaného atributu Dvojnasobek -> Dvojnasobek "
        "(smazání)",
        "Tabx_TPSklad / Dvojnasobek: Změna počítaného atributu Dvojnasobek -> Dvojnasobek "
        "(přidání)",
        "Tabx_TPSklad / CK__Tabx_TPSklad__Druh: Omezení tohoto názvu se v databázi změnilo",
        "Tabx_TPSklad / CK__Tabx_TPSklad__Druh: Omezení tohoto názvu v databázi chybí"}},
      {"changed procedure",
       {"ALTER PROCEDURE dbo.ep_TPPrepocet\r\nAS\r\nSELECT 1"},
       {"ALTER PROCEDURE dbo.ep_TPPrepocet\r\nAS\r\nSELECT COUNT(*) FROM Tabx_TPSklad"},
       {"DBO.EP_TPPREPOCET: Uložená procedura se změnila"}},
  };
  for (const Odchylka& o : odchylky) {
    SCOPED_TRACE(o.nazev);
    // A new host per case, so no drift or repair carries over to the next case.
    hostitel = NovyHostitel();
    SimHost& host = *hostitel;
    Nainstaluj();
    // The document table holds a row, so a NOT NULL column missing from it must come back with a
    // temporary default that is dropped again right after, as the missing NOT NULL column case
    // expects.
    host.Db().Exec("INSERT INTO Tabx_TPDoklady(ID, Cislo, Poradi, Vytvoreno) VALUES(1, 7, 1, "
                   "'2026-01-01 00:00:00.000')");
    for (const std::string& sql : o.priprava) {
      host.Run(sql);
    }
    // Runs the collected statements.
    const Porovnani p = Porovnej(true);
    EXPECT_THAT(p.prikazy, ElementsAreArray(o.prikazy));
    // Only the set of descriptions is checked here. Their order is not.
    EXPECT_THAT(p.popisy, testing::UnorderedElementsAreArray(o.popisy));
    // An empty second comparison proves the repair was complete.
    EXPECT_THAT(Porovnej().prikazy, IsEmpty());
  }
}

// Each case is a drift whose repair the existing rows forbid. The server is first shown to refuse
// the repair statement directly. The silent installation must then send it, fail with the same
// message and leave ZmenyOK 0, and the next comparison must still propose only that statement.
TEST_F(SchemaInstallTest, ChangesTheDataRefusesStopTheInstallationWithZmenyOK0) {
  struct Odmitnuti {
    const char* nazev;
    std::vector<std::string> priprava;
    // The repair statement the comparison is expected to produce.
    std::string prikaz;         // the statement the server refuses
    std::string chyba;          // part of its message
    // Run after the preparation, before the server is tried.
    const char* data = nullptr; // rows written after the preparation
  };
  // In the last case the column is first widened to 60 and then filled with texts the 40-character
  // declaration cannot hold, so narrowing it back is refused with a truncation message.
  const Odmitnuti odmitnuti[] = {
      {"NOT NULL date column added to a table with rows",
       {"ALTER TABLE Tabx_TPDoklady DROP COLUMN Vytvoreno"},
       "ALTER TABLE Tabx_TPDoklady ADD Vytvoreno DATETIME NOT NULL",
       "Column 'Vytvoreno' cannot be added to non-empty table 'Tabx_TPDoklady'"},
      {"check the rows violate",
       {"ALTER TABLE Tabx_TPSklad DROP CONSTRAINT CK__Tabx_TPSklad__Mnozstvi"},
       "ALTER TABLE Tabx_TPSklad ADD CONSTRAINT CK__Tabx_TPSklad__Mnozstvi CHECK (Mnozstvi >= 0)",
       "conflicted with the CHECK constraint \"CK__Tabx_TPSklad__Mnozstvi\""},
      {"narrower column than the texts it holds",
       {"ALTER TABLE Tabx_TPSklad ALTER COLUMN Nazev NVARCHAR(60) NULL"},
       "ALTER TABLE Tabx_TPSklad ALTER COLUMN Nazev NVARCHAR(40) COLLATE Czech_CI_AS NULL",
       "String or binary data would be truncated.",
       "UPDATE Tabx_TPSklad SET Nazev = printf('%.50c', 'x'), Mnozstvi = 0"},
  };
  for (const Odmitnuti& o : odmitnuti) {
    SCOPED_TRACE(o.nazev);
    hostitel = NovyHostitel();
    SimHost& host = *hostitel;
    Nainstaluj();
    host.Db().Exec("INSERT INTO Tabx_TPDoklady(ID, Cislo, Poradi, Vytvoreno) VALUES(1, 7, 1, "
                   "'2026-01-01 00:00:00.000')");
    // The stock row's Mnozstvi of -1 is the value that breaks the check once the check case has
    // dropped it.
    host.Db().Exec("INSERT INTO Tabx_TPSklad(ID, Mnozstvi, Stav, DatPorizeni) VALUES(1, -1, 0, "
                   "'2026-01-01 00:00:00.000')");
    for (const std::string& sql : o.priprava) {
      host.Run(sql);
    }
    if (o.data != nullptr) {
      host.Db().Exec(o.data);
    }
    try {
      // Runs the statement directly to prove the server refuses it. If the server accepts it, the
      // case is reported as failed.
      host.Run(o.prikaz);
      ADD_FAILURE() << "the server accepted " << o.prikaz;
    } catch (const zsim::SimError& e) {
      EXPECT_THAT(e.what(), testing::HasSubstr(o.chyba));
    }
    // Cleared so that only the installation's own statements are searched.
    host.statements.clear();
    const zsim::InstallRun run = zsim::RunInstallation(host);
    // Both databases are examined: the statement reaches the server behind USE. The silent
    // request fails with the server's refusal.
    EXPECT_THAT(host.statements, testing::Contains(testing::HasSubstr(o.prikaz)));
    EXPECT_FALSE(run.ok);
    EXPECT_THAT(run.error, testing::HasSubstr(o.chyba));
    EXPECT_EQ(Radek("SELECT CAST(ZmenyOK AS INT) FROM TabPluginInfo"), "0");
    // The comparison still proposes exactly the refused statement, so the failed installation
    // changed nothing that the check above covers.
    EXPECT_THAT(Porovnej().prikazy, ElementsAre(o.prikaz));
  }
}

} // namespace
