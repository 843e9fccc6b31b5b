// The data of the result list window: its columns, the entries with their state and texts,
// the list rows they take, the counters per state and the last entry. The window only shows
// it; as a ui::ListData the window's list view reads the rows from here and learns of every
// change by row range, so one entry costs the view one range, however long the list is.
//
// An entry takes one list row per line of its longest visible text (trailing blank lines not
// counted); its first row shows the entry's state, the others show none. A hidden column
// holds data the action reads back: its text stands on one line in every row of the entry.
#pragma once

#include "ui/controls/uiListView.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace plg {

class AkceListModel : public ui::ListData {
public:
  // Entry states; they double as the picture indexes of the window's image list.
  static constexpr int StNic = -1;
  static constexpr int StOk = 0;
  static constexpr int StWarning = 1;
  static constexpr int StError = 2;
  static constexpr int StRuning = 3;

  // Pairs of state code and the text a saved row shows for it.
  using PopisImage = std::vector<std::pair<int, std::string>>;

  struct Column {
    std::string caption;
    bool hidden = true;
  };
  struct Entry {
    int state = StNic;
    int firstRow = 0;
    int rowCount = 0;
  };

  // ---- Columns ----
  // Adds a hidden column; returns its index.
  int AddColumn(std::string caption);
  void SetColumnHidden(int column, bool hidden);
  int ColumnCount() const { return static_cast<int>(columns_.size()); }
  const Column& ColumnAt(int column) const;

  // ---- Entries ----
  // Adds an entry: texts[i] is the text of column i; texts beyond the columns are ignored.
  // An entry of blank texts takes no row and leaves no last entry, but is counted.
  void Add(int state, const std::vector<std::string>& texts);
  // Rewrites the last entry: texts[k] becomes the text of column columns[k]. A running entry
  // (StNic, StRuning) is replaced in place and keeps the columns not given; after a finished
  // one a new entry with only the given columns is added. Nothing without a last entry.
  void EditLast(int state, const std::vector<int>& columns, const std::vector<std::string>& texts);

  int EntryCount() const { return static_cast<int>(entries_.size()); }
  const Entry& EntryAt(int entry) const;
  // The entry's text in a column: a hidden column's text; a visible column's row texts
  // joined with CR LF.
  std::string EntryText(int entry, int column) const;

  // The last entry; null when there is none.
  const Entry* Last() const { return hasLast_ ? &entries_.back() : nullptr; }
  // State of the last entry, StNic when there is none.
  int LastState() const;
  // The non-blank texts of the column in the last entry's rows, joined with CR.
  std::string LastText(int column) const;

  // Entries added in StOk, StWarning or StError; 0 for other codes.
  int Count(int state) const;

  // ---- Rows ----
  int RowCount() const override { return static_cast<int>(rows_.size()); }
  int RowImage(int row) const override;
  std::string CellText(int row, int column) const override;

private:
  // The rows keep their texts one after another in blocks that never move, and rows and cells
  // live in arrays of fixed-size pieces: a growing list never copies what it holds nor gives
  // memory back to the system and takes it again while it fills, however long it grows. Only
  // the last entry ever changes: its rows, cells and texts are the ends of the stores.
  struct Row {
    int image = StNic;
    std::uint32_t firstCell = 0;
    std::uint32_t cellCount = 0; // columns beyond are empty
  };
  struct Cell {
    std::uint32_t block = 0;
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
  };
  struct Block {
    std::unique_ptr<char[]> data;
    std::size_t size = 0;
    std::size_t used = 0;
  };
  // Appends the rows of an entry of these texts, counting it; returns the number of rows.
  int AppendRows(int state, const std::vector<std::string>& texts);
  // Drops the rows from `row` to the end with their cells and texts.
  void TruncateRows(int row);
  Cell StoreText(std::string_view text);
  std::string_view CellView(int row, int column) const;

  std::vector<Column> columns_;
  std::deque<Entry> entries_;
  std::deque<Row> rows_;
  std::deque<Cell> cells_;
  // Blocks of texts; those after the current one are empty and kept for reuse.
  std::vector<Block> blocks_;
  std::size_t currentBlock_ = 0;
  // Reused between entries: each column's text (a hidden one's line ends replaced) and its
  // lines.
  std::vector<std::string_view> full_;
  std::vector<std::vector<std::string_view>> lines_;
  std::vector<std::string> hiddenTexts_;
  bool hasLast_ = false;
  int counts_[3] = {0, 0, 0};
};

// The list as the save commands write it: a state column (the text `popis` pairs with the
// row's own picture, else a blank) and every column whose width in `sirky` is above 0, under a
// header of the captions; each text padded with blanks to the longest of its column plus two,
// lines ended by CR LF. A row is written when `stavy` is empty or holds its entry state, the
// picture of the nearest row at or above it that has one. Empty when no column is shown.
std::string AkceListJakoText(const AkceListModel& model, const std::vector<int>& sirky,
                             const std::vector<int>& stavy, const AkceListModel::PopisImage& popis);

} // namespace plg
