// The record editor: the lock, new and changed records, saving, deleting and remembered bounds.
#include "unit/forms/EditorTest.h"

#include "support/DesetinnaCarka.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace {

using namespace editortest;

// The default table uses the editor lock, so the new record is inserted before the editor opens.
// Its BlokovaniEditoru is set to the user number 3. The fixture hands back 7 as the new identity.
// In this first pass the default user action presses Storno.
TEST_F(Editace, NewRecordUnderTheLockIsPreInsertedStornoDeletesItOkReleasesTheLock) {
  Tabulka(::Tabulka());
  host.userNumber = 3;
  Zaznam(Variant::Null());
  NovaAkce()->ActionNew(); // the user presses Esc: Storno
  auto zapisy = Zapisy();
  ASSERT_EQ(zapisy.size(), 2u);
  EXPECT_EQ(zapisy[0], "INSERT Tabx_Zkouska(Nazev,BlokovaniEditoru)VALUES(N'',3)\r"
                       "SELECT SCOPE_IDENTITY()");
  // Storno deletes the pre-inserted row through the @ID variable that holds the identity returned
  // by the insert.
  EXPECT_THAT(zapisy[1], HasSubstr("SET @ID = 7\r"));
  EXPECT_THAT(zapisy[1], HasSubstr("DELETE Tabx_Zkouska WHERE ID=@ID"));

  // Clears the recorded statements so Zapisy counts the second pass from zero.
  host.sql.clear();
  Editor::uzivatel = [](Editor& e) {
    e.DataSet().FieldByName("Nazev").SetText("Skříň");
    e.ButtonOK.Click();
  };
  NovaAkce()->ActionNew();
  zapisy = Zapisy();
  ASSERT_EQ(zapisy.size(), 2u);
  // OK writes only the touched Nazev, the change stamps and a cleared lock. The WHERE requires the
  // lock still to be 3, so a row whose lock was lost is left alone. The ID comes back only when a
  // row changed.
  EXPECT_EQ(zapisy[1], "UPDATE Tabx_Zkouska SET \rNazev=N'Skříň',\r"
                       "Zmenil=SUSER_SNAME(),\r"
                       "DatZmeny=GETDATE(),\r"
                       "BlokovaniEditoru=NULL\r"
                       "WHERE ID=7 AND BlokovaniEditoru=3\r"
                       "IF @@ROWCOUNT<>0 SELECT 7");
  // After saving, the browse is positioned on the saved record.
  EXPECT_EQ(host.calls.back(), "LocateRecord");
}

TEST_F(Editace, AnEditorEndedByAnErrorStillDeletesThePreInsertedRecordAndRefreshesTheBrowse) {
  Tabulka(::Tabulka());
  Zaznam(Variant::Null());
  // The exception leaves ActionNew, yet the pre-inserted row is still deleted and the browse
  // refreshed.
  Editor::uzivatel = [](Editor&) { throw Exception("chyba editoru"); };
  EXPECT_THROW(NovaAkce()->ActionNew(), Exception);
  const auto zapisy = Zapisy();
  ASSERT_EQ(zapisy.size(), 2u);
  EXPECT_THAT(zapisy[1], HasSubstr("DELETE Tabx_Zkouska WHERE ID=@ID"));
  EXPECT_THAT(host.calls, testing::Contains("RefreshBrowse"));
}

// The modified flag alone, with no field changed, makes Storno ask. Answering mrNo discards the
// record, so the pre-inserted row is deleted.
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

// The table has no lock. Of the NOT NULL columns, only text and integer ones are prefilled, with
// N'' and 0. The datetime and image columns are left out of the INSERT, and Datum shows blank in
// the editor.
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
  // Without an after-insert script the insert is a bare INSERT followed by SELECT
  // SCOPE_IDENTITY(). Compare the wrapped form in the next test.
  EXPECT_EQ(zapisy[0], "INSERT Tabx_Zkouska(Nazev,Pocet)VALUES(N'',0)\r"
                       "SELECT SCOPE_IDENTITY()");
}

// Runs once for a table without the lock and once for one flagged dtNezamykatNovy. In both cases
// the record is written once, on OK. The apostrophe is doubled, so O'Neil becomes N'O''Neil'. The
// poInsert script follows SET @ID=SCOPE_IDENTITY(), so it sees the new ID, and LastID reports 7.
TEST_F(Editace, NewRecordWithoutTheLockIsWrittenOnceOnOk) {
  for (auto t : {::Tabulka(0, false), ::Tabulka(dtNezamykatNovy)}) {
    Tabulka(t);
    // Statements recorded by the previous iteration are cleared so the count of one holds per
    // table.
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

// The first write takes the lock for user 1. It matches only a free lock or one the same user
// already holds, and SELECT @@ROWCOUNT tells whether it was taken. The second write names only
// Kod, the stamps and the released lock.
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

// With poUpdate set, the update runs in a transaction. If the lock was lost, @@ROWCOUNT is 0 and
// control jumps to ROLLBACK before the script runs. Otherwise the script gets @ID=7, and SELECT
// @ID is reached only on the commit path.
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

// Only the ASCII apostrophe is doubled; U+02BC and U+FF07 pass through inside N'...'. Booleans
// give 1, floats six decimals, a null of any type gives NULL, and bytes give upper-case hex after
// 0x.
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
  // Fields are named P0 to P6 so a failure message names the case through FieldName.
  int i = 0;
  for (const Case& c : cases) {
    ds.AddField("P" + std::to_string(i++), c.typ);
  }
  ds.Open();
  ds.Append();
  // The index is reset so each field pairs with the case it was added for.
  i = 0;
  for (const Case& c : cases) {
    TplgField& f = *ds.Fields()[static_cast<std::size_t>(i++)];
    f.SetValue(c.hodnota);
    EXPECT_EQ(TplgAkcePrehledu::HodnotaProSQL(f), c.sql) << f.FieldName();
  }
}

// The customers' machines write numbers with a decimal comma; the statements must not.
TEST_F(Editace, FloatLiteralsKeepTheirPointUnderACommaLocale) {
  // Without a decimal-comma locale the test could not tell the two outputs apart, so it is
  // skipped.
  const plgtest::DesetinnaCarka carka;
  if (!carka.Plati()) {
    GTEST_SKIP() << "no locale with a decimal comma";
  }
  TplgQuery ds;
  TplgField& f = ds.AddField("Cena", TplgFieldType::ftFloat);
  ds.Open();
  ds.Append();
  f.SetValue(Variant(1234.5));
  // 1234.5 keeps the point and gets no thousands separator.
  EXPECT_EQ(TplgAkcePrehledu::HodnotaProSQL(f), "1234.500000");
  // Variant::ToStr keeps the point too and drops trailing zeros.
  EXPECT_EQ(Variant(-0.25).ToStr(), "-0.25");
}

// The record is stored with BlokovaniEditoru 2 while this user is 1, so the lock UPDATE is
// refused. The editor opens read-only: the caption gets a suffix, OK is hidden and Storno reads
// Zavřít.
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
  // Closing a read-only editor never asks about saving.
  EXPECT_TRUE(host.questions.empty());
}

TEST_F(Editace, StornoOfAChangedRecordAsksAndAFailedSaveKeepsTheEditorOpen) {
  Tabulka(::Tabulka());
  host.currentID = Variant(7);
  Zaznam(Variant::Null());
  host.yesNoCancelAnswer = ui::mrYes;
  int kola = 0;
  // Only the first round's save, recognised by "Kod=", fails.
  host.failSql = [&kola](const std::string& s) {
    return kola == 1 && s.find("Kod=") != std::string::npos ? std::string("chyba serveru")
                                                            : std::string();
  };
  // Round one changes Kod and presses Storno, and mrYes makes it save. The failed save shows the
  // server text in a dialog and the editor comes back. Round two presses Storno on the
  // still-changed data, and this time the save goes through.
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
  // The K3 change survived the failed save and is written in round two.
  EXPECT_THAT(Zapisy().back(), HasSubstr("Kod=N'K3'"));
}

// Marked IDs 4, 5 and 6 produce one question with the count 3 and one statement per ID; index 1 is
// ID 5. Each statement refuses to delete a row locked by anyone, and the browse is refreshed
// afterwards.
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

  // A marked-ID list with a non-number makes ActionDelete throw before any statement is sent.
  host.markedIDs = "4,5;DROP";
  host.sql.clear();
  EXPECT_ANY_THROW(NovaAkce()->ActionDelete());
  EXPECT_TRUE(host.sql.empty());
}

// Editor::zapomenout makes the test editor skip the inherited FormCreate, and the editor reports
// that through the host's error list.
TEST_F(Editace, DescendantThatForgetsToChainIsReported) {
  Tabulka(::Tabulka());
  host.currentID = Variant(7);
  Zaznam(Variant::Null());
  Editor::zapomenout = true;
  NovaAkce()->ActionEdit();
  ASSERT_FALSE(host.errors.empty());
  EXPECT_EQ(host.errors.front(), "plgEdit - Není voláno inherited ve FormCreate!");
}

// The stored bounds are left -50, top 2000, width 500 and height 400 in a 1000x700 work area. The
// left edge lies before the area and is moved to 0. The top edge lies beyond it and falls back to
// the current position. The width of 500 is kept.
TEST_F(Editace, BoundsAreRestoredClampedAndForgottenAtTheInitialSize) {
  Tabulka(::Tabulka());
  host.currentID = Variant(7);
  host.browseID = 18;
  tk.workArea = {0, 0, 1000, 700};
  Zaznam(Variant::Null());
  auto zaznam = host.answer;
  // Only the bounds query is answered here; every other statement goes to the fixture's answer.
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
  // Restoring the original size deletes the remembered row. Its key is the class name "Editor"
  // plus browse ID 18.
  EXPECT_EQ(host.sql.back(), smazani);
}

TEST_F(Editace, OnTwoMonitorsRememberedBoundsStayOnTheMonitorTheyLieOn) {
  Tabulka(::Tabulka());
  host.currentID = Variant(7);
  tk.workArea = {0, 0, 1000, 700};
  // Each monitor rectangle is left, top, width, height, so the second spans x 1000 to 2200 and y 0
  // to 900.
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
// The name and factory that Create uses to build this editor in place of the default one.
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
    // "nazev" finds the column Nazev. With the trailing 2 the label takes the short public name.
    // Each bound control is appended to every list passed.
    e.SetLabelAndDBEdit(e.LabelNazev2, e.EditNazev, "nazev", {&seznam}, 2);
    // A check box bound without a separate caption shows the full public name itself; the hint
    // goes to the control.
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
    // Text made only of a space and a tab counts as blank.
    pole.SetText(" \t");
    EXPECT_FALSE(e.TestujVyplnenost(e.EditKod, pole));
    // A blank field switches to the page holding its control and focuses that control. The error
    // names the field by its label's caption without the & and colon.
    EXPECT_EQ(e.PageControlEdit.ActivePage(), &e.Strana2);
    EXPECT_EQ(e.ActiveControl(), &e.EditKod);
    pole.SetText("K1");
    EXPECT_TRUE(e.TestujVyplnenost(e.EditKod, pole));
    e.ButtonStorno.Click();
  };
  // The field was changed during the test, so Storno asks; mrNo discards.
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
    // The first three labels point at a control, so they get an accelerator and a colon. The
    // fourth has tag 1, which leaves the colon off.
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
  // For "Číslo", Č and í are passed over and the & lands on s.
  EXPECT_EQ(popisky, (std::vector<std::string>{"&Název:", "&Kód:", "Čí&slo:", "&Bez"}));
  // The first page's caption becomes "1 - ".
  EXPECT_EQ(zalozka, "1 - ");
}

} // namespace
