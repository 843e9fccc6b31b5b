// The alteration window: its tree, the check boxes, the run statement by statement and its
// stop at a failure, the silent start, the backup and the statement shown to the user.
#include "install/plgAlter.h"
#include "support/RecordingZalmor.h"
#include "ui/controls/uiButton.h"
#include "ui/controls/uiForm.h"
#include "ui/controls/uiTreeView.h"
#include "ui/uiHeadless.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using namespace plg;
using plgtest::RecordingZalmor;
using testing::ElementsAre;

class AlterTest : public testing::Test {
protected:
  // Every window in the test uses the headless toolkit; the previous toolkit is put back when the
  // fixture ends.
  AlterTest() { previous_ = ui::NastavToolkit(&toolkit); }
  ~AlterTest() override { ui::NastavToolkit(previous_); }

  // One table with a missing column and a missing trigger; the $TRIGGER$ prefix makes the node a
  // trigger named trA.
  static TplgStromTabulek Strom() {
    return {
        {"TabA",
         {{"Sloupec1", {{"Atribut chybí", "ALTER TABLE TabA ADD Sloupec1 INT NULL"}}},
          {"$TRIGGER$trA", {{"Trigger chybí", "CREATE TRIGGER trA ON TabA AFTER INSERT AS"}}}}}};
  }

  ui::HeadlessToolkit toolkit;
  RecordingZalmor host;
  Zalmor zalmor{&host};

private:
  ui::Toolkit* previous_ = nullptr;
};

// Finds a control of the form by its name and treats it as a button.
ui::Button& Tlacitko(ui::Form& f, const char* jmeno) {
  return *static_cast<ui::Button*>(f.FindControl(jmeno));
}

TEST_F(AlterTest, TreeShowsBothInputFormsWithIconsByTagAndABoldRoot) {
  std::vector<std::string> prikazy;
  TsqAlterForm polozky(zalmor, prikazy, false);
  // A $INFO$ or $AKCE$ suffix picks the node's icon and is cut from the text; a $PRAVA$ prefix on
  // a child does the same, and a text with no tag is shown as a description.
  polozky.NaplnPolozky({{"*** Externí akce ***$INFO$", {}},
                        {"Akce pro přehled č.18$AKCE$", {"$PRAVA$GRANT", "popis"}},
                        {"Bez tagu", {}}});
  // Only the part before the progress line is compared; the root is shown bold as **...**.
  EXPECT_EQ(ui::FormAsText(polozky).substr(0, ui::FormAsText(polozky).find("  progress")),
            "[Změna struktury databáze]\n"
            "  (plugin) **PlugKelbar25DESADV**\n"
            "    (info) *** Externí akce ***\n"
            "      (akce) Akce pro přehled č.18\n"
            "        (prava) GRANT\n"
            "        (popis) popis\n"
            "      (popis) Bez tagu\n"
            "  Před provedením změn doporučujeme provést zálohu databáze.\n"
            "  <&Zálohování...>\n"
            "  Opravdu si přejete provést výše uvedené změny ?\n"
            "  2.0.2026.1102 - UNICODE\n"
            "  <Provést>\n"
            "  <Storno>\n");

  TsqAlterForm zmeny(zalmor, prikazy, false);
  zmeny.NaplnStromy(Strom(), {{"dbo.hp_Proc", {{"Procedura chybí", "CREATE PROC"}}}});
  // Each description leaf now shows a check box, ticked from the start.
  zmeny.UkazZaskrtavatka();
  const std::string text = ui::FormAsText(zmeny);
  EXPECT_NE(text.find("    (tabulka) TabA\n"
                      "      (atribut) Sloupec1\n"
                      "        [x] (popis) Atribut chybí\n"
                      "      (trigger) trA\n"
                      "        [x] (popis) Trigger chybí\n"
                      "    (procedura) dbo.hp_Proc\n"
                      "      [x] (popis) Procedura chybí\n"),
            std::string::npos)
      << text;
}

TEST_F(AlterTest, EveryStatementRunsUnlessAnUntickedLeafWasShownWithAltC) {
  for (const bool odskrtnout : {false, true}) {
    SCOPED_TRACE(odskrtnout);
    host.sql.clear();
    std::vector<std::string> prikazy = {"ALTER TABLE TabA ADD Sloupec1 INT NULL",
                                        "CREATE TRIGGER trA ON TabA AFTER INSERT AS"};
    // The headless toolkit calls this in place of the user while the window is shown modally.
    toolkit.user = [&](ui::Form& f) {
      auto& okno = static_cast<TsqAlterForm&>(f);
      if (odskrtnout) {
        // Alt+C shows the check boxes and makes the untick-all item visible and enabled.
        EXPECT_TRUE(okno.Zkratka('C', ui::ssAlt));
        EXPECT_TRUE(okno.M_UnselAll.Visible() && okno.M_UnselAll.Enabled());
        for (ui::TreeNode* n : okno.TreeView1.AllNodes()) {
          if (n->text == "Trigger chybí") {
            okno.TreeView1.ClickCheckBox(n);
          }
        }
      } else {
        // Without Alt+C a click on a node changes nothing.
        okno.TreeView1.ClickCheckBox(okno.TreeView1.AllNodes().back());
      }
      Tlacitko(f, "ButtonProvest").Click();
    };
    // true comes back once Provést has run the ticked statements.
    EXPECT_TRUE(AlterZmenyStruktury(zalmor, Strom(), {}, prikazy, false));
    if (odskrtnout) {
      EXPECT_THAT(host.sql, ElementsAre("ALTER TABLE TabA ADD Sloupec1 INT NULL"));
    } else {
      EXPECT_EQ(host.sql.size(), 2u);
    }
  }
}

TEST_F(AlterTest, OdznacVseUnchecksEveryLeaf) {
  std::vector<std::string> prikazy = {"A", "B"};
  TsqAlterForm okno(zalmor, prikazy, false);
  okno.NaplnStromy(Strom(), {});
  // Ctrl+D does nothing before Alt+C has shown the check boxes.
  EXPECT_FALSE(okno.Zkratka('D', ui::ssCtrl) && okno.M_UnselAll.Enabled());
  okno.Zkratka('C', ui::ssAlt);
  okno.Zkratka('D', ui::ssCtrl);
  for (ui::TreeNode* n : okno.TreeView1.AllNodes()) {
    // Only leaves that carry a statement must end up unticked; header nodes are not checked.
    EXPECT_TRUE(!n->hasData || !n->checked) << n->text;
  }
}

TEST_F(AlterTest, AFailingStatementStopsTheRunAndLeavesOnlyStorno) {
  std::vector<std::string> prikazy = {"/* 1 */", "CHYBNY", "/* 3 */"};
  host.failSql = [](const std::string& sql) {
    return sql == "CHYBNY" ? std::string("Incorrect syntax near 'CHYBNY'.") : std::string();
  };
  int tahu = 0;
  toolkit.user = [&](ui::Form& f) {
    auto& okno = static_cast<TsqAlterForm&>(f);
    // The window waits for the user only once, after the failure.
    if (++tahu == 1) {
      // The window waits after the failure, the failed statement in its memo.
      EXPECT_FALSE(okno.ButtonProvest.Enabled());
      EXPECT_TRUE(okno.ButtonStorno.Enabled());
      EXPECT_TRUE(okno.TreeView1.Enabled());
      EXPECT_EQ(okno.MemoSkript.Text(), "CHYBNY");
      EXPECT_EQ(okno.Label3.Caption(), "Incorrect syntax near 'CHYBNY'.");
      EXPECT_FALSE(okno.Bezi());
    }
    f.KeyEscape();
  };
  // Silent: the run starts on activation, the failure then waits for the user; once the window
  // is closed, its entry raises the server's error, which no message box showed before.
  try {
    AlterInstalacniSkripty(zalmor, {{"x$VLASTNI$", {}}}, prikazy, true);
    ADD_FAILURE() << "the failed statement was not raised";
  } catch (const EAlterZastaveno& e) {
    EXPECT_STREQ(e.what(), "Incorrect syntax near 'CHYBNY'.");
  }
  // The run stops at the failed statement, so the third is never sent.
  EXPECT_THAT(host.sql, ElementsAre("/* 1 */", "CHYBNY"));
  EXPECT_TRUE(host.errors.empty());
  EXPECT_TRUE(toolkit.dialogs.empty());
  EXPECT_EQ(tahu, 1);
}

TEST_F(AlterTest, SilentWindowRunsOnActivationAndRefusesToCloseWhileRunning) {
  std::vector<std::string> prikazy = {"/* a */", "/* b */"};
  int pokusu = 0;
  // Called while the silent run processes messages: each try to close the open window must fail,
  // and the window must stay showing.
  toolkit.onProcessMessages = [&] {
    for (ui::Form* f : toolkit.OpenForms()) {
      ++pokusu;
      EXPECT_FALSE(f->Close());
      EXPECT_TRUE(f->Showing());
    }
  };
  toolkit.user = [](ui::Form&) { ADD_FAILURE() << "a silent window waited for the user"; };
  EXPECT_TRUE(AlterZmenoveSkripty(zalmor, "Update", prikazy, true));
  EXPECT_THAT(host.sql, ElementsAre("/* a */", "/* b */"));
  // Two tries were made, one while each statement ran.
  EXPECT_EQ(pokusu, 2);
}

TEST_F(AlterTest, StornoBeforeTheRunExecutesNothing) {
  std::vector<std::string> prikazy = {"/* a */"};
  // No user action is set, so the window ends without Provést: the call returns false and nothing
  // is run.
  EXPECT_FALSE(AlterChybejiciTabulky(zalmor, {"TabA"}, prikazy, false));
  EXPECT_TRUE(host.sql.empty());
}

TEST_F(AlterTest, ShowSqlAndBackupGoThroughTheHost) {
  std::vector<std::string> prikazy = {"A"};
  TsqAlterForm okno(zalmor, prikazy, false);
  okno.NaplnStromy(Strom(), {});
  // Show SQL stays disabled until a leaf that carries a statement is selected.
  EXPECT_FALSE(okno.M_SQL.Enabled());
  for (ui::TreeNode* n : okno.TreeView1.AllNodes()) {
    if (n->text == "Atribut chybí") {
      okno.TreeView1.Select(n);
    }
  }
  EXPECT_TRUE(okno.M_SQL.Enabled());
  okno.M_SQL.Click();
  // The statement of the selected leaf is shown through the host's info box.
  EXPECT_THAT(host.infos, ElementsAre("ALTER TABLE TabA ADD Sloupec1 INT NULL"));

  // The answer to SELECT DB_NAME() is a database name that contains an apostrophe.
  host.results.push_back({{""}, {{Variant("Zalmor'Demo")}}});
  okno.B_Zal.Click();
  EXPECT_THAT(host.sql, ElementsAre("SELECT DB_NAME()"));
  ASSERT_EQ(host.functions.size(), 1u);
  EXPECT_EQ(host.functions[0].first, 138);
  // Backup calls host function 138 with a filter on the database name, written as N'...' with the
  // apostrophe doubled.
  EXPECT_EQ(host.functions[0].second, "#TabZalohy.database_name=N'Zalmor''Demo'");
}

} // namespace
