// The test plugin's records created, edited and deleted through its editor on the simulated
// host, under the editor lock, by two users (two hosts on one database).
#include "testplugin/plgDefinice.h"
#include "testplugin/plgEditoryTP.h"
#include "ui/controls/uiButton.h"
#include "ui/controls/uiCheck.h"
#include "ui/controls/uiEdit.h"
#include "ui/controls/uiForm.h"

#include "actions/plgAkce.h"
#include "actions/plgAkceTab.h"
#include "definition/plgType.h"
#include "forms/plgEdit.h"
#include "sim/SimHost.h"
#include "support/DesetinnaCarka.h"
#include "ui/uiHeadless.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>

namespace {

using testing::HasSubstr;
using zsim::SimHost;
namespace ui = plg::ui;

// CenaSDPH is generated as Cena*1.21, so 12.5 gives 15.125. The tests read BlokovaniEditoru as the
// number of the user holding the editor lock, and NULL as released.
constexpr const char* kTabulka =
    "CREATE TABLE Tabx_TPZaznamy(ID INTEGER PRIMARY KEY, Nazev NVARCHAR(40) NOT NULL, "
    "Kod VARCHAR(10), Stav INT, Cena NUMERIC(19,6), "
    "CenaSDPH NUMERIC(19,6) GENERATED ALWAYS AS (Cena*1.21), Zmenil NVARCHAR(128), "
    "Aktivni BIT NOT NULL DEFAULT 0, Priorita TINYINT, Mnozstvi NUMERIC(19,6), "
    "Poznamka NVARCHAR(4000), DatZmeny DATETIME, BlokovaniEditoru SMALLINT)";

class TestPluginEditor : public testing::Test {
protected:
  // The second host is built on the first host's database, so both users see the same rows and
  // each other's locks.
  TestPluginEditor() : prvni(SimHost::Fresh()), druhy(prvni.Db().Database()) {
    plg::plgDoplnDefiniceTabulek();
    plg::plgZapomenDefiniceTabulek();
    prvni.Db().Exec(kTabulka);
    // The user numbers are the values each user's editor writes into BlokovaniEditoru. The logins
    // are what appears in Zmenil.
    prvni.userNumber = 1;
    prvni.Db().Session().login = "novak";
    druhy.userNumber = 2;
    druhy.Db().Session().login = "svoboda";
    previous_ = ui::NastavToolkit(&tk);
    // Record editor windows take the next queued step first. Otherwise the step registered under
    // the window's name runs, and any other window is closed with Escape so nothing waits for
    // input.
    tk.user = [this](ui::Form& f) {
      if (f.Name() == "TfrmTPZaznam" && !fronta.empty()) {
        auto krok = std::move(fronta.front());
        fronta.pop_front();
        krok(f);
        return;
      }
      auto it = kroky.find(f.Name());
      if (it != kroky.end() && it->second) {
        it->second(f);
      } else {
        f.KeyEscape();
      }
    };
  }
  ~TestPluginEditor() override { ui::NastavToolkit(previous_); }

  static void Napis(ui::Form& f, const std::string& edit, const std::string& text) {
    static_cast<ui::Edit*>(f.FindControl(edit))->SetText(text);
  }
  static void Ok(ui::Form& f) { static_cast<ui::Button*>(f.FindControl("ButtonOK"))->Click(); }
  std::string Hodnota(const std::string& sql) {
    const auto r = prvni.Db().Query(sql);
    // Gives "<žádný>" for no row, so an expectation can tell a missing row from an empty value.
    return r.rows.empty() ? "<žádný>" : r.rows[0][0].ToStr();
  }
  // The default Null lock leaves the record released. Cena is 10 so the generated column has a
  // value.
  void Zaznam(int id, const std::string& nazev, plg::Variant zamek = plg::Variant::Null()) {
    prvni.Db().Insert("Tabx_TPZaznamy",
                      {{"ID", id}, {"Nazev", nazev}, {"Cena", 10.0}, {"BlokovaniEditoru", zamek}});
  }

  SimHost prvni;
  SimHost druhy;
  ui::HeadlessToolkit tk;
  ui::Toolkit* previous_ = nullptr;
  // What the scripted user does in a window, by the window's name.
  std::map<std::string, std::function<void(ui::Form&)>> kroky;
  // Steps for the next record editors, one each, before `kroky`.
  std::deque<std::function<void(ui::Form&)>> fronta;
};

TEST_F(TestPluginEditor, NewRecordIsPreInsertedUnderTheLockAndSavedOrRemoved) {
  std::string zamekBehemEditace;
  std::vector<std::string> polozkyStavu;
  kroky["TfrmTPZaznam"] = [&](ui::Form& f) {
    // Read while the editor is open: the new row already exists and is locked by user 1.
    zamekBehemEditace = Hodnota("SELECT BlokovaniEditoru FROM Tabx_TPZaznamy");
    Napis(f, "EditNazev", "Stůl O'Neil");
    auto* stav = static_cast<ui::ComboBox*>(f.FindControl("ComboStav"));
    polozkyStavu = stav->Items();
    stav->Select(1);
    // The price is typed with a decimal comma; the saved value reads back as 12.5.
    Napis(f, "EditCena", "12,5");
    static_cast<ui::CheckBox*>(f.FindControl("CheckAktivni"))->Click();
    Ok(f);
  };
  plg::SpustAkciPrehledu(plg::Zalmor(&prvni), plgtest::bTestZaznamy, plgtest::kGuidNovy);
  EXPECT_EQ(zamekBehemEditace, "1");
  // Zmenil takes the login novak, the lock is released on save, and CenaSDPH is 12.5*1.21=15.125.
  EXPECT_EQ(Hodnota("SELECT Nazev || '|' || Stav || '|' || Cena || '|' || Zmenil || '|' || "
                    "ifnull(BlokovaniEditoru, 'uvolněno') || '|' || CenaSDPH || '|' || Aktivni "
                    "FROM Tabx_TPZaznamy"),
            "Stůl O'Neil|1|12.5|novak|uvolněno|15.125|1");
  // The state is chosen from the texts of its conversion list.
  EXPECT_EQ(polozkyStavu, (std::vector<std::string>{"Rozpracovaný", "Hotový", "(bez stavu)"}));
  // After saving, the host is asked to locate the record.
  EXPECT_THAT(prvni.calls, testing::Contains("LocateRecord"));

  // Storno: the pre-inserted record goes again.
  kroky["TfrmTPZaznam"] = [&](ui::Form& f) {
    Napis(f, "EditNazev", "Zahozený");
    f.KeyEscape();
  };
  // Escape after an edit asks whether to save; No discards it, and the row inserted for this
  // editor is removed, leaving the count at 1.
  prvni.yesNoCancelAnswers = {static_cast<LONG>(ui::mrNo)};
  plg::SpustAkciPrehledu(plg::Zalmor(&prvni), plgtest::bTestZaznamy, plgtest::kGuidNovy);
  EXPECT_EQ(Hodnota("SELECT COUNT(*) FROM Tabx_TPZaznamy"), "1");
}

TEST_F(TestPluginEditor, RecordLockedByTheFirstUserIsReadOnlyForTheSecondAndCannotBeDeleted) {
  Zaznam(1, "Židle");
  prvni.currentID = plg::Variant(1);
  druhy.currentID = plg::Variant(1);
  std::string titulekDruheho;
  std::string chybaMazani;
  int okna = 0;
  kroky["TfrmTPZaznam"] = [&](ui::Form& f) {
    // The second window is user 2's editor of the same record, opened while user 1 holds the lock.
    // It shows a read-only caption and is closed.
    if (++okna == 2) {
      titulekDruheho = f.Caption();
      f.KeyEscape();
      return;
    }
    // The first user's editor is open: the second user opens the same record, then deletes it.
    plg::SpustAkciPrehledu(plg::Zalmor(&druhy), plgtest::bTestZaznamy, plgtest::kGuidOprava);
    // Confirms the delete question, so the refusal comes from the lock and not from the answer.
    druhy.AnswerYesNo({true});
    try {
      // While the lock is held the delete is refused by an exception carrying the message checked
      // below.
      plg::SpustAkciPrehledu(plg::Zalmor(&druhy), plgtest::bTestZaznamy, plgtest::kGuidSmazat);
    } catch (const std::exception& e) {
      chybaMazani = e.what();
    }
    Napis(f, "EditKod", "K-7");
    Ok(f);
  };
  plg::SpustAkciPrehledu(plg::Zalmor(&prvni), plgtest::bTestZaznamy, plgtest::kGuidOprava);
  EXPECT_EQ(titulekDruheho, "Záznam (pouze ke čtení)");
  EXPECT_EQ(chybaMazani, "Záznam je blokován jiným uživatelem - nelze smazat!");
  EXPECT_EQ(Hodnota("SELECT Kod || '|' || Zmenil || '|' || ifnull(BlokovaniEditoru, 'uvolněno') "
                    "FROM Tabx_TPZaznamy"),
            "K-7|novak|uvolněno");

  // Released: now the second user deletes it.
  druhy.AnswerYesNo({true});
  // User 1's save released the lock, so the same delete now succeeds.
  plg::SpustAkciPrehledu(plg::Zalmor(&druhy), plgtest::bTestZaznamy, plgtest::kGuidSmazat);
  EXPECT_EQ(Hodnota("SELECT COUNT(*) FROM Tabx_TPZaznamy"), "0");
}

TEST_F(TestPluginEditor, ThreeMarkedRecordsDeletedAfterOneQuestionWithTheCount) {
  Zaznam(1, "A");
  Zaznam(2, "B");
  Zaznam(3, "C");
  Zaznam(4, "D");
  prvni.currentID = plg::Variant(1);
  // Three IDs are marked, and the current ID is among them. One question carries the count (3),
  // and rows 1, 2 and 4 go, leaving only C.
  prvni.markedIDs = "1,2,4";
  prvni.AnswerYesNo({true});
  plg::SpustAkciPrehledu(plg::Zalmor(&prvni), plgtest::bTestZaznamy, plgtest::kGuidSmazat);
  ASSERT_EQ(prvni.questions.size(), 1u);
  EXPECT_THAT(prvni.questions[0], HasSubstr("(3) ?"));
  EXPECT_EQ(Hodnota("SELECT group_concat(Nazev) FROM Tabx_TPZaznamy"), "C");
}

TEST_F(TestPluginEditor, WindowBoundsAreRememberedPerUser) {
  Zaznam(1, "Židle");
  prvni.currentID = plg::Variant(1);
  // The browse ID forms part of the remembered window key: "TfrmTPZaznam" followed by 100002.
  prvni.browseID = 100002;
  kroky["TfrmTPZaznam"] = [&](ui::Form& f) {
    ui::Rect r = f.Bounds();
    r.width += 100;
    f.SetBounds(r);
    f.KeyEscape();
  };
  plg::SpustAkciPrehledu(plg::Zalmor(&prvni), plgtest::bTestZaznamy, plgtest::kGuidOprava);
  EXPECT_EQ(Hodnota("SELECT LoginName || '|' || FormIdent FROM TabVelikostEditOkna"),
            "novak|TfrmTPZaznam100002");
  int sirka = 0;
  kroky["TfrmTPZaznam"] = [&](ui::Form& f) {
    sirka = f.Bounds().width;
    f.KeyEscape();
  };
  plg::SpustAkciPrehledu(plg::Zalmor(&prvni), plgtest::bTestZaznamy, plgtest::kGuidOprava);
  // 414 is the width the editor opened with the first time. The reopened editor gets the
  // remembered width, widened by 100.
  EXPECT_EQ(sirka, 414 + 100);
}

TEST_F(TestPluginEditor, NavigationAsksSavesAndMovesTheLockToTheNextRow) {
  Zaznam(1, "A");
  Zaznam(2, "B");
  Zaznam(3, "C");
  // The browse order is 1,2,3 and editing starts on row 2, so one step forward reaches the last
  // row.
  prvni.browseRows = {1, 2, 3};
  prvni.currentID = plg::Variant(2);
  prvni.yesNoCancelAnswers = {static_cast<LONG>(ui::mrYes)};
  int krok = 0;
  std::string zamky;
  std::string nazevPoPosunu;
  std::string aktivniStrana;
  bool dalsiPovolena = true;
  kroky["TfrmTPZaznam"] = [&](ui::Form& f) {
    auto& editor = static_cast<plg::TfrmPlgEditor&>(f);
    if (++krok == 1) {
      // Alt+2 switches to the second page, "2 - Ceny".
      f.ShortCut("Alt+2");
      aktivniStrana = editor.PageControlEdit.ActivePage()->Caption();
      Napis(f, "EditKod", "K-2");
      // Moving to the next row with unsaved changes asks "Uložit změny ?". The scripted Yes saves
      // row 2 before the editor moves on.
      f.ShortCut("Ctrl+PgDn");
      // Locks in ID order, with "-" for released: "--1" means row 2's lock was released on save
      // and row 3 is now locked by user 1.
      zamky = Hodnota("SELECT group_concat(ifnull(BlokovaniEditoru, '-'), '') FROM "
                      "(SELECT BlokovaniEditoru FROM Tabx_TPZaznamy ORDER BY ID)");
      nazevPoPosunu = static_cast<ui::Edit*>(f.FindControl("EditNazev"))->Text();
      // On the last row the Next action is disabled.
      dalsiPovolena = editor.A_Next.Enabled();
      return;
    }
    // Any later showing of the editor is closed with Escape.
    f.KeyEscape();
  };
  plg::SpustAkciPrehledu(plg::Zalmor(&prvni), plgtest::bTestZaznamy, plgtest::kGuidOprava);
  EXPECT_EQ(aktivniStrana, "2 - Ceny");
  EXPECT_THAT(prvni.questions, testing::ElementsAre("Uložit změny ?"));
  EXPECT_EQ(zamky, "--1");
  EXPECT_EQ(nazevPoPosunu, "C");
  EXPECT_FALSE(dalsiPovolena);
  EXPECT_EQ(Hodnota("SELECT group_concat(ifnull(Kod, '-') || ifnull(BlokovaniEditoru, '-'), ',') "
                    "FROM (SELECT * FROM Tabx_TPZaznamy ORDER BY ID)"),
            "--,K-2-,--");
}

// Row 1 starts locked by user 2, so user 1's editor opens it read-only. Moving on, row 2 opens
// editable under user 1's lock ("21"), and no dialog is shown.
TEST_F(TestPluginEditor, FromARecordTheOtherUserHoldsTheNextRowOpensForEditingUnderOurLock) {
  Zaznam(1, "A", plg::Variant(2));
  Zaznam(2, "B");
  prvni.browseRows = {1, 2};
  prvni.currentID = plg::Variant(1);
  std::string titulek;
  std::string zamky;
  kroky["TfrmTPZaznam"] = [&](ui::Form& f) {
    f.ShortCut("Ctrl+PgDn");
    titulek = f.Caption();
    zamky = Hodnota("SELECT group_concat(ifnull(BlokovaniEditoru, '-'), '') FROM "
                    "(SELECT BlokovaniEditoru FROM Tabx_TPZaznamy ORDER BY ID)");
    Napis(f, "EditKod", "K-2");
    Ok(f);
  };
  plg::SpustAkciPrehledu(plg::Zalmor(&prvni), plgtest::bTestZaznamy, plgtest::kGuidOprava);
  EXPECT_TRUE(tk.dialogs.empty());
  EXPECT_EQ(titulek, "Záznam");
  EXPECT_EQ(zamky, "21");
  EXPECT_EQ(Hodnota("SELECT group_concat(ifnull(Kod, '-') || ifnull(BlokovaniEditoru, '-'), ',') "
                    "FROM (SELECT * FROM Tabx_TPZaznamy ORDER BY ID)"),
            "-2,K-2-");
}

TEST_F(TestPluginEditor, ARecordDeletedMeanwhileOpensEmptyAndWritesNothing) {
  Zaznam(1, "A");
  // No row has ID 9: the editor opens with empty fields and Escape writes nothing.
  prvni.currentID = plg::Variant(9);
  std::string nazev = "?";
  kroky["TfrmTPZaznam"] = [&](ui::Form& f) {
    nazev = static_cast<ui::Edit*>(f.FindControl("EditNazev"))->Text();
    f.KeyEscape();
  };
  plg::SpustAkciPrehledu(plg::Zalmor(&prvni), plgtest::bTestZaznamy, plgtest::kGuidOprava);
  EXPECT_EQ(nazev, "");
  EXPECT_EQ(Hodnota("SELECT group_concat(ID || Nazev) FROM Tabx_TPZaznamy"), "1A");
}

TEST_F(TestPluginEditor, HostTableEditedThroughItsCatalogueDefinition) {
  // A host table row, edited through the catalogue editor. SkupZbo must survive the save
  // unchanged.
  prvni.Db().Insert("TabKmenZbozi", {{"ID", 5}, {"SkupZbo", "100"}, {"Nazev1", "Šroub"}});
  prvni.browseTable = "TabKmenZbozi";
  prvni.currentID = plg::Variant(5);
  kroky["TfrmTPKmen"] = [&](ui::Form& f) {
    EXPECT_EQ(static_cast<ui::Edit*>(f.FindControl("EditNazev1"))->Text(), "Šroub");
    Napis(f, "EditNazev1", "Šroub M6");
    Ok(f);
  };
  plg::SpustExterniAkci(plg::Zalmor(&prvni), plgtest::kBrowseKmenZbozi, plgtest::kGuidOpravaKmen);
  EXPECT_EQ(Hodnota("SELECT Nazev1 || '|' || SkupZbo FROM TabKmenZbozi WHERE ID=5"),
            "Šroub M6|100");
  // Asking for the definition of tZadna gives nullptr.
  EXPECT_EQ(plg::plgTabulkaDef(plg::tZadna), nullptr);
}

// Runs a step once, just before the first statement that takes user 1's editor lock: the
// moment between reading the record and locking it.
class PredZamcenim : public zsim::SimMeter {
public:
  std::function<void()> krok;
  // Fires on the first UPDATE that writes user 1's lock, running the step just before that
  // statement.
  void Statement(const std::string& sql) override {
    if (krok && sql.starts_with("UPDATE") && sql.find("BlokovaniEditoru=1") != std::string::npos) {
      // Moved out and cleared before the call, so statements issued by the step itself cannot
      // trigger it again.
      auto k = std::move(krok);
      krok = nullptr;
      k();
    }
  }
};

TEST_F(TestPluginEditor, TwoUsersInterleavedAtTheLockLoseNoUpdate) {
  // User 2's editor steps go before user 1's: user 2 works inside user 1's action.
  const auto druhyUlozi = [this] {
    // Pushed to the front so user 2's editor takes this step ahead of user 1's step, which is
    // already queued.
    fronta.push_front([](ui::Form& f) {
      Napis(f, "EditKod", "K-2");
      Ok(f);
    });
    plg::SpustAkciPrehledu(plg::Zalmor(&druhy), plgtest::bTestZaznamy, plgtest::kGuidOprava);
  };
  struct Pripad {
    const char* nazev;
    // What happens between user 1 reading the record and locking it.
    std::function<void()> mezitim;
    const char* titulekPrvniho; // caption of user 1's editor
    const char* kodUPrvniho;    // Kod user 1's editor shows
    const char* vysledek;       // Nazev|Kod|lock after user 1 saved "Prvni" where it could
  };
  // First case: user 1's editor shows K-2 though it read the record before user 2 saved, so what
  // it shows is the row as of taking the lock. Third case: user 2's lock stays and user 1 gets a
  // read-only editor.
  const Pripad pripady[] = {
      {"user 2 saves", druhyUlozi, "Záznam", "K-2", "Prvni|K-2|uvolněno"},
      {"user 2 cancels",
       [this] {
         fronta.push_front([](ui::Form& f) { f.KeyEscape(); });
         plg::SpustAkciPrehledu(plg::Zalmor(&druhy), plgtest::bTestZaznamy, plgtest::kGuidOprava);
       },
       "Záznam", "", "Prvni||uvolněno"},
      {"user 2 locks and is still editing",
       [this] { prvni.Db().Exec("UPDATE Tabx_TPZaznamy SET BlokovaniEditoru=2 WHERE ID=1"); },
       "Záznam (pouze ke čtení)", "", "Židle||2"},
  };
  for (const Pripad& p : pripady) {
    SCOPED_TRACE(p.nazev);
    // Each case starts from one released record.
    prvni.Db().Exec("DELETE FROM Tabx_TPZaznamy");
    Zaznam(1, "Židle");
    prvni.currentID = plg::Variant(1);
    druhy.currentID = plg::Variant(1);
    PredZamcenim mezi;
    mezi.krok = p.mezitim;
    prvni.meter = &mezi;
    std::string titulek, kod;
    fronta.push_back([&](ui::Form& f) {
      titulek = f.Caption();
      kod = static_cast<ui::Edit*>(f.FindControl("EditKod"))->Text();
      // A read-only editor hides OK, so the step closes it instead.
      if (!f.FindControl("ButtonOK")->Visible()) {
        f.KeyEscape();
        return;
      }
      Napis(f, "EditNazev", "Prvni");
      Ok(f);
    });
    plg::SpustAkciPrehledu(plg::Zalmor(&prvni), plgtest::bTestZaznamy, plgtest::kGuidOprava);
    prvni.meter = nullptr;
    // Every queued step was used, including user 2's nested one.
    EXPECT_TRUE(fronta.empty());
    EXPECT_EQ(titulek, p.titulekPrvniho);
    EXPECT_EQ(kod, p.kodUPrvniho);
    EXPECT_EQ(Hodnota("SELECT Nazev || '|' || ifnull(Kod, '') || '|' || "
                      "ifnull(BlokovaniEditoru, 'uvolněno') FROM Tabx_TPZaznamy"),
              p.vysledek);
  }
  // User 2 still holds the lock user 1 did not get, and saves under it.
  druhyUlozi();
  EXPECT_EQ(Hodnota("SELECT Nazev || '|' || Kod || '|' || ifnull(BlokovaniEditoru, 'uvolněno') "
                    "FROM Tabx_TPZaznamy"),
            "Židle|K-2|uvolněno");
}

TEST_F(TestPluginEditor, ALockTakenAwayRefusesTheSaveAndTheUnlock) {
  Zaznam(1, "Židle");
  prvni.currentID = plg::Variant(1);
  fronta.push_back([&](ui::Form& f) {
    // Another user takes the lock while the editor is open. Saving is refused with one dialog and
    // the editor stays open for the next step.
    prvni.Db().Exec("UPDATE Tabx_TPZaznamy SET BlokovaniEditoru=2 WHERE ID=1");
    Napis(f, "EditKod", "K-1");
    Ok(f); // refused: the editor stays open
  });
  fronta.push_back([](ui::Form& f) { f.KeyEscape(); });
  // Escape asks whether to save; No is given. The row keeps user 2's lock and no Kod, so the
  // unlock was refused too.
  prvni.yesNoCancelAnswers = {static_cast<LONG>(ui::mrNo)};
  plg::SpustAkciPrehledu(plg::Zalmor(&prvni), plgtest::bTestZaznamy, plgtest::kGuidOprava);
  EXPECT_TRUE(fronta.empty());
  ASSERT_EQ(tk.dialogs.size(), 1u);
  EXPECT_EQ(tk.dialogs[0].text, "Záznam mezitím zablokoval jiný uživatel - změny nelze uložit!");
  EXPECT_EQ(Hodnota("SELECT ifnull(Kod, '') || '|' || ifnull(BlokovaniEditoru, 'uvolněno') FROM "
                    "Tabx_TPZaznamy"),
            "|2");
}

TEST_F(TestPluginEditor, NothingIsLeftBehindWhenAnEditEndsBadly) {
  // The reload of a pre-inserted record fails: the row goes again.
  prvni.FailStatement(2);
  EXPECT_THROW(
      plg::SpustAkciPrehledu(plg::Zalmor(&prvni), plgtest::bTestZaznamy, plgtest::kGuidNovy),
      std::exception);
  // The scripted failure was consumed, and the new row was removed again.
  EXPECT_FALSE(prvni.FailurePending());
  EXPECT_EQ(Hodnota("SELECT COUNT(*) FROM Tabx_TPZaznamy"), "0");

  // Storno of a new record: the browse is refreshed and not moved to the deleted row.
  prvni.calls.clear();
  fronta.push_back([](ui::Form& f) { f.KeyEscape(); });
  plg::SpustAkciPrehledu(plg::Zalmor(&prvni), plgtest::bTestZaznamy, plgtest::kGuidNovy);
  EXPECT_EQ(Hodnota("SELECT COUNT(*) FROM Tabx_TPZaznamy"), "0");
  // The browse is refreshed but not moved, since the new row no longer exists.
  EXPECT_THAT(prvni.calls, testing::Contains("RefreshBrowse"));
  EXPECT_THAT(prvni.calls, testing::Not(testing::Contains("LocateRecord")));

  // A failed unlock on Storno keeps the record in edit: the second Storno unlocks.
  Zaznam(1, "Židle");
  prvni.currentID = plg::Variant(1);
  std::string zamekPoPrvnim;
  fronta.push_back([&](ui::Form& f) {
    prvni.FailStatement(1);
    f.KeyEscape();
  });
  fronta.push_back([&](ui::Form& f) {
    zamekPoPrvnim = Hodnota("SELECT BlokovaniEditoru FROM Tabx_TPZaznamy");
    f.KeyEscape();
  });
  plg::SpustAkciPrehledu(plg::Zalmor(&prvni), plgtest::bTestZaznamy, plgtest::kGuidOprava);
  // The failed unlock left the lock at 1 and the editor open. The second Escape then released it.
  EXPECT_EQ(zamekPoPrvnim, "1");
  EXPECT_EQ(Hodnota("SELECT ifnull(BlokovaniEditoru, 'uvolněno') FROM Tabx_TPZaznamy"), "uvolněno");

  // An action host without an editor class prepares nothing: no row, no lock.
  plg::TplgAkcePrehledu bezEditoru{plg::Zalmor(&prvni)};
  // Created with no editor class, so neither action runs any statement.
  bezEditoru.Create(plgtest::bTestZaznamy, nullptr);
  const std::size_t prikazy = prvni.statementCount;
  bezEditoru.SpustAkci(plgtest::kGuidNovy);
  bezEditoru.SpustAkci(plgtest::kGuidOprava);
  EXPECT_EQ(prvni.statementCount, prikazy);
  EXPECT_EQ(Hodnota("SELECT group_concat(ID || ifnull(BlokovaniEditoru, '-')) FROM "
                    "Tabx_TPZaznamy"),
            "1-");
}

TEST_F(TestPluginEditor, OkOnARecordDeletedMeanwhileSaysSoAndWritesNothing) {
  Zaznam(1, "A");
  struct Pripad {
    const char* nazev;
    int id;
    // In the second case the meter deletes the row after the editor read it and before it takes
    // the lock.
    bool smazatPredZamcenim;
  } const pripady[] = {{"gone before the editor reads it", 9, false},
                       {"deleted between the read and the lock", 1, true}};
  for (const Pripad& p : pripady) {
    SCOPED_TRACE(p.nazev);
    prvni.errors.clear();
    prvni.currentID = plg::Variant(p.id);
    PredZamcenim mezi;
    if (p.smazatPredZamcenim) {
      mezi.krok = [&] { prvni.Db().Exec("DELETE FROM Tabx_TPZaznamy WHERE ID=1"); };
    }
    prvni.meter = &mezi;
    int navic = 0;
    // Counts any further showing of the editor. OK closes it in both cases, so none is expected.
    kroky["TfrmTPZaznam"] = [&](ui::Form& f) {
      ++navic;
      f.KeyEscape();
    };
    fronta.push_back([&](ui::Form& f) {
      Napis(f, "EditNazev", "Nový");
      Ok(f);
    });
    plg::SpustAkciPrehledu(plg::Zalmor(&prvni), plgtest::bTestZaznamy, plgtest::kGuidOprava);
    prvni.meter = nullptr;
    EXPECT_EQ(navic, 0); // closed by OK
    // Both cases report that the record no longer exists, and the typed name is never written.
    EXPECT_THAT(prvni.errors, testing::ElementsAre("Záznam již neexistuje!"));
    EXPECT_EQ(Hodnota("SELECT COUNT(*) FROM Tabx_TPZaznamy WHERE Nazev='Nový'"), "0");
  }
}

TEST_F(TestPluginEditor, NumbersReachTheStatementsWithAPointUnderACommaLocale) {
  const plgtest::DesetinnaCarka carka;
  // The check needs a locale with a decimal comma; without one the test is skipped.
  if (!carka.Plati()) {
    GTEST_SKIP() << "no locale with a decimal comma (scripts/setup generates cs_CZ.UTF-8)";
  }
  fronta.push_back([](ui::Form& f) {
    Napis(f, "EditNazev", "Stůl");
    Napis(f, "EditCena", "12,5");
    Ok(f);
  });
  plg::SpustAkciPrehledu(plg::Zalmor(&prvni), plgtest::bTestZaznamy, plgtest::kGuidNovy);
  // The new record's ID becomes the current row, so the edit opens it.
  prvni.currentID = plg::Variant(std::stoi(Hodnota("SELECT ID FROM Tabx_TPZaznamy")));
  fronta.push_back([](ui::Form& f) {
    Napis(f, "EditCena", "7,25");
    Ok(f);
  });
  plg::SpustAkciPrehledu(plg::Zalmor(&prvni), plgtest::bTestZaznamy, plgtest::kGuidOprava);
  // The typed "7,25" is stored as 7.25 under the comma locale, and the lock is released.
  EXPECT_EQ(Hodnota("SELECT Nazev || '|' || Cena || '|' || ifnull(BlokovaniEditoru, 'uvolněno') "
                    "FROM Tabx_TPZaznamy"),
            "Stůl|7.25|uvolněno");
}

} // namespace
