// The installation's scripts as the host contract has them: TabPluginInfo, the change script
// wrapper, the external attribute script with its optional parts and value rules, the
// registration of external actions, messages and the group, and the definition filters.
#include "definition/plgKontrola.h"
#include "install/plgInstalace.h"
#include "install/plgSkriptyInstalace.h"
#include "support/RecordingZalmor.h"

#include "data/PomFunk.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using namespace plg;
using plgtest::RecordingZalmor;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

TEST(SkriptyInstalace, PluginInfoScript) {
  // The boolean becomes ZmenyOK (0 here, 1 in the check below). The script updates the row if the
  // plugin is registered and inserts it otherwise. The install date is written through EXEC only
  // when COLUMNPROPERTY finds DatumInstalace, so the batch does not name that column directly.
  EXPECT_EQ(SkriptPluginInfo("000000000000", false),
            "DECLARE @VerzePluginu NVARCHAR(12), @NazevSys NVARCHAR(100)\r"
            "SET @VerzePluginu = N'000000000000'\r"
            "SET @NazevSys = N'PlugKelbar25DESADV'\r"
            "IF EXISTS(SELECT*FROM TabPluginInfo WHERE NazevSys=@NazevSys)\r"
            "UPDATE TabPluginInfo SET\r"
            "VerzePluginu=@VerzePluginu,\r"
            "NazevObjektu=N'KO',\r"
            "NazevVerejny=N'EDI DESADV',\r"
            "ZmenyOK=0\r"
            "WHERE NazevSys=@NazevSys\r"
            "ELSE\r"
            "INSERT TabPluginInfo(VerzePluginu,NazevSys,NazevObjektu,NazevVerejny,ZmenyOK)\r"
            "VALUES(@VerzePluginu,@NazevSys,N'KO',N'EDI DESADV',0)\r"
            "IF COLUMNPROPERTY(OBJECT_ID(N'dbo.TabPluginInfo',N'U'),N'DatumInstalace',"
            "N'AllowsNull')IS NOT NULL\r"
            "BEGIN\r"
            "DECLARE @Skript NVARCHAR(500)\r"
            "SET @Skript = N'UPDATE TabPluginInfo SET DatumInstalace = GETDATE() WHERE "
            "NazevSys=' + ''''+@NazevSys+'''' \r"
            "EXEC(@Skript)\r"
            "END");
  EXPECT_THAT(SkriptPluginInfo("020020261102", true), HasSubstr("ZmenyOK=1\r"));
}

TEST(SkriptyInstalace, ChangeScriptRunsUnderTheLockWithItsVersionAndRollsBackOnAnyError) {
  // The stored version is read under TABLOCKX inside the transaction. If it is already at or past
  // the script's version, the script rolls back and raises an error instead of running again. Both
  // sides are 12-digit texts, so text order matches numeric order. The statement runs inside
  // EXEC(N'...') with its apostrophes doubled ('x' becomes ''x''), and the version is raised only
  // after it succeeds.
  EXPECT_EQ(plgZabalenyZmenovySkript("010020210101", "UPDATE T SET A='x'"),
            "/* skript: 010020210101 */\r"
            "BEGIN TRANSACTION\r"
            "IF(SELECT VerzePluginu FROM TabPluginInfo WITH(TABLOCKX) WHERE "
            "NazevSys=N'PlugKelbar25DESADV')>=N'010020210101'\r"
            "BEGIN\r"
            "ROLLBACK\r"
            "RAISERROR(N'Změnový skript už byl proveden někým jiným - informace by měla být v "
            "žurnálu !', 16, 1)\r"
            "RETURN\r"
            "END\r"
            "BEGIN TRY\r"
            "EXEC(N'UPDATE T SET A=''x''')\r"
            "UPDATE TabPluginInfo SET VerzePluginu=N'010020210101' WHERE "
            "NazevSys=N'PlugKelbar25DESADV'\r"
            "COMMIT TRANSACTION\r"
            "END TRY\r"
            "BEGIN CATCH\r"
            "IF XACT_STATE() <> 0 ROLLBACK TRANSACTION\r"
            "DECLARE @ChybaText nvarchar(2048), @ChybaZavaznost int, @ChybaStav int\r"
            "SELECT @ChybaText=N'Msg '+CAST(ERROR_NUMBER() AS nvarchar(10))+N': '+ERROR_MESSAGE(), "
            "@ChybaZavaznost=CASE WHEN ERROR_SEVERITY()>18 THEN 18 ELSE ERROR_SEVERITY() END, "
            "@ChybaStav=CASE WHEN ERROR_STATE()<1 THEN 1 ELSE ERROR_STATE() END\r"
            "RAISERROR(N'%s', @ChybaZavaznost, @ChybaStav, @ChybaText)\r"
            "END CATCH");
}

TEST(SkriptyInstalace, TriggerStateScripts) {
  // Run before installation, the first script records the triggers already disabled, but only into
  // an empty table, so an existing record is kept. parent_id <> 0 leaves out database-level
  // triggers.
  EXPECT_EQ(std::string(plgSkriptTriggeryPred()),
            "IF OBJECT_ID('dbo.TabTriggeryZakazane') IS NULL CREATE TABLE dbo.TabTriggeryZakazane "
            "(ID INT IDENTITY, Tabulka SYSNAME, Triger SYSNAME, Datum DATETIME DEFAULT GETDATE())\r"
            "IF NOT EXISTS(SELECT * FROM TabTriggeryZakazane)    --Jestlize v tabulce uz nejake "
            "zaznamy jsou, tak to je puvodni stav a v tom pripade nic nemenime\r"
            "INSERT INTO TabTriggeryZakazane(Tabulka, Triger)\r"
            "SELECT OBJECT_NAME(parent_id) AS Tabulka, name AS Triger FROM sys.triggers WHERE "
            "is_disabled <> 0 AND parent_id <> 0 /*DDL trigger*/");
  // Run after installation, the second script disables again the recorded triggers that are now
  // enabled. It empties the record only if every command succeeded; on failure the CATCH reports
  // the last command with the error number and message.
  EXPECT_EQ(
      plgSkriptTriggeryPo(),
      "DECLARE @cmd NVARCHAR(MAX)\rDECLARE @ErrMsg NVARCHAR(4000)\rBEGIN TRY\r"
      "DECLARE Trig CURSOR LOCAL FAST_FORWARD\r"
      "FOR SELECT N'DISABLE TRIGGER ' + QUOTENAME(Triger) + N' ON ' + QUOTENAME(Tabulka) FROM "
      "TabTriggeryZakazane WHERE Triger IN (SELECT name FROM sys.triggers WHERE is_disabled = 0) "
      "--Zakazame jen "
      "triggery, ktere puvodne byly zakazane a ted jsou obnovene\r"
      "OPEN Trig\rWHILE 1 = 1\rBEGIN\rFETCH Trig INTO @cmd\rIF @@FETCH_STATUS <> 0 BREAK\r"
      "EXEC(@cmd)\rEND\rCLOSE Trig\rDEALLOCATE Trig\r"
      "TRUNCATE TABLE TabTriggeryZakazane  --Kdyz vsechno dobre dopadne, tak promazeme "
      "tabulku\rEND TRY\rBEGIN CATCH\r"
      "SET @ErrMsg = N'Chyba prikazu: \"' + @cmd + N'\", Cislo: ' + "
      "CONVERT(NVARCHAR(10), ERROR_NUMBER()) + ', Hlaska: ' + ERROR_MESSAGE()\r"
      "RAISERROR(@ErrMsg, 16, 1)\rEND CATCH");
}

// Words a script writes in more than one spelling (a case-sensitive server takes variables,
// cursors, labels, tables and columns so spelt for different names). Texts in apostrophes
// and comments are skipped.
std::vector<std::string> RuznaPsani(const std::string& skript) {
  // Keyed by the upper-cased word, each set collects the exact spellings met, e.g. "Trig" and
  // "TRIG" both fall under TRIG.
  std::map<std::string, std::set<std::string>> psani;
  for (std::size_t i = 0; i < skript.size();) {
    const char c = skript[i];
    // A literal is skipped to the next apostrophe. A doubled '' closes and reopens it, so
    // 'O''Neil' is still skipped whole; an unclosed literal ends the scan.
    if (c == '\'') {
      const std::size_t konec = skript.find('\'', i + 1);
      i = konec == std::string::npos ? skript.size() : konec + 1;
    } else if (skript.compare(i, 2, "--") == 0) {
      // A line comment is skipped to the next \r or \n; when there is none, find gives npos and
      // min stops at the end.
      i = std::min(skript.find_first_of("\r\n", i), skript.size());
    } else if (skript.compare(i, 2, "/*") == 0) {
      i = std::min(skript.find("*/", i), skript.size()) + 2;
    } else if (std::isalpha(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '@') {
      std::size_t konec = i + 1;
      while (konec < skript.size() &&
             (std::isalnum(static_cast<unsigned char>(skript[konec])) != 0 ||
              skript[konec] == '_' || skript[konec] == '@')) {
        ++konec;
      }
      const std::string slovo = skript.substr(i, konec - i);
      psani[UpperCase(slovo)].insert(slovo);
      i = konec;
    } else {
      ++i;
    }
  }
  std::vector<std::string> vysledek;
  for (const auto& [klic, tvary] : psani) {
    // Only words met in two or more spellings are reported, in the map's key order.
    if (tvary.size() > 1) {
      vysledek.push_back(klic);
    }
  }
  return vysledek;
}

// Declared here so the test below can use the baseline attribute defined after it.
TplgExterniAtribut Atribut();

TEST(SkriptyInstalace, ScriptsWriteEveryNameInOneSpellingForCaseSensitiveServers) {
  TplgExterniAtribut a = Atribut();
  // Turns on the relation part, so its column names also pass through the spelling check.
  a.GenerujVazbu = true;
  std::vector<TplgDPSNExtAttr> fronta;
  RecordingZalmor host;
  plgZacniKontroluGUIDInstalace();
  // The registration is bracketed by the same start and end calls as in the step 10 test, with one
  // queued browse for TabCisOrg._X.
  TplgSkriptyInstalace skripty = plgSkriptyRegistrace(Zalmor(&host), 0, {{"TabCisOrg", "_X", "V"}});
  plgUkonciKontroluGUIDInstalace();
  // The remaining scripts are appended so that one loop checks every script the installation
  // writes.
  skripty.Prikazy.push_back(SkriptPluginInfo("000000000000", false));
  skripty.Prikazy.push_back(plgZabalenyZmenovySkript("010020210101", "UPDATE T SET A=1"));
  skripty.Prikazy.push_back(std::string(plgSkriptTriggeryPred()));
  skripty.Prikazy.push_back(plgSkriptTriggeryPo());
  skripty.Prikazy.push_back(plgSkriptExtAtributu(a, {true, true, true}, fronta));
  for (const std::string& skript : skripty.Prikazy) {
    // Each script is checked on its own, so spellings are compared only within one script.
    EXPECT_THAT(RuznaPsani(skript), IsEmpty()) << skript;
  }
  // The check sees a cursor opened by another spelling than it was declared with.
  EXPECT_THAT(RuznaPsani("DECLARE Trig CURSOR FOR SELECT 1\rOPEN TRIG\rCLOSE Trig"),
              ElementsAre("TRIG"));
}

// The baseline attribute the script tests modify; its public name holds an apostrophe and an
// accented letter, so the doubling to O''Neil shows in the script.
TplgExterniAtribut Atribut() {
  TplgExterniAtribut a;
  a.JmenoTabulky = "TabCisOrg";
  a.JmenoSys = "_Kod";
  a.JmenoVerejne = "Kód O'Neil";
  a.Typ = taNVarChar;
  a.Delka = 50;
  a.Verejny = true;
  // Visible with vFalse gives VerejnyAtr N'V'; the other combinations are in the value rules test.
  a.Editovatelny = vFalse;
  a.SirkaSloupce = 12;
  a.TypExtAtr = eaNormal;
  a.ExtEd_Zalozka = "EDI";
  return a;
}

TEST(SkriptyInstalace, ExternalAttributeScriptWithoutOptionalColumns) {
  std::vector<TplgDPSNExtAttr> fronta;
  // With all optional flags off, the UPDATE keeps three empty \r lines where the optional parts
  // go, and the column list and VALUES end with Obrazek. Externi is 1, so hp_ExterniTabulka
  // creates the column first. Each step jumps to CHYBAROLLBACK on @@ERROR, and the successful path
  // returns after COMMIT, so the ROLLBACK under the label runs only after a jump.
  EXPECT_EQ(
      plgSkriptExtAtributu(Atribut(), {}, fronta),
      "BEGIN TRANSACTION\r"
      "DECLARE @Externi BIT, @DatPorizeni DATETIME, @Autor NVARCHAR(128)\r"
      "SET @Externi = 1\r"
      "SET @DatPorizeni = GETDATE()\r"
      "SET @Autor = N'PlugKelbar25DESADV'+N' ('+SUSER_SNAME()+N')'\r"
      "IF @Externi = 1\r"
      "BEGIN\r"
      "EXEC dbo.hp_ExterniTabulka N'TabCisOrg',N'_Kod',N'NVARCHAR(50)'\r"
      "IF @@ERROR<>0 GOTO CHYBAROLLBACK\r"
      "END\r"
      "IF EXISTS(SELECT*FROM TabUzivAtr WHERE NazevTabulkySys=N'TabCisOrg' AND "
      "NazevAtrSys=N'_Kod')\r"
      "UPDATE TabUzivAtr SET\r"
      "NazevAtrVer=N'Kód O''Neil',\r"
      "NazevAtrVerZkr=N'',\r"
      "TypAtr=N'NVARCHAR',\r"
      "MaskaAtr=N'',\r"
      "VerejnyAtr=N'V',\r"
      "SirkaSloupceAtr=12,\r"
      "SumovatAtr=N'N',\r"
      "PoznamkaAtr=NULL,\r"
      "DefiniceAtr=NULL,\r"
      "ExtEd_BrowseID=NULL,\r"
      "ExtEd_Atr=N'''''',\r"
      "ExtEd_PrimaEditace=0,\r"
      "ExtEd_Zalozka=N'EDI',\r"
      "ExtEd_Poradi=1,\r"
      "Skupina=N'EDI DESADV',\r"
      "ExtEd_Podminka=NULL,\r"
      "ProcPruhAtr=0,\r"
      "BarvaAtr=0,\r"
      "KonverzeAtr=N'',\r"
      "TiskAtr=N'N',\r"
      "BublinaAtr=NULL,\r"
      "StavAtr=0,\r"
      "Kopirovat=0\r"
      "\r"
      "\r"
      "\r"
      ",Obrazek=0\r"
      "WHERE NazevTabulkySys=N'TabCisOrg' AND NazevAtrSys=N'_Kod'\r"
      "ELSE\r"
      "INSERT TabUzivAtr(Externi, NazevTabulkySys, NazevAtrSys, NazevAtrVer, NazevAtrVerZkr,\r"
      "TypAtr, MaskaAtr, VerejnyAtr, SirkaSloupceAtr, SumovatAtr, PoznamkaAtr,\r"
      "DefiniceAtr, ExtEd_BrowseID, ExtEd_Atr, ExtEd_PrimaEditace,\r"
      "ExtEd_Zalozka, ExtEd_Poradi, Skupina, ExtEd_Podminka, ProcPruhAtr,\r"
      "BarvaAtr, KonverzeAtr, TiskAtr, BublinaAtr,StavAtr,Kopirovat,Obrazek)\r"
      "VALUES(@Externi,N'TabCisOrg',N'_Kod',N'Kód O''Neil',N'',N'NVARCHAR',N'',N'V',12,N'N',"
      "NULL,NULL,NULL,N'''''',0,N'EDI',1,N'EDI DESADV',NULL,0,0,N'',N'N',NULL,0,0,0)\r"
      "IF @@ERROR<>0 GOTO CHYBAROLLBACK\r"
      "COMMIT\r"
      "RETURN\r"
      "CHYBAROLLBACK:\r"
      "ROLLBACK");
  // No browse of the plugin's own was given, so nothing is queued for the later registration.
  EXPECT_TRUE(fronta.empty());
}

TEST(SkriptyInstalace, OptionalColumnsAreDecidedOneByOne) {
  TplgExterniAtribut a = Atribut();
  a.HromadneZmenyAtr = true;
  a.GenerujVazbu = true;
  a.VazbaTypCizi = tv1N;
  a.VazbaNazevCizi = "Cizí";
  std::vector<TplgDPSNExtAttr> fronta;
  // The third flag controls the relation columns; the first two keep HromadneZmenyAtr and
  // JeKonverzeSQLSkript, as the call without relations shows.
  const std::string vse = plgSkriptExtAtributu(a, {true, true, true}, fronta);
  // Each optional part is a segment of its own, in the same order in the UPDATE, the column list
  // and VALUES. tv1N is written as 2, and the unset own-side relation fields as 0 and empty texts.
  EXPECT_THAT(vse, HasSubstr("Kopirovat=0\r,HromadneZmenyAtr=1\r,GenerujVazbu=1,VazbaTypCizi=2,"
                             "VazbaNazevCizi=N'Cizí',VazbaNazevCiziSys=N'',VazbaTypMoje=0,"
                             "VazbaNazevMoje=N'',VazbaNazevMojeSys=N''\r,JeKonverzeSQLSkript=0\r"
                             ",Obrazek=0\r"));
  EXPECT_THAT(vse, HasSubstr("StavAtr,Kopirovat,HromadneZmenyAtr,GenerujVazbu,VazbaTypCizi,"
                             "VazbaNazevCizi,VazbaNazevCiziSys,VazbaTypMoje,VazbaNazevMoje,"
                             "VazbaNazevMojeSys,JeKonverzeSQLSkript,Obrazek)"));
  // The VALUES tail follows the column list: StavAtr 0, Kopirovat 0, HromadneZmenyAtr 1,
  // GenerujVazbu 1, the relation values, then JeKonverzeSQLSkript 0 and Obrazek 0.
  EXPECT_THAT(vse, HasSubstr(",0,0,1,1,2,N'Cizí',N'',0,N'',N'',0,0)\r"));
  // Without GenerujVazbu none of the relation columns appear; the others stay.
  const std::string bezVazby = plgSkriptExtAtributu(a, {true, true, false}, fronta);
  // "Vazba" appears nowhere in the script, not even in the column list, which keeps the other two
  // optional names.
  EXPECT_EQ(bezVazby.find("Vazba"), std::string::npos);
  EXPECT_THAT(bezVazby, HasSubstr("Kopirovat,HromadneZmenyAtr,JeKonverzeSQLSkript,Obrazek)"));
}

TEST(SkriptyInstalace, AttributeValuesFollowTheirRules) {
  struct Pripad {
    const char* nazev;
    void (*uprav)(TplgExterniAtribut&);
    const char* obsahuje;
  };
  // The baseline type text is plain NVARCHAR, and Delka -1 adds MAX both to the type
  // hp_ExterniTabulka gets and to TypAtr. Any numeric type is created as NUMERIC(19,6). VerejnyAtr
  // takes N when hidden with the default, E when hidden but editable, and A when visible with the
  // default. A user-defined attribute sets Externi 0, so no column is created. Its formula goes to
  // DefiniceAtr, while ExtEd_Atr keeps the baseline value and PrimaEditace stays 0.
  const Pripad pripady[] = {
      {"NVARCHAR MAX", [](TplgExterniAtribut& a) { a.Delka = -1; },
       "hp_ExterniTabulka N'TabCisOrg',N'_Kod',N'NVARCHAR(MAX)'"},
      {"NVARCHAR MAX short type", [](TplgExterniAtribut& a) { a.Delka = -1; },
       "TypAtr=N'NVARCHAR(MAX)',"},
      {"numeric always 19,6", [](TplgExterniAtribut& a) { a.Typ = taNumeric_19_2; },
       "N'_Kod',N'NUMERIC(19,6)'\r"},
      {"hidden, editable by default",
       [](TplgExterniAtribut& a) {
         a.Verejny = false;
         a.Editovatelny = vDefault;
       },
       "VerejnyAtr=N'N',"},
      {"hidden, editable",
       [](TplgExterniAtribut& a) {
         a.Verejny = false;
         a.Editovatelny = vTrue;
       },
       "VerejnyAtr=N'E',"},
      {"visible, editable by default", [](TplgExterniAtribut& a) { a.Editovatelny = vDefault; },
       "VerejnyAtr=N'A',"},
      {"user-defined: no column",
       [](TplgExterniAtribut& a) {
         a.TypExtAtr = eaUserDef;
         a.ExtEd_Atr = "A+B";
         a.ExtEd_PrimaEditace = true;
       },
       "SET @Externi = 0\r"},
      {"user-defined definition",
       [](TplgExterniAtribut& a) {
         a.TypExtAtr = eaUserDef;
         a.ExtEd_Atr = "A+B";
         a.ExtEd_PrimaEditace = true;
       },
       "DefiniceAtr=N'A+B',\rExtEd_BrowseID=NULL,\rExtEd_Atr=N'''''',\rExtEd_PrimaEditace=0,"},
      {"memo", [](TplgExterniAtribut& a) { a.TypExtAtr = eaMemo; }, "ExtEd_BrowseID=-1,"},
      {"combo", [](TplgExterniAtribut& a) { a.TypExtAtr = eaComboBox; }, "ExtEd_BrowseID=0,"},
      {"calc", [](TplgExterniAtribut& a) { a.TypExtAtr = eaCalcEdit; }, "ExtEd_BrowseID=-6,"},
      {"host browse",
       [](TplgExterniAtribut& a) {
         a.TypExtAtr = eaBrowse;
         a.ExtEd_BrowseID = 42;
       },
       "ExtEd_BrowseID=42,"},
      {"message GUID for a text", [](TplgExterniAtribut& a) { a.JmenoVerejneTxt = 11; },
       "NazevAtrVer=N'B24F7317-2850-4E23-84C2-23759E2104BD',"},
      {"order at least 1 and a tooltip",
       [](TplgExterniAtribut& a) {
         a.ExtEd_Poradi = 5;
         a.Bublina = "Nápověda";
       },
       "ExtEd_Poradi=5,"},
  };
  for (const Pripad& p : pripady) {
    // Names the case in any failure from this iteration.
    SCOPED_TRACE(p.nazev);
    TplgExterniAtribut a = Atribut();
    p.uprav(a);
    std::vector<TplgDPSNExtAttr> fronta;
    EXPECT_THAT(plgSkriptExtAtributu(a, {}, fronta), HasSubstr(p.obsahuje));
  }
}

TEST(SkriptyInstalace, AttributeOfAPluginBrowseIsQueuedForStep10) {
  TplgExterniAtribut a = Atribut();
  a.TypExtAtr = eaBrowse;
  // A browse given by the plugin's own name has no number while attributes are written, so
  // BrowseID stays NULL and the attribute is queued.
  a.ExtEd_BrowseDPSN = "hvw_TPPolozky";
  std::vector<TplgDPSNExtAttr> fronta;
  EXPECT_THAT(plgSkriptExtAtributu(a, {}, fronta), HasSubstr("ExtEd_BrowseID=NULL,"));
  ASSERT_EQ(fronta.size(), 1u);
  EXPECT_EQ(fronta[0].DPSN, "hvw_TPPolozky");

  RecordingZalmor host;
  // Passing the queue to registration adds an INFO header and a VIEW item. Its script looks up the
  // view's number (Cislo + 100000) by name, and raises an error and returns before the UPDATE if
  // no row matches.
  const TplgSkriptyInstalace skripty = plgSkriptyRegistrace(Zalmor(&host), 0, fronta);
  EXPECT_EQ(skripty.Polozky.at(0).Text, "*** Doplnění přehledů pro uživ. atributy ***$INFO$");
  EXPECT_EQ(skripty.Polozky.at(1).Text, "hvw_TPPolozky - _Kod$VIEW$");
  EXPECT_EQ(skripty.Prikazy.at(1),
            "/* hvw_TPPolozky - _Kod */\r"
            "DECLARE @ExtEd_BrowseID INT\r"
            "SELECT @ExtEd_BrowseID = Cislo + 100000\r"
            "FROM TabObecnyPrehled WHERE NazevSys = N'hvw_TPPolozky'\r"
            "IF @@ROWCOUNT = 0\r"
            "BEGIN\r"
            "RAISERROR(N'Definovaný přehled hvw_TPPolozky nebyl nalezen!', "
            "16, 1)\r"
            "RETURN\r"
            "END\r"
            "UPDATE TabUzivAtr SET\r"
            "ExtEd_BrowseID = @ExtEd_BrowseID\r"
            "WHERE NazevTabulkySys = N'TabCisOrg' AND NazevAtrSys = N'_Kod'");
}

TEST(SkriptyInstalace, Step2ProbesTheOptionalColumnsAndListsEveryAttribute) {
  RecordingZalmor host;
  // COLUMNPROPERTY answers: HromadneZmenyAtr yes, JeKonverzeSQLSkript no, GenerujVazbu yes.
  for (int odpoved : {1, 0, 1}) {
    // One queued answer per COLUMNPROPERTY probe, in the order the probes are sent; each is a
    // result with one row of one value, 1 meaning the column exists.
    host.results.push_back({{""}, {{Variant(odpoved)}}});
  }
  std::vector<TplgDPSNExtAttr> fronta;
  const TplgSkriptyInstalace s = plgSkriptyExtAtributu(Zalmor(&host), 0, fronta);
  // The probes go out in a fixed order: HromadneZmenyAtr, JeKonverzeSQLSkript, GenerujVazbu. Each
  // asks for a 1 or 0 rather than the property itself.
  EXPECT_THAT(host.sql,
              ElementsAre("IF COLUMNPROPERTY(OBJECT_ID(N'TabUzivAtr',N'U'),N'HromadneZmenyAtr',"
                          "N'AllowsNull')IS NOT NULL SELECT 1 ELSE SELECT 0",
                          HasSubstr("N'JeKonverzeSQLSkript'"), HasSubstr("N'GenerujVazbu'")));
  ASSERT_EQ(s.Prikazy.size(), 14u);
  EXPECT_EQ(s.Prikazy[0], "/* Externí atributy */");
  EXPECT_EQ(s.Polozky[0].Text, "*** Externí atributy ***$INFO$");
  EXPECT_EQ(s.Polozky[1].Text, "Ext.atribut TabDokladyZbozi._CarriersReference$EXATR$");
  // Each attribute statement starts with a comment naming it, then the transaction of the
  // attribute script.
  EXPECT_TRUE(s.Prikazy[1].starts_with("/* Ext.atribut TabDokladyZbozi._CarriersReference */\r"
                                       "BEGIN TRANSACTION\r"));
  // The answers 1, 0, 1 reach the scripts: the two present columns are written, and the absent one
  // does not appear.
  EXPECT_THAT(s.Prikazy[1], HasSubstr(",HromadneZmenyAtr,GenerujVazbu,"));
  EXPECT_EQ(s.Prikazy[1].find("JeKonverzeSQLSkript"), std::string::npos);
}

TEST(SkriptyInstalace, Step10RegistersTheActionMessagesAndGroup) {
  RecordingZalmor host;
  plgZacniKontroluGUIDInstalace();
  const TplgSkriptyInstalace s = plgSkriptyRegistrace(Zalmor(&host), 0, {});
  plgUkonciKontroluGUIDInstalace();
  std::vector<std::string> stromy;
  for (const auto& p : s.Polozky) {
    stromy.push_back(p.Text);
  }
  // Each item ends in a $...$ tag: headers carry $INFO$, followed by the action, message and group
  // items.
  EXPECT_THAT(stromy,
              ElementsAre("*** Externí akce ***$INFO$", "Akce pro přehled č.18$AKCE$",
                          "*** Externí hlášky ***$INFO$", "Doplnění externích hlášek$HLASKY$",
                          "*** Skupina nástrojů přizpůsobení ***$INFO$",
                          "Doplnění skupiny$HLASKY$"));
  // Header and item alternate, so the action script is at 1, the messages at 3 and the group at 5.
  ASSERT_EQ(s.Prikazy.size(), 6u);
  // The action for browse 18 sets its GUID from the braced text cast to uniqueidentifier and then
  // to BINARY(16).
  EXPECT_TRUE(s.Prikazy[1].starts_with(
      "/* Akce pro přehled č.18 */\r"
      "DECLARE @Cislo INT, @GUID BINARY(16), @DatPorizeni DATETIME, @Autor NVARCHAR(128)\r"
      "SET @Cislo = 18\r"
      "SET @DatPorizeni = GETDATE()\r"
      "SET @Autor = N'PlugKelbar25DESADV'+N' ('+SUSER_SNAME()+N')'\r"
      "BEGIN TRANSACTION\r"
      "\rSET @GUID = CAST(CAST(N'{4F49A575-BE02-4ED9-AF8C-61891B689296}' AS uniqueidentifier) AS "
      "BINARY(16))\r"));
  EXPECT_TRUE(s.Prikazy[1].ends_with("IF @@ERROR<>0 GOTO CHYBAROLLBACK\r"
                                     "COMMIT\r"
                                     "RETURN\r"
                                     "CHYBAROLLBACK:\r"
                                     "ROLLBACK"));
  // Messages 11 to 13 in languages 0, 1 and 4: nine rows, one batch.
  const std::string& merge = s.Prikazy[3];
  // The first row is message 11 in language 0; every row repeats the GUID cast and the group name.
  EXPECT_TRUE(merge.starts_with("/* Doplnění externích hlášek */\r"
                                "WITH IMP (GUID, Jazyk, Hlaska, Skupina) AS ( \r"
                                " SELECT \r"
                                "CAST(CAST(N'B24F7317-2850-4E23-84C2-23759E2104BD' AS "
                                "uniqueidentifier) AS BINARY(16)) AS GUID\r"
                                ", 0 AS Jazyk\r"
                                ", N'Nový' AS Hlaska\r"
                                ", N'Zalmor Core' AS Skupina \r"
                                "UNION SELECT \r"))
      << merge;
  // The batch ends in one MERGE on GUID and Jazyk, so a second run updates existing texts instead
  // of inserting them twice.
  EXPECT_TRUE(merge.ends_with(", N'Zrušiť' AS Hlaska\r"
                              ", N'Zalmor Core' AS Skupina) \r"
                              " MERGE INTO TabExtHlasky AS TRG\r"
                              " USING IMP AS SRC\r"
                              " ON TRG.GUID = SRC.GUID and TRG.Jazyk = SRC.Jazyk\r"
                              " WHEN MATCHED \r"
                              "\tTHEN UPDATE SET Hlaska = SRC.Hlaska, Skupina = SRC.Skupina\r"
                              " WHEN NOT MATCHED \r"
                              "\tTHEN INSERT (GUID, Jazyk, Hlaska, Skupina)\r"
                              "\tVALUES (SRC.GUID, SRC.Jazyk, SRC.Hlaska, SRC.Skupina );\r"))
      << merge;
  int radku = 0;
  // Each row starts with "SELECT \r", the first after "AS ( " and the others after UNION, and the
  // MERGE part contains none, so the hits count rows. ++at moves past each hit.
  for (std::size_t at = 0; (at = merge.find("SELECT \r", at)) != std::string::npos; ++at) {
    ++radku;
  }
  // Three messages in three languages give nine rows.
  EXPECT_EQ(radku, 9);
  // The group is inserted only if it is missing, so repeating the installation adds no second row.
  EXPECT_EQ(s.Prikazy[5], "/* Doplnění skupiny */\r"
                          "IF NOT EXISTS(SELECT*FROM TabSkupinaExt WHERE Skupina = N'EDI DESADV')\r"
                          "INSERT TabSkupinaExt(Skupina)VALUES(N'EDI DESADV')");
}

TEST(SkriptyInstalace, TableFilters) {
  TplgTabulkaDef t;
  t.JmenoSys = "Tabx_A";
  // Empty database names accept the table. The two names are compared without regard to case
  // ("Hlavni" against "hlavni"), and a null table is rejected.
  EXPECT_TRUE(TabulkaVDatabazi(&t, 5, "", "", false));
  EXPECT_TRUE(TabulkaVDatabazi(&t, 5, "Hlavni", "hlavni", false));
  EXPECT_FALSE(TabulkaVDatabazi(&t, 5, "Hlavni", "Jina", false));
  EXPECT_FALSE(TabulkaVDatabazi(nullptr, 5, "", "", false));
  t.Databaze = "Jina";
  // A table with its own Databaze is compared with the fourth argument instead of the third, again
  // ignoring case.
  EXPECT_TRUE(TabulkaVDatabazi(&t, 5, "Hlavni", "JINA", false));
  t.Legislativa = TplgMnozinaLegislativa{1, 2};
  // A legislation set of 1 and 2 leaves the table out for 5, while an empty set applies to any
  // legislation (77).
  EXPECT_FALSE(TabulkaVDatabazi(&t, 5, "", "", false));
  EXPECT_TRUE(PlatiProLegislativu(t.Legislativa, 2));
  EXPECT_TRUE(PlatiProLegislativu({}, 77));
  t.Legislativa = {};
  t.DalsiVlastnosti = dtBezUnicode;
  // dtBezUnicode leaves the table out only when the last argument is true.
  EXPECT_TRUE(TabulkaVDatabazi(&t, 5, "", "", false));
  EXPECT_FALSE(TabulkaVDatabazi(&t, 5, "", "", true));
  t.DalsiVlastnosti = dtNeinstalovat;
  // dtNeinstalovat always leaves the table out, as does a name starting with '#'.
  EXPECT_FALSE(TabulkaVDatabazi(&t, 5, "", "", false));
  t.DalsiVlastnosti = 0;
  t.JmenoSys = "#Docasna";
  EXPECT_FALSE(TabulkaVDatabazi(&t, 5, "", "", false));
}

} // namespace
