/*
 * Tests the result list's data model and the window built on it. An entry with multi-line texts
 * becomes one row per line. A blank entry is counted but gets no row. Editing an unfinished last
 * entry rewrites it in place, while editing a finished one appends a new entry. The tests also
 * check the text table saved from the list, and that the window passes each entry to its renderer
 * as whole ranges of rows.
 */
#include "actions/AkceListModel.h"
#include "actions/frAkceList.h"
#include "ui/controls/uiListView.h"

#include "ui/uiHeadless.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using plg::AkceListModel;
namespace ui = plg::ui;

// Every range the model reports, as "+first,count", "-first,count" or "~first,count".
struct RangeLog : ui::ListDataObserver {
  // Every range reported so far, oldest first.
  std::vector<std::string> log;
  void RowsAdded(int first, int count) override { Note('+', first, count); }
  void RowsRemoved(int first, int count) override { Note('-', first, count); }
  void RowsChanged(int first, int count) override { Note('~', first, count); }
  void Note(char kind, int first, int count) {
    log.push_back(kind + std::to_string(first) + "," + std::to_string(count));
  }
};

// Columns "ID" (hidden), "Doklad" and "Popis".
AkceListModel ThreeColumns() {
  // AddColumn returns the new column's index. Only Doklad and Popis are explicitly made visible.
  AkceListModel model;
  model.AddColumn("ID");
  model.SetColumnHidden(model.AddColumn("Doklad"), false);
  model.SetColumnHidden(model.AddColumn("Popis"), false);
  return model;
}

TEST(AkceListModel, ReportsEachEntryAsOneRangeOfRows) {
  AkceListModel model = ThreeColumns();
  RangeLog changes;
  model.SetObserver(&changes);

  // The Popis text has two lines, so this entry takes rows 0 and 1, which is logged as "+0,2".
  model.Add(AkceListModel::StOk, {"7", "DL1", "a\r\nb"});
  model.Add(AkceListModel::StError, {"", " ", "\r\n"}); // blank: counted, no row
  EXPECT_EQ(model.Last(), nullptr);
  // This entry takes three rows, because a bare CR splits lines too. It starts at row 2, since the
  // blank entry added no row: "+2,3".
  model.Add(AkceListModel::StRuning, {"8", "DL2", "x\ry\rz"});
  // A running entry shrinks in place, grows in place, then vanishes when blank.
  model.EditLast(AkceListModel::StRuning, {2}, {"one"});
  // A one-line text grows back to four lines. The model logs a change of the first row and then
  // adds rows 3 to 5: "~2,1", "+3,3".
  model.EditLast(AkceListModel::StRuning, {2}, {"1\r\n2\r\n3\r\n4"});
  // Clearing every column removes all four rows ("-2,4"), yet the error is still counted. That
  // makes two errors in total.
  model.EditLast(AkceListModel::StError, {0, 1, 2}, {"", "", ""});
  EXPECT_EQ(model.Last(), nullptr);
  // With no last entry there is nothing to edit, so nothing is logged.
  model.EditLast(AkceListModel::StOk, {1}, {"nothing happens"});
  // The warning entry has no Popis text, so its one row, row 2, has an empty third cell.
  model.Add(AkceListModel::StWarning, {"9", "DL3"});
  // A finished entry stays; the edit adds one after it.
  model.EditLast(AkceListModel::StOk, {2}, {"done"});

  // The log is checked as a whole, so the order in which the model reports each step matters.
  EXPECT_EQ(changes.log, (std::vector<std::string>{"+0,2", "+2,3", "~2,1", "-3,2", "~2,1", "+3,3",
                                                   "-2,4", "+2,1", "+3,1"}));
  EXPECT_EQ(model.RowCount(), 4);
  EXPECT_EQ(model.EntryCount(), 3);
  EXPECT_EQ(model.Count(AkceListModel::StOk), 2);
  EXPECT_EQ(model.Count(AkceListModel::StWarning), 1);
  EXPECT_EQ(model.Count(AkceListModel::StError), 2);
  EXPECT_EQ(model.Count(AkceListModel::StRuning), 0);
  // The entry appended by the last edit holds only the edited column. It does not inherit the
  // hidden ID of the warning above it.
  EXPECT_EQ(model.EntryText(2, 0), "");
  EXPECT_EQ(model.EntryText(2, 2), "done");
  EXPECT_EQ(model.CellText(2, 0), "9");
  EXPECT_EQ(model.CellText(2, 2), "");
}

TEST(AkceListModel, EditedRunningEntryKeepsItsHiddenDataAndOtherColumns) {
  AkceListModel model = ThreeColumns();
  // The hidden column's two lines are joined with " | ", and the whitespace-only line of Popis is
  // left out of its text.
  model.Add(AkceListModel::StRuning, {"12\r\n34", "DL1\r\n\r\n", "  \r\nwait"});
  ASSERT_NE(model.Last(), nullptr);
  EXPECT_EQ(model.Last()->rowCount, 2);
  EXPECT_EQ(model.EntryText(0, 0), "12 | 34");
  EXPECT_EQ(model.EntryText(0, 1), "DL1\r\n");
  EXPECT_EQ(model.LastText(2), "wait");

  // Finishing a running entry keeps its hidden ID and its Doklad text and replaces only column 2.
  // Doklad drops its trailing line, so the entry shrinks to one row.
  model.EditLast(AkceListModel::StOk, {2}, {"exported"});
  ASSERT_EQ(model.EntryCount(), 1);
  EXPECT_EQ(model.LastState(), AkceListModel::StOk);
  EXPECT_EQ(model.RowCount(), 1);
  EXPECT_EQ(model.RowImage(0), AkceListModel::StOk);
  EXPECT_EQ(model.LastText(0), "12 | 34");
  EXPECT_EQ(model.LastText(1), "DL1");
  EXPECT_EQ(model.LastText(2), "exported");
}

// A result list of an OK entry, a three-row error entry and an entry without a state below it.
AkceListModel SavedList() {
  AkceListModel model = ThreeColumns();
  model.Add(AkceListModel::StOk, {"1", "DL1", "Exportováno"});
  model.Add(AkceListModel::StError, {"2", "DL22", "Chyba\r\ndruhý řádek\r\ntřetí"});
  model.Add(AkceListModel::StNic, {"3", "DL3", "běží"});
  return model;
}

// Each table column is padded to its longest text plus two spaces, counted in characters. Doklad
// becomes 6+2=8 wide and Popis 11+2=13. The picture column takes the state names from popis, and a
// column of width 0 is left out.
TEST(AkceListModel, TextTableFollowsWidthsAndEntryStates) {
  const AkceListModel::PopisImage popis{{AkceListModel::StOk, "OK"},
                                        {AkceListModel::StWarning, "Wr"},
                                        {AkceListModel::StError, "Err"}};
  struct Case {
    const char* name;
    std::vector<int> sirky;
    std::vector<int> stavy;
    std::string expected;
  } cases[] = {
      {"all rows, hidden column left out",
       {0, 100, 500},
       {},
       "     Doklad  Popis        \r\n"
       "OK   DL1     Exportováno  \r\n"
       "Err  DL22    Chyba        \r\n"
       "             druhý řádek  \r\n"
       "             třetí        \r\n"
       "     DL3     běží         \r\n"},
      // The last entry's row has no picture: it goes with the error entry above it.
      {"errors",
       {0, 100, 500},
       {AkceListModel::StError},
       "     Doklad  Popis        \r\n"
       "Err  DL22    Chyba        \r\n"
       "             druhý řádek  \r\n"
       "             třetí        \r\n"
       "     DL3     běží         \r\n"},
      {"widened hidden column, narrowed visible one",
       {20, 0, 500},
       {AkceListModel::StOk},
       "    ID  Popis        \r\n"
       "OK  1   Exportováno  \r\n"},
      {"no column shown", {0, 0, 0}, {}, ""},
      {"fewer widths than columns", {0, 100}, {AkceListModel::StWarning}, "   Doklad  \r\n"},
  };
  // One saved model serves every case, so AkceListJakoText must not change it.
  const AkceListModel model = SavedList();
  for (const Case& c : cases) {
    EXPECT_EQ(plg::AkceListJakoText(model, c.sirky, c.stavy, popis), c.expected) << c.name;
  }
}

// Records the row changes the result list window's list view passes on to a renderer.
struct ListRowsLog : ui::FormObserver {
  std::vector<std::vector<ui::RowChange>> calls;
  void ControlChanged(ui::Control&, const char*) override {}
  void ListRowsChanged(ui::ListView&, const std::vector<ui::RowChange>& changes) override {
    calls.push_back(changes);
  }
};

// Runs the window against the headless toolkit. The previous toolkit is restored at the end so
// that later tests are not affected.
TEST(AkceListModel, WindowPassesOneRangePerEntryToItsRenderer) {
  ui::HeadlessToolkit tk;
  ui::Toolkit* previous = ui::NastavToolkit(&tk);
  std::unique_ptr<plg::TAkceList> list =
      plg::TAkceList::CreateAkce("Export", {"Doklad", 100, "Popis", 500}, 0, 100, nullptr);
  ListRowsLog renderer;
  list->SetObserver(&renderer);

  constexpr int kEntries = 1000;
  for (int i = 0; i < kEntries; ++i) {
    list->AddRadek(plg::TAkceList::StRuning(), {"DL" + std::to_string(i), "..."});
    // The finishing edit turns the one-row running entry into two lines. That is one Changed range
    // for its row, then one Added range for the row below.
    list->EditLastRadek(plg::TAkceList::StOk(), {1}, {"OK\r\nsent"});
  }
  // Each entry yields exactly two calls, so the renderer never sees rows one by one, even after
  // 1000 entries.
  ASSERT_EQ(renderer.calls.size(), 2u * kEntries);
  for (int i = 0; i < kEntries; ++i) {
    const auto& added = renderer.calls[2 * static_cast<std::size_t>(i)];
    const auto& edited = renderer.calls[2 * static_cast<std::size_t>(i) + 1];
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0].kind, ui::RowChange::Kind::Added);
    EXPECT_EQ(added[0].first, 2 * i);
    EXPECT_EQ(added[0].count, 1);
    ASSERT_EQ(edited.size(), 2u);
    EXPECT_EQ(edited[0].kind, ui::RowChange::Kind::Changed);
    EXPECT_EQ(edited[0].first, 2 * i);
    EXPECT_EQ(edited[1].kind, ui::RowChange::Kind::Added);
    EXPECT_EQ(edited[1].first, 2 * i + 1);
  }
  // 2000 rows in all. The last one holds the second line of the last edit and has been scrolled
  // into view.
  EXPECT_EQ(list->ListView1.ItemCount(), 2 * kEntries);
  EXPECT_EQ(list->ListView1.CellText(2 * kEntries - 1, 1), "sent");
  EXPECT_EQ(list->ListView1.LastMadeVisible(), 2 * kEntries - 1);
  EXPECT_EQ(list->GetStatistiku(plg::TAkceList::StOk()), kEntries);

  // The observer is detached before the window is killed, so teardown does not report to the local
  // renderer.
  list->SetObserver(nullptr);
  plg::TAkceList::Kill(list);
  ui::NastavToolkit(previous);
}

} // namespace
