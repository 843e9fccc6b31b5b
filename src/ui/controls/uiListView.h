// The list view in report view: its columns and items, the look of a drawn row, and the rows
// it shows from data it does not hold (a virtual list view).
#pragma once

#include "ui/controls/uiControl.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace plg::ui {

class ImageList;

struct ListColumn {
  std::string caption;
  int width = 0;
  int tag = 0;
};

struct ListItem {
  std::string caption;               // column 0
  std::vector<std::string> subItems; // columns 1 ...
  int imageIndex = -1;
  int data = 0; // the owner's number for the row
};

// How a row of a list view is drawn when its owner draws it (OnCustomDrawItem).
struct ItemLook {
  bool bold = false;
  std::uint32_t color = 0x000000; // 0xRRGGBB of the text
  friend bool operator==(const ItemLook&, const ItemLook&) = default;
};

// Told which rows of a list's data changed.
class ListDataObserver {
public:
  virtual ~ListDataObserver() = default;
  virtual void RowsAdded(int first, int count) = 0;
  virtual void RowsRemoved(int first, int count) = 0;
  virtual void RowsChanged(int first, int count) = 0;
};

// Rows that a list view shows without holding them (a virtual list view): the data's owner
// answers for each row it is asked for and reports every change by row range.
class ListData {
public:
  virtual ~ListData() = default;
  virtual int RowCount() const = 0;
  // The row's picture index, -1 for none.
  virtual int RowImage(int row) const = 0;
  virtual std::string CellText(int row, int column) const = 0;

  void SetObserver(ListDataObserver* o) { observer_ = o; }

protected:
  void NotifyRowsAdded(int first, int count) const;
  void NotifyRowsRemoved(int first, int count) const;
  void NotifyRowsChanged(int first, int count) const;

private:
  ListDataObserver* observer_ = nullptr;
};

// A list view in report view. It holds its own items, or, given a ListData, shows that data's
// rows as a virtual list view (AddItem, DeleteItem and Clear are then not used).
class ListView : public Control, private ListDataObserver {
public:
  ListView(Control* parent, std::string name) : Control(parent, std::move(name), Kind::ListView) {}
  ~ListView() override;

  bool readOnly = true;
  bool rowSelect = true;
  bool doubleBuffered = true;
  ImageList* smallImages = nullptr;

  int ColumnCount() const { return static_cast<int>(columns_.size()); }
  const ListColumn& Column(int i) const { return columns_.at(static_cast<std::size_t>(i)); }
  int AddColumn(std::string caption, int width, int tag);
  void SetColumnWidth(int i, int width);
  void SetColumnTag(int i, int tag);
  // Fits every column to the widest of its caption and cells, as the native control does:
  // measured by the renderer, or estimated when it does not measure.
  void FitColumnsToContents();

  // Shows the rows of `data` (null: the view's own items again); the data must outlive the
  // view or be detached first.
  void SetData(ListData* data);
  ListData* Data() const { return data_; }

  int ItemCount() const;
  // The row as an item (built from the data in a virtual list view).
  ListItem Item(int i) const;
  int ImageIndex(int row) const;
  // The cell text: column 0 the caption, others the sub-item or "" when it has none.
  std::string CellText(int row, int column) const;
  int AddItem(ListItem item);
  void DeleteItem(int i);
  void Clear();
  // Scrolls the row into view.
  void MakeVisible(int i);
  int LastMadeVisible() const { return lastMadeVisible_; }

  // Row changes inside one update reach the observer once, at the outermost EndUpdate.
  void BeginUpdate() { ++updating_; }
  void EndUpdate();

  void KeyUp(int key, unsigned shift);
  std::function<void(int key, unsigned shift)> OnKeyUp;

  bool gridLines = false;
  // The selected row, -1 none.
  int ItemIndex() const { return itemIndex_; }
  void SetItemIndex(int i);
  // The user's double click on the selected row.
  void DblClick();
  std::function<void()> OnDblClick;
  // The look of a row; the default look when there is no handler.
  ItemLook DrawItem(int row) const;
  std::function<ItemLook(int row)> OnCustomDrawItem;

private:
  void RowsAdded(int first, int count) override;
  void RowsRemoved(int first, int count) override;
  void RowsChanged(int first, int count) override;
  void RowsChangedBy(RowChange change);
  void Flush();

  std::vector<ListColumn> columns_;
  std::vector<ListItem> items_;
  ListData* data_ = nullptr;
  int lastMadeVisible_ = -1;
  int itemIndex_ = -1;
  int updating_ = 0;
  std::vector<RowChange> pending_;
};

} // namespace plg::ui
