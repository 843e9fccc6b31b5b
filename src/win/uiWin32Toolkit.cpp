/*
 * Implements the Toolkit on Win32. Each Form gets one OknoFormu in okna_, which Zajisti creates on
 * first need and FormDestroyed drops. ProcessMessages passes every message through Klavesa, which
 * tries Zkratka first, before the normal translate and dispatch. A message is matched to its form
 * by the root ancestor of its window. Modal disabling records the windows it disabled under a
 * numbered WindowSet, so EnableWindows re-enables exactly those. The shell services delegate to
 * uiWin32Shell.
 */
#include "win/uiWin32Toolkit.h"

#include "platform/exceptions.h"
#include "ui/controls/uiButton.h"
#include "ui/controls/uiEdit.h"
#include "ui/controls/uiToolBar.h"
#include "win/uiWin32.h"
#include "win/uiWin32Shell.h"

#include <algorithm>

namespace plg::ui::win32 {

// Gives an empty title when there is no application window; a title longer than the 512-character
// buffer is cut off.
std::string Win32ToolkitImpl::ApplicationTitle() const {
  HWND h = OknoAplikace();
  if (h == nullptr) {
    return {};
  }
  wchar_t buf[512] = {};
  GetWindowTextW(h, buf, 512);
  return U(buf);
}

bool Win32ToolkitImpl::FontInstalled(const std::string& name) const {
  return PismoNainstalovano(name);
}

void Win32ToolkitImpl::SetClipboardText(const std::string& text) {
  Win32NastavSchranku(text);
}

void Win32ToolkitImpl::ShellOpen(const std::string& path) {
  Win32OtevriVShellu(path);
}

std::optional<std::string> Win32ToolkitImpl::SelectFolder(const std::string& title,
                                                          const std::string& start) {
  return Win32VyberSlozku(title, start);
}

void Win32ToolkitImpl::MinimizeApplication() {
  // The host's window takes its owned windows (the modal one too) with it to the task bar;
  // enabled, so that the user can bring it back from there.
  if (HWND h = OknoAplikace()) {
    EnableWindow(h, TRUE);
    ShowWindow(h, SW_MINIMIZE);
  }
}

void Win32ToolkitImpl::PopupMenuAtCursor(PopupMenu& menu) {
  Form* form = menu.OwnerForm();
  // A menu with no owner form, or whose form has no native window yet, is not shown.
  if (OknoFormu* okno = form != nullptr ? Okno(*form) : nullptr) {
    POINT kde{};
    GetCursorPos(&kde);
    okno->UkazNabidku(menu, kde);
  }
}

OknoFormu* Win32ToolkitImpl::Okno(const Form& form) const {
  auto it = okna_.find(&form);
  return it == okna_.end() ? nullptr : it->second.get();
}

// operator[] inserts an empty slot first; if Vytvor throws, the slot is erased so the next call
// tries again and never finds a half-made window.
OknoFormu& Win32ToolkitImpl::Zajisti(Form& form) {
  auto& o = okna_[&form];
  if (!o) {
    o = std::make_unique<OknoFormu>(form);
    try {
      o->Vytvor();
    } catch (...) {
      okna_.erase(&form);
      throw;
    }
  }
  return *o;
}

namespace {

// A key of a plugin window that its form sees first (key preview) or that runs one of its
// actions (Alt+1 ...); true when the form consumed it.
bool KlavesaFormulare(const MSG& msg, Form& form) {
  // Only key-down messages reach the form; key-up and character messages pass on.
  if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) {
    return false;
  }
  unsigned shift = 0;
  // GetKeyState is negative while the key is held down.
  if (GetKeyState(VK_SHIFT) < 0) {
    shift |= ssShift;
  }
  if (GetKeyState(VK_CONTROL) < 0) {
    shift |= ssCtrl;
  }
  // Alt also from the message itself (its context bit), so that a posted key counts too.
  if (GetKeyState(VK_MENU) < 0 || (msg.message == WM_SYSKEYDOWN && (msg.lParam & (1 << 29)) != 0)) {
    shift |= ssAlt;
  }
  return form.KeyDown(static_cast<int>(msg.wParam), shift);
}

} // namespace

// The stages run in a fixed order: shortcuts, the form's key preview, Tab, then Esc and Enter. A
// key consumed at one stage never reaches the later ones.
bool Win32ToolkitImpl::Klavesa(const MSG& msg) {
  if (Zkratka(msg)) {
    return true;
  }
  if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) {
    // Matching by the root window lets a key typed in a child control find its form.
    HWND koren = GetAncestor(msg.hwnd, GA_ROOT);
    for (auto& [form, okno] : okna_) {
      if (okno->hwnd == koren && KlavesaFormulare(msg, const_cast<Form&>(*form))) {
        return true;
      }
    }
  }
  // Ctrl+Tab is not treated as Tab. Tab in a window that belongs to no form returns false, so
  // normal dispatch handles it.
  if (msg.message == WM_KEYDOWN && msg.wParam == VK_TAB && GetKeyState(VK_CONTROL) >= 0) {
    // Tab and Shift+Tab move through the form's tab order (its focus trap included).
    HWND koren = GetAncestor(msg.hwnd, GA_ROOT);
    for (auto& [form, okno] : okna_) {
      if (okno->hwnd == koren) {
        // Moves forward when Shift is up; SelectNext's result decides whether the Tab is
        // swallowed.
        return const_cast<Form&>(*form).SelectNext(GetKeyState(VK_SHIFT) >= 0);
      }
    }
    return false;
  }
  // Only WM_KEYDOWN Esc or Enter go on; Alt+Enter arrives as WM_SYSKEYDOWN and is left to
  // dispatch.
  if (msg.message != WM_KEYDOWN || (msg.wParam != VK_ESCAPE && msg.wParam != VK_RETURN)) {
    return false;
  }
  HWND koren = GetAncestor(msg.hwnd, GA_ROOT);
  for (auto& [form, okno] : okna_) {
    if (okno->hwnd != koren) {
      continue;
    }
    Form& f = const_cast<Form&>(*form);
    // Escape is always reported as handled once its form is found.
    if (msg.wParam == VK_ESCAPE) {
      f.KeyEscape();
      return true;
    }
    // Enter: the focused button, else the enabled default button; Ctrl+Enter in a combo
    // edit presses its button.
    Control* c = okno->PodleOkna(msg.hwnd);
    if (c != nullptr && c->GetKind() == Control::Kind::Button) {
      static_cast<Button*>(c)->Click();
      return true;
    }
    // The combo gets Enter with Ctrl only while Ctrl is held, and the key counts as handled only
    // if the combo consumes it.
    if (auto* combo = dynamic_cast<ComboEdit*>(c);
        combo != nullptr && GetKeyState(VK_CONTROL) < 0 && combo->KeyDown(VK_RETURN_KEY, ssCtrl)) {
      return true;
    }
    // Takes the first default button in AllControls order that is enabled and visible. When there
    // is none, Enter is not handled and reaches the focused control.
    for (Control* c : f.AllControls()) {
      if (c->GetKind() == Control::Kind::Button && static_cast<Button*>(c)->IsDefault() &&
          c->Enabled() && c->Visible()) {
        static_cast<Button*>(c)->Click();
        return true;
      }
    }
    return false;
  }
  return false;
}

bool Win32ToolkitImpl::Zkratka(const MSG& msg) {
  if (msg.message != WM_SYSKEYDOWN && msg.message != WM_KEYDOWN) {
    return false;
  }
  unsigned shift = 0;
  // Alt from the message itself (its context bit), so that a posted key counts too.
  if (msg.message == WM_SYSKEYDOWN && (msg.lParam & (1 << 29)) != 0) {
    shift |= ssAlt;
  }
  if (GetKeyState(VK_CONTROL) < 0) {
    shift |= ssCtrl;
  }
  if (GetKeyState(VK_SHIFT) < 0) {
    shift |= ssShift;
  }
  // Needs Alt or Ctrl, and accepts only virtual keys from '0' through 'Z'. For example, Ctrl+S
  // gives wParam 'S' and becomes ShortCut('S', ssCtrl); Shift alone never qualifies.
  if ((shift & (ssAlt | ssCtrl)) == 0 || msg.wParam < '0' || msg.wParam > 'Z') {
    return false;
  }
  HWND koren = GetAncestor(msg.hwnd, GA_ROOT);
  for (auto& [form, okno] : okna_) {
    if (okno->hwnd == koren) {
      // The first form with a matching root window decides, and its result is returned even when
      // it is false.
      return const_cast<Form&>(*form).ShortCut(static_cast<int>(msg.wParam), shift);
    }
  }
  return false;
}

// The host ends once the request has returned: its message loop takes the quit message.
void Win32ToolkitImpl::TerminateApplication() {
  PostQuitMessage(0);
}

void Win32ToolkitImpl::ProcessMessages() {
  MSG msg;
  // Drains everything already queued without blocking.
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    // Posts WM_QUIT again so an outer loop still sees it, then stops draining.
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    bool handled = false;
    // An exception from a form's key handling goes to ObsluzVyjimku, and the message counts as
    // handled, so it is not dispatched.
    try {
      handled = Klavesa(msg);
    } catch (...) {
      ObsluzVyjimku();
      handled = true;
    }
    if (!handled) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
}

void Win32ToolkitImpl::WaitMessage(Form& waiting) {
  // A form that is no longer showing returns at once, so the caller's wait loop can end.
  if (!waiting.Showing()) {
    return;
  }
  // Blocks until input arrives; MWMO_INPUTAVAILABLE also wakes it for input that is already
  // queued.
  MsgWaitForMultipleObjectsEx(0, nullptr, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  MSG msg;
  // A pending quit is left in the queue for the host's loop, and EAbort unwinds the modal wait.
  if (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE)) {
    throw EAbort("Aplikace končí.");
  }
  ProcessMessages();
}

WindowSet Win32ToolkitImpl::ZakazOkna(HWND krome) {
  struct Sber {
    HWND krome;
    std::vector<HWND> okna;
  } sber{krome, {}};
  // Records only the thread's top-level windows that are visible and still enabled. A window that
  // was disabled before is therefore never re-enabled by EnableWindows.
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND h, LPARAM p) -> BOOL {
        auto* s = reinterpret_cast<Sber*>(p);
        if (h != s->krome && IsWindowVisible(h) && IsWindowEnabled(h)) {
          s->okna.push_back(h);
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&sber));
  for (HWND h : sber.okna) {
    EnableWindow(h, FALSE);
  }
  // Set numbers start at 1 and rise, so nested modal calls each restore their own windows.
  const WindowSet sada = dalsiSada_++;
  zakazane_[sada] = std::move(sber.okna);
  return sada;
}

WindowSet Win32ToolkitImpl::DisableOtherWindows(Form& except) {
  // Zajisti makes the excepted form's window first, so its handle exists and is excluded from
  // disabling.
  return ZakazOkna(Zajisti(except).hwnd);
}

// An unknown or already-restored set does nothing, and windows destroyed in the meantime are
// skipped.
void Win32ToolkitImpl::EnableWindows(WindowSet set) {
  auto it = zakazane_.find(set);
  if (it == zakazane_.end()) {
    return;
  }
  for (HWND h : it->second) {
    if (IsWindow(h)) {
      EnableWindow(h, TRUE);
    }
  }
  zakazane_.erase(it);
}

void Win32ToolkitImpl::ShowForm(Form& form) {
  OknoFormu& okno = Zajisti(form);
  // Only a maximized model state changes the show command; every other state uses SW_SHOW.
  ShowWindow(okno.hwnd,
             form.GetWindowState() == Form::WindowState::Maximized ? SW_SHOWMAXIMIZED : SW_SHOW);
  UpdateWindow(okno.hwnd);
  form.SetShowing(true);
  // Applies a BringToFront request that arrived while the form was hidden.
  if (doPopredi_.erase(&form) != 0) {
    BringToFront(form);
  }
}

void Win32ToolkitImpl::BringToFront(Form& form) {
  const OknoFormu* okno = Okno(form);
  // A form without a window, or whose window is hidden, is remembered and brought forward by
  // ShowForm.
  if (okno == nullptr || !IsWindowVisible(okno->hwnd)) {
    doPopredi_.insert(&form);
    return;
  }
  SetForegroundWindow(okno->hwnd);
  BringWindowToTop(okno->hwnd);
}

void Win32ToolkitImpl::HideForm(Form& form) {
  if (OknoFormu* okno = Okno(form)) {
    ShowWindow(okno->hwnd, SW_HIDE);
  }
  form.SetShowing(false);
}

void Win32ToolkitImpl::FormDestroyed(Form& form) {
  doPopredi_.erase(&form);
  auto it = okna_.find(&form);
  if (it != okna_.end()) {
    // The form stops notifying its window before erasing it destroys that window.
    form.SetObserver(nullptr);
    okna_.erase(it);
  }
}

void Win32ToolkitImpl::RepaintAll() {
  for (auto& [form, okno] : okna_) {
    RedrawWindow(okno->hwnd, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  }
}

Rect Win32ToolkitImpl::WorkArea(const Form& form) const {
  // Uses the monitor of the form's window, otherwise the application window's, otherwise the
  // primary one.
  HMONITOR monitor = nullptr;
  if (const OknoFormu* okno = Okno(form)) {
    monitor = MonitorFromWindow(okno->hwnd, MONITOR_DEFAULTTONEAREST);
  } else if (HWND h = OknoAplikace()) {
    monitor = MonitorFromWindow(h, MONITOR_DEFAULTTONEAREST);
  } else {
    monitor = MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY);
  }
  MONITORINFO mi{};
  mi.cbSize = sizeof mi;
  GetMonitorInfoW(monitor, &mi);
  const RECT& r = mi.rcWork;
  // Converts the edges to left, top, width, height: a work area of (0,0)-(1920,1040) gives {0, 0,
  // 1920, 1040}.
  return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

Rect Win32ToolkitImpl::WorkAreaOf(const Rect& bounds) const {
  RECT r{};
  // With one monitor, the system work area is used whatever the bounds are.
  if (GetSystemMetrics(SM_CMONITORS) <= 1) {
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &r, 0);
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
  }
  const RECT okno{bounds.left, bounds.top, bounds.left + bounds.width, bounds.top + bounds.height};
  HMONITOR monitor = MonitorFromRect(&okno, MONITOR_DEFAULTTONULL);
  // Bounds that lie on no monitor get the whole virtual screen instead.
  if (monitor == nullptr) {
    return {GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
            GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN)};
  }
  MONITORINFO mi{};
  mi.cbSize = sizeof mi;
  GetMonitorInfoW(monitor, &mi);
  r = mi.rcWork;
  return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

namespace {

Win32ToolkitImpl& Instance() {
  // Created on first use and shared by both Win32Toolkit and InstalujWin32Toolkit.
  static Win32ToolkitImpl toolkit;
  return toolkit;
}

} // namespace

} // namespace plg::ui::win32

namespace plg::ui {

Toolkit& Win32Toolkit() {
  return win32::Instance();
}

void InstalujWin32Toolkit() {
  // Registers the toolkit only once; later calls do nothing.
  static bool hotovo = false;
  if (!hotovo) {
    NastavToolkit(&win32::Instance());
    hotovo = true;
  }
}

COLORREF BarvaNaColorref(std::uint32_t rgb) {
  // Takes 0xRRGGBB and ignores the top byte: 0x336699 becomes RGB(0x33, 0x66, 0x99), which
  // COLORREF stores with red in its low byte.
  return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

HWND OknoFormulare(const Form& form) {
  // Null while the form has no native window yet.
  const win32::OknoFormu* okno = win32::Instance().Okno(form);
  return okno != nullptr ? okno->hwnd : nullptr;
}

} // namespace plg::ui
