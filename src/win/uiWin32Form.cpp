/*
 * Turns a form model and its controls into a top-level window and child common controls, and keeps
 * the two in step in both directions. Vytvor scales the design bounds by the screen's DPI, creates
 * one window per control in AllControls order, gives each one an ID for WM_COMMAND, fills it and
 * then lays everything out with Rozvrhni, which applies alignment and anchors against the design
 * sizes kept in navrh. Model changes come in through ControlChanged and go to per-family handlers;
 * native messages come through FormProc and go to PrikazPrvku, Notifikace and the drawing
 * handlers. The synchronizuji flag is raised while the code writes into the models itself, so
 * their change notifications do not come back to the windows. Znic releases the window and every
 * GDI object and image list the form owns.
 */
#include "win/uiWin32Form.h"

#include "host/plgMain.h"
#include "platform/exceptions.h"
#include "win/controls/uiButton.h"
#include "win/controls/uiCheck.h"
#include "win/controls/uiEdit.h"
#include "win/controls/uiListView.h"
#include "win/controls/uiMemo.h"
#include "win/controls/uiPageControl.h"
#include "win/controls/uiPanel.h"
#include "win/controls/uiProgress.h"
#include "win/controls/uiToolBar.h"
#include "win/controls/uiTreeView.h"

#include <uxtheme.h>

#include <algorithm>

namespace plg::ui::win32 {

namespace {

const wchar_t* const kTridaFormulare = L"PlgForm";

LRESULT CALLBACK FormProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  // The window's user data is set only after CreateWindowExW returns, so messages sent during
  // creation and after Znic go to DefWindowProcW.
  OknoFormu* okno = OknoFormuOkna(hwnd);
  if (okno == nullptr) {
    return DefWindowProcW(hwnd, msg, wp, lp);
  }
  // An exception must not leave the window procedure; ObsluzVyjimku handles it and the message
  // counts as handled.
  try {
    switch (msg) {
    case WM_CLOSE:
      okno->form_.Close();
      return 0;
    case WM_SIZE:
      // A minimized window has no client area to lay out, but its state is still recorded.
      if (wp != SIZE_MINIMIZED) {
        okno->Rozvrhni();
      }
      okno->PrevezmiRozmery();
      return 0;
    case WM_MOVE:
      okno->PrevezmiRozmery();
      return 0;
    case WM_CONTEXTMENU:
      // A right click anywhere in the window but in a control that has its own menu.
      if (okno->form_.ContextMenu()) {
        return 0;
      }
      break;
    case WM_SYSCOMMAND:
      // The form may take a command over (a modal window's minimize goes to the host).
      if (okno->form_.SysCommandTakenOver(static_cast<unsigned>(wp))) {
        return 0;
      }
      break;
    case WM_GETMINMAXINFO: {
      auto* mm = reinterpret_cast<MINMAXINFO*>(lp);
      // The system's minimum track size is raised to the form's minimum, never lowered.
      mm->ptMinTrackSize.x = std::max<LONG>(mm->ptMinTrackSize.x, okno->form_.minWidth);
      mm->ptMinTrackSize.y = std::max<LONG>(mm->ptMinTrackSize.y, okno->form_.minHeight);
      return 0;
    }
    case WM_COMMAND: {
      // WM_COMMAND's ID is the one Vytvor gave the control; messages of other IDs go to the
      // default handling.
      auto it = okno->podleId.find(LOWORD(wp));
      if (it == okno->podleId.end()) {
        break;
      }
      Control* c = it->second;
      // The columns of every list view are synchronized before the command reaches the model.
      for (Control* lv : okno->form_.AllControls()) {
        if (lv->GetKind() == Control::Kind::ListView) {
          okno->SynchronizujSloupce(*static_cast<ListView*>(lv));
        }
      }
      okno->PrikazPrvku(*c, reinterpret_cast<HWND>(lp), HIWORD(wp));
      return 0;
    }
    case WM_NOTIFY:
      return okno->Notifikace(*reinterpret_cast<NMHDR*>(lp));
    case WM_MEASUREITEM:
      if (okno->ZmerPolozku(*reinterpret_cast<MEASUREITEMSTRUCT*>(lp))) {
        return TRUE;
      }
      break;
    case WM_DRAWITEM: {
      auto& di = *reinterpret_cast<DRAWITEMSTRUCT*>(lp);
      // Owner-drawn menu items go to KresliPolozku, every other owner-drawn item to KresliPanel.
      if (di.CtlType == ODT_MENU) {
        okno->KresliPolozku(di);
      } else {
        okno->KresliPanel(di);
      }
      return TRUE;
    }
    // These two messages carry a pointer to the list view or tree view in lParam.
    case WM_APP:
      okno->SynchronizujSloupce(*reinterpret_cast<ListView*>(lp));
      return 0;
    case kWmZaskrtnuti:
      okno->PrevezmiZaskrtnuti(*reinterpret_cast<TreeView*>(lp));
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(wp) != WA_INACTIVE) {
        okno->form_.Activate();
        // The default handling focuses the window itself; the model's control takes it over.
        const LRESULT r = DefWindowProcW(hwnd, msg, wp, lp);
        // A zero high word means the window is not minimized; only then does the model's active
        // control get the focus.
        if (HIWORD(wp) == 0) {
          okno->NativniFokus();
        }
        return r;
      }
      break;
    default:
      break;
    }
  } catch (...) {
    ObsluzVyjimku();
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

} // namespace

void RegistrujTridy() {
  static bool hotovo = false;
  if (hotovo) {
    return;
  }
  // The common-control classes the forms use, registered once per process with the form, panel and
  // page classes.
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES | ICC_PROGRESS_CLASS |
                                           ICC_STANDARD_CLASSES | ICC_TREEVIEW_CLASSES |
                                           ICC_TAB_CLASSES};
  InitCommonControlsEx(&icc);
  RegistrujTridu(kTridaFormulare, FormProc);
  RegistrujTriduPanelu();
  RegistrujTriduStranky();
  hotovo = true;
}

OknoFormu* OknoFormuOkna(HWND hwnd) {
  return static_cast<OknoFormu*>(FormuOkna(hwnd));
}

void OknoFormu::Vytvor() {
  RegistrujTridy();
  pismo = VytvorPismo();
  // A form with its own font replaces the application font with it; the entry is taken out of
  // pisma so that Znic deletes it only once, as pismo.
  if (!form_.parentFont) {
    // The form's own font, made from the application's.
    HFONT vlastni = PismoPrvku(form_);
    pisma.erase(&form_);
    if (vlastni != pismo) {
      DeleteObject(pismo);
      pismo = vlastni;
    }
  }
  // A scaled design grows with the screen's pixels per inch.
  int dpi = 96;
  if (form_.scaled) {
    HDC dc = GetDC(nullptr);
    dpi = GetDeviceCaps(dc, LOGPIXELSY);
    ReleaseDC(nullptr, dc);
  }
  // Design values are in 96-DPI pixels: at 120 DPI a width of 400 becomes MulDiv(400, 120, 96) =
  // 500; unscaled forms keep dpi 96, which changes nothing.
  const auto merit = [dpi](Rect r) {
    return Rect{MulDiv(r.left, dpi, 96), MulDiv(r.top, dpi, 96), MulDiv(r.width, dpi, 96),
                MulDiv(r.height, dpi, 96)};
  };
  const bool bezRamu = form_.borderStyle == Form::BorderStyle::None;
  DWORD styl = bezRamu ? WS_POPUP | WS_CLIPCHILDREN : WS_CAPTION | WS_THICKFRAME | WS_CLIPCHILDREN;
  if (form_.borderIcons & Form::biSystemMenu) {
    styl |= WS_SYSMENU;
  }
  if ((form_.borderIcons & Form::biMinimize) && !bezRamu) {
    styl |= WS_MINIMIZEBOX;
  }
  if ((form_.borderIcons & Form::biMaximize) && !bezRamu) {
    styl |= WS_MAXIMIZEBOX;
  }
  Rect b = merit(form_.Bounds());
  if (form_.centerOnScreen) {
    HWND vlastnik = OknoAplikace();
    // Centred in the work area of the monitor that holds the application window, or of the primary
    // monitor when there is none.
    const HMONITOR monitor = vlastnik != nullptr
                                 ? MonitorFromWindow(vlastnik, MONITOR_DEFAULTTONEAREST)
                                 : MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY);
    MONITORINFO mi{};
    mi.cbSize = sizeof mi;
    GetMonitorInfoW(monitor, &mi);
    b.left = mi.rcWork.left + (mi.rcWork.right - mi.rcWork.left - b.width) / 2;
    b.top = mi.rcWork.top + (mi.rcWork.bottom - mi.rcWork.top - b.height) / 2;
  }
  hwnd =
      CreateWindowExW(WS_EX_CONTROLPARENT, kTridaFormulare, W(form_.Caption()).c_str(), styl,
                      b.left, b.top, b.width, b.height, OknoAplikace(), nullptr, Modul(), nullptr);
  if (hwnd == nullptr) {
    throw Exception("Okno \"" + form_.Caption() + "\" nelze vytvořit.");
  }
  // FormProc reads the pointer back through OknoFormuOkna, which casts from the same PrvkyFormu
  // base, so the two must stay the same type.
  SetWindowLongPtrW(hwnd, GWLP_USERDATA,
                    reinterpret_cast<LONG_PTR>(static_cast<PrvkyFormu*>(this)));
  if ((form_.styleElements & seBorder) == 0) {
    SetWindowTheme(hwnd, L"", L""); // a classic frame
  }
  if (const auto ikona = plgModul().Aplikace.Icon; ikona != 0) {
    const auto h = static_cast<LPARAM>(ikona);
    SendMessageW(hwnd, WM_SETICON, ICON_BIG, h);
    SendMessageW(hwnd, WM_SETICON, ICON_SMALL, h);
  }
  navrhW =
      form_.clientWidth > 0 ? MulDiv(form_.clientWidth, dpi, 96) : b.width - (bezRamu ? 0 : 10);
  navrhH =
      form_.clientHeight > 0 ? MulDiv(form_.clientHeight, dpi, 96) : b.height - (bezRamu ? 0 : 36);

  int id = kPrvniId;
  for (Control* c : form_.AllControls()) {
    // IDs run from kPrvniId in AllControls order; every control takes one, even those with no
    // window, so a tool button's command still finds its control in podleId.
    const int mojeId = id++;
    podleId[mojeId] = c;
    Rect r = merit(c->Bounds());
    if (c->GetKind() == Control::Kind::Edit && static_cast<Edit*>(c)->autoSize) {
      r.height = VyskaEditu(PismoPrvku(*c));
    }
    DWORD viditelne = c->Visible() ? WS_VISIBLE : 0;
    // Controls of a panel are its child windows, placed in its client area.
    const auto vPanelu = okna.find(c->Parent());
    const Misto misto{vPanelu != okna.end() ? vPanelu->second : hwnd,
                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(mojeId)),
                      WS_CHILD | WS_CLIPSIBLINGS | viditelne, r};
    HWND h = VytvorPrvek(*c, misto, mojeId);
    if (h == nullptr) {
      continue;
    }
    SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(PismoPrvku(*c)), FALSE);
    // The visual style stays only when both seClient and seBorder are set.
    if ((c->styleElements & (seClient | seBorder)) != (seClient | seBorder)) {
      SetWindowTheme(h, L"", L""); // drawn without the visual style
    }
    // A control made later lies above those made before it.
    SetWindowPos(h, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    okna[c] = h;
    navrh[c] = r;
    // A radio group's focus is kept by its item windows, so the group's own window is not watched.
    if (c->GetKind() != Control::Kind::RadioGroup) {
      SledujFokus(h, *c);
    }
    NaplnPrvek(*c, h);
    if (!c->Enabled()) {
      EnableWindow(h, FALSE);
    }
  }
  // Page controls and tool bars are set up after the loop, when their pages and buttons exist.
  for (Control* c : form_.AllControls()) {
    if (c->GetKind() == Control::Kind::PageControl) {
      NastavStranky(*static_cast<PageControl*>(c));
    } else if (c->GetKind() == Control::Kind::ToolBar) {
      PrizpusobListu(*static_cast<ToolBar*>(c));
    }
  }
  // The observer is set only after every window exists, so ControlChanged always finds a built
  // form.
  form_.SetObserver(this);
  Rozvrhni();
}

void OknoFormu::Znic() {
  if (hwnd != nullptr) {
    // Cleared first so that FormProc ignores the messages of the destruction.
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    for (const auto& [c, h] : okna) {
      if (c->GetKind() == Control::Kind::ListView) {
        OdpojSeznam(h);
      }
    }
    DestroyWindow(hwnd);
    hwnd = nullptr;
  }
  for (const auto& [kdo, h] : obrazky) {
    ImageList_Destroy(h);
  }
  obrazky.clear();
  for (const auto& [kdo, h] : pisma) {
    DeleteObject(h);
  }
  pisma.clear();
  for (const auto& [kdo, h] : bitmapy) {
    DeleteObject(h);
  }
  bitmapy.clear();
  uzly.clear();
  zalozky.clear();
  volby.clear();
  // The tooltip window is destroyed with the form's window, so it is only forgotten here.
  tipy = nullptr; // went with the form's window, its owner
  if (pismo != nullptr) {
    DeleteObject(pismo);
    pismo = nullptr;
  }
  if (tucne != nullptr) {
    DeleteObject(tucne);
    tucne = nullptr;
  }
}

// Places every control by its alignment and anchors in the current client area and brings
// the models' bounds up to date.
void OknoFormu::Rozvrhni() {
  // Raised so that the SetBounds calls below do not come back through ControlChanged and move the
  // windows again.
  synchronizuji = true;
  std::map<const Control*, Rect> zarovnane;
  // Parents come before their controls: each control is placed in its parent's new size.
  for (Control* c : form_.AllControls()) {
    const auto it = okna.find(c);
    if (it == okna.end()) {
      continue;
    }
    HWND h = it->second;
    int pnw = 0, pnh = 0, pw = 0, ph = 0;
    VelikostiRodice(*c, pnw, pnh, pw, ph);
    // The parent's growth from its design size: a design width of 300 now 400 gives dx = 100,
    // which widens a control anchored left and right by 100 and moves one anchored only to the
    // right by 100.
    const int dx = pw - pnw;
    const int dy = ph - pnh;
    Rect r = navrh[c];
    // A page fills the page control's area below its tabs.
    const Align zarovnani = c->GetKind() == Control::Kind::TabSheet ? Align::Client : c->GetAlign();
    switch (zarovnani) {
    case Align::Top:
    case Align::Bottom:
    case Align::Client:
      if (c->GetKind() == Control::Kind::TabSheet) {
        r = PlochaStranek(*static_cast<const PageControl*>(c->Parent()));
      } else {
        // The aligned places of one parent are worked out once, on its first aligned control, and
        // then read from the cache.
        if (zarovnane.find(c) == zarovnane.end()) {
          ZarovnejDeti(*c->Parent(), pw, ph, zarovnane);
        }
        r = zarovnane[c];
      }
      break;
    default: {
      const unsigned a = c->Anchors();
      if ((a & akLeft) && (a & akRight)) {
        r.width += dx;
      } else if (a & akRight) {
        r.left += dx;
      }
      if ((a & akTop) && (a & akBottom)) {
        r.height += dy;
      } else if (a & akBottom) {
        r.top += dy;
      }
      break;
    }
    }
    // A combo box's window holds its dropped-down list too.
    const int seznam = c->GetKind() == Control::Kind::ComboBox ? kVyskaSeznamuVolby : 0;
    // Negative sizes from shrinking are clamped to 0.
    MoveWindow(h, r.left, r.top, std::max(0, r.width), std::max(0, r.height) + seznam, TRUE);
    c->SetBounds(r);
  }
  synchronizuji = false;
}

// The places of a parent's aligned controls: those at the top and the bottom stack from its
// edges in their order, the client-aligned ones take what remains. Hidden ones take no room.
void OknoFormu::ZarovnejDeti(const Control& rodic, int pw, int ph,
                             std::map<const Control*, Rect>& zarovnane) {
  int nahore = 0;
  int dole = ph;
  for (Control* d : rodic.Children()) {
    const auto it = okna.find(d);
    if (it == okna.end()) {
      continue;
    }
    // Heights come from the design; a hidden control gets its place but gives it no room, as misto
    // is 0.
    int vyska = navrh[d].height;
    const int misto = d->Visible() ? 1 : 0;
    if (d->GetAlign() == Align::Top) {
      zarovnane[d] = {0, nahore, pw, vyska};
      nahore += misto * vyska;
    } else if (d->GetAlign() == Align::Bottom) {
      if (d->GetKind() == Control::Kind::StatusBar) {
        // A status bar sets its own height on WM_SIZE; that height is then read back from its
        // window.
        SendMessageW(it->second, WM_SIZE, 0, 0);
        RECT sr;
        GetWindowRect(it->second, &sr);
        vyska = static_cast<int>(sr.bottom - sr.top);
      }
      zarovnane[d] = {0, dole - vyska, pw, vyska};
      dole -= misto * vyska;
    }
  }
  for (Control* d : rodic.Children()) {
    if (d->GetAlign() == Align::Client) {
      // For example, a parent 300 pixels high with a 40-pixel top panel and a 20-pixel status bar
      // leaves the client-aligned controls at top 40 with height 240; all client-aligned controls
      // share the same rectangle.
      zarovnane[d] = {0, nahore, pw, std::max(0, dole - nahore)};
    }
  }
}

// The window's position, size and state into the form model.
void OknoFormu::PrevezmiRozmery() {
  WINDOWPLACEMENT wp{};
  wp.length = sizeof wp;
  GetWindowPlacement(hwnd, &wp);
  synchronizuji = true;
  // Bounds are taken only in the normal state, so a maximized or minimized window does not
  // overwrite the restored size.
  if (IsZoomed(hwnd)) {
    form_.SetWindowState(Form::WindowState::Maximized);
  } else if (IsIconic(hwnd)) {
    form_.SetWindowState(Form::WindowState::Minimized);
  } else {
    form_.SetWindowState(Form::WindowState::Normal);
    RECT r;
    GetWindowRect(hwnd, &r);
    form_.SetBounds({r.left, r.top, r.right - r.left, r.bottom - r.top});
  }
  synchronizuji = false;
}

void OknoFormu::VelikostiRodice(const Control& c, int& navrhovaW, int& navrhovaH, int& w, int& h) {
  const auto it = okna.find(c.Parent());
  // Controls of the form, or of a parent without a window, measure against the form's client area
  // and its design client size.
  if (c.Parent() == &form_ || it == okna.end()) {
    RECT klient;
    GetClientRect(hwnd, &klient);
    navrhovaW = navrhW;
    navrhovaH = navrhH;
    w = klient.right;
    h = klient.bottom;
    return;
  }
  const Rect& navrhovy = navrh[c.Parent()];
  navrhovaW = navrhovy.width;
  navrhovaH = navrhovy.height;
  RECT klient;
  GetClientRect(it->second, &klient);
  w = klient.right;
  h = klient.bottom;
  // A lowered panel's edge takes from its client area; its design is the outer size.
  RECT okno;
  GetWindowRect(it->second, &okno);
  // The design size of a panel is its outer size, so its frame is taken off: 200 pixels wide with
  // a 196-pixel client gives a design client width of 196.
  navrhovaW -= (okno.right - okno.left) - klient.right;
  navrhovaH -= (okno.bottom - okno.top) - klient.bottom;
}

HWND OknoFormu::VytvorPrvek(Control& c, const Misto& misto, int id) {
  switch (c.GetKind()) {
  case Control::Kind::Label:
    return VytvorPopisek(static_cast<Label&>(c), misto);
  case Control::Kind::Button:
    return VytvorTlacitko(static_cast<Button&>(c), misto);
  case Control::Kind::ListView: {
    auto& lv = static_cast<ListView&>(c);
    return VytvorSeznam(lv, misto, Obrazky(&lv, lv.smallImages));
  }
  case Control::Kind::ProgressBar:
    return VytvorProgres(static_cast<ProgressBar&>(c), misto);
  case Control::Kind::StatusBar:
    return VytvorStavovyRadek(static_cast<StatusBar&>(c), misto);
  case Control::Kind::ToolBar: {
    auto& tb = static_cast<ToolBar&>(c);
    return VytvorListu(tb, misto, Obrazky(&tb, tb.images), pismo);
  }
  case Control::Kind::ToolButton:
    PridejTlacitkoListy(static_cast<ToolButton&>(c), id);
    // The tool button is added to its bar's window under its ID, and has no window of its own.
    return nullptr; // a button of its bar's window
  case Control::Kind::Panel:
    return VytvorPanel(static_cast<Panel&>(c), misto);
  case Control::Kind::Image:
    return VytvorObrazek(static_cast<Image&>(c), misto);
  case Control::Kind::Memo:
    return VytvorMemo(static_cast<Memo&>(c), misto);
  case Control::Kind::TreeView: {
    auto& tv = static_cast<TreeView&>(c);
    return VytvorStrom(tv, misto, Obrazky(&tv, tv.images));
  }
  case Control::Kind::Edit:
    return VytvorEdit(static_cast<Edit&>(c), misto);
  case Control::Kind::CheckBox:
    return VytvorZaskrtavatko(static_cast<CheckBox&>(c), misto);
  case Control::Kind::RadioGroup:
    return VytvorVolby(static_cast<RadioGroup&>(c), misto);
  case Control::Kind::ComboBox:
    return VytvorVolbu(static_cast<ComboBox&>(c), misto);
  case Control::Kind::PageControl:
    return VytvorStranky(misto);
  case Control::Kind::TabSheet:
    return VytvorStranku(static_cast<TabSheet&>(c), misto);
  default:
    return nullptr; // image lists and menus have no window
  }
}

// What a control's window shows once it has its font and place.
void OknoFormu::NaplnPrvek(Control& c, HWND h) {
  switch (c.GetKind()) {
  case Control::Kind::ListView: {
    auto& lv = static_cast<ListView&>(c);
    NastavSloupce(lv);
    // The item count only sizes the list; the rows are asked for later through notifications.
    SendMessageW(h, LVM_SETITEMCOUNT, lv.ItemCount(), 0);
    break;
  }
  case Control::Kind::StatusBar:
    NastavPanely(static_cast<StatusBar&>(c));
    break;
  case Control::Kind::ProgressBar:
    NastavProgres(static_cast<ProgressBar&>(c));
    break;
  case Control::Kind::TreeView:
    NastavStrom(static_cast<TreeView&>(c));
    break;
  default:
    break;
  }
}

// A model's change of a property of the control's own family; false leaves it to the
// handling every control shares.
bool OknoFormu::ZmenaPrvku(Control& c, HWND h, const std::string& vlastnost) {
  switch (c.GetKind()) {
  case Control::Kind::Edit:
    return ZmenaEditu(static_cast<Edit&>(c), h, vlastnost);
  case Control::Kind::CheckBox:
    return ZmenaZaskrtavatka(static_cast<CheckBox&>(c), h, vlastnost);
  case Control::Kind::RadioGroup:
    return ZmenaVoleb(static_cast<RadioGroup&>(c), h, vlastnost);
  case Control::Kind::ComboBox:
    return ZmenaVolby(static_cast<ComboBox&>(c), vlastnost);
  case Control::Kind::PageControl:
    return ZmenaStranek(static_cast<PageControl&>(c), vlastnost);
  case Control::Kind::TabSheet:
    return ZmenaStranky(static_cast<TabSheet&>(c), vlastnost);
  case Control::Kind::Button:
    return ZmenaTlacitka(static_cast<Button&>(c), h, vlastnost);
  case Control::Kind::ListView:
    return ZmenaSeznamu(static_cast<ListView&>(c), h, vlastnost);
  case Control::Kind::ProgressBar:
    return ZmenaProgresu(static_cast<ProgressBar&>(c), vlastnost);
  case Control::Kind::StatusBar:
    return ZmenaStavovehoRadku(static_cast<StatusBar&>(c), vlastnost);
  case Control::Kind::TreeView:
    return ZmenaStromu(static_cast<TreeView&>(c), vlastnost);
  case Control::Kind::Memo:
    return ZmenaMema(static_cast<Memo&>(c), h, vlastnost);
  case Control::Kind::Image:
    return ZmenaObrazku(static_cast<Image&>(c), vlastnost);
  case Control::Kind::Panel:
    return ZmenaPanelu(h, vlastnost);
  default:
    return false;
  }
}

// The user's command in a control's window (a click, typing, a choice) into the model.
void OknoFormu::PrikazPrvku(Control& c, HWND h, WORD kod) {
  switch (c.GetKind()) {
  case Control::Kind::Button:
    PrikazTlacitka(static_cast<Button&>(c), kod);
    break;
  case Control::Kind::ToolButton:
    static_cast<ToolButton&>(c).Click();
    break;
  case Control::Kind::Edit:
    PrikazEditu(static_cast<Edit&>(c), h, kod);
    break;
  case Control::Kind::CheckBox:
    PrikazZaskrtavatka(static_cast<CheckBox&>(c), kod);
    break;
  case Control::Kind::ComboBox:
    PrikazVolby(static_cast<ComboBox&>(c), h, kod);
    break;
  case Control::Kind::Memo:
    // The memo's handler gets the flag so it can tell the program's own changes from the user's
    // typing.
    PrikazMema(static_cast<Memo&>(c), h, kod, synchronizuji);
    break;
  default:
    break;
  }
}

LRESULT OknoFormu::Notifikace(NMHDR& nm) {
  Control* c = PodleOkna(nm.hwndFrom);
  if (c == nullptr) {
    return 0;
  }
  switch (c->GetKind()) {
  case Control::Kind::ListView:
    return NotifikaceSeznamu(*static_cast<ListView*>(c), nm);
  case Control::Kind::TreeView:
    return NotifikaceStromu(*static_cast<TreeView*>(c), nm);
  case Control::Kind::PageControl:
    return NotifikaceStranek(*static_cast<PageControl*>(c), nm);
  case Control::Kind::ToolBar:
    return NotifikaceListy(nm);
  default:
    return 0;
  }
}

void OknoFormu::ControlChanged(Control& control, const char* property) {
  // Notifications raised while the code writes into the models, or before the window exists, are
  // dropped.
  if (synchronizuji || hwnd == nullptr) {
    return;
  }
  const std::string p = property;
  if (&control == &form_) {
    if (p == "Caption") {
      SetWindowTextW(hwnd, W(form_.Caption()).c_str());
    } else if (p == "Enabled") {
      EnableWindow(hwnd, form_.Enabled());
    } else if (p == "Bounds") {
      const Rect b = form_.Bounds();
      SetWindowPos(hwnd, nullptr, b.left, b.top, b.width, b.height, SWP_NOZORDER | SWP_NOACTIVATE);
    } else if (p == "ActiveControl") {
      NativniFokus();
    } else if (p == "WindowState" && IsWindowVisible(hwnd)) {
      ShowWindow(hwnd, form_.GetWindowState() == Form::WindowState::Maximized   ? SW_MAXIMIZE
                       : form_.GetWindowState() == Form::WindowState::Minimized ? SW_MINIMIZE
                                                                                : SW_RESTORE);
    }
    return;
  }
  if (control.GetKind() == Control::Kind::ToolButton) {
    ZmenaTlacitkaListy(static_cast<ToolButton&>(control), p);
    return;
  }
  auto it = okna.find(&control);
  if (it == okna.end()) {
    return;
  }
  HWND h = it->second;
  // The family's handler comes first, then the handling shared by every control; either one can
  // take the property.
  if (ZmenaPrvku(control, h, p) || ZmenaTextuAStavu(control, h, p)) {
    return;
  }
  if (p == "Visible") {
    ShowWindow(h, control.Visible() ? SW_SHOWNA : SW_HIDE);
    // The others of its parent take or give up its room.
    if (control.GetAlign() != Align::None) {
      Rozvrhni();
    }
  } else if (p == "Bounds") {
    // A bounds change of the program: back into the design's size of its parent.
    int pnw = 0, pnh = 0, pw = 0, ph = 0;
    VelikostiRodice(control, pnw, pnh, pw, ph);
    Rect r = control.Bounds();
    const unsigned a = control.Anchors();
    // This undoes the anchor step of Rozvrhni so that navrh holds the rectangle at the parent's
    // design size: with dx = 100, a width of 500 set on a control anchored both ways is stored as
    // 400 and grows back to 500 in the layout.
    const int dx = pw - pnw;
    const int dy = ph - pnh;
    if ((a & akLeft) && (a & akRight)) {
      r.width -= dx;
    } else if (a & akRight) {
      r.left -= dx;
    }
    if ((a & akTop) && (a & akBottom)) {
      r.height -= dy;
    } else if (a & akBottom) {
      r.top -= dy;
    }
    navrh[&control] = r;
    Rozvrhni();
  }
}

void OknoFormu::ListRowsChanged(ListView& list, const std::vector<RowChange>& changes) {
  ZmenaRadku(list, changes);
}

bool OknoFormu::FitColumns(ListView& list) {
  return PrizpusobSloupce(list);
}

// ---- Keyboard focus ----

// The window that takes the control's focus: a radio group's chosen item (the first when
// none is chosen), otherwise the control's own window.
HWND OknoFormu::OknoFokusu(const Control& c) {
  if (c.GetKind() == Control::Kind::RadioGroup) {
    return OknoFokusuVoleb(static_cast<const RadioGroup&>(c));
  }
  const auto it = okna.find(&c);
  return it == okna.end() ? nullptr : it->second;
}

void OknoFormu::NativniFokus() {
  const Control* aktivni = form_.ActiveControl();
  // A window that is not the active one gets its focus when it becomes active (WM_ACTIVATE).
  if (aktivni == nullptr || hwnd == nullptr || GetActiveWindow() != hwnd) {
    return;
  }
  HWND h = OknoFokusu(*aktivni);
  HWND ted = GetFocus();
  // Nothing to do when the focus is already there or the target window is hidden.
  if (h == nullptr || ted == h || !IsWindowVisible(h)) {
    return;
  }
  // A radio group that has the focus in another of its items keeps it there.
  if (aktivni->GetKind() == Control::Kind::RadioGroup && ted != nullptr &&
      GetParent(ted) == okna[aktivni]) {
    return;
  }
  // The flag is up only while the program itself moves the focus.
  predavamFokus = true;
  SetFocus(h);
  predavamFokus = false;
}

} // namespace plg::ui::win32
