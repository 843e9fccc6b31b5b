/*
 * Checks what a form observer hears from a list view. Row additions and removals made between
 * BeginUpdate and EndUpdate arrive as one batched call of row ranges. An observer that defers to
 * the base FormObserver sees one "Items" property change per update instead. Scrolling reports
 * TopItem either way.
 */
#include "ui/controls/uiListView.h"

#include "../HeadlessUi.h"
#include "ui/controls/uiForm.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace ui = plg::ui;

// What a renderer learns of a list view: properties by name, row changes as "+first,count",
// "-first,count" or "~first,count", one line per call.
struct ListLog : ui::FormObserver {
  bool followsRows = true;
  std::vector<std::string> log;
  void ControlChanged(ui::Control&, const char* property) override { log.push_back(property); }
  void ListRowsChanged(ui::ListView& list, const std::vector<ui::RowChange>& changes) override {
    // With row following off, the base implementation runs, which the expected log shows reporting
    // "Items" rather than ranges.
    if (!followsRows) {
      ui::FormObserver::ListRowsChanged(list, changes);
      return;
    }
    std::string line;
    for (const ui::RowChange& c : changes) {
      const char* kind = c.kind == ui::RowChange::Kind::Added     ? "+"
                         : c.kind == ui::RowChange::Kind::Removed ? "-"
                                                                  : "~";
      // Ranges of one call are joined with spaces, so four adds then a removal of two give "+0,4
      // -2,2".
      line += (line.empty() ? "" : " ") + std::string(kind) + std::to_string(c.first) + "," +
              std::to_string(c.count);
    }
    log.push_back(line);
  }
};

TEST_F(Ui, ListViewReportsRowRangesOncePerUpdate) {
  for (bool followsRows : {true, false}) {
    ui::Form form("f");
    ui::ListView lv(&form, "lv");
    lv.AddColumn("A", 50, 0);
    ListLog log;
    log.followsRows = followsRows;
    form.SetObserver(&log);
    lv.BeginUpdate();
    for (const char* text : {"a", "b", "c", "d"}) {
      lv.AddItem({text, {}, 0});
    }
    // Deleting index 3 and then 2 inside the update still reports a single removal "-2,2" after
    // "+0,4"; the adds are not netted against it.
    lv.DeleteItem(3);
    lv.DeleteItem(2);
    lv.EndUpdate();
    lv.AddItem({"e", {}, -1});
    lv.MakeVisible(2);
    // After "e" was added at index 2, Clear removes all three rows, reported as "-0,3".
    lv.Clear();
    const std::vector<std::string> expected =
        followsRows ? std::vector<std::string>{"+0,4 -2,2", "+2,1", "TopItem", "-0,3"}
                    : std::vector<std::string>{"Items", "Items", "TopItem", "Items"};
    EXPECT_EQ(log.log, expected) << followsRows;
  }
}

} // namespace
