/*
 * Helpers built on the current toolkit: dialog caption and button assembly, a progress step that
 * is drawn at once, centring, repainting every form, redirecting minimize, and font substitution.
 */
#include "ui/plgUI.h"

#include "platform/text.h"
#include "ui/uiToolkit.h"

namespace plg {

std::string TitulekDotazu(int kind) {
  static const char* const kNazvy[] = {"Upozornění", "Chyba", "Informace", "Potvrzení"};
  std::string caption = Trim(ui::AktualniToolkit().ApplicationTitle());
  if (!caption.empty()) {
    caption += " - ";
  }
  // A kind outside 0..3 adds no word, leaving only the title and separator, e.g. "App - ".
  if (kind >= 0 && kind <= 3) {
    caption += kNazvy[kind];
  }
  return caption;
}

int ZobrazDotaz(const std::string& text, int kind, unsigned buttons) {
  ui::DialogSpec dialog;
  dialog.caption = TitulekDotazu(kind);
  dialog.text = text;
  dialog.kind =
      kind >= 0 && kind <= 3 ? static_cast<ui::DialogKind>(kind) : ui::DialogKind::Information;
  // Buttons are added in a fixed order whatever the bit order: Yes, No, OK, Cancel. No bits set
  // gives a dialog with no buttons.
  if (buttons & tdAno) {
    dialog.buttons.push_back({"&Ano", ui::mrYes});
  }
  if (buttons & tdNe) {
    dialog.buttons.push_back({"&Ne", ui::mrNo});
  }
  if (buttons & tdOK) {
    dialog.buttons.push_back({"OK", ui::mrOk});
  }
  if (buttons & tdStorno) {
    dialog.buttons.push_back({"&Storno", ui::mrCancel});
  }
  return ui::AktualniToolkit().MessageDialog(dialog);
}

void plgNastavPozici(ui::ProgressBar& bar, int value) {
  if (value < bar.Min()) {
    value = bar.Min();
  }
  if (value > bar.Max()) {
    value = bar.Max();
  }
  if (value == bar.Position()) {
    return;
  }
  // Range 0..100, position 40, value 60: set to 61, then 60. Value 100: the max becomes 101, the
  // position goes to 101 then 100, and the max returns to 100, which keeps 100 inside the range.
  if (value > bar.Position()) {
    if (value == bar.Max()) {
      const int max = bar.Max();
      bar.SetMax(max + 1);
      bar.SetPosition(value + 1);
      bar.SetPosition(value);
      bar.SetMax(max);
    } else {
      bar.SetPosition(value + 1);
      bar.SetPosition(value);
    }
  } else {
    bar.SetPosition(value);
  }
}

void plgVycentruj(ui::Form& form) {
  const ui::Rect area = ui::AktualniToolkit().WorkArea(form);
  ui::Rect r = form.Bounds();
  // Integer halving: with an area at left 0 and 1920 wide and a form 800 wide, left becomes 560. A
  // form larger than the area gets an offset before the area's edge.
  r.left = area.left + (area.width - r.width) / 2;
  r.top = area.top + (area.height - r.height) / 2;
  form.SetBounds(r);
}

void plgPrekresliFormulare() {
  ui::AktualniToolkit().RepaintAll();
}

bool plgMinimalizace(ui::Form& /*form*/, ui::SysCommandMessage& message) {
  // The low four bits of a system command are masked off before comparing.
  if ((message.cmdType & 0xFFF0) != ui::SC_MINIMIZE_CMD) {
    return false;
  }
  ui::AktualniToolkit().MinimizeApplication();
  message.handled = true;
  return true;
}

std::string plgNahradPismo(const std::string& name,
                           const std::function<bool(const std::string&)>& nainstalovano) {
  // The comparison is exact and case-sensitive.
  if (name != "MS Sans Serif") {
    return name;
  }
  for (const char* nahrada : {"Microsoft Sans Serif", "Tahoma"}) {
    if (nainstalovano(nahrada)) {
      return nahrada;
    }
  }
  return name;
}

std::string plgNahradPismo(const std::string& name) {
  const ui::Toolkit& toolkit = ui::AktualniToolkit();
  return plgNahradPismo(name,
                        [&toolkit](const std::string& f) { return toolkit.FontInstalled(f); });
}

} // namespace plg
