// Forms and controls as plain models: what a window holds and how its parts are set, without
// any drawing. A window class owns its controls as members, declared like a form design
// (name, bounds, anchors, captions), and keeps all behaviour in its handlers. A renderer
// (Win32 common controls, or the headless text view) reads the models and learns of every
// change through the form's observer; user input reaches the models through their methods
// (`Click`, `KeyUp`, `Close`, ...), which call the handlers.
//
// This file holds what every control shares: the control base, its geometry and font, the
// common enumerations and the form's observer. Each family of controls has its own file pair
// beside it; the form (uiForm) sits above them all.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace plg::ui {

class Form;
class ListView;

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
  // (The defaults for lists are defined with the list view, uiListView.cpp.)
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
  // The observer of the control's form; null when the control is on no form or the form has
  // no observer.
  FormObserver* OwnerObserver();
  // The control's form takes the modal result (nothing happens on no form).
  void SetOwnerModalResult(int result);

private:
  Control* Root();
  // The form at the root of the controls answers these for itself (see Form), so that a
  // control reaches its form without depending on the form's class; any other root has no
  // form.
  virtual Form* AsForm() { return nullptr; }
  virtual FormObserver* ObserverAsForm() const { return nullptr; }
  virtual void TakeModalResult(int /*result*/) {}
  // Whether the parent shows the control; a page control shows only its active page.
  virtual bool ShownInParent() const { return true; }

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

} // namespace plg::ui
