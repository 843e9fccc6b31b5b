/*
 * Implements a Toolkit that needs no real windows. Dialogs, folder pickers, save dialogs and popup
 * menus are answered from queued answers, and each request is recorded in a public list. A global
 * pointer selects the active toolkit; when none is set, a process-wide HeadlessToolkit is used.
 * Modal waits hand each turn to the user callback, or press Escape, and throw once one form has
 * waited more than maxWaitTurns turns in a row. The toolkit tracks open forms and disabled window
 * sets, and FormAsText renders a form's visible controls as plain text lines.
 */
#include "ui/uiHeadless.h"

#include "platform/exceptions.h"
#include "platform/utf8.h"
#include "ui/controls/uiButton.h"
#include "ui/controls/uiListView.h"
#include "ui/controls/uiMemo.h"
#include "ui/controls/uiPanel.h"
#include "ui/controls/uiProgress.h"
#include "ui/controls/uiToolBar.h"
#include "ui/controls/uiTreeView.h"

#include <algorithm>
#include <functional>

namespace plg::ui {

namespace {

// Null means no toolkit is installed, so AktualniToolkit falls back to the static default.
Toolkit* g_toolkit = nullptr;

// A function-local static, so the default is built on first use.
HeadlessToolkit& VychoziToolkit() {
  static HeadlessToolkit toolkit;
  return toolkit;
}

} // namespace

Toolkit& AktualniToolkit() {
  return g_toolkit != nullptr ? *g_toolkit : VychoziToolkit();
}

// Returns the previous pointer so the caller can put it back; passing nullptr returns to the
// default toolkit.
Toolkit* NastavToolkit(Toolkit* toolkit) {
  Toolkit* previous = g_toolkit;
  g_toolkit = toolkit;
  return previous;
}

// Records each dialog, then returns the oldest queued answer. With the queue empty it returns the
// first button's modal result, or mrOk when the dialog has no buttons.
int HeadlessToolkit::MessageDialog(const DialogSpec& dialog) {
  dialogs.push_back(dialog);
  if (!dialogAnswers.empty()) {
    const int answer = dialogAnswers.front();
    dialogAnswers.pop_front();
    return answer;
  }
  return dialog.buttons.empty() ? mrOk : dialog.buttons.front().modalResult;
}

// Records title and start; with no queued answer the picker reports nothing chosen.
std::optional<std::string> HeadlessToolkit::SelectFolder(const std::string& title,
                                                         const std::string& start) {
  folderDialogs.emplace_back(title, start);
  if (folderAnswers.empty()) {
    return std::nullopt;
  }
  std::optional<std::string> answer = std::move(folderAnswers.front());
  folderAnswers.pop_front();
  return answer;
}

// Records the menu name and always consumes one queued answer, even when no visible item has that
// name; only the first matching visible item is clicked.
void HeadlessToolkit::PopupMenuAtCursor(PopupMenu& menu) {
  popupMenus.push_back(menu.Name());
  if (popupAnswers.empty()) {
    return;
  }
  const std::string volba = std::move(popupAnswers.front());
  popupAnswers.pop_front();
  for (MenuItem* item : menu.Items()) {
    // Only what the menu shows can be chosen.
    if (item->Name() == volba && item->Visible()) {
      item->Click();
      return;
    }
  }
}

// Counts each call and runs the hook only if one is set.
void HeadlessToolkit::ProcessMessages() {
  ++processMessagesCount;
  if (onProcessMessages) {
    onProcessMessages();
  }
}

// The turn count is kept per form, and switching to another form restarts it. With maxWaitTurns 3,
// the fourth consecutive turn on the same form throws. waitingFor_ is cleared first, so a later
// wait on that form starts again from zero.
void HeadlessToolkit::WaitMessage(Form& waiting) {
  ++waitTurns;
  if (waitingFor_ != &waiting) {
    waitingFor_ = &waiting;
    turnsOfWaiting_ = 0;
  }
  if (++turnsOfWaiting_ > maxWaitTurns) {
    waitingFor_ = nullptr;
    throw Exception("The scripted user left the window \"" + waiting.Caption() + "\" open.");
  }
  if (user) {
    user(waiting);
  } else {
    waiting.KeyEscape();
  }
}

// Hands out increasing ids and remembers them as disabled; the form argument is ignored.
WindowSet HeadlessToolkit::DisableOtherWindows(Form&) {
  const WindowSet set = nextSet_++;
  disabled_.push_back(set);
  return set;
}

// Removes every copy of the id; an unknown id changes nothing.
void HeadlessToolkit::EnableWindows(WindowSet set) {
  disabled_.erase(std::remove(disabled_.begin(), disabled_.end(), set), disabled_.end());
}

std::optional<std::string> HeadlessToolkit::SaveDialog(const SaveDialogSpec& dialog) {
  saveDialogs.push_back(dialog);
  if (saveAnswers.empty()) {
    return std::nullopt;
  }
  std::optional<std::string> answer = saveAnswers.front();
  saveAnswers.pop_front();
  return answer;
}

// With zero or one monitor, workArea is returned unchanged. Otherwise the monitor with the largest
// overlap wins. For example, bounds {0,0,100,100} against monitors {-50,0,100,100} and
// {50,0,100,100} overlap each by 5000, and the first monitor is kept.
Rect HeadlessToolkit::WorkAreaOf(const Rect& bounds) const {
  if (monitors.size() <= 1) {
    return workArea;
  }
  // The monitor sharing the largest area with the bounds; the desktop around all of them
  // when none shares any.
  const auto spolecna = [&bounds](const Rect& m) {
    // A width or height of zero or less means the rectangles don't overlap, so the lambda returns
    // 0.
    const long sirka =
        std::min(bounds.left + bounds.width, m.left + m.width) - std::max(bounds.left, m.left);
    const long vyska =
        std::min(bounds.top + bounds.height, m.top + m.height) - std::max(bounds.top, m.top);
    return sirka > 0 && vyska > 0 ? sirka * vyska : 0L;
  };
  const Rect* nejlepsi = nullptr;
  long nejvic = 0;
  for (const Rect& m : monitors) {
    // The strict comparison keeps the earlier monitor on ties and ignores monitors with no
    // overlap.
    if (const long plocha = spolecna(m); plocha > nejvic) {
      nejvic = plocha;
      nejlepsi = &m;
    }
  }
  if (nejlepsi != nullptr) {
    return *nejlepsi;
  }
  // Union of all monitors: {0,0,800,600} and {800,0,1024,768} give {0,0,1824,768}.
  int left = monitors.front().left, top = monitors.front().top;
  int right = left + monitors.front().width, bottom = top + monitors.front().height;
  for (const Rect& m : monitors) {
    left = std::min(left, m.left);
    top = std::min(top, m.top);
    right = std::max(right, m.left + m.width);
    bottom = std::max(bottom, m.top + m.height);
  }
  return {left, top, right - left, bottom - top};
}

bool HeadlessToolkit::FontInstalled(const std::string& name) const {
  return std::find(fonts.begin(), fonts.end(), name) != fonts.end();
}

// A form shown twice is listed once.
void HeadlessToolkit::ShowForm(Form& form) {
  if (std::find(open_.begin(), open_.end(), &form) == open_.end()) {
    open_.push_back(&form);
  }
  form.SetShowing(true);
}

void HeadlessToolkit::HideForm(Form& form) {
  open_.erase(std::remove(open_.begin(), open_.end(), &form), open_.end());
  form.SetShowing(false);
}

// Clears the wait so a later form at the same address starts a fresh turn count.
void HeadlessToolkit::FormDestroyed(Form& form) {
  open_.erase(std::remove(open_.begin(), open_.end(), &form), open_.end());
  if (waitingFor_ == &form) {
    waitingFor_ = nullptr;
  }
}

namespace {

// Counts characters via utf8::PocetZnaku rather than bytes, so padding lines up for multibyte
// text.
int Sirka(const std::string& text) {
  return utf8::PocetZnaku(text);
}

// Text already at or past the width comes back unpadded.
std::string Doplnit(const std::string& text, int width) {
  return text + std::string(static_cast<std::size_t>(std::max(0, width - Sirka(text))), ' ');
}

// Columns of width zero or less are left out. The first cell shows the small image's name, or the
// image index when that name is empty and the index is non-negative. Each column is padded to its
// widest cell, header included.
void ListViewAsText(const ListView& lv, std::string& out) {
  std::vector<int> cols;
  for (int c = 0; c < lv.ColumnCount(); ++c) {
    if (lv.Column(c).width > 0) {
      cols.push_back(c);
    }
  }
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> header{""};
  for (int c : cols) {
    header.push_back(lv.Column(c).caption);
  }
  rows.push_back(header);
  for (int r = 0; r < lv.ItemCount(); ++r) {
    const int image = lv.ImageIndex(r);
    std::vector<std::string> row{lv.smallImages != nullptr ? lv.smallImages->ImageName(image)
                                                           : std::string()};
    if (row[0].empty() && image >= 0) {
      row[0] = std::to_string(image);
    }
    for (int c : cols) {
      row.push_back(lv.CellText(r, c));
    }
    rows.push_back(row);
  }
  std::vector<int> widths(header.size(), 0);
  for (const auto& row : rows) {
    for (std::size_t i = 0; i < row.size(); ++i) {
      widths[i] = std::max(widths[i], Sirka(row[i]));
    }
  }
  for (const auto& row : rows) {
    std::string line = "  |";
    for (std::size_t i = 0; i < row.size(); ++i) {
      line += " " + Doplnit(row[i], widths[i]) + " |";
    }
    out += line + "\n";
  }
}

void TreeViewAsText(const TreeView& tv, std::string& out) {
  // Goes through std::function because a lambda cannot call itself by name. Each depth level
  // indents by two more spaces.
  std::function<void(const TreeNode&, int)> node = [&](const TreeNode& n, int depth) {
    std::string line = "  " + std::string(static_cast<std::size_t>(depth) * 2, ' ');
    // Check marks appear only for leaf nodes that carry data.
    if (tv.CheckBoxes() && n.IsLeaf() && n.hasData) {
      line += n.checked ? "[x] " : "[ ] ";
    }
    if (tv.images != nullptr && n.imageIndex >= 0) {
      line += "(" + tv.images->ImageName(n.imageIndex) + ") ";
    }
    line += n.bold ? "**" + n.text + "**" : n.text;
    out += line + "\n";
    for (const auto& child : n.Children()) {
      node(*child, depth + 1);
    }
  };
  for (const auto& root : tv.Roots()) {
    node(*root, 0);
  }
}

// Visible itself and inside visible containers.
bool Viditelny(const Control* c) {
  for (; c != nullptr; c = c->Parent()) {
    if (!c->Visible()) {
      return false;
    }
  }
  return true;
}

} // namespace

// Starts with the caption in brackets, then lines for each visible control in AllControls order;
// kinds not handled below add nothing.
std::string FormAsText(const Form& form) {
  std::string out = "[" + form.Caption() + "]\n";
  for (const Control* c : form.AllControls()) {
    if (!Viditelny(c)) {
      continue;
    }
    switch (c->GetKind()) {
    case Control::Kind::ToolButton: {
      const auto* b = static_cast<const ToolButton*>(c);
      // Separators are skipped; a button with no caption shows its name.
      if (b->GetStyle() != ToolButton::Style::Separator) {
        out += "  (" + (b->Caption().empty() ? b->Name() : b->Caption()) +
               (b->Enabled() ? "" : ", disabled") + ")\n";
      }
      break;
    }
    case Control::Kind::ListView:
      ListViewAsText(*static_cast<const ListView*>(c), out);
      break;
    case Control::Kind::TreeView:
      TreeViewAsText(*static_cast<const TreeView*>(c), out);
      break;
    case Control::Kind::Memo: {
      const std::string& text = static_cast<const Memo*>(c)->Text();
      if (!text.empty()) {
        std::string line;
        // Both CR and LF end a line, so "a\r\nb" prints "a", an empty line and "b", and a trailing
        // newline leaves a final empty line.
        for (char ch : text) {
          if (ch == '\r' || ch == '\n') {
            out += "  | " + line + "\n";
            line.clear();
          } else {
            line += ch;
          }
        }
        out += "  | " + line + "\n";
      }
      break;
    }
    case Control::Kind::Label:
      if (!c->Caption().empty()) {
        out += "  " + c->Caption() + "\n";
      }
      break;
    case Control::Kind::ProgressBar: {
      const auto* p = static_cast<const ProgressBar*>(c);
      out += "  progress " + std::to_string(p->Position()) + " of " + std::to_string(p->Min()) +
             ".." + std::to_string(p->Max()) +
             (p->GetState() == ProgressBar::State::Paused ? " (paused)" : "") + "\n";
      break;
    }
    case Control::Kind::StatusBar: {
      const auto* s = static_cast<const StatusBar*>(c);
      std::string line = "  status";
      for (int i = 0; i < s->PanelCount(); ++i) {
        const PanelPaint paint = s->DrawPanel(i);
        std::string image;
        if (paint.imageIndex >= 0) {
          // The picture name when the panel's owner uses a named list, else the index.
          image = std::to_string(paint.imageIndex) + ":";
        }
        // Owner-drawn panels show the text DrawPanel produced; other panels show their stored
        // text.
        line += " [" + image + (s->Panel(i).ownerDraw ? paint.text : s->Panel(i).text) + "]";
      }
      out += line + "\n";
      break;
    }
    case Control::Kind::Button:
      out += "  <" + c->Caption() + (c->Enabled() ? "" : ", disabled") + ">\n";
      break;
    default:
      break;
    }
  }
  return out;
}

} // namespace plg::ui
