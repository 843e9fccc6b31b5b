/*
 * Implements the control tree. Each control adds itself to its parent's children on construction,
 * and setters report named changes to the observer of the form at the root. Widgets keep their
 * state and run their On handlers for user actions. ListView collects row ranges between
 * BeginUpdate and EndUpdate, merging neighbours, before handing them to the observer. Form routes
 * keys through its preview handler, shortcuts and accelerators. It moves focus with OnExit and
 * OnEnter, and its modal loop runs queued messages until a modal result closes it.
 */
#include "ui/uiControls.h"

#include "platform/utf8.h"
#include "ui/uiToolkit.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>

namespace plg::ui {

// ---- Control ----

Control::Control(Control* parent, std::string name, Kind kind)
    : parent_(parent), name_(std::move(name)), kind_(kind) {
  // Children keep construction order, which AllControls, Pages and Items rely on for tab order and
  // menu order.
  if (parent_ != nullptr) {
    parent_->children_.push_back(this);
  }
}

// Only the topmost ancestor counts: if it is not a Form the result is null and the control's
// changes go nowhere.
Form* Control::OwnerForm() {
  Control* c = this;
  while (c->parent_ != nullptr) {
    c = c->parent_;
  }
  return c->kind_ == Kind::Form ? static_cast<Form*>(c) : nullptr;
}

// The value is stored either way; a change is reported only under a form that has an observer.
void Control::Changed(const char* property) {
  if (Form* form = OwnerForm(); form != nullptr && form->Observer() != nullptr) {
    form->Observer()->ControlChanged(*this, property);
  }
}

// Default for observers that ignore row ranges: the whole list is reported as changed "Items".
void FormObserver::ListRowsChanged(ListView& list, const std::vector<RowChange>&) {
  ControlChanged(list, "Items");
}

// By default the observer does not measure, so FitColumnsToContents uses its own estimate.
bool FormObserver::FitColumns(ListView&) {
  return false;
}

// Unlike the other setters, this reports "Bounds" even when r equals the current bounds.
void Control::SetBounds(Rect r) {
  bounds_ = r;
  Changed("Bounds");
}

void Control::SetVisible(bool v) {
  // No report when the value is already set; SetEnabled and SetCaption keep the same rule.
  if (visible_ != v) {
    visible_ = v;
    Changed("Visible");
  }
}

void Control::SetEnabled(bool e) {
  if (enabled_ != e) {
    enabled_ = e;
    Changed("Enabled");
  }
}

void Control::SetCaption(std::string c) {
  if (caption_ != c) {
    caption_ = std::move(c);
    Changed("Caption");
  }
}

// ---- ImageList ----

ImageList::ImageList(Control* parent, std::string name, int size, std::vector<std::string> images)
    : Control(parent, std::move(name), Kind::ImageList), size_(size), images_(std::move(images)) {}

// Negative or past-the-end indices, such as -1 for no picture, give an empty name instead of
// throwing.
std::string ImageList::ImageName(int index) const {
  if (index < 0 || index >= Count()) {
    return std::string();
  }
  return images_[static_cast<std::size_t>(index)];
}

// ---- Image, Memo ----

namespace {

// Width and height of a Windows bitmap file (its info header after the 14-byte file header);
// nothing when the data is not one.
std::optional<std::pair<int, int>> VelikostBitmapy(const std::string& data) {
  // 26 bytes are exactly enough to read four-byte width and height fields at offsets 18 and 22.
  constexpr std::size_t kHlavicky = 14 + 12;
  if (data.size() < kHlavicky || data[0] != 'B' || data[1] != 'M') {
    return std::nullopt;
  }
  // Assembles a little-endian 32-bit value byte by byte, so host byte order and alignment do not
  // matter: bytes 20 01 00 00 give 288.
  auto i32 = [&data](std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i) {
      v |= static_cast<std::uint32_t>(static_cast<unsigned char>(data[at + i])) << (8 * i);
    }
    return static_cast<std::int32_t>(v);
  };
  const std::int32_t w = i32(18);
  const std::int32_t h = i32(22);
  // Width must be positive and height non-zero. INT32_MIN is rejected because negating it would
  // overflow.
  if (w <= 0 || h == 0 || h == std::numeric_limits<std::int32_t>::min()) {
    return std::nullopt;
  }
  return std::pair<int, int>{w, h < 0 ? -h : h}; // a negative height: rows from the top
}

} // namespace

void Image::SetData(std::string data) {
  data_ = std::move(data);
  // The size is applied only for bitmap data with autoSize set; other data keeps the bounds but
  // still reports "Picture".
  if (const auto velikost = VelikostBitmapy(data_); velikost && autoSize) {
    Rect r = Bounds();
    r.width = velikost->first;
    r.height = velikost->second;
    SetBounds(r);
  }
  Changed("Picture");
}

void Memo::SetText(std::string text) {
  if (text_ != text) {
    text_ = std::move(text);
    Changed("Text");
  }
}

// ---- TreeView ----

TreeView::~TreeView() = default;

// The parent must be a node of this tree or null. The new node goes last among its siblings.
TreeNode* TreeView::AddNode(TreeNode* parent, std::string text, int imageIndex) {
  auto node = std::make_unique<TreeNode>();
  node->text = std::move(text);
  node->imageIndex = imageIndex;
  node->parent_ = parent;
  TreeNode* raw = node.get();
  (parent != nullptr ? parent->children_ : roots_).push_back(std::move(node));
  Changed("Items");
  return raw;
}

void TreeView::Clear() {
  // The selection is cleared before the nodes go, without running OnChange.
  selected_ = nullptr;
  roots_.clear();
  Changed("Items");
}

std::vector<TreeNode*> TreeView::AllNodes() const {
  std::vector<TreeNode*> all;
  // The walk is a std::function because the lambda calls itself; recursion depth equals tree
  // depth.
  std::function<void(const std::vector<std::unique_ptr<TreeNode>>&)> walk =
      [&](const std::vector<std::unique_ptr<TreeNode>>& nodes) {
        for (const auto& n : nodes) {
          all.push_back(n.get());
          walk(n->Children());
        }
      };
  walk(roots_);
  return all;
}

void TreeView::SetCheckBoxes(bool v) {
  if (checkBoxes_ != v) {
    checkBoxes_ = v;
    Changed("CheckBoxes");
  }
}

void TreeView::SetExpanded(TreeNode* node, bool expanded) {
  if (node != nullptr && node->expanded != expanded) {
    node->expanded = expanded;
    Changed("Items");
  }
}

void TreeView::SetChecked(TreeNode* node, bool checked) {
  if (node != nullptr && node->checked != checked) {
    node->checked = checked;
    Changed("Items");
  }
}

// Ignored when check boxes are hidden or the view is disabled; otherwise SetChecked reports
// "Items".
void TreeView::ClickCheckBox(TreeNode* node) {
  if (checkBoxes_ && Enabled() && node != nullptr) {
    SetChecked(node, !node->checked);
  }
}

void TreeView::Select(TreeNode* node) {
  // OnChange runs only on a real change, after the observer has heard "Selected"; null clears the
  // selection.
  if (selected_ != node) {
    selected_ = node;
    Changed("Selected");
    if (OnChange) {
      OnChange();
    }
  }
}

// ---- Button ----

void Button::SetDefault(bool d) {
  // The three Button setters report their change even when the value is unchanged.
  default_ = d;
  Changed("Default");
}

void Button::SetCancel(bool c) {
  cancel_ = c;
  Changed("Cancel");
}

void Button::SetModalResult(int r) {
  modalResult_ = r;
  Changed("ModalResult");
}

// The form's modal result is set before OnClick runs, so the handler sees it. A result of mrNone
// leaves a modal form open.
void Button::Click() {
  if (!Enabled()) {
    return;
  }
  if (Form* form = OwnerForm(); form != nullptr) {
    form->SetModalResult(modalResult_);
  }
  if (OnClick) {
    OnClick();
  }
}

// ---- Menus and tool bars ----

MenuItem::MenuItem(PopupMenu& menu, std::string name)
    : Control(&menu, std::move(name), Kind::MenuItem) {}

void MenuItem::Click() {
  if (Enabled() && OnClick) {
    OnClick();
  }
}

// Children that are not menu items are skipped; the order is creation order.
std::vector<MenuItem*> PopupMenu::Items() const {
  std::vector<MenuItem*> items;
  for (Control* c : Children()) {
    if (c->GetKind() == Kind::MenuItem) {
      items.push_back(static_cast<MenuItem*>(c));
    }
  }
  return items;
}

ToolButton::ToolButton(Control* toolBar, std::string name, Style style)
    : Control(toolBar, std::move(name), Kind::ToolButton), style_(style) {}

void ToolButton::SetImageIndex(int i) {
  if (imageIndex_ != i) {
    imageIndex_ = i;
    Changed("ImageIndex");
  }
}

void ToolButton::Click() {
  if (!Enabled() || style_ == Style::Separator) {
    return;
  }
  // A linked action takes precedence: its Execute result is ignored, and OnClick is not tried even
  // if the action did not run.
  if (action != nullptr) {
    action->Execute();
  } else if (OnClick) {
    OnClick();
  }
}

// ---- ListData ----

void ListData::NotifyRowsAdded(int first, int count) const {
  // With no observer attached the notice is dropped. A view reads RowCount afresh when SetData
  // attaches it.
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
  // Returns the new column's index: adding a third column returns 2.
  columns_.push_back({std::move(caption), width, tag});
  Changed("Columns");
  return ColumnCount() - 1;
}

void ListView::SetColumnWidth(int i, int width) {
  columns_.at(static_cast<std::size_t>(i)).width = width;
  Changed("Columns");
}

void ListView::SetColumnTag(int i, int tag) {
  // Unlike the width, a tag change reports nothing.
  columns_.at(static_cast<std::size_t>(i)).tag = tag;
}

void ListView::FitColumnsToContents() {
  // An observer that measures and returns true decides the widths; otherwise the estimate below
  // runs.
  if (Form* form = OwnerForm();
      form != nullptr && form->Observer() != nullptr && form->Observer()->FitColumns(*this)) {
    return;
  }
  // Headless measure: 7 pixels per character and the native cell padding.
  auto measure = [](const std::string& text) { return utf8::PocetZnaku(text) * 7 + 12; };
  // Each column takes the widest of its caption and cells. "Name" gives 4*7+12 = 40, and a
  // first-column cell "abc" with small images gives 33+20 = 53, so the width is 53. In a virtual
  // list every cell is read from the data.
  for (int c = 0; c < ColumnCount(); ++c) {
    int width = measure(columns_[static_cast<std::size_t>(c)].caption);
    for (int r = 0; r < ItemCount(); ++r) {
      width = std::max(width, measure(CellText(r, c)) + (c == 0 && smallImages ? 20 : 0));
    }
    // Widths are written directly, so one "Columns" report covers every column.
    columns_[static_cast<std::size_t>(c)].width = width;
  }
  Changed("Columns");
}

ListView::~ListView() {
  // Detaching keeps the data from notifying a destroyed view.
  if (data_ != nullptr) {
    data_->SetObserver(nullptr);
  }
}

void ListView::SetData(ListData* data) {
  // The old data is detached first, so its later notices no longer reach this view.
  if (data_ != nullptr) {
    data_->SetObserver(nullptr);
  }
  // Counted before data_ changes, so it is the number of rows the observer last saw.
  const int before = ItemCount();
  data_ = data;
  if (data_ != nullptr) {
    data_->SetObserver(this);
  }
  lastMadeVisible_ = -1;
  // Both ranges reach the observer in one batch. Going from 5 own items to 3 data rows reports
  // Removed(0,5) and Added(0,3); zero counts are dropped.
  BeginUpdate();
  RowsRemoved(0, before);
  RowsAdded(0, ItemCount());
  EndUpdate();
}

int ListView::ItemCount() const {
  // In virtual mode items_ is kept but ignored, and it is shown again after SetData(nullptr).
  return data_ != nullptr ? data_->RowCount() : static_cast<int>(items_.size());
}

// Own items are range-checked by at(). A built row has one cell per column, and its data field
// stays 0.
ListItem ListView::Item(int i) const {
  if (data_ == nullptr) {
    return items_.at(static_cast<std::size_t>(i));
  }
  ListItem item;
  item.imageIndex = data_->RowImage(i);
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
  // A column past the sub-items gives "". A negative column converts to a huge index, which also
  // gives "".
  if (column == 0) {
    return item.caption;
  }
  const auto k = static_cast<std::size_t>(column - 1);
  return k < item.subItems.size() ? item.subItems[k] : std::string();
}

int ListView::AddItem(ListItem item) {
  items_.push_back(std::move(item));
  // Reported as one row added at the end; the returned index is that row.
  RowsAdded(ItemCount() - 1, 1);
  return ItemCount() - 1;
}

void ListView::DeleteItem(int i) {
  items_.erase(items_.begin() + i);
  // The observer hears a one-row removal at i; later rows move up by one.
  RowsRemoved(i, 1);
}

void ListView::Clear() {
  // The count is taken before clearing. The selection is reset directly, so no "Selected" change
  // is reported.
  const int count = ItemCount();
  items_.clear();
  RowsRemoved(0, count);
  lastMadeVisible_ = -1;
  itemIndex_ = -1;
}

void ListView::MakeVisible(int i) {
  // The row is not checked; it is recorded and "TopItem" is reported.
  lastMadeVisible_ = i;
  Changed("TopItem");
}

void ListView::EndUpdate() {
  // An EndUpdate without a matching BeginUpdate does nothing; only the outermost one flushes.
  if (updating_ > 0 && --updating_ == 0) {
    Flush();
  }
}

void ListView::RowsAdded(int first, int count) {
  RowsChangedBy({RowChange::Kind::Added, first, count});
}

void ListView::RowsRemoved(int first, int count) {
  // Runs after the rows are gone, so the last made-visible row is clamped to the new last row, or
  // -1 for an empty list.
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
  // Empty or negative ranges never reach the observer.
  if (change.count <= 0) {
    return;
  }
  // Only the last pending change of the same kind can merge. Added (3,2) then (5,1) becomes (3,3).
  // Removed (4,1) twice becomes (4,2). Removed (4,1) then (3,1) becomes (3,2).
  if (!pending_.empty() && pending_.back().kind == change.kind) {
    RowChange& last = pending_.back();
    const bool follows =
        change.kind == RowChange::Kind::Removed
            ? change.first == last.first || change.first + change.count == last.first
            : change.first == last.first + last.count;
    if (follows) {
      last.first = std::min(last.first, change.first);
      last.count += change.count;
      // Zeroed so the merged change is not also pushed.
      change.count = 0;
    }
  }
  if (change.count > 0) {
    pending_.push_back(change);
  }
  // Outside an update every change flushes at once as a single range.
  if (updating_ == 0) {
    Flush();
  }
}

void ListView::Flush() {
  if (pending_.empty()) {
    return;
  }
  std::vector<RowChange> changes;
  // The batch is swapped out before calling the observer, so changes raised from the observer
  // start a new batch. Without a form and observer the batch is dropped.
  changes.swap(pending_);
  if (Form* form = OwnerForm(); form != nullptr && form->Observer() != nullptr) {
    form->Observer()->ListRowsChanged(*this, changes);
  }
}

void ListView::SetItemIndex(int i) {
  // Any out-of-range index means no selection: with 3 rows, 5 becomes -1.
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
  // The default look is plain black text.
  return OnCustomDrawItem ? OnCustomDrawItem(row) : ItemLook{};
}

void ListView::KeyUp(int key, unsigned shift) {
  if (OnKeyUp) {
    OnKeyUp(key, shift);
  }
}

// ---- ProgressBar ----

void ProgressBar::SetRange(int min, int max) {
  min_ = min;
  // A max below min collapses the range to min. "Range" is always reported, and a position moved
  // by the clamp is not reported as "Position".
  max_ = std::max(min, max);
  position_ = std::clamp(position_, min_, max_);
  Changed("Range");
}

void ProgressBar::SetMax(int max) {
  SetRange(min_, max);
}

void ProgressBar::SetPosition(int p) {
  // The value is clamped first, so asking past an edge the bar already sits on reports nothing.
  p = std::clamp(p, min_, max_);
  if (p != position_) {
    position_ = p;
    Changed("Position");
  }
}

void ProgressBar::SetState(State s) {
  if (state_ != s) {
    state_ = s;
    Changed("State");
  }
}

// ---- StatusBar ----

void StatusBar::AddPanel(StatusPanel p) {
  panels_.push_back(std::move(p));
  Changed("Panels");
}

void StatusBar::SetPanelText(int i, std::string text) {
  // at() throws for a bad index; "Panels" is reported even for the same text.
  panels_.at(static_cast<std::size_t>(i)).text = std::move(text);
  Changed("Panels");
}

PanelPaint StatusBar::DrawPanel(int i) const {
  return OnDrawPanel ? OnDrawPanel(i) : PanelPaint{};
}

// ---- Actions ----

bool Action::Execute() {
  if (!enabled_ || !OnExecute) {
    return false;
  }
  OnExecute(*this);
  return true;
}

void ComboEdit::ButtonClick() {
  // The button acts only when the control is enabled and the button is shown.
  if (Enabled() && buttonVisible && OnButtonClick) {
    OnButtonClick();
  }
}

bool ComboEdit::KeyDown(int key, unsigned shift) {
  // Only Ctrl+Return with no other modifier counts. It returns true, so the key is consumed, even
  // when no OnButtonClick handler is set.
  if (key != VK_RETURN_KEY || shift != ssCtrl || !Enabled() || !buttonVisible) {
    return false;
  }
  ButtonClick();
  return true;
}

// ---- Edit controls and pages ----

void Edit::SetText(std::string text) {
  // Unlike Memo::SetText, program changes here also run OnChange.
  if (text_ == text) {
    return;
  }
  text_ = std::move(text);
  Changed("Text");
  if (OnChange) {
    OnChange();
  }
}

void Edit::SetReadOnly(bool value) {
  if (readOnly != value) {
    readOnly = value;
    Changed("ReadOnly");
  }
}

void Edit::SetPasswordChar(std::string c) {
  if (passwordChar_ != c) {
    passwordChar_ = std::move(c);
    Changed("PasswordChar");
  }
}

void CheckBox::Click() {
  if (Enabled()) {
    // Goes through SetChecked, so OnClick runs once per real toggle.
    SetChecked(!checked_);
  }
}

void CheckBox::SetChecked(bool c) {
  if (checked_ == c) {
    return;
  }
  checked_ = c;
  Changed("Checked");
  // OnClick also runs when the program sets the state.
  if (OnClick) {
    OnClick();
  }
}

void ComboBox::SetItems(std::vector<std::string> items) {
  items_ = std::move(items);
  // A new list always clears the selection, and only "Items" is reported.
  itemIndex_ = -1;
  Changed("Items");
}

void ComboBox::SetItemIndex(int i) {
  if (i < -1 || i >= static_cast<int>(items_.size())) {
    i = -1;
  }
  if (itemIndex_ != i) {
    itemIndex_ = i;
    Changed("ItemIndex");
  }
}

std::string ComboBox::Text() const {
  // Safe indexing relies on SetItemIndex and SetItems keeping itemIndex_ at -1 or in range.
  return itemIndex_ >= 0 ? items_[static_cast<std::size_t>(itemIndex_)] : std::string();
}

void ComboBox::Select(int i) {
  // The user's choice ignores a disabled control, a bad index or the current item. OnChange runs
  // only here, not from SetItemIndex.
  if (!Enabled() || i < 0 || i >= static_cast<int>(items_.size()) || i == itemIndex_) {
    return;
  }
  SetItemIndex(i);
  if (OnChange) {
    OnChange();
  }
}

void RadioGroup::SetItemIndex(int i) {
  if (itemIndex_ != i) {
    itemIndex_ = i;
    Changed("ItemIndex");
  }
}

TabSheet::TabSheet(PageControl& pages, std::string name)
    : Control(&pages, std::move(name), Kind::TabSheet) {
  // The first sheet created becomes active; later sheets stay hidden until chosen.
  if (pages.ActivePage() == nullptr) {
    pages.SetActivePage(this);
  }
}

std::vector<TabSheet*> PageControl::Pages() const {
  std::vector<TabSheet*> pages;
  for (Control* c : Children()) {
    if (c->GetKind() == Kind::TabSheet) {
      pages.push_back(static_cast<TabSheet*>(c));
    }
  }
  return pages;
}

void PageControl::SetActivePage(TabSheet* page) {
  if (active_ != page) {
    active_ = page;
    Changed("ActivePage");
  }
}

// ---- Form ----

void Form::SetWindowState(WindowState s) {
  // The window state is reported even when unchanged.
  windowState_ = s;
  Changed("WindowState");
}

void Form::SetShowing(bool s) {
  // Shown runs only when a hidden form is shown, before showing_ flips.
  if (s && !showing_) {
    Shown();
  }
  showing_ = s;
  Changed("Showing");
}

bool Form::Close() {
  // CloseQuery can veto. Closed runs after the toolkit hides a showing form, and also when the
  // form was not showing.
  if (!CloseQuery()) {
    return false;
  }
  if (showing_) {
    AktualniToolkit().HideForm(*this);
  }
  Closed();
  return true;
}

bool Form::KeyDown(int key, unsigned shift) {
  // The keyboard preview handler gets first chance, then the key-code shortcut for Alt or Ctrl
  // combinations.
  if (keyPreview && FormKeyDown(key, shift)) {
    return true;
  }
  if ((shift & (ssAlt | ssCtrl)) != 0 && ShortCut(key, shift)) {
    return true;
  }
  // Builds names such as "Ctrl+PgUp" or "Shift+Ctrl+A", with modifiers always ordered Shift, Ctrl,
  // Alt. Other keys are not handled.
  std::string name;
  if ((shift & ssShift) != 0) {
    name += "Shift+";
  }
  if ((shift & ssCtrl) != 0) {
    name += "Ctrl+";
  }
  if ((shift & ssAlt) != 0) {
    name += "Alt+";
  }
  if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) {
    name += static_cast<char>(key);
  } else if (key == VK_PRIOR_KEY) {
    name += "PgUp";
  } else if (key == VK_NEXT_KEY) {
    name += "PgDn";
  } else {
    return false;
  }
  if (ShortCut(name)) {
    return true;
  }
  // Accelerators need Alt alone and a letter; Alt+1 tries only shortcuts.
  return shift == ssAlt && key >= 'A' && key <= 'Z' && Accelerator(static_cast<char>(key));
}

namespace {

// Whether the caption marks the letter as its accelerator ("&N", not "&&").
bool MaAkcelerator(const std::string& caption, char letter) {
  // Only the first single & counts, and "&&" is a literal ampersand. "Save && &Quit" matches 'Q';
  // a trailing & is ignored. Lowercase ASCII letters are uppercased by subtracting 32.
  for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != '&') {
      continue;
    }
    const char z = caption[i + 1];
    if (z == '&') {
      ++i;
      continue;
    }
    return (z >= 'a' && z <= 'z' ? static_cast<char>(z - 32) : z) == letter;
  }
  return false;
}

// Shown to the user: visible and enabled up to the form, on the active page of every page
// control on the way.
bool Zobrazen(const Control* c) {
  // Any hidden or disabled ancestor, or a sheet that is not the active page, hides the control.
  for (; c != nullptr; c = c->Parent()) {
    if (!c->Visible() || !c->Enabled()) {
      return false;
    }
    if (c->GetKind() == Control::Kind::TabSheet &&
        static_cast<const TabSheet*>(c)->Pages().ActivePage() != c) {
      return false;
    }
  }
  return true;
}

} // namespace

bool Form::Accelerator(char letter) {
  // The first shown control in AllControls order whose caption marks the letter wins. When a
  // label's target cannot take focus, or a check box or radio group cannot, the search goes on.
  for (Control* c : AllControls()) {
    if (!MaAkcelerator(c->Caption(), letter) || !Zobrazen(c)) {
      continue;
    }
    switch (c->GetKind()) {
    case Kind::Label:
      if (Control* cil = static_cast<Label*>(c)->focusControl; cil != nullptr && cil->CanFocus()) {
        return SetFocusTo(cil);
      }
      break;
    case Kind::CheckBox:
      if (SetFocusTo(c)) {
        static_cast<CheckBox*>(c)->Click();
        return true;
      }
      break;
    case Kind::RadioGroup:
      if (SetFocusTo(c)) {
        return true;
      }
      break;
    case Kind::Button:
      // A button is clicked without taking focus.
      static_cast<Button*>(c)->Click();
      return true;
    default:
      break;
    }
  }
  return false;
}

void Form::KeyEscape() {
  for (Control* c : AllControls()) {
    // The first enabled Cancel button in creation order is clicked; only the button's own enabled
    // flag is tested.
    if (c->GetKind() == Kind::Button && static_cast<Button*>(c)->IsCancel() && c->Enabled()) {
      static_cast<Button*>(c)->Click();
      return;
    }
  }
}

void Form::SysCommand(unsigned cmdType) {
  SysCommandMessage msg{cmdType, false};
  // The form's handler, such as plgMinimalizace, can claim the command first by setting handled.
  WMSysCommand(msg);
  if (msg.handled) {
    return;
  }
  // The low four bits of the command are masked off.
  switch (cmdType & 0xFFF0) {
  case SC_MINIMIZE_CMD:
    SetWindowState(WindowState::Minimized);
    break;
  case SC_MAXIMIZE_CMD:
    SetWindowState(WindowState::Maximized);
    break;
  case SC_RESTORE_CMD:
    SetWindowState(WindowState::Normal);
    break;
  default:
    break;
  }
}

bool Control::CanFocus() const {
  // Only input kinds can take focus, and every ancestor must be visible, enabled and, for a sheet,
  // the active page.
  switch (kind_) {
  case Kind::Edit:
  case Kind::Button:
  case Kind::CheckBox:
  case Kind::RadioGroup:
  case Kind::ComboBox:
  case Kind::ListView:
  case Kind::TreeView:
  case Kind::Memo:
    break;
  default:
    return false;
  }
  for (const Control* c = this; c != nullptr; c = c->parent_) {
    if (!c->visible_ || !c->enabled_) {
      return false;
    }
    if (c->kind_ == Kind::TabSheet && static_cast<const TabSheet*>(c)->Pages().ActivePage() != c) {
      return false;
    }
  }
  return true;
}

bool Form::SetFocusTo(Control* control) {
  if (control == nullptr || !control->CanFocus()) {
    return false;
  }
  // focusingTo_ is set only while the previous control's OnExit runs.
  if (focusingTo_ != nullptr) {
    // Asked from the OnExit of the control the focus leaves: the move goes there instead.
    focusingTo_ = control;
    return true;
  }
  if (control == active_) {
    return true;
  }
  // Example: focus is on edit A and the user tabs to B. A's OnExit finds bad input and calls
  // SetFocusTo(A), which only redirects. A then matches previous, so the focus stays on A and B's
  // OnEnter never runs.
  Control* previous = active_;
  if (previous != nullptr && previous->OnExit) {
    focusingTo_ = control;
    previous->OnExit();
    control = focusingTo_;
    focusingTo_ = nullptr;
    // The move is also dropped if OnExit made the target unfocusable, for example by disabling it.
    if (control == previous || !control->CanFocus()) {
      // The exit kept the focus (a field that is wrong takes it back): the renderer's native
      // focus, which may have moved already, returns to it.
      Changed("ActiveControl");
      return false;
    }
  }
  // active_ is set and reported before OnEnter, so the handler sees itself active.
  active_ = control;
  Changed("ActiveControl");
  if (control->OnEnter) {
    control->OnEnter();
  }
  return true;
}

bool Form::SelectNext(bool forward, Control* from) {
  std::vector<Control*> order = AllControls();
  if (!forward) {
    std::reverse(order.begin(), order.end());
  }
  if (from == nullptr) {
    from = active_;
  }
  const auto start = std::find(order.begin(), order.end(), from);
  const std::size_t n = order.size();
  // The search starts after `from`, or at the first control when `from` is not found, and wraps.
  // With [A,B,C], going forward from C tries A first.
  const std::size_t first = start == order.end() ? 0 : (start - order.begin()) + 1;
  for (std::size_t i = 0; i < n; ++i) {
    Control* c = order[(first + i) % n];
    if (c != from && c->CanFocus()) {
      return SetFocusTo(c);
    }
  }
  return false;
}

bool Form::ShortCut(const std::string& keys) {
  // Action lists are searched first, and the first action with the keys decides. A disabled one
  // returns false, and menu items are then not tried.
  for (Control* c : AllControls()) {
    if (c->GetKind() == Kind::ActionList) {
      for (Action* a : static_cast<ActionList*>(c)->Actions()) {
        if (a->shortCut == keys) {
          return a->Execute();
        }
      }
    }
  }
  for (Control* c : AllControls()) {
    if (c->GetKind() == Kind::MenuItem && static_cast<MenuItem*>(c)->shortCut == keys &&
        c->Enabled()) {
      static_cast<MenuItem*>(c)->Click();
      return true;
    }
  }
  return false;
}

int Form::ShowModal() {
  Toolkit& toolkit = AktualniToolkit();
  // The result is reset before showing, so a result from an earlier run cannot close the form at
  // once.
  modalResult_ = mrNone;
  toolkit.ShowForm(*this);
  // The other windows (the host's among them) wait while this one is open, however it ends.
  struct Zakazana {
    Toolkit& toolkit;
    WindowSet set;
    ~Zakazana() { toolkit.EnableWindows(set); }
  } zakazana{toolkit, toolkit.DisableOtherWindows(*this)};
  // The guard re-enables the other windows when the function leaves, by return or exception.
  Activate();
  while (showing_) {
    if (modalResult_ != mrNone) {
      // A vetoed close clears the result and the loop goes on; the form stays open until another
      // result arrives.
      if (Close()) {
        break;
      }
      modalResult_ = mrNone;
      continue;
    }
    // With no queued work the loop blocks in the toolkit until something happens.
    if (!HandleQueuedMessages()) {
      toolkit.WaitMessage(*this);
    }
  }
  // Messages left over after closing are discarded.
  posted_.clear();
  if (modalResult_ == mrNone) {
    modalResult_ = mrCancel; // closed without a result: as cancelled
  }
  return modalResult_;
}

void Form::QueueMessage(int message, std::function<void()> handler) {
  // Handlers run later from the modal loop, in posting order.
  posted_.push_back({message, std::move(handler)});
}

bool Form::HandleQueuedMessages() {
  if (posted_.empty()) {
    return false;
  }
  std::vector<QueuedMessage> messages = std::move(posted_);
  // A moved-from vector has an unspecified state; clearing it makes sure messages posted by the
  // handlers start an empty queue.
  posted_.clear();
  for (auto& m : messages) {
    if (m.handler) {
      m.handler();
    }
  }
  // Returns whether any message was handled; the modal loop waits only when none was.
  return true;
}

std::vector<Control*> Form::AllControls() const {
  std::vector<Control*> all;
  // Depth first, children in creation order.
  std::function<void(const Control*)> walk = [&](const Control* c) {
    for (Control* child : c->Children()) {
      all.push_back(child);
      walk(child);
    }
  };
  // The form itself is not in the list.
  walk(this);
  return all;
}

Control* Form::FindControl(const std::string& name) const {
  // With repeated names, the first in depth-first order wins; null when no control has the name.
  for (Control* c : AllControls()) {
    if (c->Name() == name) {
      return c;
    }
  }
  return nullptr;
}

} // namespace plg::ui
