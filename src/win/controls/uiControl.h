// What every renderer of a control shares: the text conversions, the module and the host's
// window, the fonts, the creation of a control's child window, the sync of its text and enabled
// state, and the native handles of one form's controls, with the renderers of the control
// families as its members (each family implements its part in its own file of this folder).
#pragma once

#include "ui/controls/uiControl.h"
#include "ui/controls/uiForm.h"

#include <windows.h>

#include <commctrl.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace plg::ui {
// The control families this base names; each family's renderer includes its own model.
class CheckBox;
class ComboBox;
class Edit;
class Image;
class ImageList;
class ListView;
class Memo;
class PageControl;
class PopupMenu;
class ProgressBar;
class RadioGroup;
class StatusBar;
class TabSheet;
class ToolBar;
class ToolButton;
class TreeNode;
class TreeView;
} // namespace plg::ui

namespace plg::ui::win32 {

std::wstring W(const std::string& utf8);
std::string U(const wchar_t* text);

// The module that holds this code (the plugin library or the test program).
HINSTANCE Modul();
// The host's main window, null when it has none.
HWND OknoAplikace();
// An error that leaves a window handler goes to the application-wide handler (the host of
// the last request shows it); a quiet abort is dropped. Call it in a catch block.
void ObsluzVyjimku();

bool PismoNainstalovano(const std::string& name);
// The application's font: the host's default font with its name replaced where needed, the
// system's message font when the host gave none.
HFONT VytvorPismo();

// Registers a window class of this module with the look every plugin window shares (the
// arrow cursor, the face colour of buttons as background).
void RegistrujTridu(const wchar_t* jmeno, WNDPROC proc);

// Where a control's window goes: its parent window, its command id, the child styles every
// control shares (visibility, clipping) and its bounds in the parent's client area.
struct Misto {
  HWND rodic = nullptr;
  HMENU menu = nullptr;
  DWORD potomek = 0;
  Rect r;
};

// The control's child window of the class, with its own styles added to the shared ones.
HWND VytvorPotomka(DWORD exStyl, const wchar_t* trida, const std::wstring& text, DWORD styl,
                   const Misto& misto);

// The properties every control's window takes the same way (visibility, enabled state,
// caption, bounds); a family's own handling of a property comes first.
bool JeSpolecnaVlastnost(const std::string& vlastnost);
// The enabled state and the caption into the window; false for another property.
bool ZmenaTextuAStavu(const Control& c, HWND h, const std::string& vlastnost);

// What the controls in a container window (a panel, a tab page) tell their parent goes to the
// form that holds them; true when `msg` is such a message, with the form's answer.
bool PredejFormulari(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT& odpoved);

// ---- The native windows of one form's controls ----

class PrvkyFormu {
public:
  explicit PrvkyFormu(Form& form) : form_(form) {}

  Form& form_;
  HWND hwnd = nullptr;
  HFONT pismo = nullptr;
  HFONT tucne = nullptr; // the bold variant of `pismo`, made when a list row asks for it
  std::map<const Control*, HWND> okna;
  std::map<int, Control*> podleId;
  // Each control draws from its own copy of a picture list (the controls keep state in them).
  std::map<std::pair<const Control*, const ImageList*>, HIMAGELIST> obrazky;
  std::map<const Control*, Rect> navrh; // bounds in the design's client size
  int navrhW = 0, navrhH = 0;
  bool synchronizuji = false;
  PopupMenu* nabidka = nullptr; // the menu shown now
  std::wstring text;            // answer buffer of LVN_GETDISPINFO
  // Fonts of controls that have their own (Control::font).
  std::map<const Control*, HFONT> pisma;
  // The native items of each tree's nodes, in the order of TreeView::AllNodes.
  std::map<const TreeView*, std::vector<std::pair<TreeNode*, HTREEITEM>>> uzly;
  std::map<const Image*, HBITMAP> bitmapy;
  // The pages that have a tab, in the order of the tabs.
  std::map<const PageControl*, std::vector<TabSheet*>> zalozky;
  // The buttons of each radio group's items.
  std::map<const RadioGroup*, std::vector<HWND>> volby;
  HWND tipy = nullptr; // the hints of edits and check boxes
  // The keyboard focus: the native window that holds the model's active control gets it
  // (while the form is the active window); a control the user focuses becomes the model's.
  bool predavamFokus = false;

  // Shared by every family (uiControl.cpp).
  Control* PodleOkna(HWND h) const;
  HFONT PismoPrvku(const Control& c);
  void PridejNapovedu(HWND h, const std::string& text);
  void SledujFokus(HWND h, Control& c);

  // Panels, images, labels and image lists (uiPanel.cpp).
  HIMAGELIST Obrazky(const Control* kdo, const ImageList* il);
  HWND VytvorObrazek(Image& im, const Misto& misto);
  void NastavObrazek(Image& im);
  bool ZmenaObrazku(Image& im, const std::string& vlastnost);

  // List views (uiListView.cpp).
  void NastavSloupce(ListView& lv);
  void SynchronizujSloupce(ListView& lv);
  LRESULT NotifikaceSeznamu(ListView& lv, NMHDR& nm);
  // The owner's look of list rows (bold, text colour) and the double click on a row.
  LRESULT NotifikaceVzhleduSeznamu(ListView& lv, NMHDR& nm);
  bool ZmenaSeznamu(ListView& lv, HWND h, const std::string& vlastnost);
  void ZmenaRadku(ListView& lv, const std::vector<RowChange>& changes);
  bool PrizpusobSloupce(ListView& lv);

  // Tree views (uiTreeView.cpp).
  void NastavStrom(TreeView& tv);
  void PrevezmiZaskrtnuti(TreeView& tv);
  LRESULT NotifikaceStromu(TreeView& tv, NMHDR& nm);
  TreeNode* UzelPolozky(const TreeView& tv, HTREEITEM polozka) const;
  bool ZmenaStromu(TreeView& tv, const std::string& vlastnost);

  // Edits, combo edits and combo boxes (uiEdit.cpp).
  HWND VytvorEdit(Edit& e, const Misto& misto);
  HWND VytvorVolbu(ComboBox& cb, const Misto& misto);
  void NastavPolozkyVolby(ComboBox& cb);
  bool ZmenaEditu(Edit& e, HWND h, const std::string& vlastnost);
  bool ZmenaVolby(ComboBox& cb, const std::string& vlastnost);
  void PrikazEditu(Edit& e, HWND h, WORD kod);
  void PrikazVolby(ComboBox& cb, HWND h, WORD kod);

  // Check boxes and radio groups (uiCheck.cpp).
  HWND VytvorZaskrtavatko(CheckBox& cb, const Misto& misto);
  HWND VytvorVolby(RadioGroup& rg, const Misto& misto);
  void NastavVolby(RadioGroup& rg);
  bool ZmenaVoleb(RadioGroup& rg, HWND h, const std::string& vlastnost);
  // The item that takes the group's focus: the chosen one, the first when none is chosen.
  HWND OknoFokusuVoleb(const RadioGroup& rg);

  // Page controls and tab sheets (uiPageControl.cpp).
  HWND VytvorStranku(TabSheet& ts, const Misto& misto);
  Rect PlochaStranek(const PageControl& pc);
  void NastavStranky(PageControl& pc);
  LRESULT NotifikaceStranek(PageControl& pc, NMHDR& nm);
  bool ZmenaStranek(PageControl& pc, const std::string& vlastnost);
  bool ZmenaStranky(TabSheet& ts, const std::string& vlastnost);

  // Tool bars, tool buttons and menus (uiToolBar.cpp).
  void PridejTlacitkoListy(ToolButton& tb, int id);
  void ZmenaTlacitkaListy(ToolButton& tb, const std::string& vlastnost);
  void PrizpusobListu(ToolBar& tb);
  void UkazNabidku(PopupMenu& menu, POINT kde);
  void RozbalNabidku(ToolButton& tb);
  LRESULT NotifikaceListy(NMHDR& nm);
  bool ZmerPolozku(MEASUREITEMSTRUCT& mi);
  void KresliPolozku(const DRAWITEMSTRUCT& di);

  // Progress bars and status bars (uiProgress.cpp).
  void NastavProgres(ProgressBar& pb);
  bool ZmenaProgresu(ProgressBar& pb, const std::string& vlastnost);
  void NastavPanely(StatusBar& sb);
  bool ZmenaStavovehoRadku(StatusBar& sb, const std::string& vlastnost);
  void KresliPanel(const DRAWITEMSTRUCT& di);
};

// The command id of the control's window (a tool button's id in its bar), 0 for none.
int IdOf(const PrvkyFormu& okno, const Control* c);

// The form's controls behind its native window, null for another window.
PrvkyFormu* FormuOkna(HWND hwnd);

} // namespace plg::ui::win32
