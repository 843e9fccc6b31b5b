/*
 * Tests browse action hosts. Actions declared by a host class are found by GUID regardless of
 * letter case and run while the instance manager has the host registered. The host is destroyed
 * afterwards, even when an action throws. Running the reserved list GUID instead returns
 * registration text with one block per action, built from the declared values, while repeated,
 * malformed or reserved GUIDs end the run through the termination handler. Further tests cover the
 * header ID taken from the owner's current row, the first free number from a host procedure, and
 * filling a temporary table with marked IDs in batches.
 */
#include "actions/plgAkce.h"
#include "actions/plgAkceTab.h"
#include "definition/plgKontrola.h"
#include "definition/plgType.h"
#include "edi/pdmTabDokladyZbozi.h"
#include "host/plgSpravce.h"
#include "platform/exceptions.h"
#include "platform/fatal.h"
#include "support/plgOdpovediZalmoru.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using namespace plg;
using plgtest::RecordingZalmor;
using testing::ElementsAre;
using testing::HasSubstr;

// Three GUIDs that differ only in their first group. kGuidA and kGuidB belong to TestAkce's own
// actions, and kGuidC is browse 1's edit GUID.
constexpr const char* kGuidA = "{11111111-2222-3333-4444-555555555555}";
constexpr const char* kGuidB = "{22222222-2222-3333-4444-555555555555}";
constexpr const char* kGuidC = "{33333333-2222-3333-4444-555555555555}";

// Thrown by the termination handler that SetUp installs, so a fatal definition error can be caught
// and its text checked.
struct UkonceniSChybou : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// What the test action hosts saw.
struct Zaznam {
  // Names of the actions run, in the order they ran.
  std::vector<std::string> spusteno;
  // Hosts constructed minus hosts destroyed; zero after a run proves that the host was deleted.
  int zivych = 0;
  // What the instance manager returned from inside action A; non-null shows that the host is
  // registered while its action runs.
  TplgAkcePrehledu* registrovanaBehemAkce = nullptr;
  // Stays -1 until some host's Create or CreateTab records a browse, so it shows whether any host
  // was built.
  TplgBrowse browse = -1;
  TplgFormClass editor = nullptr;
  std::string tabName;
};
// Global because the class factories cannot reach the fixture; SetUp resets it before every test.
Zaznam zaznam;

// Declares two actions of its own after the inherited completion; overrides ActionEdit.
class TestAkce : public TplgAkcePrehledu {
public:
  explicit TestAkce(const Zalmor& z) : TplgAkcePrehledu(z) { ++zaznam.zivych; }
  ~TestAkce() override { --zaznam.zivych; }
  // Calls the base first, so any standard actions it declares come before ActionA and ActionB in
  // the list.
  void Create(TplgBrowse aBrowse, TplgFormClass aPlgEditorClass) override {
    TplgAkcePrehledu::Create(aBrowse, aPlgEditorClass);
    zaznam.browse = FBrowse;
    zaznam.editor = FPlgEditorClass;
    PridejAkci(
        "ActionA", "Akce A",
        [this] {
          zaznam.spusteno.push_back("A");
          // The host looks itself up while running, to prove it is registered at that moment.
          zaznam.registrovanaBehemAkce = plgSpravceZalmoru().VratAkcePrehledu(FZalmor);
        },
        kGuidA, "Sub", 0, kzpNikdy, "", true);
    // Throws to prove that the action's own error escapes unchanged. Its false flag shows up as
    // VerejnaAkce=0 in the registration text.
    PridejAkci(
        "ActionB", "Akce B",
        [] {
          zaznam.spusteno.push_back("B");
          throw Exception("akce selhala");
        },
        kGuidB, "", 0, kzpNikdy, "", false);
  }
  void ActionEdit() override { zaznam.spusteno.push_back("Edit"); }
};

// Host-table variant: CreateTab takes the external definition instead of a browse and records the
// table name it resolved.
class TestAkceTab : public TplgAkceZalmorPrehledu {
public:
  explicit TestAkceTab(const Zalmor& z) : TplgAkceZalmorPrehledu(z) { ++zaznam.zivych; }
  ~TestAkceTab() override { --zaznam.zivych; }
  void CreateTab(const TplgExtAkceDef& def) override {
    TplgAkceZalmorPrehledu::CreateTab(def);
    zaznam.tabName = FTabName;
    zaznam.browse = FBrowse;
    zaznam.editor = FPlgEditorClass;
  }
};

// TestAkceClass builds TestAkce and TestAkceTabClass builds TestAkceTab; only the latter sets the
// final flag.
const TplgTridaAkcePrehledu TestAkceClass{
    "TestAkce", [](const Zalmor& z) -> TplgAkcePrehledu* { return new TestAkce(z); }, false};
const TplgTridaAkcePrehledu TestAkceTabClass{
    "TestAkceTab", [](const Zalmor& z) -> TplgAkcePrehledu* { return new TestAkceTab(z); }, true};
// Editor class with no factory; the tests only compare its address.
const TplgTridaEditoru TestEditor{"TfrmTestEditor", nullptr};

class AkceTest : public testing::Test {
protected:
  void SetUp() override {
    // Definition errors go through the termination handler, and throwing from it lets a test catch
    // UkonceniSChybou and read the text.
    NastavObsluhuUkonceni([](const std::string& text) { throw UkonceniSChybou(text); });
    zaznam = Zaznam{};
    // Tables and browses sit at the index equal to their SelfIdent, with slot 0 left empty.
    defs.Tabulky = {nullptr, &tabulka};
    defs.Soudky = {nullptr};
    defs.Browsy = {nullptr, &browseEdit, &browseBezTridy, &browseTab};
    defs.ExtAkce = {{}, extBezTridy, extTest, extTest2, extTab};
    defs.Controllery = {{}};
    plgPouzijDefinice(&defs);
    // Starts a GUID check run: a GUID registered during the run may not be registered again until
    // the check starts anew.
    plgZacniKontroluGUIDInstalace();
    plgSpravceZalmoru().PridejZalmor(zalmor);
  }
  void TearDown() override {
    // Undoes SetUp in reverse order and removes the throwing handler.
    plgSpravceZalmoru().OdeberZalmor(zalmor);
    plgUkonciKontroluGUIDInstalace();
    plgPouzijDefinice(nullptr);
    NastavObsluhuUkonceni({});
  }

  // Attributes are out of order and differ in case. SetrideneAtributy must put "alfa" before
  // "Zeta" even though 'Z' sorts before 'a' in ASCII, so its order ignores case.
  TplgTabulkaDef tabulka = [] {
    TplgTabulkaDef t;
    t.SelfIdent = 1;
    t.JmenoSys = "KTabPokus";
    t.Atributy.resize(2);
    t.Atributy[0].JmenoSys = "Zeta";
    t.Atributy[1].JmenoSys = "alfa";
    return t;
  }();
  // Browse 1 has an action class, an editor and only an edit GUID, so its host declares exactly
  // one standard action.
  TplgVychoziNastaveniBrowse browseEdit = [] {
    TplgVychoziNastaveniBrowse b;
    b.SelfIdent = 1;
    b.JmenoView = "hvw_KTabPokus";
    b.HlavniTabulka = 1;
    b.DMAkceClass = &TestAkceClass;
    b.EditorClass = &TestEditor;
    b.GUID_ActionEdit = kGuidC;
    return b;
  }();
  // Browse 2 has no action class, so running anything for it constructs nothing.
  TplgVychoziNastaveniBrowse browseBezTridy = [] {
    TplgVychoziNastaveniBrowse b;
    b.SelfIdent = 2;
    return b;
  }();
  // Browse 3 names the host-table class, which the browse route rejects.
  TplgVychoziNastaveniBrowse browseTab = [] {
    TplgVychoziNastaveniBrowse b;
    b.SelfIdent = 3;
    b.DMAkceClass = &TestAkceTabClass;
    return b;
  }();
  // The first definition for browse 30, without a class. The search stops here, so extTest2 is
  // never used.
  TplgExtAkceDef extBezTridy = [] {
    TplgExtAkceDef d;
    d.BrowseID = 30;
    return d;
  }();
  TplgExtAkceDef extTest = [] {
    TplgExtAkceDef d;
    d.BrowseID = 40;
    d.DMAkceClass = &TestAkceClass;
    d.EditorClass = &TestEditor;
    return d;
  }();
  // Same browse as extBezTridy: never reached.
  TplgExtAkceDef extTest2 = [] {
    TplgExtAkceDef d;
    d.BrowseID = 30;
    d.DMAkceClass = &TestAkceClass;
    return d;
  }();
  // Host-table definition with New and Edit GUIDs and no delete GUID.
  TplgExtAkceDef extTab = [] {
    TplgExtAkceDef d;
    d.BrowseID = 50;
    d.DMAkceClass = &TestAkceTabClass;
    d.GUID_ActionNew = kGuidA;
    d.GUID_ActionEdit = kGuidB;
    return d;
  }();
  TplgDefinice defs;
  RecordingZalmor host;
  Zalmor zalmor{&host};
};

// The lowercased GUID still matches ActionA. Both routes run it, and each one creates and destroys
// its own host.
TEST_F(AkceTest, ActionIsFoundIgnoringLetterCaseAndRunsWhileRegistered) {
  std::string mala = kGuidA;
  for (char& c : mala) {
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  // An ordinary action run returns empty text; only the list GUID returns registration text.
  EXPECT_EQ(SpustExterniAkci(zalmor, 40, mala), "");
  EXPECT_NE(zaznam.registrovanaBehemAkce, nullptr);
  EXPECT_EQ(SpustAkciPrehledu(zalmor, 1, kGuidA), "");
  EXPECT_THAT(zaznam.spusteno, ElementsAre("A", "A"));
  // Destroyed after the run, and the instance manager forgot it.
  EXPECT_EQ(zaznam.zivych, 0);
  EXPECT_EQ(plgSpravceZalmoru().VratAkcePrehledu(zalmor), nullptr);
}

TEST_F(AkceTest, UnknownGuidRunsNothing) {
  EXPECT_EQ(SpustExterniAkci(zalmor, 40, "{99999999-2222-3333-4444-555555555555}"), "");
  EXPECT_TRUE(zaznam.spusteno.empty());
  EXPECT_EQ(zaznam.zivych, 0);
}

TEST_F(AkceTest, FailingActionPassesItsErrorAndTheHostIsStillDestroyed) {
  EXPECT_THROW(
      {
        try {
          // The action's Exception reaches the caller with its message intact, and the host is
          // destroyed anyway.
          SpustExterniAkci(zalmor, 40, kGuidB);
        } catch (const Exception& e) {
          EXPECT_STREQ(e.what(), "akce selhala");
          throw;
        }
      },
      Exception);
  EXPECT_EQ(zaznam.zivych, 0);
  EXPECT_EQ(plgSpravceZalmoru().VratAkcePrehledu(zalmor), nullptr);
}

TEST_F(AkceTest, BrowseWithOnlyEditGuidDeclaresOneStandardActionDispatchedToTheOverride) {
  TestAkce akce(zalmor);
  akce.Create(1, &TestEditor);
  // Browse 1 defines only GUID_ActionEdit, so the base adds ActionEdit ahead of the two actions
  // TestAkce declares.
  ASSERT_EQ(akce.SeznamAkci().size(), 3u);
  const TplgAkctionContainer& edit = *akce.SeznamAkci()[0];
  EXPECT_EQ(edit.NazevSys, "ActionEdit");
  EXPECT_EQ(edit.Nazev, "Oprava");
  EXPECT_EQ(edit.NazevTxt, 12);
  EXPECT_EQ(edit.NazevPodmenu, "Editace");
  EXPECT_EQ(edit.HotKey, 13);
  EXPECT_TRUE(edit.Verejna);
  EXPECT_EQ(edit.KdyZapsatParametry, kzpNikdy);
  // Comes from browse 1's HlavniTabulka.
  EXPECT_EQ(akce.Tabulka(), 1);
  ASSERT_EQ(akce.SetrideneAtributy().size(), 2u);
  EXPECT_EQ(akce.SetrideneAtributy()[0].first, "alfa");
  // kGuidC is the browse's edit GUID, so the run is dispatched to TestAkce::ActionEdit.
  akce.SpustAkci(kGuidC);
  EXPECT_THAT(zaznam.spusteno, ElementsAre("Edit"));
}

TEST_F(AkceTest, ExternalRouteCompletesWithoutBrowseAndWithTheDefinitionsEditor) {
  // The external route calls Create with bZadny and takes the editor from the definition.
  SpustExterniAkci(zalmor, 40, kGuidA);
  EXPECT_EQ(zaznam.browse, bZadny);
  EXPECT_EQ(zaznam.editor, &TestEditor);
}

TEST_F(AkceTest, ExternalRouteStopsAtTheFirstDefinitionOfTheBrowse) {
  // Browse 30 stops at extBezTridy, browse 31 has no definition and browse 2 has no class. All
  // three return empty text without building a host.
  EXPECT_EQ(SpustExterniAkci(zalmor, 30, GUID_SEZNAM_AKCI.data()), "");
  EXPECT_EQ(SpustExterniAkci(zalmor, 31, GUID_SEZNAM_AKCI.data()), "");
  EXPECT_EQ(SpustAkciPrehledu(zalmor, 2, GUID_SEZNAM_AKCI.data()), "");
  EXPECT_EQ(zaznam.browse, -1); // nothing was constructed
}

TEST_F(AkceTest, HostTableActionHostDeclaresNewAndEditButNoDelete) {
  // CreateTab resolves the table name from the host's browse table.
  host.browseTable = "TabDokladyZbozi";
  const std::string text = SpustExterniAkci(zalmor, 50, GUID_SEZNAM_AKCI.data());
  EXPECT_EQ(zaznam.tabName, "TabDokladyZbozi");
  // Captions of messages with GUIDs register the GUID; the submenu "Editace" has none.
  EXPECT_THAT(text, HasSubstr("Popis=N'B24F7317-2850-4E23-84C2-23759E2104BD',"));
  EXPECT_THAT(text, HasSubstr("Popis=N'E72DC09D-A06D-4712-B44E-40F8D4023DD9',"));
  EXPECT_THAT(text, HasSubstr("NazevPodmenu=N'Editace',"));
  EXPECT_THAT(text, HasSubstr("HotKey=ISNULL(113,HotKey)"));
  EXPECT_THAT(text, HasSubstr("HotKey=ISNULL(13,HotKey)"));
  EXPECT_THAT(text, testing::Not(HasSubstr("69B3748A")));
}

TEST_F(AkceTest, BrowseBoundHostTableActionHostIsADefinitionError) {
  EXPECT_THROW(
      {
        try {
          // Browse 3 names a host-table class and ends in a definition error; zivych is zero
          // afterwards, so no host outlives it.
          SpustAkciPrehledu(zalmor, 3, kGuidA);
        } catch (const UkonceniSChybou& e) {
          EXPECT_STREQ(e.what(), "Třída nemůže být potomkem TplgAkceZalmorPrehledu!");
          throw;
        }
      },
      UkonceniSChybou);
  EXPECT_EQ(zaznam.zivych, 0);
}

TEST_F(AkceTest, ReservedGuidCannotBeDeclared) {
  class Spatna : public TplgAkcePrehledu {
  public:
    using TplgAkcePrehledu::TplgAkcePrehledu;
    void Create(TplgBrowse b, TplgFormClass e) override {
      TplgAkcePrehledu::Create(b, e);
      // The reserved GUID is rejected even in lowercase; the message shows it in upper case.
      PridejAkci("ActionX", "X", {}, "{224bfce4-62a1-4990-b723-fcf5bd14f45d}", "", 0, kzpNikdy, "",
                 true);
    }
  } akce(zalmor);
  EXPECT_THROW(
      {
        try {
          akce.Create(bZadny, nullptr);
        } catch (const UkonceniSChybou& e) {
          EXPECT_STREQ(e.what(), "GUID akce nemůže být {224BFCE4-62A1-4990-B723-FCF5BD14F45D}!");
          throw;
        }
      },
      UkonceniSChybou);
}

TEST_F(AkceTest, RegistrationTextHasOneBlockPerActionInDeclarationOrder) {
  // The reserved GUID runs no action and returns the registration text instead.
  const std::string text = SpustExterniAkci(zalmor, 40, "{224bfce4-62a1-4990-b723-fcf5bd14f45d}");
  EXPECT_TRUE(zaznam.spusteno.empty());
  // Each block starts with a carriage return, updates the row for the GUID if it exists and
  // inserts it otherwise, then jumps on error. PoradiVPodmenu counts declarations from 1, and a
  // zero hot key is written as NULL.
  const std::string prvni =
      "\r"
      "SET @GUID = CAST(CAST(N'{11111111-2222-3333-4444-555555555555}' AS uniqueidentifier) AS "
      "BINARY(16))\r"
      "IF EXISTS(SELECT*FROM TabExtKom WHERE GUID = @GUID)\r"
      "UPDATE TabExtKom SET\r"
      "Typ=3,\r"
      "IdBrowse=@Cislo,\r"
      "Popis=N'Akce A',\r"
      "UP=N'PlugKelbar25DESADV.KO',\r"
      "ParamZa=0,\r"
      "HotKey=ISNULL(NULL,HotKey),\r"
      "Skupina=N'EDI DESADV',\r"
      "NazevPodmenu=N'Sub',\r"
      "PoradiVPodmenu=1,\r"
      "DatZmeny=@DatPorizeni,\r"
      "Zmenil=@Autor,\r"
      "Napoveda=N'',\r"
      "VerejnaAkce=1\r"
      "WHERE GUID = @GUID\r"
      "ELSE\r"
      "INSERT TabExtKom(Typ,IdBrowse,GUID,Popis,UP,ParamZa,HotKey,\r"
      "Skupina,NazevPodmenu,PoradiVPodmenu,DatPorizeni,Autor,Napoveda,VerejnaAkce,Parametry)\r"
      "VALUES(3,@Cislo,@GUID,N'Akce A',N'PlugKelbar25DESADV.KO',0,ISNULL(NULL,0),N'EDI DESADV',"
      "N'Sub',1,@DatPorizeni,@Autor,N'',1,N'')\r"
      "IF @@ERROR<>0 GOTO CHYBAROLLBACK";
  ASSERT_EQ(text.substr(0, prvni.size()), prvni);
  // The remainder is ActionB's block, with order 2 and VerejnaAkce=0.
  const std::string druhy = text.substr(prvni.size());
  EXPECT_THAT(druhy, HasSubstr("CAST(N'{22222222-2222-3333-4444-555555555555}'"));
  EXPECT_THAT(druhy, HasSubstr("PoradiVPodmenu=2,"));
  EXPECT_THAT(druhy, HasSubstr("VerejnaAkce=0\r"));
}

// Values of the registration block that depend on the declaration.
TEST_F(AkceTest, RegistrationValuesFollowTheDeclaration) {
  struct Pripad {
    const char* nazev;
    TplgTxt nazevTxt;
    bool oddelovac;
    int hotKey;
    TKdyZapsatParametry kdy;
    const char* popis;
    const char* hotKeyText;
    const char* update;
    const char* insert;
  };
  // A name gets a leading dash when the separator flag is set, but "-Akce" keeps a single dash.
  // Text 11's caption is a GUID string and text 34's is plain. Parameters go into the insert
  // unless kzpNikdy, and into the update only for kzpInsertUpdate.
  const Pripad pripady[] = {
      {"Akce", 0, true, 0, kzpNikdy, "N'-Akce'", "NULL", "VerejnaAkce=1\rWHERE", ",1,N'')"},
      {"-Akce", 0, true, 0, kzpInsert, "N'-Akce'", "NULL", "VerejnaAkce=1\rWHERE", ",1,N'p=1')"},
      {"", 11, true, 46, kzpInsertUpdate, "N'-B24F7317-2850-4E23-84C2-23759E2104BD'", "46",
       "VerejnaAkce=1\r,Parametry=N'p=1'\rWHERE", ",1,N'p=1')"},
      {"", 34, false, 0, kzpNikdy, "N'Hotovo'", "NULL", "VerejnaAkce=1\rWHERE", ",1,N'')"},
  };
  for (const Pripad& p : pripady) {
    SCOPED_TRACE(p.popis);
    // Every case declares kGuidA again, so the GUID check restarts for each one.
    plgZacniKontroluGUIDInstalace();
    class Jedna : public TplgAkcePrehledu {
    public:
      Jedna(const Zalmor& z, const Pripad& p) : TplgAkcePrehledu(z), p_(p) {}
      void Create(TplgBrowse b, TplgFormClass e) override {
        TplgAkcePrehledu::Create(b, e);
        if (p_.nazevTxt != 0) {
          PridejAkci("ActionX", p_.nazevTxt, {}, kGuidA, 0, p_.hotKey, p_.kdy, "p=1", p_.oddelovac,
                     0, true);
        } else {
          PridejAkci("ActionX", p_.nazev, {}, kGuidA, "", p_.hotKey, p_.kdy, "p=1", true);
          // The name overload takes no separator argument, so the flag is set directly on the
          // declared container.
          FSeznamAkci.back()->PridatOddelovacMenu = p_.oddelovac;
        }
      }

    private:
      const Pripad& p_;
    } akce(zalmor, p);
    akce.Create(bZadny, nullptr);
    const std::string text = akce.SpustAkci(GUID_SEZNAM_AKCI.data());
    EXPECT_THAT(text, HasSubstr(std::string("Popis=") + p.popis + ","));
    EXPECT_THAT(text, HasSubstr(std::string("HotKey=ISNULL(") + p.hotKeyText + ",HotKey)"));
    EXPECT_THAT(text, HasSubstr(p.update));
    EXPECT_THAT(text, HasSubstr(p.insert));
  }
}

TEST_F(AkceTest, HelpTextIsCutTo255Characters) {
  class Dlouha : public TplgAkcePrehledu {
  public:
    using TplgAkcePrehledu::TplgAkcePrehledu;
    void Create(TplgBrowse b, TplgFormClass e) override {
      TplgAkcePrehledu::Create(b, e);
      PridejAkci("ActionX", "X", {}, kGuidA, "", 0, kzpNikdy, "", true);
      // 250 ASCII letters plus nine two-byte letters. The cut counts characters, so five of the
      // nine remain to make 255.
      FSeznamAkci.back()->Napoveda = std::string(250, 'a') + "ččččččččč";
    }
  } akce(zalmor);
  akce.Create(bZadny, nullptr);
  EXPECT_THAT(akce.SpustAkci(GUID_SEZNAM_AKCI.data()),
              HasSubstr("Napoveda=N'" + std::string(250, 'a') + "ččččč',"));
}

TEST_F(AkceTest, RepeatedOrMalformedGuidsStopTheRegistration) {
  // The external route registered kGuidA once in this run already.
  SpustExterniAkci(zalmor, 40, GUID_SEZNAM_AKCI.data());
  EXPECT_THROW(
      {
        try {
          // Browse 1's host also declares ActionA with kGuidA, which this run already registered
          // through browse 40.
          SpustAkciPrehledu(zalmor, 1, GUID_SEZNAM_AKCI.data());
        } catch (const UkonceniSChybou& e) {
          EXPECT_STREQ(e.what(), "Duplicitni GUID externi akce ActionA - trida TestAkce !");
          throw;
        }
      },
      UkonceniSChybou);

  // A fresh check run, so only the malformed GUID can fail next.
  plgZacniKontroluGUIDInstalace();
  class Chybna : public TplgAkcePrehledu {
  public:
    using TplgAkcePrehledu::TplgAkcePrehledu;
    void Create(TplgBrowse b, TplgFormClass e) override {
      TplgAkcePrehledu::Create(b, e);
      PridejAkci("ActionX", "X", {}, "{1234}", "", 0, kzpNikdy, "", true);
    }
  } akce(zalmor);
  // Declaring "{1234}" passes; the GUID is checked only when the registration text is built.
  akce.Create(bZadny, nullptr);
  EXPECT_THROW(
      {
        try {
          akce.SpustAkci(GUID_SEZNAM_AKCI.data());
        } catch (const UkonceniSChybou& e) {
          EXPECT_STREQ(e.what(), "Chybne GUID externi akce ActionX - trida TplgAkcePrehledu !");
          throw;
        }
      },
      UkonceniSChybou);
}

TEST_F(AkceTest, ExportActionHostOfBrowse18DeclaresExportEdi) {
  // Browse 18's host is found even with no definitions installed.
  plgPouzijDefinice(nullptr);
  const std::string text = SpustExterniAkci(zalmor, 18, GUID_SEZNAM_AKCI.data());
  EXPECT_THAT(text, HasSubstr("CAST(N'{4F49A575-BE02-4ED9-AF8C-61891B689296}'"));
  EXPECT_THAT(text, HasSubstr("Popis=N'Export EDI...',"));
  EXPECT_THAT(text, HasSubstr("NazevPodmenu=N'EDI',"));
  EXPECT_THAT(text, HasSubstr("HotKey=ISNULL(NULL,HotKey),"));
  EXPECT_THAT(text, HasSubstr("PoradiVPodmenu=1,"));
  EXPECT_THAT(text, HasSubstr("VerejnaAkce=1\r"));
  // The host declares a single action.
  EXPECT_EQ(text.find("PoradiVPodmenu=2"), std::string::npos);
}

// ---- Header ID ----

TEST_F(AkceTest, HeaderIdComesFromTheOwnersCurrentRow) {
  RecordingZalmor vlastnikHost;
  // The header ID is the owner host's current ID.
  vlastnikHost.currentID = plg::Variant(77);
  vlastnikHost.instanceKey = 9;
  host.owner = &vlastnikHost;
  TestAkce akce(zalmor);
  akce.Create(bZadny, nullptr);
  Variant pole;
  EXPECT_TRUE(akce.NastavIDHlavickyDoRadku(pole));
  EXPECT_EQ(pole.AsInteger(), 77);
  // Cleared so that the fixture's host keeps no pointer to this local owner.
  host.owner = nullptr;
}

TEST_F(AkceTest, HeaderIdWithoutOwnerIsReported) {
  TestAkce akce(zalmor);
  akce.Create(bZadny, nullptr);
  int id = -5;
  // Without an owner the call returns false, leaves id untouched and reports the error through the
  // host.
  EXPECT_FALSE(akce.GetIDHlavicky(id));
  EXPECT_EQ(id, -5);
  EXPECT_THAT(host.errors, ElementsAre("NastavIDHlavickyDoRadku: Není přiřazen ZalmorVlastnik!"));
}

// ---- First free number ----

TEST_F(AkceTest, FirstFreeNumberAsksTheHostProcedure) {
  TestAkce akce(zalmor);
  akce.Create(bZadny, nullptr);
  host.results.push_back(plgtest::Radek({plg::Variant(12)}));
  // The table name, the column, the range, the condition with its quote doubled for the N''
  // literal, then 0 and the final flag as 1 are passed to dbo.hp_NajdiPrvniVolny. The value in the
  // result row is returned.
  EXPECT_EQ(akce.NajdiPrvniVolny(1, "Cislo", "Rada='A'", 10, 99, true), 12);
  EXPECT_THAT(host.sql, ElementsAre("EXEC dbo.hp_NajdiPrvniVolny N'KTabPokus',N'Cislo',10,99,"
                                    "N'Rada=''A''',0,1"));
}

TEST_F(AkceTest, FirstFreeNumberOutsideTheRangeOrMissingIsMinusOne) {
  TestAkce akce(zalmor);
  akce.Create(bZadny, nullptr);
  // An empty range (10 to 9) and tZadna both return -1 without sending any statement.
  EXPECT_EQ(akce.NajdiPrvniVolny(1, "Cislo", "", 10, 9, false), -1);
  EXPECT_EQ(akce.NajdiPrvniVolny(tZadna, "Cislo", "", 1, 9, false), -1);
  EXPECT_TRUE(host.sql.empty());
  // A NULL result and a result above the upper bound (100 > 99) also give -1.
  host.results.push_back(plgtest::Radek({plg::Variant::Null()}));
  host.results.push_back(plgtest::Radek({plg::Variant(100)}));
  EXPECT_EQ(akce.NajdiPrvniVolny(1, "Cislo", "", 1, 99, false), -1);
  EXPECT_EQ(akce.NajdiPrvniVolny(1, "Cislo", "", 1, 99, false), -1);
}

// ---- Marked rows ----

TEST(NaplnOznaceneTest, SixtyIdsGoInBatchesOf25) {
  RecordingZalmor host;
  std::string ids;
  // 60 IDs make one create-or-truncate statement plus batches of 25, 25 and 10 INSERTs, each
  // INSERT ending in a carriage return.
  for (int i = 1; i <= 60; ++i) {
    ids += (i > 1 ? "," : "") + std::to_string(i);
  }
  NaplnOznacene(Zalmor(&host), ids, "#OznaceneDoklady");
  ASSERT_EQ(host.sql.size(), 4u);
  EXPECT_EQ(host.sql[0], "IF OBJECT_ID('tempdb..#OznaceneDoklady')IS NULL CREATE TABLE "
                         "#OznaceneDoklady(ID INT NOT NULL) ELSE TRUNCATE TABLE #OznaceneDoklady");
  std::string prvni;
  for (int i = 1; i <= 25; ++i) {
    prvni += "INSERT #OznaceneDoklady(ID) VALUES(" + std::to_string(i) + ")\r";
  }
  EXPECT_EQ(host.sql[1], prvni);
  const auto radku = [](const std::string& s) { return std::count(s.begin(), s.end(), '\r'); };
  EXPECT_EQ(radku(host.sql[2]), 25);
  EXPECT_EQ(radku(host.sql[3]), 10);
  EXPECT_THAT(host.sql[3], testing::EndsWith("VALUES(60)\r"));
}

TEST(NaplnOznaceneTest, EmptyTextOnlyCreatesOrEmptiesTheTable) {
  RecordingZalmor host;
  // Text of blanks only creates or empties the table and inserts nothing.
  NaplnOznacene(Zalmor(&host), "  ", "#OznaceneDoklady");
  ASSERT_EQ(host.sql.size(), 1u);
  EXPECT_THAT(host.sql[0], testing::StartsWith("IF OBJECT_ID('tempdb..#OznaceneDoklady')"));
}

TEST(NaplnOznaceneTest, BlanksAroundIdsAreAllowed) {
  RecordingZalmor host;
  // Blanks around items are trimmed and a minus sign is accepted.
  NaplnOznacene(Zalmor(&host), " 5, 6 ,-7", "#T");
  ASSERT_EQ(host.sql.size(), 2u);
  EXPECT_EQ(host.sql[1],
            "INSERT #T(ID) VALUES(5)\rINSERT #T(ID) VALUES(6)\rINSERT #T(ID) VALUES(-7)\r");
}

TEST(NaplnOznaceneTest, AnItemThatIsNoWholeNumberStopsBeforeAnyStatement) {
  // A trailing statement, an empty item, a fraction, letters, a trailing comma and a too-large
  // number are each rejected before any SQL is sent.
  for (const char* ids :
       {"1,2);DROP TABLE TabCisOrg--", "1,,2", "1.5", "abc", "1,", "99999999999"}) {
    SCOPED_TRACE(ids);
    RecordingZalmor host;
    try {
      NaplnOznacene(Zalmor(&host), ids, "#T");
      ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
      EXPECT_THAT(e.what(), HasSubstr("Chybné ID záznamu"));
    }
    EXPECT_TRUE(host.sql.empty());
  }
  RecordingZalmor host;
  try {
    // The message quotes the first item that fails, here the second one.
    NaplnOznacene(Zalmor(&host), "1,2);DROP TABLE TabCisOrg--", "#T");
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Chybné ID záznamu \"2);DROP TABLE TabCisOrg--\" v seznamu označených "
                           "záznamů: očekává se celé číslo.");
  }
}

} // namespace
