#include "actions/AkceListModel.h"

#include "data/PomFunk.h"

#include <algorithm>

namespace plg {

namespace {

// Lines of a text as a string list takes them: CR LF, CR or LF end a line; a final line end
// opens no further line.
std::vector<std::string> Radky(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(line);
      line.clear();
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
        ++i;
      }
    } else {
      line += c;
    }
  }
  if (!line.empty()) {
    lines.push_back(line);
  }
  return lines;
}

bool JePrazdnyRadek(const std::string& line) {
  return Trim(line).empty();
}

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
  columns_.at(static_cast<std::size_t>(column)).hidden = hidden;
}

const AkceListModel::Column& AkceListModel::ColumnAt(int column) const {
  return columns_.at(static_cast<std::size_t>(column));
}

// ---- Entries ----

std::vector<AkceListModel::Row> AkceListModel::RowsOf(int state,
                                                      const std::vector<std::string>& texts) {
  const auto n = std::min(columns_.size(), texts.size());
  std::vector<std::string> full(n);
  std::vector<std::vector<std::string>> lines(n);
  std::size_t rowCount = 0;
  for (std::size_t i = 0; i < n; ++i) {
    full[i] = columns_[i].hidden ? NahradKonceRadku(texts[i], " | ") : texts[i];
    lines[i] = Radky(full[i]);
    for (std::size_t r = lines[i].size(); r > 0; --r) {
      if (!JePrazdnyRadek(lines[i][r - 1])) {
        rowCount = std::max(rowCount, r);
        break;
      }
    }
  }
  if (JePocitany(state)) {
    ++counts_[state];
  }

  std::vector<Row> rows(rowCount);
  for (std::size_t r = 0; r < rowCount; ++r) {
    rows[r].image = r == 0 ? state : StNic;
    rows[r].cells.resize(n);
    for (std::size_t c = 0; c < n; ++c) {
      if (columns_[c].hidden) {
        rows[r].cells[c] = full[c];
      } else if (r < lines[c].size()) {
        rows[r].cells[c] = lines[c][r];
      }
    }
  }
  return rows;
}

void AkceListModel::Add(int state, const std::vector<std::string>& texts) {
  std::vector<Row> rows = RowsOf(state, texts);
  hasLast_ = !rows.empty();
  if (!hasLast_) {
    return;
  }
  const Entry entry{state, RowCount(), static_cast<int>(rows.size())};
  entries_.push_back(entry);
  rows_.insert(rows_.end(), std::make_move_iterator(rows.begin()),
               std::make_move_iterator(rows.end()));
  NotifyRowsAdded(entry.firstRow, entry.rowCount);
}

void AkceListModel::EditLast(int state, const std::vector<int>& columns,
                             const std::vector<std::string>& texts) {
  if (!hasLast_) {
    return;
  }
  const int last = EntryCount() - 1;
  const bool wasRunning = entries_.back().state == StNic || entries_.back().state == StRuning;
  std::vector<std::string> newTexts;
  for (int c = 0; c < ColumnCount(); ++c) {
    const auto it = std::find(columns.begin(), columns.end(), c);
    const auto k = static_cast<std::size_t>(it - columns.begin());
    if (it != columns.end() && k < texts.size()) {
      newTexts.push_back(texts[k]);
    } else if (!wasRunning && it == columns.end()) {
      newTexts.emplace_back();
    } else {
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
  rows_.resize(static_cast<std::size_t>(old.firstRow));
  std::vector<Row> rows = RowsOf(state, newTexts);
  const int now = static_cast<int>(rows.size());
  hasLast_ = now > 0;
  if (hasLast_) {
    entries_.push_back({state, old.firstRow, now});
    rows_.insert(rows_.end(), std::make_move_iterator(rows.begin()),
                 std::make_move_iterator(rows.end()));
  }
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
  if (ColumnAt(column).hidden) {
    return CellText(e.firstRow, column);
  }
  std::string joined;
  for (int r = 0; r < e.rowCount; ++r) {
    if (r > 0) {
      joined += "\r\n";
    }
    joined += CellText(e.firstRow + r, column);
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
    const std::string text = CellText(r, column);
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

std::string AkceListModel::CellText(int row, int column) const {
  const Row& r = rows_.at(static_cast<std::size_t>(row));
  const auto c = static_cast<std::size_t>(column);
  return c < r.cells.size() ? r.cells[c] : std::string();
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
    if (obrazek >= 0) {
      stavEntry = obrazek;
    }
    if (!stavy.empty() && std::find(stavy.begin(), stavy.end(), stavEntry) == stavy.end()) {
      continue;
    }
    std::string stav = " ";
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
      text.append(static_cast<std::size_t>(sirkyTextu[i] - DelkaTextu(radek[i]) + 2), ' ');
    }
    text += "\r\n";
  }
  return text;
}

} // namespace plg
