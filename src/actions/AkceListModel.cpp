/*
 * Stores the result list's entries as list rows, and keeps the last entry editable. Add and
 * EditLast hand the texts to AppendRows, which splits every column into lines, sizes the entry by
 * its longest non-blank column and writes one Row per line with one Cell per column. StoreText
 * copies each cell's text into pooled blocks. TruncateRows rewinds rows, cells and blocks to the
 * last entry's first row, so EditLast can rebuild that entry in place and then report the change
 * to the view as changed, added and removed row ranges. AkceListJakoText reads the rows back into
 * a padded plain-text table.
 */
#include "actions/AkceListModel.h"

#include "data/PomFunk.h"

#include <algorithm>

namespace plg {

namespace {

// Lines of a text as a string list takes them: CR LF, CR or LF end a line; a final line end
// opens no further line.
void Radky(std::string_view text, std::vector<std::string_view>& lines) {
  // The vector is reused between entries through lines_, so old lines must go first.
  lines.clear();
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(text.substr(start, i - start));
      // CR LF ends one line, but two CRs end two: "a\r\nb" gives "a","b", while "a\r\rb" gives
      // "a","","b".
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
        ++i;
      }
      start = i + 1;
    }
  }
  // Text after the last line end becomes a line, so "a\n" gives only "a" and "" gives no line at
  // all.
  if (start < text.size()) {
    lines.push_back(text.substr(start));
  }
}

// Blank as Trim sees it: nothing but characters up to the space.
bool JePrazdnyRadek(std::string_view line) {
  for (const char c : line) {
    // The unsigned cast keeps bytes from 0x80 up, such as UTF-8 sequences, from counting as blank.
    if (static_cast<unsigned char>(c) > ' ') {
      return false;
    }
  }
  return true;
}

// Only these three codes index counts_, so every access to counts_ must pass through this test
// first.
bool JePocitany(int state) {
  return state == AkceListModel::StOk || state == AkceListModel::StWarning ||
         state == AkceListModel::StError;
}

} // namespace

// ---- Columns ----

int AkceListModel::AddColumn(std::string caption) {
  columns_.push_back({std::move(caption), true});
  return ColumnCount() - 1;
}

void AkceListModel::SetColumnHidden(int column, bool hidden) {
  // at() throws std::out_of_range on a bad index instead of writing outside the vector.
  columns_.at(static_cast<std::size_t>(column)).hidden = hidden;
}

const AkceListModel::Column& AkceListModel::ColumnAt(int column) const {
  return columns_.at(static_cast<std::size_t>(column));
}

// ---- Entries ----

int AkceListModel::AppendRows(int state, const std::vector<std::string>& texts) {
  // Columns beyond the given texts get no cells; the row's cellCount stops at n, so CellView
  // returns them empty.
  const auto n = std::min(columns_.size(), texts.size());
  // The scratch vectors only ever grow and are reused, so per-entry allocations stay rare.
  if (lines_.size() < n) {
    lines_.resize(n);
    full_.resize(n);
    hiddenTexts_.resize(n);
  }
  std::size_t rowCount = 0;
  for (std::size_t i = 0; i < n; ++i) {
    std::string_view full = texts[i];
    // The rewritten text is kept in hiddenTexts_ because full_ keeps only a view of it; it must
    // stay alive until its cells are stored below.
    if (columns_[i].hidden && full.find('\r') != std::string_view::npos) {
      hiddenTexts_[i] = NahradKonceRadku(full, " | ");
      full = hiddenTexts_[i];
    }
    full_[i] = full;
    Radky(full, lines_[i]);
    // Looks for the last non-blank line from the end. For example, column 0 "a\nb\n \n" gives 2
    // and column 1 "x" gives 1, so rowCount is 2. Hidden columns count as well.
    for (std::size_t r = lines_[i].size(); r > 0; --r) {
      if (!JePrazdnyRadek(lines_[i][r - 1])) {
        rowCount = std::max(rowCount, r);
        break;
      }
    }
  }
  // Counted even when rowCount is 0, so an all-blank entry still shows in the counters.
  if (JePocitany(state)) {
    ++counts_[state];
  }

  for (std::size_t r = 0; r < rowCount; ++r) {
    // firstCell is the cell count before this row's cells are pushed. Only the entry's first row
    // carries its state as the image.
    rows_.push_back({r == 0 ? state : StNic, static_cast<std::uint32_t>(cells_.size()),
                     static_cast<std::uint32_t>(n)});
    for (std::size_t c = 0; c < n; ++c) {
      // A hidden column's text stands whole in every row of the entry.
      const std::vector<std::string_view>& lines = lines_[c];
      const std::string_view text = columns_[c].hidden ? full_[c]
                                    : r < lines.size() ? lines[r]
                                                       : std::string_view();
      // The text is copied into the blocks; no view of the caller's strings outlives this call.
      cells_.push_back(StoreText(text));
    }
  }
  return static_cast<int>(rowCount);
}

AkceListModel::Cell AkceListModel::StoreText(std::string_view text) {
  constexpr std::size_t kBlock = 16 * 1024;
  // Block 0 starts with size 0, so the first non-empty text moves on to block 1. Empty texts fit
  // anywhere with length 0.
  if (blocks_.empty()) {
    blocks_.emplace_back();
  }
  if (blocks_[currentBlock_].used + text.size() > blocks_[currentBlock_].size) {
    ++currentBlock_;
    if (currentBlock_ == blocks_.size()) {
      blocks_.emplace_back();
    }
    Block& b = blocks_[currentBlock_];
    // A block reused after TruncateRows keeps its buffer when that buffer is big enough; otherwise
    // it gets max(16 KiB, text size), so a 20 000-byte text gets a 20 000-byte block.
    if (b.size < text.size()) {
      b.size = std::max(kBlock, text.size());
      b.data = std::make_unique<char[]>(b.size);
    }
    b.used = 0;
  }
  Block& b = blocks_[currentBlock_];
  std::copy(text.begin(), text.end(), b.data.get() + b.used);
  const Cell cell{static_cast<std::uint32_t>(currentBlock_), static_cast<std::uint32_t>(b.used),
                  static_cast<std::uint32_t>(text.size())};
  b.used += text.size();
  return cell;
}

// Only the last entry's rows are ever dropped, so its texts are the tail of the block store, and
// rewinding to its first cell frees them. Later blocks keep their buffers for reuse.
void AkceListModel::TruncateRows(int row) {
  if (row >= RowCount()) {
    return;
  }
  const Row& first = rows_[static_cast<std::size_t>(row)];
  // A row with no cells has no text to rewind to.
  if (first.firstCell < cells_.size()) {
    const Cell& cell = cells_[first.firstCell];
    currentBlock_ = cell.block;
    blocks_[currentBlock_].used = cell.offset;
  }
  cells_.resize(first.firstCell);
  rows_.resize(static_cast<std::size_t>(row));
}

void AkceListModel::Add(int state, const std::vector<std::string>& texts) {
  const int firstRow = RowCount();
  const int rowCount = AppendRows(state, texts);
  // An all-blank entry also clears the last entry, so EditLast and Last then ignore the entry
  // before it.
  hasLast_ = rowCount > 0;
  if (!hasLast_) {
    return;
  }
  entries_.push_back({state, firstRow, rowCount});
  NotifyRowsAdded(firstRow, rowCount);
}

void AkceListModel::EditLast(int state, const std::vector<int>& columns,
                             const std::vector<std::string>& texts) {
  if (!hasLast_) {
    return;
  }
  const int last = EntryCount() - 1;
  // Running entries are the uncounted ones (StNic, StRuning), so replacing one needs no counter to
  // be lowered.
  const bool wasRunning = entries_.back().state == StNic || entries_.back().state == StRuning;
  std::vector<std::string> newTexts;
  newTexts.reserve(columns_.size());
  for (int c = 0; c < ColumnCount(); ++c) {
    // With a column listed twice, the first occurrence wins.
    const auto it = std::find(columns.begin(), columns.end(), c);
    const auto k = static_cast<std::size_t>(it - columns.begin());
    // A column listed without a matching text falls through to the last branch and keeps its old
    // text.
    if (it != columns.end() && k < texts.size()) {
      newTexts.push_back(texts[k]);
    } else if (!wasRunning && it == columns.end()) {
      newTexts.emplace_back();
    } else {
      // The texts must be copied before TruncateRows, because they live in blocks that AppendRows
      // would overwrite.
      newTexts.push_back(EntryText(last, c));
    }
  }
  if (!wasRunning) {
    Add(state, newTexts);
    return;
  }

  // The running entry's rows become the new entry's rows.
  const Entry old = entries_.back();
  entries_.pop_back();
  TruncateRows(old.firstRow);
  const int now = AppendRows(state, newTexts);
  hasLast_ = now > 0;
  if (hasLast_) {
    entries_.push_back({state, old.firstRow, now});
  }
  // For example, 3 old rows and 1 new row notify 1 changed row at firstRow and 2 removed rows
  // after it. With 0 new rows the entry is gone and all 3 rows are reported removed.
  const int same = std::min(old.rowCount, now);
  if (same > 0) {
    NotifyRowsChanged(old.firstRow, same);
  }
  if (now > same) {
    NotifyRowsAdded(old.firstRow + same, now - same);
  } else if (old.rowCount > same) {
    NotifyRowsRemoved(old.firstRow + same, old.rowCount - same);
  }
}

const AkceListModel::Entry& AkceListModel::EntryAt(int entry) const {
  return entries_.at(static_cast<std::size_t>(entry));
}

std::string AkceListModel::EntryText(int entry, int column) const {
  const Entry& e = EntryAt(entry);
  // Every row of a hidden column holds the whole text, so the first row is enough.
  if (ColumnAt(column).hidden) {
    return CellText(e.firstRow, column);
  }
  std::string joined;
  // Rows "a" and "b" give "a\r\nb"; trailing blank lines were already dropped when the entry was
  // added.
  for (int r = 0; r < e.rowCount; ++r) {
    if (r > 0) {
      joined += "\r\n";
    }
    joined += CellView(e.firstRow + r, column);
  }
  return joined;
}

int AkceListModel::LastState() const {
  return hasLast_ ? entries_.back().state : StNic;
}

std::string AkceListModel::LastText(int column) const {
  std::string result;
  const Entry* last = Last();
  if (last == nullptr) {
    return result;
  }
  bool first = true;
  for (int r = last->firstRow; r < last->firstRow + last->rowCount; ++r) {
    const std::string_view text = CellView(r, column);
    // Rows "a", " ", "b" give "a\rb".
    if (JePrazdnyRadek(text)) {
      continue;
    }
    if (!first) {
      result += '\r';
    }
    result += text;
    first = false;
  }
  return result;
}

int AkceListModel::Count(int state) const {
  return JePocitany(state) ? counts_[state] : 0;
}

// ---- Rows ----

int AkceListModel::RowImage(int row) const {
  return rows_.at(static_cast<std::size_t>(row)).image;
}

std::string_view AkceListModel::CellView(int row, int column) const {
  const Row& r = rows_.at(static_cast<std::size_t>(row));
  if (column < 0 || static_cast<std::uint32_t>(column) >= r.cellCount) {
    return {};
  }
  const Cell& c = cells_[r.firstCell + static_cast<std::uint32_t>(column)];
  // An empty cell returns without touching the block, whose buffer may never have been allocated.
  if (c.length == 0) {
    return {};
  }
  return std::string_view(blocks_[c.block].data.get() + c.offset, c.length);
}

std::string AkceListModel::CellText(int row, int column) const {
  return std::string(CellView(row, column));
}

// ---- Saving ----

std::string AkceListJakoText(const AkceListModel& model, const std::vector<int>& sirky,
                             const std::vector<int>& stavy,
                             const AkceListModel::PopisImage& popis) {
  std::vector<int> sloupce;
  for (int c = 0; c < model.ColumnCount(); ++c) {
    if (static_cast<std::size_t>(c) < sirky.size() && sirky[static_cast<std::size_t>(c)] > 0) {
      sloupce.push_back(c);
    }
  }
  if (sloupce.empty()) {
    return {};
  }

  std::vector<std::vector<std::string>> tabulka;
  std::vector<std::string> hlavicka{" "};
  for (int c : sloupce) {
    hlavicka.push_back(model.ColumnAt(c).caption);
  }
  tabulka.push_back(std::move(hlavicka));

  int stavEntry = AkceListModel::StNic;
  for (int r = 0; r < model.RowCount(); ++r) {
    const int obrazek = model.RowImage(r);
    // Rows with image StNic keep the state of the row above. This covers continuation rows and
    // also the first row of an entry added in StNic.
    if (obrazek >= 0) {
      stavEntry = obrazek;
    }
    if (!stavy.empty() && std::find(stavy.begin(), stavy.end(), stavEntry) == stavy.end()) {
      continue;
    }
    std::string stav = " ";
    // The label is looked up by the row's own image, so continuation rows get the blank.
    for (const auto& [kod, text] : popis) {
      if (kod == obrazek) {
        stav = text;
        break;
      }
    }
    std::vector<std::string> radek{stav};
    for (int c : sloupce) {
      radek.push_back(model.CellText(r, c));
    }
    tabulka.push_back(std::move(radek));
  }

  // Widths are measured by DelkaTextu over the header and every row, one entry per output column.
  std::vector<int> sirkyTextu(tabulka.front().size(), 0);
  for (const auto& radek : tabulka) {
    for (std::size_t i = 0; i < radek.size(); ++i) {
      sirkyTextu[i] = std::max(sirkyTextu[i], DelkaTextu(radek[i]));
    }
  }
  std::string text;
  for (const auto& radek : tabulka) {
    for (std::size_t i = 0; i < radek.size(); ++i) {
      text += radek[i];
      // With a column width of 3, "ab" is followed by 3 blanks; the last column is padded as well.
      text.append(static_cast<std::size_t>(sirkyTextu[i] - DelkaTextu(radek[i]) + 2), ' ');
    }
    text += "\r\n";
  }
  return text;
}

} // namespace plg
