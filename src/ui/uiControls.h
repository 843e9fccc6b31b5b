// Forms and controls as plain models: what a window holds and how its parts are set, without
// any drawing. A window class owns its controls as members, declared like a form design
// (name, bounds, anchors, captions), and keeps all behaviour in its handlers. A renderer
// (Win32 common controls, or the headless text view) reads the models and learns of every
// change through the form's observer; user input reaches the models through their methods
// (`Click`, `KeyUp`, `Close`, ...), which call the handlers.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace plg::ui {

class Form;
class ImageList;
class PopupMenu;

struct Rect {
  int left = 0, top = 0, width = 0, height = 0;
};

// The font a control draws its text with; an empty name is the form's font.
struct Font {
  std::string name;
  int height = 0; // pixels
  bool bold = false;
};

// Anchors and shift states are bit sets.
enum Anchor : unsigned { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };
enum class Align { None, Top, Bottom, Left, Right, Client };
enum ShiftState : unsigned { ssShift = 1, ssAlt = 2, ssCtrl = 4 };
// The parts of a control that the application's visual style draws: its text, its client
// area, its border (frame). A part left out is drawn the classic way.
enum StyleElement : unsigned { seFont = 1, seClient = 2, seBorder = 4 };

// Modal results as the platform's dialogs return them.
enum ModalResult : int {
  mrNone = 0,
  mrOk = 1,
  mrCancel = 2,
  mrAbort = 3,
  mrRetry = 4,
  mrIgnore = 5,
  mrYes = 6,
  mrNo = 7
};

// Key codes used by handlers.
inline constexpr int VK_RETURN_KEY = 13;
inline constexpr int VK_ESCAPE_KEY = 27;
inline constexpr int VK_ADD_KEY = 107; // numeric-keypad plus

class Control;
class ListView;

// Rows of a list that were added, removed or changed: `count` rows from index `first` (for
// removed rows, their indexes before the removal).
struct RowChange {
  enum class Kind { Added, Removed, Changed };
  Kind kind;
  int first;
  int count;
};

// A renderer's view of a form: told after a model property changed. `property` names it
// ("Caption", "Enabled", "Columns", "Position", ...).
class FormObserver {
public:
  virtual ~FormObserver() = default;
  virtual void ControlChanged(Control& control, const char* property) = 0;
  // Rows of a list view changed, in the order the changes happened (those of one update
  // together). An observer that does not follow rows treats it as a change of "Items".
  virtual void ListRowsChanged(ListView& list, const std::vector<RowChange>& changes);
  // Fits the list's columns to their contents by the renderer's own measure and sets the
  // widths in the model; false when the renderer does not measure (the model estimates).
  virtual bool FitColumns(ListView& list);
};

class Control {
public:
  enum class Kind {
    Form,
    Label,
    Button,
    ListView,
    ProgressBar,
    StatusBar,
    ToolBar,
    ToolButton,
    PopupMenu,
    MenuItem,
    ImageList,
    Panel,
    Image,
    Memo,
    TreeView,
    Edit,
    CheckBox,
    RadioGroup,
    PageControl,
    TabSheet,
    ActionList,
    ComboBox
  };

  // A control of a form; `parent` is the form or a container control, null only for a form.
  Control(Control* parent, std::string name, Kind kind);
  virtual ~Control() = default;
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  Kind GetKind() const { return kind_; }
  const std::string& Name() const { return name_; }
  Control* Parent() const { return parent_; }
  Form* OwnerForm();
  const std::vector<Control*>& Children() const { return children_; }

  const Rect& Bounds() const { return bounds_; }
  void SetBounds(Rect r);
  unsigned Anchors() const { return anchors_; }
  void SetAnchors(unsigned a) { anchors_ = a; }
  Align GetAlign() const { return align_; }
  void SetAlign(Align a) { align_ = a; }
  bool Visible() const { return visible_; }
  void SetVisible(bool v);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool e);
  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string c);
  int Tag() const { return tag_; }
  void SetTag(int t) { tag_ = t; }
  // Whether the control can hold the keyboard focus: a kind that takes input, visible and
  // enabled up to the form, and on the active page of every page control on the way.
  bool CanFocus() const;
  // The focus arrives at the control, or leaves it.
  std::function<void()> OnEnter;
  std::function<void()> OnExit;
  // Read by the renderer when the control is first drawn.
  Font font;
  unsigned styleElements = seFont | seClient | seBorder;

protected:
  // Tells the form's observer, if any.
  void Changed(const char* property);

private:
  Control* parent_;
  std::string name_;
  Kind kind_;
  std::vector<Control*> children_;
  Rect bounds_;
  unsigned anchors_ = akLeft | akTop;
  Align align_ = Align::None;
  bool visible_ = true;
  bool enabled_ = true;
  std::string caption_;
  int tag_ = 0;
};

// Indexes into a list of pictures of one size; the pictures themselves are the renderer's.
class ImageList : public Control {
public:
  ImageList(Control* parent, std::string name, int size, std::vector<std::string> images);
  int Size() const { return size_; }
  int Count() const { return static_cast<int>(images_.size()); }
  // Name of the picture at the index ("ok", "warning", ...), empty when out of range.
  std::string ImageName(int index) const;

private:
  int size_;
  std::vector<std::string> images_;
};

class Label : public Control {
public:
  Label(Control* parent, std::string name) : Control(parent, std::move(name), Kind::Label) {}
  bool centered = false;
  bool wordWrap = false;
  // The control the label's accelerator focuses.
  Control* focusControl = nullptr;
};

// A one-line text box. `dataField` names the record field it shows, when it is bound to one.
class Edit : public Control {
public:
  Edit(Control* parent, std::string name) : Control(parent, std::move(name), Kind::Edit) {}
  bool readOnly = false;
  // The height follows the font (the renderer measures it).
  bool autoSize = true;
  // Read-only from now on (or no longer): the user's window follows.
  void SetReadOnly(bool value);
  std::string dataField;
  std::string hint;
  // Shown for every character instead of the text ("*"); empty shows the text.
  const std::string& PasswordChar() const { return passwordChar_; }
  void SetPasswordChar(std::string c);
  const std::string& Text() const { return text_; }
  // The user's typing: the text changes, then OnChange.
  void SetText(std::string text);
  std::function<void()> OnChange;

private:
  std::string text_;
  std::string passwordChar_;
};

// An edit with a button showing an ellipsis at its right end (a choice from a list or a
// dialog).
class ComboEdit : public Edit {
public:
  ComboEdit(Control* parent, std::string name) : Edit(parent, std::move(name)) {}
  bool buttonVisible = true;
  // The user's click on the button.
  void ButtonClick();
  // A key pressed in the edit: Ctrl+Enter presses the button. True when it did.
  bool KeyDown(int key, unsigned shift);
  std::function<void()> OnButtonClick;
};

// A check box; `dataField` as for Edit.
class CheckBox : public Control {
public:
  CheckBox(Control* parent, std::string name) : Control(parent, std::move(name), Kind::CheckBox) {}
  std::string dataField;
  std::string hint;
  bool Checked() const { return checked_; }
  void SetChecked(bool c);
  // The user's click: toggles the box when enabled, then OnClick.
  void Click();
  std::function<void()> OnClick;

private:
  bool checked_ = false;
};

// A group of exclusive choices with a caption; `dataField` as for Edit.
class RadioGroup : public Control {
public:
  RadioGroup(Control* parent, std::string name)
      : Control(parent, std::move(name), Kind::RadioGroup) {}
  std::string dataField;
  std::vector<std::string> items;
  int ItemIndex() const { return itemIndex_; }
  void SetItemIndex(int i);

private:
  int itemIndex_ = -1;
};

// A drop-down list of texts to choose one from; `dataField` as for Edit (the field's text is
// the chosen item).
class ComboBox : public Control {
public:
  ComboBox(Control* parent, std::string name) : Control(parent, std::move(name), Kind::ComboBox) {}
  std::string dataField;
  std::string hint;
  const std::vector<std::string>& Items() const { return items_; }
  // New items; none is chosen then.
  void SetItems(std::vector<std::string> items);
  // The chosen item, -1 none.
  int ItemIndex() const { return itemIndex_; }
  // The program's choice (out of range: none); OnChange does not run.
  void SetItemIndex(int i);
  // The chosen item's text, empty when none is chosen.
  std::string Text() const;
  // The user's choice: the item is chosen, then OnChange.
  void Select(int i);
  std::function<void()> OnChange;

private:
  std::vector<std::string> items_;
  int itemIndex_ = -1;
};

class TabSheet;

// Pages on tabs; its children are TabSheets.
class PageControl : public Control {
public:
  PageControl(Control* parent, std::string name)
      : Control(parent, std::move(name), Kind::PageControl) {}
  std::vector<TabSheet*> Pages() const;
  TabSheet* ActivePage() const { return active_; }
  void SetActivePage(TabSheet* page);
  std::function<void()> OnChange;

private:
  TabSheet* active_ = nullptr;
};

class TabSheet : public Control {
public:
  TabSheet(PageControl& pages, std::string name);
  PageControl& Pages() const { return *static_cast<PageControl*>(Parent()); }
  // Whether its tab is shown.
  bool tabVisible = true;
};

// A container that groups controls; hiding it hides them. `bold` sets the font of its own
// caption.
class Panel : public Control {
public:
  Panel(Control* parent, std::string name) : Control(parent, std::move(name), Kind::Panel) {}
  bool parentBackground = true;
  bool lowered = false;
  std::uint32_t color = 0xFFFFFF; // 0xRRGGBB
};

// A picture: encoded image data (empty = nothing shown). With autoSize, the data of a Windows
// bitmap file gives the control its size.
class Image : public Control {
public:
  Image(Control* parent, std::string name) : Control(parent, std::move(name), Kind::Image) {}
  bool autoSize = true;
  bool transparent = true;
  // The picture of an image list shown when there is no data (drawn in the list's size).
  const ImageList* images = nullptr;
  int imageIndex = -1;
  // A picture of the renderer's own set ("info", "plugin") shown when there is neither.
  std::string pictureName;
  const std::string& Data() const { return data_; }
  void SetData(std::string data);

private:
  std::string data_;
};

// A multi-line text, read-only for the user when `readOnly`.
class Memo : public Control {
public:
  Memo(Control* parent, std::string name) : Control(parent, std::move(name), Kind::Memo) {}
  bool readOnly = true;
  bool verticalScrollBar = true;
  const std::string& Text() const { return text_; }
  void SetText(std::string text);
  void Clear() { SetText({}); }

private:
  std::string text_;
};

// One node of a tree view; the tree owns it.
class TreeNode {
public:
  std::string text;
  int imageIndex = -1;
  bool bold = false;
  bool expanded = false;
  bool checked = true;
  // What the node stands for (e.g. a statement); the tree does not read it.
  std::string data;
  bool hasData = false;

  TreeNode* Parent() const { return parent_; }
  const std::vector<std::unique_ptr<TreeNode>>& Children() const { return children_; }
  bool IsLeaf() const { return children_.empty(); }

private:
  friend class TreeView;
  TreeNode* parent_ = nullptr;
  std::vector<std::unique_ptr<TreeNode>> children_;
};

// A tree view with optional check boxes. Nodes change through the view, which tells the
// form's observer ("Items", "CheckBoxes", "Selected").
class TreeView : public Control {
public:
  TreeView(Control* parent, std::string name) : Control(parent, std::move(name), Kind::TreeView) {}
  ~TreeView() override;

  bool readOnly = true;
  ImageList* images = nullptr;
  PopupMenu* popupMenu = nullptr;

  // A new last child of the parent (null: a root node).
  TreeNode* AddNode(TreeNode* parent, std::string text, int imageIndex = -1);
  void Clear();
  const std::vector<std::unique_ptr<TreeNode>>& Roots() const { return roots_; }
  // Every node, depth first in display order.
  std::vector<TreeNode*> AllNodes() const;

  bool CheckBoxes() const { return checkBoxes_; }
  void SetCheckBoxes(bool v);
  void SetExpanded(TreeNode* node, bool expanded);
  void SetChecked(TreeNode* node, bool checked);
  // The user's click on a node's check box: toggles it when check boxes are shown.
  void ClickCheckBox(TreeNode* node);

  TreeNode* Selected() const { return selected_; }
  void Select(TreeNode* node);
  std::function<void()> OnChange;

private:
  std::vector<std::unique_ptr<TreeNode>> roots_;
  TreeNode* selected_ = nullptr;
  bool checkBoxes_ = false;
};

class Button : public Control {
public:
  Button(Control* parent, std::string name) : Control(parent, std::move(name), Kind::Button) {}
  bool IsDefault() const { return default_; }
  void SetDefault(bool d);
  bool IsCancel() const { return cancel_; }
  void SetCancel(bool c);
  int GetModalResult() const { return modalResult_; }
  void SetModalResult(int r);
  // The user's click: when enabled, the form takes the button's modal result, then OnClick.
  void Click();
  std::function<void()> OnClick;

private:
  bool default_ = false;
  bool cancel_ = false;
  int modalResult_ = mrNone;
};

class MenuItem : public Control {
public:
  MenuItem(PopupMenu& menu, std::string name);
  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int i) { imageIndex_ = i; }
  bool IsDefault() const { return default_; }
  void SetDefault(bool d) { default_ = d; }
  // The key combination that clicks the item ("Alt+1"); empty for none.
  std::string shortCut;
  void Click();
  std::function<void()> OnClick;

private:
  int imageIndex_ = -1;
  bool default_ = false;
};

class PopupMenu : public Control {
public:
  PopupMenu(Control* parent, std::string name)
      : Control(parent, std::move(name), Kind::PopupMenu) {}
  ImageList* images = nullptr;
  // The items in menu order.
  std::vector<MenuItem*> Items() const;
};

// An action: a command with a caption, an image, a shortcut and an enabled state that menu
// items and tool buttons linked to it share. Executing a disabled action does nothing.
class Action {
public:
  explicit Action(std::string name) : name_(std::move(name)) {}
  const std::string& Name() const { return name_; }
  std::string caption;
  int imageIndex = -1;
  // "Ctrl+PgUp", "Alt+1", ...; empty for none.
  std::string shortCut;
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool e) { enabled_ = e; }
  // Runs OnExecute when enabled; returns whether it ran.
  bool Execute();
  std::function<void(Action&)> OnExecute;

private:
  std::string name_;
  bool enabled_ = true;
};

// The actions of a form; a form finds them by shortcut.
class ActionList : public Control {
public:
  ActionList(Control* parent, std::string name)
      : Control(parent, std::move(name), Kind::ActionList) {}
  ImageList* images = nullptr;
  void Add(Action& a) { actions_.push_back(&a); }
  const std::vector<Action*>& Actions() const { return actions_; }

private:
  std::vector<Action*> actions_;
};

class ToolButton : public Control {
public:
  enum class Style { Button, Separator, DropDown };
  ToolButton(Control* toolBar, std::string name, Style style = Style::Button);
  Style GetStyle() const { return style_; }
  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int i);
  PopupMenu* dropdownMenu = nullptr;
  // A linked action gives its state and runs on a click.
  Action* action = nullptr;
  void Click();
  std::function<void()> OnClick;

private:
  Style style_;
  int imageIndex_ = -1;
};

class ToolBar : public Control {
public:
  ToolBar(Control* parent, std::string name) : Control(parent, std::move(name), Kind::ToolBar) {}
  int buttonWidth = 23;
  int buttonHeight = 22;
  bool showCaptions = false;
  bool captionsBeside = false; // captions to the right of the images
  ImageList* images = nullptr;
  // The height follows the buttons (the renderer measures them).
  bool autoSize = false;
};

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

class ProgressBar : public Control {
public:
  enum class State { Normal, Paused, Error };
  ProgressBar(Control* parent, std::string name)
      : Control(parent, std::move(name), Kind::ProgressBar) {}
  int Min() const { return min_; }
  int Max() const { return max_; }
  int Position() const { return position_; }
  // Range changes keep the position inside the range.
  void SetRange(int min, int max);
  void SetMax(int max);
  // Clamped into the range.
  void SetPosition(int p);
  State GetState() const { return state_; }
  void SetState(State s);
  // Fore colour of the bar (0xRRGGBB); 0 is the platform's.
  std::uint32_t color = 0;
  // Smooth (no blocks) and without the percentage text.
  bool smooth = false;

private:
  int min_ = 0, max_ = 100, position_ = 0;
  State state_ = State::Normal;
};

// What an owner-drawn status panel shows: the renderer draws exactly this.
struct PanelPaint {
  int imageIndex = -1;                // picture at the panel's left top corner, -1 none
  bool imageDimmed = false;           // drawn in the image list's selected (dimmed) style
  std::string text;                   // clipped to the panel
  int textLeft = 0;                   // from the panel's left edge
  std::uint32_t textColor = 0x000000; // 0xRRGGBB
};

struct StatusPanel {
  std::string text;
  int width = 50;
  bool ownerDraw = false;
};

class StatusBar : public Control {
public:
  StatusBar(Control* parent, std::string name)
      : Control(parent, std::move(name), Kind::StatusBar) {}
  bool sizeGrip = true;
  // Pictures of owner-drawn panels (PanelPaint::imageIndex).
  ImageList* images = nullptr;
  int PanelCount() const { return static_cast<int>(panels_.size()); }
  const StatusPanel& Panel(int i) const { return panels_.at(static_cast<std::size_t>(i)); }
  void AddPanel(StatusPanel p);
  void SetPanelText(int i, std::string text);
  // The picture of an owner-drawn panel; empty PanelPaint when there is no handler.
  PanelPaint DrawPanel(int i) const;
  std::function<PanelPaint(int panel)> OnDrawPanel;

private:
  std::vector<StatusPanel> panels_;
};

// Key codes of the key-down event.
inline constexpr int VK_PRIOR_KEY = 0x21;
inline constexpr int VK_NEXT_KEY = 0x22;
inline constexpr int VK_INSERT_KEY = 0x2D;

// System-menu commands (the platform's values).
inline constexpr unsigned SC_MINIMIZE_CMD = 0xF020;
inline constexpr unsigned SC_MAXIMIZE_CMD = 0xF030;
inline constexpr unsigned SC_RESTORE_CMD = 0xF120;

// A system command sent to a window; a handler that takes it over sets `handled`.
struct SysCommandMessage {
  unsigned cmdType = 0;
  bool handled = false;
};

// A top-level window.
class Form : public Control {
public:
  enum class WindowState { Normal, Minimized, Maximized };
  enum BorderIcon : unsigned { biSystemMenu = 1, biMinimize = 2, biMaximize = 4 };

  explicit Form(std::string name) : Control(nullptr, std::move(name), Kind::Form) {}

  void SetObserver(FormObserver* o) { observer_ = o; }
  FormObserver* Observer() const { return observer_; }

  WindowState GetWindowState() const { return windowState_; }
  void SetWindowState(WindowState s);
  int minWidth = 0, minHeight = 0;
  // Largest size the user may give the window; 0 is no limit.
  int maxWidth = 0, maxHeight = 0;
  // Client size of the design: anchored controls keep their distances to its edges when
  // the window's client area has another size. 0: the bounds less a standard frame.
  int clientWidth = 0, clientHeight = 0;
  bool centerOnScreen = false;
  // Sizes of the design scaled by the screen's pixels per inch against the design's 96.
  bool scaled = false;
  // The application's (the host's) font; otherwise the form's own `font` where it sets one.
  bool parentFont = true;
  // Scroll bars when controls lie outside the client area (the renderer never scrolls).
  bool autoScroll = false;
  unsigned borderIcons = biSystemMenu | biMinimize | biMaximize;
  // Sizeable: a caption bar and a frame around the client area; None: the window is its
  // client area, without caption bar or frame (the border icons then only give the system
  // menu of the keyboard).
  enum class BorderStyle { Sizeable, None };
  BorderStyle borderStyle = BorderStyle::Sizeable;
  int GetModalResult() const { return modalResult_; }
  void SetModalResult(int r) { modalResult_ = r; }

  bool Showing() const { return showing_; }
  // Made visible by the toolkit; called by it.
  void SetShowing(bool s);

  // The user's or the program's close: asks CloseQuery, then hides the window through the
  // toolkit. Returns whether it closed.
  bool Close();
  // Esc: clicks the enabled cancel button, if there is one.
  void KeyEscape();
  // A key pressed with Alt or Ctrl (`key` the virtual key code, 'A'..'Z' and '0'..'9'): the
  // window's keyboard shortcut; true when the window handled it.
  virtual bool ShortCut(int key, unsigned shift) {
    (void)key;
    (void)shift;
    return false;
  }
  // The control that holds the keyboard focus (null: none).
  Control* ActiveControl() const { return active_; }
  // While the focused control's OnExit runs: where the focus goes.
  Control* FocusingTo() const { return focusingTo_; }
  // Moves the focus: OnExit of the control that has it, then OnEnter of the new one. False
  // when the control cannot take the focus. A focus set from inside that OnExit (the field
  // takes the focus back) replaces the move.
  bool SetFocusTo(Control* control);
  // Tab (forward) or Shift+Tab: the next control that can take the focus in tab order (depth
  // first, in creation order), around the end. From `from`, or from the active control.
  bool SelectNext(bool forward, Control* from = nullptr);
  // A key combination ("Alt+1", "Ctrl+PgDn"): the first action of the form's action lists,
  // then the first menu item of its popup menus, with that shortcut runs. Returns whether one
  // did.
  bool ShortCut(const std::string& keys);
  // A command of the system menu or the caption buttons: the window's handler may take it
  // over; otherwise minimize, maximize and restore change the window state.
  void SysCommand(unsigned cmdType);

  // Shows the window modally: shown through the toolkit with the other windows disabled,
  // activated, then the user's turns until a modal result other than mrNone closes it (a
  // close the window refuses resets the result). Messages posted to the window run before the
  // user's next turn. Returns the modal result.
  int ShowModal();
  // A message to the window, handled after the current handler returns (the platform's
  // PostMessage to the window's own queue).
  void QueueMessage(int message, std::function<void()> handler);
  // Handles the messages posted so far; true when there were any.
  bool HandleQueuedMessages();
  // The window became the active one (the first time after it was shown and each time the
  // user comes back to it).
  void Activate() { Activated(); }
  // The control that has the keyboard focus (null: the form decides).
  // The focus set by a window's code (ActiveControl := ...): as SetFocusTo.
  void SetActiveControl(Control* c) { SetFocusTo(c); }
  // The form sees keys before its controls (then FormKeyDown runs first).
  bool keyPreview = false;
  // A key pressed in the window (key code, shift state; letters and digits by their upper-case
  // character code): FormKeyDown when keyPreview, then ShortCut with the key's name ("Alt+1",
  // "Ctrl+PgDn"), then for Alt+letter the accelerator of a caption. Returns whether the key
  // was consumed.
  bool KeyDown(int key, unsigned shift);
  // Alt+letter: the first shown control whose caption marks that letter with "&": a label
  // focuses its focus control, a check box takes the focus and toggles, a radio group takes
  // the focus, a button is clicked. False when none answers.
  bool Accelerator(char letter);
  // Every control of the form in creation order (the form itself not included).
  std::vector<Control*> AllControls() const;
  Control* FindControl(const std::string& name) const;

protected:
  // Whether the window may close now.
  virtual bool CloseQuery() { return true; }
  // After the window was hidden by a close.
  virtual void Closed() {}
  // After the window became active.
  virtual void Activated() {}
  // The window is being shown (before it becomes visible).
  virtual void Shown() {}
  // A system command before its default handling.
  virtual void WMSysCommand(SysCommandMessage& /*msg*/) {}
  // A key seen first by the form; returns whether it consumed the key.
  virtual bool FormKeyDown(int /*key*/, unsigned /*shift*/) { return false; }

private:
  struct QueuedMessage {
    int message;
    std::function<void()> handler;
  };
  std::vector<QueuedMessage> posted_;
  FormObserver* observer_ = nullptr;
  Control* active_ = nullptr;
  Control* focusingTo_ = nullptr;
  WindowState windowState_ = WindowState::Normal;
  int modalResult_ = mrNone;
  bool showing_ = false;
};

} // namespace plg::ui
