// One form's native window: its creation with the windows of its controls, the layout by
// alignment and anchors, the dispatch of the model's changes, the controls' notifications and
// commands to the renderers of their families (controls/), and the keyboard focus.
#pragma once

#include "win/controls/uiControl.h"

namespace plg::ui::win32 {

constexpr int kPrvniId = 100; // the command id of a form's first control

// Registers the window classes of the forms and their container controls (once) and the
// common controls of the process.
void RegistrujTridy();

class OknoFormu : public PrvkyFormu, public FormObserver {
public:
  explicit OknoFormu(Form& form) : PrvkyFormu(form) {}
  ~OknoFormu() override { Znic(); }

  void Vytvor();
  void Znic();
  // Places every control by its alignment and anchors in the current client area and brings
  // the models' bounds up to date.
  void Rozvrhni();
  // The window's position, size and state into the form model.
  void PrevezmiRozmery();
  // The native focus to the model's active control.
  void NativniFokus();

  // The renderers of the control families for one control.
  HWND VytvorPrvek(Control& c, const Misto& misto, int id);
  void NaplnPrvek(Control& c, HWND h);
  bool ZmenaPrvku(Control& c, HWND h, const std::string& vlastnost);
  void PrikazPrvku(Control& c, HWND h, WORD kod);
  LRESULT Notifikace(NMHDR& nm);

  void ControlChanged(Control& control, const char* property) override;
  void ListRowsChanged(ListView& list, const std::vector<RowChange>& changes) override;
  bool FitColumns(ListView& list) override;

private:
  void ZarovnejDeti(const Control& rodic, int pw, int ph,
                    std::map<const Control*, Rect>& zarovnane);
  // The design size and the current size of the control's parent (the form's client area, or
  // the panel it lies in).
  void VelikostiRodice(const Control& c, int& navrhovaW, int& navrhovaH, int& w, int& h);
  // The window that takes the control's focus.
  HWND OknoFokusu(const Control& c);
};

// The form window behind a native window, null for another window.
OknoFormu* OknoFormuOkna(HWND hwnd);

} // namespace plg::ui::win32
