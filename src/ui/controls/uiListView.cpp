/*
 * Rows come from the view's own items or, when set, from a ListData source that reports changes
 * back through the view as its observer. Either way, each row change becomes a RowChange that
 * RowsChangedBy merges into pending_. Flush hands that batch to the form's observer once updating_
 * is back to zero. FitColumnsToContents lets the renderer measure the columns and estimates the
 * widths otherwise.
 */
#include "ui/controls/uiListView.h"

#include "platform/utf8.h"

#include <algorithm>
#include <utility>

namespace plg::ui {

// ---- FormObserver: its defaults for lists ----

void FormObserver::ListRowsChanged(ListView& list, const std::vector<RowChange>&) {
  // Observers that do not follow rows get one "Items" change per flushed batch, whatever the batch
  // holds.
  ControlChanged(list, "Items");
}

bool FormObserver::FitColumns(ListView&) {
  return false;
}

// ---- ListData ----

void ListData::NotifyRowsAdded(int first, int count) const {
  // Without an observer, the source's notices are dropped.
  if (observer_ != nullptr) {
    observer_->RowsAdded(first, count);
  }
}

void ListData::NotifyRowsRemoved(int first, int count) const {
  if (observer_ != nullptr) {
    observer_->RowsRemoved(first, count);
  }
}

void ListData::NotifyRowsChanged(int first, int count) const {
  if (observer_ != nullptr) {
    observer_->RowsChanged(first, count);
  }
}

// ---- ListView ----

int ListView::AddColumn(std::string caption, int width, int tag) {
  columns_.push_back({std::move(caption), width, tag});
  Changed("Columns");
  return ColumnCount() - 1;
}

void ListView::SetColumnWidth(int i, int width) {
  // at() throws std::out_of_range on a bad column index rather than writing past the end.
  columns_.at(static_cast<std::size_t>(i)).width = width;
  Changed("Columns");
}

void ListView::SetColumnTag(int i, int tag) {
  columns_.at(static_cast<std::size_t>(i)).tag = tag;
}

void ListView::FitColumnsToContents() {
  if (FormObserver* observer = OwnerObserver();
      observer != nullptr && observer->FitColumns(*this)) {
    return;
  }
  // Headless measure: 7 pixels per character and the native cell padding.
  auto measure = [](const std::string& text) { return utf8::PocetZnaku(text) * 7 + 12; };
  for (int c = 0; c < ColumnCount(); ++c) {
    int width = measure(columns_[static_cast<std::size_t>(c)].caption);
    for (int r = 0; r < ItemCount(); ++r) {
      width = std::max(width, measure(CellText(r, c)) + (c == 0 && smallImages ? 20 : 0));
    }
    columns_[static_cast<std::size_t>(c)].width = width;
  }
  Changed("Columns");
}

ListView::~ListView() {
  if (data_ != nullptr) {
    // The source is detached so that its later changes no longer reach this view.
    data_->SetObserver(nullptr);
  }
}

void ListView::SetData(ListData* data) {
  if (data_ != nullptr) {
    data_->SetObserver(nullptr);
  }
  const int before = ItemCount();
  data_ = data;
  if (data_ != nullptr) {
    data_->SetObserver(this);
  }
  lastMadeVisible_ = -1;
  // The old count and the new count go out as one batch. A zero count on either side is dropped by
  // RowsChangedBy.
  BeginUpdate();
  RowsRemoved(0, before);
  RowsAdded(0, ItemCount());
  EndUpdate();
}

int ListView::ItemCount() const {
  return data_ != nullptr ? data_->RowCount() : static_cast<int>(items_.size());
}

ListItem ListView::Item(int i) const {
  if (data_ == nullptr) {
    return items_.at(static_cast<std::size_t>(i));
  }
  ListItem item;
  item.imageIndex = data_->RowImage(i);
  // Column 0 becomes the caption and later columns become sub-items, so three columns give a
  // caption and two sub-items.
  for (int c = 0; c < ColumnCount(); ++c) {
    if (c == 0) {
      item.caption = data_->CellText(i, c);
    } else {
      item.subItems.push_back(data_->CellText(i, c));
    }
  }
  return item;
}

int ListView::ImageIndex(int row) const {
  return data_ != nullptr ? data_->RowImage(row)
                          : items_.at(static_cast<std::size_t>(row)).imageIndex;
}

std::string ListView::CellText(int row, int column) const {
  if (data_ != nullptr) {
    return data_->CellText(row, column);
  }
  const ListItem& item = items_.at(static_cast<std::size_t>(row));
  if (column == 0) {
    return item.caption;
  }
  const auto k = static_cast<std::size_t>(column - 1);
  // A missing sub-item reads as empty text.
  return k < item.subItems.size() ? item.subItems[k] : std::string();
}

int ListView::AddItem(ListItem item) {
  items_.push_back(std::move(item));
  RowsAdded(ItemCount() - 1, 1);
  return ItemCount() - 1;
}

void ListView::DeleteItem(int i) {
  items_.erase(items_.begin() + i);
  RowsRemoved(i, 1);
}

void ListView::Clear() {
  const int count = ItemCount();
  items_.clear();
  RowsRemoved(0, count);
  lastMadeVisible_ = -1;
  itemIndex_ = -1;
}

void ListView::MakeVisible(int i) {
  lastMadeVisible_ = i;
  Changed("TopItem");
}

void ListView::EndUpdate() {
  // Only the outermost EndUpdate flushes; a call made with updating_ already at zero does nothing.
  if (updating_ > 0 && --updating_ == 0) {
    Flush();
  }
}

void ListView::RowsAdded(int first, int count) {
  RowsChangedBy({RowChange::Kind::Added, first, count});
}

void ListView::RowsRemoved(int first, int count) {
  // The rows are already gone when this runs, so a top item past the new end moves to the last
  // row, or to -1 when the list is empty.
  if (lastMadeVisible_ >= ItemCount()) {
    lastMadeVisible_ = ItemCount() - 1;
  }
  RowsChangedBy({RowChange::Kind::Removed, first, count});
}

void ListView::RowsChanged(int first, int count) {
  RowsChangedBy({RowChange::Kind::Changed, first, count});
}

// Joins a change to the previous one when it continues it (rows added or changed one after
// another, rows removed at one place or from the back), so a long update stays a few ranges.
void ListView::RowsChangedBy(RowChange change) {
  if (change.count <= 0) {
    return;
  }
  if (!pending_.empty() && pending_.back().kind == change.kind) {
    RowChange& last = pending_.back();
    // Removing rows continues a range when the removal is at the same index (row 5 twice gives
    // first 5, count 2) or just before it (row 9 then row 8 gives first 8, count 2). Added or
    // changed rows must start right after the range: adding row 3 then row 4 gives first 3, count
    // 2.
    const bool follows =
        change.kind == RowChange::Kind::Removed
            ? change.first == last.first || change.first + change.count == last.first
            : change.first == last.first + last.count;
    if (follows) {
      last.first = std::min(last.first, change.first);
      last.count += change.count;
      // The zero count marks the change as merged, so it is not pushed as well.
      change.count = 0;
    }
  }
  if (change.count > 0) {
    pending_.push_back(change);
  }
  // Inside an update, changes only collect; outside one, each change is flushed at once.
  if (updating_ == 0) {
    Flush();
  }
}

void ListView::Flush() {
  if (pending_.empty()) {
    return;
  }
  std::vector<RowChange> changes;
  // pending_ is emptied before the observer runs, so changes the observer causes start a new
  // batch.
  changes.swap(pending_);
  if (FormObserver* observer = OwnerObserver(); observer != nullptr) {
    observer->ListRowsChanged(*this, changes);
  }
}

void ListView::SetItemIndex(int i) {
  // Any index outside -1 to ItemCount() - 1 clears the selection.
  if (i < -1 || i >= ItemCount()) {
    i = -1;
  }
  if (itemIndex_ != i) {
    itemIndex_ = i;
    Changed("Selected");
  }
}

void ListView::DblClick() {
  if (Enabled() && OnDblClick) {
    OnDblClick();
  }
}

ItemLook ListView::DrawItem(int row) const {
  // Without a handler, every row gets the default look.
  return OnCustomDrawItem ? OnCustomDrawItem(row) : ItemLook{};
}

void ListView::KeyUp(int key, unsigned shift) {
  if (OnKeyUp) {
    OnKeyUp(key, shift);
  }
}

} // namespace plg::ui
