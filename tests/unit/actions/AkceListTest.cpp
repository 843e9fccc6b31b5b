/*
 * Drives the action result window through the headless toolkit. The tests cover: how it lays out
 * columns from its declaration; how entries become rows and counters; how editing the last entry,
 * interrupting and closing behave; how setModalAndKill waits for a scripted user; and how the list
 * is saved as a text table. Each test installs the headless toolkit in SetUp and puts the previous
 * one back in TearDown. The remembered window size is forgotten first, so every window starts from
 * the default bounds. Saving tests run in a directory of their own, named after the test.
 */
#include "actions/frAkceList.h"
#include "ui/controls/uiForm.h"
#include "ui/controls/uiListView.h"
#include "ui/controls/uiProgress.h"
#include "ui/controls/uiToolBar.h"

#include "platform/codepage.h"
#include "ui/uiHeadless.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using plg::TAkceList;
namespace ui = plg::ui;

class AkceList : public ::testing::Test {
protected:
  void SetUp() override {
    previous_ = ui::NastavToolkit(&tk);
    // The window size and state are carried from one window to the next, so they are forgotten
    // here to keep the tests independent.
    TAkceList::ZapomenVelikostOkna();
  }
  void TearDown() override {
    // Kill is called even when the test has already left list null through Kill or
    // setModalAndKill.
    TAkceList::Kill(list);
    ui::NastavToolkit(previous_);
  }
  // "Doklad" 100, "Popis" 500, as the export declares them.
  void Create(bool* stop = nullptr) {
    // With a stop flag the OK button becomes an interrupt button; without one it stays a disabled
    // OK. The progress range is 0 to 100.
    list = TAkceList::CreateAkce("Export", {"Doklad", 100, "Popis", 500}, 0, 100, stop);
  }
  // Collects the texts of every column in row r.
  std::vector<std::string> Row(int r) const {
    std::vector<std::string> cells;
    for (int c = 0; c < list->ListView1.ColumnCount(); ++c) {
      cells.push_back(list->ListView1.CellText(r, c));
    }
    return cells;
  }
  int Image(int r) const { return list->ListView1.Item(r).imageIndex; }

  ui::HeadlessToolkit tk;
  ui::Toolkit* previous_ = nullptr;
  std::unique_ptr<TAkceList> list;
};

TEST_F(AkceList, CreationDeclaresColumnsButtonAndDisablesOtherWindows) {
  // A caption without a width, here ID, becomes a column of width 0 with tag 2. Columns with a
  // width get tag 0.
  list = TAkceList::CreateAkce("Akce", {7, "ID", "Doklad", 100, "Popis", 500}, 5, 50, nullptr);
  const ui::ListView& lv = list->ListView1;
  ASSERT_EQ(lv.ColumnCount(), 3);
  EXPECT_EQ(lv.Column(0).caption, "ID");
  EXPECT_EQ(lv.Column(0).width, 0);
  EXPECT_EQ(lv.Column(0).tag, 2);
  EXPECT_EQ(lv.Column(1).width, 100);
  EXPECT_EQ(lv.Column(1).tag, 0);
  EXPECT_EQ(lv.Column(2).width, 500);
  EXPECT_EQ(list->Caption(), "Akce");
  EXPECT_EQ(list->ProgressBar1.Min(), 5);
  EXPECT_EQ(list->ProgressBar1.Max(), 50);
  EXPECT_EQ(list->ProgressBar1.Position(), 5);
  EXPECT_EQ(list->ButtonOK.Caption(), "OK");
  EXPECT_FALSE(list->ButtonOK.Enabled());
  EXPECT_FALSE(list->tbSave.Enabled());
  // These are the default bounds, since SetUp forgot any remembered size.
  EXPECT_EQ(list->Bounds().width, 502);
  EXPECT_EQ(list->Bounds().height, 353);
  EXPECT_TRUE(list->Showing());
  // Other windows are disabled once when the first window opens. The second window below does not
  // add another disabled set.
  EXPECT_EQ(tk.DisabledSets(), 1);

  // The flag starts true so the test can show that creating the window resets it to false.
  bool stop = true;
  std::unique_ptr<TAkceList> second = TAkceList::CreateAkce("B", {"A", 10}, 0, 1, &stop);
  EXPECT_FALSE(stop);
  EXPECT_EQ(second->ButtonOK.Caption(), "Přerušit");
  EXPECT_TRUE(second->ButtonOK.Enabled());
  TAkceList::Kill(second);
  EXPECT_EQ(second, nullptr);
  // Killing the second window leaves the count at 1, because the first window is still open.
  EXPECT_EQ(tk.DisabledSets(), 1);
}

TEST_F(AkceList, MultiLineTextTakesOneRowPerLineAndCountsTheEntryOnce) {
  Create();
  list->AddRadek(list->StOk(), {"A\r\nB", "x"});
  ASSERT_EQ(list->ListView1.ItemCount(), 2);
  EXPECT_EQ(Row(0), (std::vector<std::string>{"A", "x"}));
  EXPECT_EQ(Row(1), (std::vector<std::string>{"B", ""}));
  EXPECT_EQ(Image(0), list->StOk());
  EXPECT_EQ(Image(1), list->StNic());
  EXPECT_EQ(list->GetStatistiku(list->StOk()), 1);
  // The last added row is scrolled into view, and status panel 0 shows the OK count.
  EXPECT_EQ(list->ListView1.LastMadeVisible(), 1);
  EXPECT_EQ(list->StatusBar1.Panel(0).text, "1");
}

TEST_F(AkceList, HiddenColumnKeepsItsTextOnOneLineInEveryRow) {
  list = TAkceList::CreateAkce("Akce", {"ID", "Doklad", 100}, 0, 100, nullptr);
  list->AddRadek(list->StWarning(), {"A\r\nB", "1\r2"});
  ASSERT_EQ(list->ListView1.ItemCount(), 2);
  EXPECT_EQ(Row(0), (std::vector<std::string>{"A | B", "1"}));
  EXPECT_EQ(Row(1), (std::vector<std::string>{"A | B", "2"}));
  // The hidden column repeats its joined text in every row. GetDataLastRadek joins those per-row
  // values with CR.
  EXPECT_EQ(list->GetDataLastRadek(0), "A | B\rA | B");
  EXPECT_EQ(list->GetStatistiku(list->StWarning()), 1);
}

TEST_F(AkceList, ExtraTextsAreIgnoredAndBlankEntriesAddNoRow) {
  Create();
  list->AddRadek(list->StError(), {"D1", "e", "ignored"});
  EXPECT_EQ(Row(0), (std::vector<std::string>{"D1", "e"}));
  list->AddRadek(list->StOk(), {"D2"});
  EXPECT_EQ(Row(1), (std::vector<std::string>{"D2", ""}));
  // A whitespace-only entry is counted as an error but adds no row. There is then no last entry,
  // so both the state checks and the edit below do nothing.
  list->AddRadek(list->StError(), {"  ", "\r\n"});
  EXPECT_EQ(list->ListView1.ItemCount(), 2);
  EXPECT_EQ(list->GetStatistiku(list->StError()), 2);
  EXPECT_EQ(list->GetStavLastRadek(), list->StNic());
  EXPECT_FALSE(list->IsRuning());
  EXPECT_FALSE(list->IsOKOrWarning());
  EXPECT_EQ(list->GetDataLastRadek(0), "");
  list->EditLastRadek(list->StOk(), {0}, {"nothing happens"});
  EXPECT_EQ(list->ListView1.ItemCount(), 2);
}

TEST_F(AkceList, EditingRunningEntryReplacesItAndFinishedEntryGetsANewOne) {
  Create();
  list->AddRadek(list->StRuning(), {"X", "Y"});
  EXPECT_TRUE(list->IsRuning());
  EXPECT_TRUE(list->IsRuningOrWarning());
  list->EditLastRadek(list->StOk(), {1}, {"Z"});
  ASSERT_EQ(list->ListView1.ItemCount(), 1);
  EXPECT_EQ(Row(0), (std::vector<std::string>{"X", "Z"}));
  EXPECT_EQ(list->GetStavLastRadek(), list->StOk());
  EXPECT_TRUE(list->IsOKOrWarning());
  EXPECT_FALSE(list->IsRuningOrWarning());

  // The last entry is finished, so this edit appends a new entry whose only text is the edited
  // column. The OK entry stays as it was.
  list->EditLastRadek(list->StError(), {1}, {"W"});
  ASSERT_EQ(list->ListView1.ItemCount(), 2);
  EXPECT_EQ(Row(0), (std::vector<std::string>{"X", "Z"}));
  EXPECT_EQ(Row(1), (std::vector<std::string>{"", "W"}));
  EXPECT_EQ(Image(1), list->StError());
  EXPECT_EQ(list->GetStatistiku(list->StOk()), 1);
  EXPECT_EQ(list->GetStatistiku(list->StError()), 1);
  EXPECT_EQ(list->GetStatistiku(list->StRuning()), 0);
}

TEST_F(AkceList, RunningMultiRowEntryKeepsItsLinesWhenEdited) {
  Create();
  list->AddRadek(list->StOk(), {"first", "done"});
  // An entry with no state counts as unfinished. Its blank middle line keeps a row, but
  // GetDataLastRadek leaves that line out.
  list->AddRadek(list->StNic(), {"a\r\n\r\nb", "..."});
  EXPECT_EQ(list->GetDataLastRadek(0), "a\rb");
  // The edit replaces the unfinished entry in place and gives its first row the warning picture.
  // The entry keeps its three rows, 1 to 3.
  list->EditLastRadek(list->StWarning(), {1}, {"w"});
  ASSERT_EQ(list->ListView1.ItemCount(), 4);
  EXPECT_EQ(Row(1), (std::vector<std::string>{"a", "w"}));
  EXPECT_EQ(Row(3), (std::vector<std::string>{"b", ""}));
  EXPECT_EQ(Image(1), list->StWarning());
  EXPECT_EQ(Image(3), list->StNic());
}

TEST_F(AkceList, InterruptionMarksCaptionColumnAndFlag) {
  bool stop = false;
  list = TAkceList::CreateAkce("Akce", {"A", 50, "B", 50, "C", 50}, 0, 10, &stop);
  list->AddRadek(list->StRuning(), {"1", "2", "3"});
  // Interrupting sets the stop flag, appends the note to the caption, and writes it into column 2
  // of the last row. The entry stays running and the progress bar pauses.
  list->Prerusit(2, "_");
  EXPECT_TRUE(stop);
  EXPECT_EQ(list->Caption(), "Akce  Přerušeno uživatelem");
  EXPECT_EQ(Row(0), (std::vector<std::string>{"1", "2", "Přerušeno uživatelem"}));
  EXPECT_EQ(list->GetStavLastRadek(), list->StRuning());
  EXPECT_EQ(list->ProgressBar1.GetState(), ui::ProgressBar::State::Paused);
}

TEST_F(AkceList, InterruptButtonAsksAndStopsOnlyOnYes) {
  tk.applicationTitle = "  Zalmor ";
  bool stop = false;
  Create(&stop);
  // The dialog answers are used one per question: No for the first click, Yes for the second.
  tk.dialogAnswers = {ui::mrNo, ui::mrYes};
  list->ButtonOK.Click();
  EXPECT_FALSE(stop);
  ASSERT_EQ(tk.dialogs.size(), 1u);
  // The caption is the application title trimmed of spaces, followed by " - Potvrzení".
  EXPECT_EQ(tk.dialogs[0].caption, "Zalmor - Potvrzení");
  EXPECT_EQ(tk.dialogs[0].text, "Přerušit akci ?");
  ASSERT_EQ(tk.dialogs[0].buttons.size(), 3u);
  EXPECT_EQ(tk.dialogs[0].buttons[0].caption, "&Ano");
  EXPECT_EQ(tk.dialogs[0].buttons[1].caption, "&Ne");
  EXPECT_EQ(tk.dialogs[0].buttons[2].caption, "&Storno");
  list->ButtonOK.Click();
  EXPECT_TRUE(stop);
  EXPECT_EQ(list->Caption(), "Export  Přerušeno uživatelem");
  list->ButtonOK.Click(); // already stopped: no further question
  EXPECT_EQ(tk.dialogs.size(), 2u);
  // While the action runs, closing the window does nothing.
  EXPECT_FALSE(list->Close());
  EXPECT_TRUE(list->Showing());
}

// With all entries OK and the first argument true, the window is killed without waiting for the
// user. A warning or an error makes it wait until the user closes it.
TEST_F(AkceList, SetModalAndKillSkipsTheWaitOnlyWhenAllWentWell) {
  Create();
  list->AddRadek(list->StOk(), {"D1", "ok"});
  TAkceList::setModalAndKill(list, true);
  EXPECT_EQ(list, nullptr);
  EXPECT_EQ(tk.waitTurns, 0);
  EXPECT_EQ(tk.DisabledSets(), 0);

  for (bool warning : {true, false}) {
    Create();
    list->AddRadek(warning ? list->StWarning() : list->StError(), {"D1", "x"});
    int turns = 0;
    // The headless toolkit calls this once for each wait turn. On the third turn the scripted user
    // presses OK, which has become the cancel button, and that ends the wait.
    tk.user = [&](ui::Form& form) {
      auto& waiting = static_cast<TAkceList&>(form);
      EXPECT_EQ(waiting.ButtonOK.Caption(), "OK");
      EXPECT_TRUE(waiting.ButtonOK.IsCancel());
      EXPECT_TRUE(waiting.tbSave.Enabled());
      EXPECT_FALSE(waiting.tbVypisovaniVysledku.Enabled());
      if (++turns == 3) {
        waiting.ButtonOK.Click();
      }
    };
    TAkceList::setModalAndKill(list, true);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(turns, 3);
    EXPECT_EQ(tk.DisabledSets(), 0);
    EXPECT_TRUE(tk.OpenForms().empty());
  }
}

// Both the size and the maximized state pass to the next window created after a Kill.
TEST_F(AkceList, WindowSizeIsRememberedForTheNextWindow) {
  Create();
  list->SetBounds({0, 0, 800, 600});
  TAkceList::Kill(list);
  Create();
  EXPECT_EQ(list->Bounds().width, 800);
  EXPECT_EQ(list->Bounds().height, 600);
  list->SetWindowState(ui::Form::WindowState::Maximized);
  TAkceList::Kill(list);
  Create();
  EXPECT_EQ(list->GetWindowState(), ui::Form::WindowState::Maximized);
}

TEST_F(AkceList, ProgressIsClampedAndRunsTheMessageQueue) {
  Create();
  const int before = tk.processMessagesCount;
  // Progres clamps to the bar's range: 150 becomes 100, and -5 below becomes 0.
  list->Progres(150);
  EXPECT_EQ(list->ProgressBar1.Position(), 100);
  EXPECT_EQ(list->ProgressBar1.Max(), 100);
  list->Progres(-5);
  EXPECT_EQ(list->ProgressBar1.Position(), 0);
  list->ProgresPlus();
  EXPECT_EQ(list->ProgressBar1.Position(), 1);
  // Each of the three calls runs the message queue once.
  EXPECT_EQ(tk.processMessagesCount, before + 3);
}

// With listing turned off, the list view is hidden and AddRadek still counts the entry but does
// not run the message queue. The toggle button's image shows which mode is on.
TEST_F(AkceList, ListingOffStillCountsButLetsNoMessagesRun) {
  Create();
  list->tbVypisovaniVysledku.Click();
  EXPECT_FALSE(list->ListView1.Visible());
  EXPECT_EQ(list->tbVypisovaniVysledku.ImageIndex(), 6);
  const int before = tk.processMessagesCount;
  list->AddRadek(list->StOk(), {"D1", "ok"});
  EXPECT_EQ(tk.processMessagesCount, before);
  EXPECT_EQ(list->GetStatistiku(list->StOk()), 1);
  list->tbVypisovaniVysledku.Click();
  EXPECT_TRUE(list->ListView1.Visible());
  EXPECT_EQ(list->tbVypisovaniVysledku.ImageIndex(), 5);
  list->AddRadek(list->StOk(), {"D2", "ok"});
  EXPECT_EQ(tk.processMessagesCount, before + 1);
}

// Panel 0 holds the OK count, drawn with a dimmed picture at zero. Panel 2 holds the error count,
// drawn in red once it is non-zero.
TEST_F(AkceList, CounterPanelsDrawDimmedAtZeroAndErrorsInRed) {
  Create();
  list->AddRadek(list->StError(), {"D1", "e"});
  const ui::PanelPaint ok = list->StatusBar1.DrawPanel(0);
  EXPECT_EQ(ok.imageIndex, 0);
  EXPECT_TRUE(ok.imageDimmed);
  EXPECT_EQ(ok.text, "0");
  EXPECT_EQ(ok.textLeft, 20);
  EXPECT_EQ(ok.textColor, 0x000000u);
  const ui::PanelPaint err = list->StatusBar1.DrawPanel(2);
  EXPECT_EQ(err.imageIndex, 2);
  EXPECT_FALSE(err.imageDimmed);
  EXPECT_EQ(err.text, "1");
  EXPECT_EQ(err.textColor, 0xFF0000u);
}

// Plus without Ctrl leaves the widths alone. With Ctrl, visible columns are widened to fit their
// text, while the hidden ID column stays at width 0.
TEST_F(AkceList, CtrlPlusFitsVisibleColumnsAndKeepsHiddenOnesHidden) {
  list = TAkceList::CreateAkce("Akce", {"ID", "Doklad", 100}, 0, 100, nullptr);
  list->AddRadek(list->StOk(), {"123", "a rather long document text"});
  list->ListView1.KeyUp(ui::VK_ADD_KEY, 0);
  EXPECT_EQ(list->ListView1.Column(1).width, 100);
  list->ListView1.KeyUp(ui::VK_ADD_KEY, ui::ssCtrl);
  EXPECT_EQ(list->ListView1.Column(0).width, 0);
  EXPECT_GT(list->ListView1.Column(1).width, 100);
}

// Only the SQL Server error number decides the state: 99992 and 99995 give 0, 99996 and 99997 give
// 1, and every other number gives 2.
TEST(AkceListErrors, SqlServerNumbersDecideTheState) {
  struct Case {
    int number;
    int state;
  } cases[] = {{99991, 2}, {99992, 0}, {99995, 0}, {99996, 1}, {99997, 1}, {99998, 2}, {50000, 2}};
  for (const Case& c : cases) {
    EXPECT_EQ(TAkceList::GetTypChyby(plg::ESQLServerError("x", -1, c.number)), c.state) << c.number;
  }
  // An OLE exception with the same number still gives 2, and so does an exception of any other
  // type.
  EXPECT_EQ(TAkceList::GetTypChyby(plg::EOleException("x", 99992)), 2);
  EXPECT_EQ(TAkceList::GetTypChyby(std::runtime_error("x")), 2);
}

class AkceListSave : public AkceList {
protected:
  void SetUp() override {
    AkceList::SetUp();
    // Each test gets a directory named after itself, cleared before the test and removed
    // afterwards. The three entries added below make five rows.
    dir_ = std::filesystem::path(PLG_TEST_BINARY_DIR) /
           ("akcelist_" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    Create();
    list->AddRadek(list->StOk(), {"DL1", "Exportováno"});
    list->AddRadek(list->StError(), {"DL22", "Chyba\r\ndruhý řádek\r\ntřetí"});
    list->AddRadek(list->StWarning(), {"DL3", "pozor"});
  }
  void TearDown() override {
    AkceList::TearDown();
    std::filesystem::remove_all(dir_);
  }
  std::string File() const { return (dir_ / "out.txt").string(); }
  std::string Read() const {
    std::ifstream in(File(), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::filesystem::path dir_;
};

// This test saves only the error entries, and every row of the three-row error entry is written.
TEST_F(AkceListSave, ErrorsOnlyWriteEveryRowOfTheErrorEntry) {
  TAkceList::setModalAndKill(list, true); // not all OK: the scripted user saves, then closes
  ASSERT_EQ(list, nullptr);
  Create();
  list->AddRadek(list->StOk(), {"DL1", "Exportováno"});
  list->AddRadek(list->StError(), {"DL22", "Chyba\r\ndruhý řádek\r\ntřetí"});
  // The save dialog returns this path once, for the single save the user callback triggers.
  tk.saveAnswers = {File()};
  tk.user = [](ui::Form& form) {
    auto& l = static_cast<TAkceList&>(form);
    l.UlozitChyby1.Click();
    l.ButtonOK.Click();
  };
  TAkceList::setModalAndKill(list, false);
  ASSERT_EQ(tk.saveDialogs.size(), 1u);
  EXPECT_EQ(tk.saveDialogs[0].defaultExt, "txt");
  EXPECT_EQ(tk.saveDialogs[0].filter, "TXT|*.txt|*|*.*");
  EXPECT_TRUE(tk.saveDialogs[0].overwritePrompt);
  // The file is written in the ANSI code page, so the expected UTF-8 text is converted before
  // comparing. Only the error entry's three rows follow the header.
  EXPECT_EQ(Read(), plg::Utf8ToAnsi("     Doklad  Popis        \r\n"
                                    "Err  DL22    Chyba        \r\n"
                                    "             druhý řádek  \r\n"
                                    "             třetí        \r\n"));
}

// Each menu command writes the entries of its own states. The column widths are measured only from
// the rows that are written.
TEST_F(AkceListSave, EachCommandWritesItsStates) {
  TAkceList::setModalAndKill(list, false); // enables saving; Esc closes
  Create();
  list->AddRadek(list->StOk(), {"DL1", "Exportováno"});
  list->AddRadek(list->StError(), {"DL22", "x\r\ny"});
  list->AddRadek(list->StWarning(), {"DL3", "pozor"});
  struct Case {
    ui::MenuItem TAkceList::*item;
    const char* expected;
  } cases[] = {
      {&TAkceList::Ulozit1, "     Doklad  Popis        \r\n"
                            "OK   DL1     Exportov\xE1no  \r\n"
                            "Err  DL22    x            \r\n"
                            "             y            \r\n"
                            "Wr   DL3     pozor        \r\n"},
      {&TAkceList::Uloitbezchybnpoloky1, "    Doklad  Popis        \r\n"
                                         "OK  DL1     Exportov\xE1no  \r\n"},
      {&TAkceList::UlozitChybyUpoz1, "     Doklad  Popis  \r\n"
                                     "Err  DL22    x      \r\n"
                                     "             y      \r\n"
                                     "Wr   DL3     pozor  \r\n"},
  };
  // Every command gets its own save answer and overwrites the same file.
  for (const Case& c : cases) {
    tk.saveAnswers = {File()};
    ((*list).*(c.item)).Click();
    EXPECT_EQ(Read(), c.expected);
  }
  // tbSave saves everything; a cancelled dialog writes nothing.
  std::filesystem::remove(File());
  // An empty answer stands for a cancelled save dialog.
  tk.saveAnswers = {std::nullopt};
  list->tbSave.Click();
  EXPECT_FALSE(std::filesystem::exists(File()));
}

TEST_F(AkceListSave, AFailedSaveIsShownAndLosesNothing) {
  // The parent directory does not exist, so writing fails. The failure is shown in an error
  // dialog, and the window keeps all five rows.
  tk.saveAnswers = {(dir_ / "missing" / "out.txt").string()};
  list->Ulozit1Click();
  ASSERT_EQ(tk.dialogs.size(), 1u);
  EXPECT_EQ(tk.dialogs[0].caption, "Chyba");
  EXPECT_EQ(list->ListView1.ItemCount(), 5);
}

} // namespace
