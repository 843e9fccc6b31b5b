#include "actions/plgAkce.h"
#include "forms/plgEdit.h"
#include "platform/exceptions.h"
#include "ui/controls/uiCheck.h"
#include "ui/controls/uiEdit.h"
#include "ui/controls/uiForm.h"
#include "ui/controls/uiMemo.h"
#include "ui/controls/uiPageControl.h"
#include "ui/controls/uiPanel.h"
#include "ui/uiHeadless.h"

#include "support/RecordingZalmor.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {

using namespace plg;
using plgtest::FakeResult;
using plgtest::RecordingZalmor;
using testing::HasSubstr;
namespace ui = plg::ui;

TplgAtributTabulky Sloupec(std::string jmeno, TplgTypAtributu typ, TplgNULL n = nNULL,
                           std::int16_t delka = 0) {
  TplgAtributTabulky a;
  a.JmenoSys = std::move(jmeno);
  a.Typ = typ;
  a.NULL_ = n;
  a.Delka = delka;
  return a;
}

// A table with the editor lock and the change stamps, standing in for tZadna.
TplgTabulkaDef Tabulka(std::uint8_t vlastnosti = 0, bool sZamkem = true) {
  TplgTabulkaDef t;
  t.JmenoSys = "Tabx_Zkouska";
  t.DalsiVlastnosti = vlastnosti;
  t.Atributy = {Sloupec("ID", taIdentity, nNOTNULL), Sloupec("Nazev", taNVarChar, nNOTNULL, 40),
                Sloupec("Kod", taVarChar, nNULL, 10), Sloupec("Zmenil", taNVarChar, nNULL, 128),
                Sloupec("DatZmeny", taDateTime)};
  if (sZamkem) {
    t.Atributy.push_back(Sloupec("BlokovaniEditoru", taSmallInt));
  }
  return t;
}

class Akce : public TplgAkcePrehledu {
public:
  using TplgAkcePrehledu::TplgAkcePrehledu;
  bool JePrehledPluginu() const override { return true; }
  std::string poInsert;
  std::string poUpdate;
  std::string AfterInsertSkript() override { return poInsert; }
  std::string AfterUpdateSkript() override { return poUpdate; }
};

// An editor whose descendant may forget to chain FormCreate.
class Editor : public TfrmPlgEditor {
public:
  static inline bool zapomenout = false;
  static inline std::function<void(Editor&)> uzivatel;
  explicit Editor(TplgAkcePrehledu& a) : TfrmPlgEditor(a, "TfrmZkouska") {}
  ui::Label LabelNazev{&TabSheetEdit1, "LabelNazev"};
  ui::Edit EditNazev{&TabSheetEdit1, "EditNazev"};

protected:
  void FormCreate() override {
    if (!zapomenout) {
      TfrmPlgEditor::FormCreate();
    }
  }
};

const TplgTridaEditoru kEditor{"TfrmZkouska", [](TplgAkcePrehledu& a) -> TfrmPlgEditor* {
                                 return TfrmPlgEditor::CreateEditor<Editor>(a);
                               }};

class Editace : public ::testing::Test {
protected:
  void SetUp() override {
    previous_ = ui::NastavToolkit(&tk);
    tk.user = [this](ui::Form& f) {
      if (Editor::uzivatel) {
        Editor::uzivatel(static_cast<Editor&>(f));
      } else {
        f.KeyEscape();
      }
    };
    Editor::zapomenout = false;
    Editor::uzivatel = nullptr;
  }
  void TearDown() override {
    ui::NastavToolkit(previous_);
    plgNastavTabulkuDef(tZadna, puvodni_);
  }
  void Tabulka(TplgTabulkaDef t) {
    def_ = std::move(t);
    TplgTabulkaDef* predchozi = plgNastavTabulkuDef(tZadna, &def_);
    if (!nastaveno_) {
      puvodni_ = predchozi;
      nastaveno_ = true;
    }
  }
  std::unique_ptr<Akce> NovaAkce() {
    auto a = std::make_unique<Akce>(Zalmor(&host));
    a->Create(bZadny, &kEditor);
    return a;
  }
  // The record row: ID 7, "Stul", "K1", Zmenil, DatZmeny, lock.
  void Zaznam(plg::Variant zamek) {
    host.answer = [zamek](const std::string& s) -> std::optional<FakeResult> {
      if (s.rfind("SELECT ID,Nazev", 0) == 0) {
        return FakeResult{{},
                          {{Variant(7), Variant("Stul"), Variant("K1"), Variant::Null(),
                            Variant::Null(), zamek}}};
      }
      // The conditional lock: taken while the record is free.
      if (s.find("\rSELECT @@ROWCOUNT") != std::string::npos) {
        return FakeResult{{}, {{Variant(zamek.IsNull() ? 1 : 0)}}};
      }
      if (s.find("SCOPE_IDENTITY()") != std::string::npos ||
          s.find("\rSELECT 7") != std::string::npos ||
          s.find("\rIF @@ROWCOUNT<>0 SELECT 7") != std::string::npos ||
          s.find("\rSELECT @ID") != std::string::npos) {
        return FakeResult{{}, {{Variant(7)}}};
      }
      return std::nullopt;
    };
  }
  std::vector<std::string> Zapisy() const {
    std::vector<std::string> v;
    for (const auto& s : host.sql) {
      if (s.rfind("SELECT ID,Nazev", 0) != 0 &&
          s.find("TabVelikostEditOkna") == std::string::npos &&
          s.find("TabObecnyPrehled") == std::string::npos) {
        v.push_back(s);
      }
    }
    return v;
  }

  ui::HeadlessToolkit tk;
  ui::Toolkit* previous_ = nullptr;
  RecordingZalmor host;
  TplgTabulkaDef def_;
  TplgTabulkaDef* puvodni_ = nullptr;
  bool nastaveno_ = false;
};

TEST_F(Editace, NewRecordUnderTheLockIsPreInsertedStornoDeletesItOkReleasesTheLock) {
  Tabulka(::Tabulka());
  host.userNumber = 3;
  Zaznam(Variant::Null());
  NovaAkce()->ActionNew(); // the user presses Esc: Storno
  auto zapisy = Zapisy();
  ASSERT_EQ(zapisy.size(), 2u);
  EXPECT_EQ(zapisy[0], "INSERT Tabx_Zkouska(Nazev,BlokovaniEditoru)VALUES(N'',3)\r"
                       "SELECT SCOPE_IDENTITY()");
  EXPECT_THAT(zapisy[1], HasSubstr("SET @ID = 7\r"));
  EXPECT_THAT(zapisy[1], HasSubstr("DELETE Tabx_Zkouska WHERE ID=@ID"));

  host.sql.clear();
  Editor::uzivatel = [](Editor& e) {
    e.DataSet().FieldByName("Nazev").SetText("Skříň");
    e.ButtonOK.Click();
  };
  NovaAkce()->ActionNew();
  zapisy = Zapisy();
  ASSERT_EQ(zapisy.size(), 2u);
  EXPECT_EQ(zapisy[1], "UPDATE Tabx_Zkouska SET \rNazev=N'Skříň',\r"
                       "Zmenil=SUSER_SNAME(),\r"
                       "DatZmeny=GETDATE(),\r"
                       "BlokovaniEditoru=NULL\r"
                       "WHERE ID=7 AND BlokovaniEditoru=3\r"
                       "IF @@ROWCOUNT<>0 SELECT 7");
  EXPECT_EQ(host.calls.back(), "LocateRecord");
}

TEST_F(Editace, AnEditorEndedByAnErrorStillDeletesThePreInsertedRecordAndRefreshesTheBrowse) {
  Tabulka(::Tabulka());
  Zaznam(Variant::Null());
  Editor::uzivatel = [](Editor&) { throw Exception("chyba editoru"); };
  EXPECT_THROW(NovaAkce()->ActionNew(), Exception);
  const auto zapisy = Zapisy();
  ASSERT_EQ(zapisy.size(), 2u);
  EXPECT_THAT(zapisy[1], HasSubstr("DELETE Tabx_Zkouska WHERE ID=@ID"));
  EXPECT_THAT(host.calls, testing::Contains("RefreshBrowse"));
}

TEST_F(Editace, ANewRecordMarkedChangedWithoutAFieldIsAskedAboutOnStorno) {
  Tabulka(::Tabulka());
  Zaznam(Variant::Null());
  host.yesNoCancelAnswer = ui::mrNo;
  Editor::uzivatel = [](Editor& e) {
    e.DataSet().SetModified(true);
    e.ButtonStorno.Click();
  };
  NovaAkce()->ActionNew();
  EXPECT_THAT(host.questions, testing::ElementsAre("Uložit změny ?"));
  EXPECT_THAT(Zapisy().back(), HasSubstr("DELETE Tabx_Zkouska WHERE ID=@ID"));
}

TEST_F(Editace, ANewRecordPrefillsOnlyItsRequiredTextsAndNumbers) {
  TplgTabulkaDef t = ::Tabulka(0, false);
  t.Atributy.push_back(Sloupec("Pocet", taInt, nNOTNULL));
  t.Atributy.push_back(Sloupec("Datum", taDateTime, nNOTNULL));
  t.Atributy.push_back(Sloupec("Obrazek", taImage, nNOTNULL));
  Tabulka(t);
  Zaznam(Variant::Null());
  std::string datum = "?";
  Editor::uzivatel = [&datum](Editor& e) {
    datum = e.DataSet().FieldByName("Datum").Text();
    e.ButtonOK.Click();
  };
  NovaAkce()->ActionNew();
  EXPECT_EQ(datum, "");
  const auto zapisy = Zapisy();
  ASSERT_EQ(zapisy.size(), 1u);
  EXPECT_EQ(zapisy[0], "INSERT Tabx_Zkouska(Nazev,Pocet)VALUES(N'',0)\r"
                       "SELECT SCOPE_IDENTITY()");
}

TEST_F(Editace, NewRecordWithoutTheLockIsWrittenOnceOnOk) {
  for (auto t : {::Tabulka(0, false), ::Tabulka(dtNezamykatNovy)}) {
    Tabulka(t);
    host.sql.clear();
    Zaznam(Variant::Null());
    Editor::uzivatel = [](Editor& e) {
      e.DataSet().FieldByName("Kod").SetText("O'Neil");
      e.ButtonOK.Click();
    };
    auto a = NovaAkce();
    a->poInsert = "EXEC dbo.ep_Po @ID";
    a->ActionNew();
    const auto zapisy = Zapisy();
    ASSERT_EQ(zapisy.size(), 1u);
    EXPECT_THAT(zapisy[0], HasSubstr("INSERT Tabx_Zkouska(Nazev,Kod)VALUES(N'',N'O''Neil')\r"
                                     "IF @@ERROR<>0 GOTO CHYBAROLLBACK\r"
                                     "SET @ID=SCOPE_IDENTITY()\r"
                                     "EXEC dbo.ep_Po @ID\r"));
    EXPECT_EQ(a->LastID(), Variant(7));
  }
}

TEST_F(Editace, EditWritesTouchedFieldsTheLockAndTheStampsOnly) {
  Tabulka(::Tabulka());
  host.currentID = Variant(7);
  Zaznam(Variant::Null());
  Editor::uzivatel = [](Editor& e) {
    e.DataSet().FieldByName("Kod").SetText("K2");
    e.ButtonOK.Click();
  };
  NovaAkce()->ActionEdit();
  const auto zapisy = Zapisy();
  ASSERT_EQ(zapisy.size(), 2u);
  EXPECT_EQ(zapisy[0], "UPDATE Tabx_Zkouska SET BlokovaniEditoru=1\r"
                       "WHERE ID=7 AND (BlokovaniEditoru IS NULL OR BlokovaniEditoru=1)\r"
                       "SELECT @@ROWCOUNT");
  EXPECT_EQ(zapisy[1], "UPDATE Tabx_Zkouska SET \rKod=N'K2',\r"
                       "Zmenil=SUSER_SNAME(),\r"
                       "DatZmeny=GETDATE(),\r"
                       "BlokovaniEditoru=NULL\r"
                       "WHERE ID=7 AND BlokovaniEditoru=1\r"
                       "IF @@ROWCOUNT<>0 SELECT 7");
}

TEST_F(Editace, AfterUpdateScriptRunsInTheTransactionOnlyWhenTheUserChangedSomething) {
  Tabulka(::Tabulka());
  host.currentID = Variant(7);
  Zaznam(Variant::Null());
  Editor::uzivatel = [](Editor& e) {
    e.DataSet().FieldByName("Kod").SetText("K2");
    e.ButtonOK.Click();
  };
  auto a = NovaAkce();
  a->poUpdate = "EXEC dbo.ep_PoOprave @ID";
  a->ActionEdit();
  auto zapisy = Zapisy();
  ASSERT_EQ(zapisy.size(), 2u);
  EXPECT_EQ(zapisy[0], "UPDATE Tabx_Zkouska SET BlokovaniEditoru=1\r"
                       "WHERE ID=7 AND (BlokovaniEditoru IS NULL OR BlokovaniEditoru=1)\r"
                       "SELECT @@ROWCOUNT");
  EXPECT_EQ(zapisy[1], "BEGIN TRANSACTION\r"
                       "DECLARE @ID INT\r"
                       "UPDATE Tabx_Zkouska SET \rKod=N'K2',\r"
                       "Zmenil=SUSER_SNAME(),\r"
                       "DatZmeny=GETDATE(),\r"
                       "BlokovaniEditoru=NULL\r"
                       "WHERE ID=7 AND BlokovaniEditoru=1\r"
                       "IF @@ROWCOUNT=0 GOTO CHYBAROLLBACK\r"
                       "SET @ID=7\r"
                       "EXEC dbo.ep_PoOprave @ID\r"
                       "IF @@ERROR<>0 GOTO CHYBAROLLBACK\r"
                       "COMMIT\r"
                       "SELECT @ID\r"
                       "GOTO KONEC\r"
                       "CHYBAROLLBACK:\r"
                       "ROLLBACK\r"
                       "KONEC:");
}

TEST_F(Editace, FieldValuesAsSqlLiteralsNeverLeaveTheirLiteral) {
  TplgQuery ds;
  struct Case {
    TplgFieldType typ;
    Variant hodnota;
    const char* sql;
  } cases[] = {
      {TplgFieldType::ftString, Variant("O'Neil\u02BC\uFF07"), "N'O''Neil\u02BC\uFF07'"},
      {TplgFieldType::ftWideMemo, Variant("a'b"), "N'a''b'"},
      {TplgFieldType::ftInteger, Variant(42), "42"},
      {TplgFieldType::ftBoolean, Variant(true), "1"},
      {TplgFieldType::ftFloat, Variant(1.5), "1.500000"},
      {TplgFieldType::ftString, Variant::Null(), "NULL"},
      {TplgFieldType::ftBlob, Variant::Bytes({0x01, 0xAB}), "0x01AB"},
  };
  int i = 0;
  for (const Case& c : cases) {
    ds.AddField("P" + std::to_string(i++), c.typ);
  }
  ds.Open();
  ds.Append();
  i = 0;
  for (const Case& c : cases) {
    TplgField& f = *ds.Fields()[static_cast<std::size_t>(i++)];
    f.SetValue(c.hodnota);
    EXPECT_EQ(TplgAkcePrehledu::HodnotaProSQL(f), c.sql) << f.FieldName();
  }
}

// The customers' machines write numbers with a decimal comma; the statements must not.
TEST_F(Editace, FloatLiteralsKeepTheirPointUnderACommaLocale) {
  const std::string puvodni = std::setlocale(LC_NUMERIC, nullptr);
  bool carka = false;
  for (const char* jazyk : {"cs_CZ.UTF-8", "cs_CZ.utf8", "Czech", "cs-CZ"}) {
    if (std::setlocale(LC_NUMERIC, jazyk) != nullptr &&
        std::string(std::localeconv()->decimal_point) == ",") {
      carka = true;
      break;
    }
  }
  if (!carka) {
    std::setlocale(LC_NUMERIC, puvodni.c_str());
    GTEST_SKIP() << "no locale with a decimal comma";
  }
  TplgQuery ds;
  TplgField& f = ds.AddField("Cena", TplgFieldType::ftFloat);
  ds.Open();
  ds.Append();
  f.SetValue(Variant(1234.5));
  const std::string sql = TplgAkcePrehledu::HodnotaProSQL(f);
  const std::string text = Variant(-0.25).ToStr();
  std::setlocale(LC_NUMERIC, puvodni.c_str());
  EXPECT_EQ(sql, "1234.500000");
  EXPECT_EQ(text, "-0.25");
}

TEST_F(Editace, RecordLockedByAnotherUserOpensReadOnlyAndNeverAsks) {
  Tabulka(::Tabulka());
  host.currentID = Variant(7);
  Zaznam(Variant(2));
  bool videno = false;
  Editor::uzivatel = [&videno](Editor& e) {
    EXPECT_THAT(e.Caption(), HasSubstr(" (pouze ke čtení)"));
    EXPECT_FALSE(e.ButtonOK.Visible());
    EXPECT_EQ(e.ButtonStorno.Caption(), "Zavřít");
    videno = true;
    e.ButtonStorno.Click();
  };
  NovaAkce()->ActionEdit();
  EXPECT_TRUE(videno);
  // The one write is the lock that was refused; nothing is released.
  EXPECT_THAT(Zapisy(), testing::ElementsAre("UPDATE Tabx_Zkouska SET BlokovaniEditoru=1\r"
                                             "WHERE ID=7 AND (BlokovaniEditoru IS NULL OR "
                                             "BlokovaniEditoru=1)\r"
                                             "SELECT @@ROWCOUNT"));
  EXPECT_TRUE(host.questions.empty());
}

TEST_F(Editace, StornoOfAChangedRecordAsksAndAFailedSaveKeepsTheEditorOpen) {
  Tabulka(::Tabulka());
  host.currentID = Variant(7);
  Zaznam(Variant::Null());
  host.yesNoCancelAnswer = ui::mrYes;
  int kola = 0;
  host.failSql = [&kola](const std::string& s) {
    return kola == 1 && s.find("Kod=") != std::string::npos ? std::string("chyba serveru")
                                                            : std::string();
  };
  Editor::uzivatel = [&kola](Editor& e) {
    ++kola;
    if (kola == 1) {
      e.DataSet().FieldByName("Kod").SetText("K3");
    }
    e.ButtonStorno.Click();
  };
  NovaAkce()->ActionEdit();
  EXPECT_EQ(kola, 2); // the first save failed, the editor stayed open
  ASSERT_FALSE(tk.dialogs.empty());
  EXPECT_EQ(tk.dialogs.front().text, "chyba serveru");
  EXPECT_THAT(Zapisy().back(), HasSubstr("Kod=N'K3'"));
}

TEST_F(Editace, DeleteOfThreeMarkedRowsAsksWithTheCountAndTestsTheLock) {
  Tabulka(::Tabulka());
  host.currentID = Variant(7);
  host.markedIDs = "4,5,6";
  NovaAkce()->ActionDelete();
  ASSERT_EQ(host.questions.size(), 1u);
  EXPECT_THAT(host.questions[0], HasSubstr("označené záznamy (3) ?"));
  ASSERT_EQ(host.sql.size(), 3u);
  EXPECT_EQ(host.sql[1],
            "DECLARE @ID INT\r"
            "SET @ID = 5\r"
            "IF EXISTS(SELECT*FROM Tabx_Zkouska WHERE ID=@ID AND BlokovaniEditoru IS "
            "NOT NULL)\r"
            "BEGIN\r"
            "RAISERROR(N'Záznam je blokován jiným uživatelem - nelze smazat!', 16, 1)\r"
            "RETURN\r"
            "END\r"
            "\r"
            "DELETE Tabx_Zkouska WHERE ID=@ID");
  EXPECT_EQ(host.calls.back(), "RefreshBrowse");

  host.markedIDs = "4,5;DROP";
  host.sql.clear();
  EXPECT_ANY_THROW(NovaAkce()->ActionDelete());
  EXPECT_TRUE(host.sql.empty());
}

TEST_F(Editace, DescendantThatForgetsToChainIsReported) {
  Tabulka(::Tabulka());
  host.currentID = Variant(7);
  Zaznam(Variant::Null());
  Editor::zapomenout = true;
  NovaAkce()->ActionEdit();
  ASSERT_FALSE(host.errors.empty());
  EXPECT_EQ(host.errors.front(), "plgEdit - Není voláno inherited ve FormCreate!");
}

TEST_F(Editace, BoundsAreRestoredClampedAndForgottenAtTheInitialSize) {
  Tabulka(::Tabulka());
  host.currentID = Variant(7);
  host.browseID = 18;
  tk.workArea = {0, 0, 1000, 700};
  Zaznam(Variant::Null());
  auto zaznam = host.answer;
  host.answer = [zaznam](const std::string& s) -> std::optional<FakeResult> {
    if (s.rfind("SELECT FormLeft", 0) == 0) {
      return FakeResult{{},
                        {{Variant(-50), Variant(2000), Variant(500), Variant(400), Variant(0)}}};
    }
    return zaznam(s);
  };
  ui::Rect videno;
  ui::Rect puvodni;
  Editor::uzivatel = [&](Editor& e) {
    videno = e.Bounds();
    puvodni = e.OriginalniRozmery();
    e.miOriginalniVelikostClick();
    e.ButtonStorno.Click();
  };
  NovaAkce()->ActionEdit();
  EXPECT_EQ(videno.left, 0);          // before the area: moved to its start
  EXPECT_EQ(videno.top, puvodni.top); // beyond its end: the current position
  EXPECT_EQ(videno.width, 500);
  // The key is the editor's class name with the browse, whatever the form's Name().
  const std::string smazani = "DELETE FROM TabVelikostEditOkna\r"
                              "WHERE LoginName = SUSER_SNAME() AND FormIdent = N'Editor18'";
  EXPECT_EQ(host.sql.back(), smazani);
}

TEST_F(Editace, OnTwoMonitorsRememberedBoundsStayOnTheMonitorTheyLieOn) {
  Tabulka(::Tabulka());
  host.currentID = Variant(7);
  tk.workArea = {0, 0, 1000, 700};
  tk.monitors = {{0, 0, 1000, 700}, {1000, 0, 1200, 900}};
  Zaznam(Variant::Null());
  const auto zaznam = host.answer;
  struct Case {
    int left, top;
    bool zustava; // false: both edges fall back to the current position
  } cases[] = {{1300, 100, true}, {5000, 2000, false}};
  for (const Case& c : cases) {
    host.answer = [zaznam, c](const std::string& s) -> std::optional<FakeResult> {
      if (s.rfind("SELECT FormLeft", 0) == 0) {
        return FakeResult{
            {}, {{Variant(c.left), Variant(c.top), Variant(500), Variant(400), Variant(0)}}};
      }
      return zaznam(s);
    };
    ui::Rect videno, puvodni;
    Editor::uzivatel = [&](Editor& e) {
      videno = e.Bounds();
      puvodni = e.OriginalniRozmery();
      e.ButtonStorno.Click();
    };
    NovaAkce()->ActionEdit();
    EXPECT_EQ(videno.left, c.zustava ? c.left : puvodni.left) << c.left;
    EXPECT_EQ(videno.top, c.zustava ? c.top : puvodni.top) << c.left;
  }
}

// An editor with a second page holding a label, an edit and a check box of its own.
struct EditorSeStranou : Editor {
  explicit EditorSeStranou(TplgAkcePrehledu& a) : Editor(a) {}
  ui::TabSheet Strana2{PageControlEdit, "TabSheetEdit2"};
  ui::Label LabelNazev2{&Strana2, "LabelNazev2"}, LabelKod{&Strana2, "LabelKod"},
      LabelChybi{&Strana2, "LabelChybi"};
  ui::Edit EditKod{&Strana2, "EditKod"}, EditChybi{&Strana2, "EditChybi"};
  ui::CheckBox CheckKod{&Strana2, "CheckKod"};
};
const TplgTridaEditoru kEditorSeStranou{"EditorSeStranou",
                                        [](TplgAkcePrehledu& a) -> TfrmPlgEditor* {
                                          return TfrmPlgEditor::CreateEditor<EditorSeStranou>(a);
                                        }};

TEST_F(Editace, BoundControlsTakeTheColumnsNamesAndHints) {
  TplgTabulkaDef t = ::Tabulka();
  t.Atributy[1].JmenoVerejne = "Název";
  t.Atributy[1].JmenoVerejneZkr = "Náz.";
  t.Atributy[1].Hint = "Název záznamu";
  t.Atributy[2].JmenoVerejne = "Kód";
  t.Atributy[2].Hint = "Kód záznamu";
  Tabulka(t);
  host.currentID = Variant(7);
  Zaznam(Variant::Null());
  Editor::uzivatel = [](Editor& editor) {
    auto& e = static_cast<EditorSeStranou&>(editor);
    std::vector<ui::Control*> seznam;
    e.SetLabelAndDBEdit(e.LabelNazev2, e.EditNazev, "nazev", {&seznam}, 2);
    e.SetLabelAndDBEdit(e.LabelKod, e.CheckKod, "Kod", {&seznam});
    e.SetLabelAndDBEdit(e.LabelChybi, e.EditChybi, "Chybi");
    EXPECT_EQ(e.LabelNazev2.Caption(), "Náz.");
    EXPECT_EQ(e.EditNazev.hint, "Název záznamu");
    EXPECT_EQ(e.CheckKod.Caption(), "Kód");
    EXPECT_EQ(e.CheckKod.hint, "Kód záznamu");
    EXPECT_EQ(e.LabelChybi.Caption(), "???");
    EXPECT_EQ(seznam, (std::vector<ui::Control*>{&e.EditNazev, &e.CheckKod}));
    e.ButtonStorno.Click();
  };
  auto a = std::make_unique<Akce>(Zalmor(&host));
  a->Create(bZadny, &kEditorSeStranou);
  a->ActionEdit();
}

TEST_F(Editace, ABlankRequiredFieldIsReportedByItsLabelAndFocusedOnItsPage) {
  Tabulka(::Tabulka());
  host.currentID = Variant(7);
  Zaznam(Variant::Null());
  Editor::uzivatel = [](Editor& editor) {
    auto& e = static_cast<EditorSeStranou&>(editor);
    e.LabelKod.SetCaption("&Kód:");
    e.LabelKod.focusControl = &e.EditKod;
    ASSERT_EQ(e.PageControlEdit.ActivePage(), &e.TabSheetEdit1);
    TplgField& pole = e.DataSet().FieldByName("Kod");
    pole.SetText(" \t");
    EXPECT_FALSE(e.TestujVyplnenost(e.EditKod, pole));
    EXPECT_EQ(e.PageControlEdit.ActivePage(), &e.Strana2);
    EXPECT_EQ(e.ActiveControl(), &e.EditKod);
    pole.SetText("K1");
    EXPECT_TRUE(e.TestujVyplnenost(e.EditKod, pole));
    e.ButtonStorno.Click();
  };
  host.yesNoCancelAnswer = ui::mrNo;
  auto a = std::make_unique<Akce>(Zalmor(&host));
  a->Create(bZadny, &kEditorSeStranou);
  a->ActionEdit();
  EXPECT_THAT(host.errors,
              testing::ElementsAre("Prázdná nebo chybně zadaná položka \x01Kód\x01 !"));
}

TEST_F(Editace, AcceleratorsAndColonsOnBoundLabels) {
  Tabulka(::Tabulka());
  host.currentID = Variant(7);
  Zaznam(Variant::Null());
  struct Popisky : Editor {
    explicit Popisky(TplgAkcePrehledu& a) : Editor(a) {
      const char* texty[] = {"Název", "Kód", "Číslo"};
      for (int i = 0; i < 3; ++i) {
        labels[i].SetCaption(texty[i]);
        labels[i].focusControl = &EditNazev;
      }
      labels[3].SetCaption("Bez");
      labels[3].focusControl = &EditNazev;
      labels[3].SetTag(1);
    }
    ui::Label labels[4]{{&TabSheetEdit1, "L1"},
                        {&TabSheetEdit1, "L2"},
                        {&TabSheetEdit1, "L3"},
                        {&TabSheetEdit1, "L4"}};
  };
  static const TplgTridaEditoru trida{"Popisky", [](TplgAkcePrehledu& a) -> TfrmPlgEditor* {
                                        return TfrmPlgEditor::CreateEditor<Popisky>(a);
                                      }};
  std::vector<std::string> popisky;
  std::string zalozka;
  Editor::uzivatel = [&](Editor& e) {
    auto& p = static_cast<Popisky&>(e);
    for (auto& l : p.labels) {
      popisky.push_back(l.Caption());
    }
    zalozka = e.TabSheetEdit1.Caption();
    e.ButtonStorno.Click();
  };
  auto a = std::make_unique<Akce>(Zalmor(&host));
  a->Create(bZadny, &trida);
  a->ActionEdit();
  EXPECT_EQ(popisky, (std::vector<std::string>{"&Název:", "&Kód:", "Čí&slo:", "&Bez"}));
  EXPECT_EQ(zalozka, "1 - ");
}

} // namespace

#include "forms/plgEdit_Kelbar.h"
#include "forms/plgForm_Kelbar.h"

namespace {

TEST_F(Editace, TabFromTheLastFieldLandsOnOkAndShiftTabFromOkOnTheLastField) {
  Tabulka(::Tabulka());
  host.currentID = Variant(7);
  Zaznam(Variant::Null());
  std::vector<std::string> fokus;
  Editor::uzivatel = [&fokus](Editor& e) {
    fokus.push_back(e.ActiveControl()->Name());
    e.SelectNext(true);
    fokus.push_back(e.ActiveControl()->Name());
    e.SelectNext(false);
    fokus.push_back(e.ActiveControl()->Name());
    e.ButtonStorno.Click();
  };
  NovaAkce()->ActionEdit();
  EXPECT_EQ(fokus, (std::vector<std::string>{"EditNazev", "ButtonOK", "EditNazev"}));
}

// The editor is not scaled, takes the host's font and never scrolls; every control but labels
// and panels sizes itself where it can, frames included.
TEST_F(Editace, ControlsOtherThanLabelsAndPanelsAreAutoSized) {
  Tabulka(::Tabulka());
  host.currentID = Variant(7);
  Zaznam(Variant::Null());
  struct SRamcem : Editor {
    explicit SRamcem(TplgAkcePrehledu& a) : Editor(a) {
      EditNazev.autoSize = false;
      ToolBarEdit.autoSize = false;
      ramec.autoSize = false;
    }
    TFramePLG ramec{&TabSheetEdit1, "Ramec"};
  };
  static const TplgTridaEditoru trida{"SRamcem", [](TplgAkcePrehledu& a) -> TfrmPlgEditor* {
                                        return TfrmPlgEditor::CreateEditor<SRamcem>(a);
                                      }};
  std::vector<bool> stav;
  Editor::uzivatel = [&stav](Editor& e) {
    auto& r = static_cast<SRamcem&>(e);
    stav = {r.EditNazev.autoSize, r.ToolBarEdit.autoSize, r.ramec.autoSize, r.scaled, r.parentFont,
            r.autoScroll};
    e.ButtonStorno.Click();
  };
  auto a = std::make_unique<Akce>(Zalmor(&host));
  a->Create(bZadny, &trida);
  a->ActionEdit();
  EXPECT_EQ(stav, (std::vector<bool>{true, true, true, false, true, false}));
}

// A combo box bound to a column with a conversion list offers its texts, shows the text of
// the stored value and stores the value of the chosen text ("NULL" as the SQL null).
TEST_F(Editace, ComboBoxChoosesFromTheConversionListAndStoresTheValue) {
  TplgTabulkaDef t = ::Tabulka();
  TplgAtributTabulky stav = Sloupec("Stav", taInt);
  stav.Konverze = "0=Rozpracovaný\r1=Hotový\rNULL=(bez stavu)";
  t.Atributy.push_back(stav);
  Tabulka(std::move(t));
  host.currentID = Variant(7);
  host.answer = [](const std::string& s) -> std::optional<FakeResult> {
    if (s.rfind("SELECT ID,Nazev", 0) == 0) {
      return FakeResult{{},
                        {{Variant(7), Variant("Stul"), Variant("K1"), Variant::Null(),
                          Variant::Null(), Variant::Null(), Variant(1)}}};
    }
    if (s.find("\rSELECT @@ROWCOUNT") != std::string::npos) {
      return FakeResult{{}, {{Variant(1)}}};
    }
    if (s.find("\rIF @@ROWCOUNT<>0 SELECT 7") != std::string::npos) {
      return FakeResult{{}, {{Variant(7)}}};
    }
    return std::nullopt;
  };
  struct SVolbou : Editor {
    explicit SVolbou(TplgAkcePrehledu& a) : Editor(a) {}
    ui::Label LabelStav{&TabSheetEdit1, "LabelStav"};
    ui::ComboBox ComboStav{&TabSheetEdit1, "ComboStav"};

  protected:
    void FormCreate() override {
      Editor::FormCreate();
      SetLabelAndDBEdit(LabelStav, ComboStav, "Stav");
    }
  };
  static const TplgTridaEditoru trida{"SVolbou", [](TplgAkcePrehledu& a) -> TfrmPlgEditor* {
                                        return TfrmPlgEditor::CreateEditor<SVolbou>(a);
                                      }};
  std::vector<std::string> polozky;
  std::string zobrazeno;
  bool prazdne = false;
  Editor::uzivatel = [&](Editor& e) {
    auto& c = static_cast<SVolbou&>(e).ComboStav;
    polozky = c.Items();
    zobrazeno = c.Text();
    c.Select(2);
    prazdne = e.DataSet().FieldByName("Stav").IsNull();
    e.ButtonOK.Click();
  };
  auto a = std::make_unique<Akce>(Zalmor(&host));
  a->Create(bZadny, &trida);
  a->ActionEdit();
  EXPECT_EQ(polozky, (std::vector<std::string>{"Rozpracovaný", "Hotový", "(bez stavu)"}));
  EXPECT_EQ(zobrazeno, "Hotový");
  EXPECT_TRUE(prazdne);
  const auto zapisy = Zapisy();
  ASSERT_EQ(zapisy.size(), 2u);
  EXPECT_THAT(zapisy[1], HasSubstr("BlokovaniEditoru=NULL,\rStav=NULL\rWHERE ID=7"));
}

TEST_F(Editace, LeavingAFieldForOkOrStornoDoesNotTestIt) {
  Tabulka(::Tabulka());
  host.currentID = Variant(7);
  Zaznam(Variant::Null());
  std::vector<bool> testy;
  Editor::uzivatel = [&testy](Editor& e) {
    e.EditNazev.OnExit = [&testy, &e] { testy.push_back(e.TestovatOnExit()); };
    e.SetFocusTo(&e.ButtonStorno);
    e.SetFocusTo(&e.EditNazev);
    e.SetFocusTo(&e.ButtonOK);
    e.SetFocusTo(&e.EditNazev);
    e.SelectNext(true); // Tab: to the trap before OK
    e.EditNazev.OnExit = nullptr;
    e.ButtonStorno.Click();
  };
  NovaAkce()->ActionEdit();
  EXPECT_EQ(testy, (std::vector<bool>{false, false, true}));
}

// An editor of a price and a count, both typed as text.
class EditorCisel : public TfrmPlgEditor {
public:
  static inline std::function<void(EditorCisel&)> uzivatel;
  explicit EditorCisel(TplgAkcePrehledu& a) : TfrmPlgEditor(a, "TfrmCisla") {}
  ui::Label LabelCena{&TabSheetEdit1, "LabelCena"};
  ui::Edit EditCena{&TabSheetEdit1, "EditCena"};
  ui::Label LabelPocet{&TabSheetEdit1, "LabelPocet"};
  ui::Edit EditPocet{&TabSheetEdit1, "EditPocet"};

protected:
  void FormCreate() override {
    TfrmPlgEditor::FormCreate();
    SetLabelAndDBEdit(LabelCena, EditCena, "Cena");
    SetLabelAndDBEdit(LabelPocet, EditPocet, "Pocet");
  }
};

const TplgTridaEditoru kEditorCisel{"TfrmCisla", [](TplgAkcePrehledu& a) -> TfrmPlgEditor* {
                                      return TfrmPlgEditor::CreateEditor<EditorCisel>(a);
                                    }};

// Typing is not converted per keystroke: a lone "-" is no error while the price is typed; an
// integer "12a" is reported once on leaving the field, naming it, and the field takes the
// focus back; OK converts what is still typed, and text that stays invalid keeps the editor
// open without writing.
TEST_F(Editace, TypedTextIsConvertedOnLeavingTheFieldAndOnSave) {
  TplgTabulkaDef t = ::Tabulka(0, false);
  t.Atributy.push_back(Sloupec("Cena", taNumeric_19_6));
  t.Atributy.push_back(Sloupec("Pocet", taInt));
  for (auto& a : t.Atributy) {
    a.JmenoVerejne = a.JmenoSys;
  }
  Tabulka(t);
  host.currentID = Variant(7);
  host.answer = [](const std::string& s) -> std::optional<FakeResult> {
    if (s.rfind("SELECT ID,Nazev", 0) == 0) {
      return FakeResult{{},
                        {{Variant(7), Variant("Stul"), Variant("K1"), Variant::Null(),
                          Variant::Null(), Variant(1.5), Variant(3)}}};
    }
    return std::nullopt;
  };
  std::size_t chybPoMinusu = 99, chybPoOdchodu = 99, chybPoUlozeni = 99;
  std::string pocetPoChybe, aktivniPoChybe, aktivniPoUlozeni;
  bool otevrenoPoUlozeni = false;
  int krok = 0;
  EditorCisel::uzivatel = [&](EditorCisel& e) {
    if (krok++ == 0) {
      e.SetFocusTo(&e.EditCena);
      e.EditCena.SetText("-");
      chybPoMinusu = host.errors.size();
      e.EditCena.SetText("-2,5");
      e.SetFocusTo(&e.EditPocet);
      e.EditPocet.SetText("12a");
      e.SetFocusTo(&e.EditCena);
      chybPoOdchodu = host.errors.size();
      pocetPoChybe = e.DataSet().FieldByName("Pocet").AsString();
      aktivniPoChybe = e.ActiveControl()->Name();
      e.SetFocusTo(&e.ButtonOK); // leaving for OK: the save converts
      e.ButtonOK.Click();        // still "12a"
      return;
    }
    chybPoUlozeni = host.errors.size();
    otevrenoPoUlozeni = e.Showing();
    aktivniPoUlozeni = e.ActiveControl()->Name();
    e.EditPocet.SetText("12");
    e.ButtonOK.Click();
  };
  tk.user = [](ui::Form& f) { EditorCisel::uzivatel(static_cast<EditorCisel&>(f)); };
  auto a = std::make_unique<Akce>(Zalmor(&host));
  a->Create(bZadny, &kEditorCisel);
  a->ActionEdit();
  EXPECT_EQ(chybPoMinusu, 0u);
  EXPECT_EQ(chybPoOdchodu, 1u);
  ASSERT_GE(host.errors.size(), 1u);
  EXPECT_EQ(host.errors[0], "Hodnota \"12a\" není platná pro položku \x01Pocet\x01 !");
  EXPECT_EQ(pocetPoChybe, "3");
  EXPECT_EQ(aktivniPoChybe, "EditPocet");
  EXPECT_EQ(chybPoUlozeni, 2u);
  EXPECT_TRUE(otevrenoPoUlozeni);
  EXPECT_EQ(aktivniPoUlozeni, "EditPocet");
  EXPECT_EQ(host.errors.size(), 2u);
  const auto zapisy = Zapisy();
  ASSERT_FALSE(zapisy.empty());
  EXPECT_THAT(zapisy.back(), HasSubstr("Cena=-2.5"));
  EXPECT_THAT(zapisy.back(), HasSubstr("Pocet=12"));
}

// An editor with a radio group, a memo and a masked price.
class EditorVoleb : public TfrmPlgEditor {
public:
  static inline std::function<void(EditorVoleb&)> uzivatel;
  explicit EditorVoleb(TplgAkcePrehledu& a) : TfrmPlgEditor(a, "TfrmVolby") {}
  ui::Label LabelCena{&TabSheetEdit1, "LabelCena"};
  ui::Edit EditCena{&TabSheetEdit1, "EditCena"};
  ui::Label LabelStav{&TabSheetEdit1, "LabelStav"};
  ui::RadioGroup RadioStav{&TabSheetEdit1, "RadioStav"};
  ui::Label LabelKod{&TabSheetEdit1, "LabelKod"};
  ui::Memo MemoKod{&TabSheetEdit1, "MemoKod"};

protected:
  void FormCreate() override {
    TfrmPlgEditor::FormCreate();
    SetLabelAndDBEdit(LabelCena, EditCena, "Cena");
    SetLabelAndDBEdit(LabelStav, RadioStav, "Stav");
    SetLabelAndDBEdit(LabelKod, MemoKod, "Kod");
  }
};

const TplgTridaEditoru kEditorVoleb{"TfrmVolby", [](TplgAkcePrehledu& a) -> TfrmPlgEditor* {
                                      return TfrmPlgEditor::CreateEditor<EditorVoleb>(a);
                                    }};

// The radio group shows the column's conversion list and stores the chosen value; the memo
// edits its text column; the price shows by its display mask and, while edited, as the
// number it holds, kept to its precision.
TEST_F(Editace, RadioGroupMemoMaskAndPrecisionAreBound) {
  TplgTabulkaDef t = ::Tabulka(0, false);
  TplgAtributTabulky cena = Sloupec("Cena", taNumeric_19_6);
  cena.MaskaDisplay = "#,##0.00 Kč";
  TplgAtributTabulky stav = Sloupec("Stav", taInt);
  stav.Konverze = "0=Rozpracovaný\r1=Hotový";
  t.Atributy.push_back(cena);
  t.Atributy.push_back(stav);
  Tabulka(t);
  host.currentID = Variant(7);
  host.answer = [](const std::string& s) -> std::optional<FakeResult> {
    if (s.rfind("SELECT ID,Nazev", 0) == 0) {
      return FakeResult{{},
                        {{Variant(7), Variant("Stul"), Variant("K1"), Variant::Null(),
                          Variant::Null(), Variant(1234.5), Variant(1)}}};
    }
    return std::nullopt;
  };
  std::string zobrazeno, editovano, poPrevodu, memo;
  std::vector<std::string> volby;
  int zvoleno = -1;
  bool memoJenKeCteni = true;
  EditorVoleb::uzivatel = [&](EditorVoleb& e) {
    editovano = e.EditCena.Text(); // the first field has the focus
    e.SetFocusTo(&e.RadioStav);
    zobrazeno = e.EditCena.Text();
    volby = e.RadioStav.items;
    zvoleno = e.RadioStav.ItemIndex();
    memo = e.MemoKod.Text();
    memoJenKeCteni = e.MemoKod.readOnly;
    e.SetFocusTo(&e.EditCena);
    e.EditCena.SetText("2,1234567");
    e.SetFocusTo(&e.RadioStav);
    poPrevodu = e.EditCena.Text();
    e.RadioStav.Select(0);
    e.MemoKod.Type("K2\r\nřádek");
    e.ButtonOK.Click();
  };
  tk.user = [](ui::Form& f) { EditorVoleb::uzivatel(static_cast<EditorVoleb&>(f)); };
  auto a = std::make_unique<Akce>(Zalmor(&host));
  a->Create(bZadny, &kEditorVoleb);
  a->ActionEdit();
  EXPECT_EQ(zobrazeno, "1 234,50 Kč");
  EXPECT_EQ(editovano, "1234.5");
  EXPECT_EQ(poPrevodu, "2,12 Kč");
  EXPECT_EQ(volby, (std::vector<std::string>{"Rozpracovaný", "Hotový"}));
  EXPECT_EQ(zvoleno, 1);
  EXPECT_EQ(memo, "K1");
  EXPECT_FALSE(memoJenKeCteni);
  const auto zapisy = Zapisy();
  ASSERT_FALSE(zapisy.empty());
  EXPECT_THAT(zapisy.back(), HasSubstr("Cena=2.123457"));
  EXPECT_THAT(zapisy.back(), HasSubstr("Stav=0"));
  EXPECT_THAT(zapisy.back(), HasSubstr("K2\r\nřádek"));
}

// A right click in the editor shows its popup menu, as its actions button does.
TEST_F(Editace, RightClickPopsTheEditorsMenuUp) {
  Tabulka(::Tabulka());
  host.currentID = Variant(7);
  Zaznam(Variant::Null());
  bool ukazana = false;
  Editor::uzivatel = [&ukazana](Editor& e) {
    ukazana = e.ContextMenu();
    e.ButtonStorno.Click();
  };
  NovaAkce()->ActionEdit();
  EXPECT_TRUE(ukazana);
  EXPECT_EQ(tk.popupMenus, (std::vector<std::string>{"PopupMenuEdit"}));
}

TEST_F(Editace, ActionsButtonPopsTheEditorsMenuWhoseItemRestoresTheInitialBounds) {
  Tabulka(::Tabulka());
  host.currentID = Variant(7);
  Zaznam(Variant::Null());
  tk.popupAnswers = {"miOriginalniVelikost"};
  bool puvodni = false;
  Editor::uzivatel = [&puvodni](Editor& e) {
    const ui::Rect r = e.OriginalniRozmery();
    e.SetBounds({r.left + 30, r.top + 20, r.width + 50, r.height});
    e.tbAkce.Click();
    const ui::Rect po = e.Bounds();
    puvodni = po.left == r.left && po.top == r.top && po.width == r.width && po.height == r.height;
    e.ButtonStorno.Click();
  };
  NovaAkce()->ActionEdit();
  EXPECT_EQ(tk.popupMenus, (std::vector<std::string>{"PopupMenuEdit"}));
  EXPECT_TRUE(puvodni);
}

TEST_F(Editace, CustomerDesignsPlaceTheirControls) {
  TfrmPlgPredek_Kelbar dialog;
  EXPECT_EQ(dialog.Caption(), "frmPlgPredek_Kelbar");
  EXPECT_EQ(dialog.SpeedButtonAkce.Anchors(), unsigned(ui::akLeft | ui::akBottom));
  EXPECT_EQ(dialog.SpeedButtonAkce.Bounds().width, 23);
  const unsigned vse = ui::seFont | ui::seClient | ui::seBorder;
  EXPECT_EQ(dialog.styleElements, vse);

  struct Zakaznicky : TfrmPlgEditor_Kelbar {
    explicit Zakaznicky(TplgAkcePrehledu& a) : TfrmPlgEditor_Kelbar(a) {}
  };
  static const TplgTridaEditoru trida{"Zakaznicky", [](TplgAkcePrehledu& a) -> TfrmPlgEditor* {
                                        return TfrmPlgEditor::CreateEditor<Zakaznicky>(a);
                                      }};
  Tabulka(::Tabulka());
  host.currentID = Variant(7);
  Zaznam(Variant::Null());
  ui::Rect ok, storno;
  int sirkaTlacitek = 0;
  unsigned styl = 0;
  tk.user = [&](ui::Form& f) {
    auto& e = static_cast<TfrmPlgEditor&>(f);
    ok = e.ButtonOK.Bounds();
    storno = e.ButtonStorno.Bounds();
    sirkaTlacitek = e.ToolBarEdit.buttonWidth;
    styl = e.styleElements;
    e.ButtonStorno.Click();
  };
  auto a = std::make_unique<Akce>(Zalmor(&host));
  a->Create(bZadny, &trida);
  a->ActionEdit();
  EXPECT_EQ(ok.left, 235);
  EXPECT_EQ(storno.left, 316);
  EXPECT_EQ(sirkaTlacitek, 49);
  EXPECT_EQ(styl, vse);
}

} // namespace
