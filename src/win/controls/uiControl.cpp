/*
 * Shared Win32 helpers for every control renderer: the UTF-8 and UTF-16 conversions, the module
 * and host window handles, reporting of exceptions from window procedures, font lookup and
 * creation, class registration and child window creation. It also holds the PrvkyFormu members
 * that map models to native windows. A form's PrvkyFormu is reached from its top-level window's
 * user data through FormuOkna, which the subclass procedures use to find the form. The focus
 * subclass reports native focus changes to the model unless predavamFokus is set.
 */
#include "win/controls/uiControl.h"

#include "host/plgMain.h"
#include "platform/bstr.h"
#include "platform/exceptions.h"
#include "ui/plgUI.h"

#include <algorithm>
#include <cstdint>
#include <exception>

namespace plg::ui::win32 {

std::wstring W(const std::string& utf8) {
  // wchar_t is 16 bits on Windows, so each UTF-16 unit maps to one wchar_t.
  const std::u16string u = Utf8ToUtf16(utf8);
  return std::wstring(u.begin(), u.end());
}

std::string U(const wchar_t* text) {
  // Relies on wchar_t and char16_t having the same size and layout on Windows.
  return Utf16ToUtf8(reinterpret_cast<const char16_t*>(text));
}

HINSTANCE Modul() {
  HMODULE modul = nullptr;
  // The address of this function identifies the module that holds it. UNCHANGED_REFCOUNT means the
  // handle needs no FreeLibrary.
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                         GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&Modul), &modul);
  return modul;
}

HWND OknoAplikace() {
  const auto h = reinterpret_cast<HWND>(static_cast<std::intptr_t>(plgModul().Aplikace.Handle));
  // A handle of 0, or one that no longer names a window, gives null.
  return h != nullptr && IsWindow(h) ? h : nullptr;
}

// An error that leaves a window handler goes to the application-wide handler (the host of
// the last request shows it); a quiet abort is dropped.
void ObsluzVyjimku() {
  try {
    // Rethrows the exception in flight, so this works only inside a catch block; an EAbort ends
    // here silently.
    throw;
  } catch (const EAbort&) {
  } catch (const std::exception& e) {
    plgZobrazVyjimkuAplikace(e.what());
  } catch (...) {
    plgZobrazVyjimkuAplikace("Neznámá výjimka");
  }
}

bool PismoNainstalovano(const std::string& name) {
  LOGFONTW lf{};
  lf.lfCharSet = DEFAULT_CHARSET;
  const std::wstring w = W(name);
  // The face name is cut to LF_FACESIZE-1 characters, and the zeroed LOGFONT keeps it terminated.
  wcsncpy(lf.lfFaceName, w.c_str(), LF_FACESIZE - 1);
  bool nalezeno = false;
  HDC dc = GetDC(nullptr);
  EnumFontFamiliesExW(
      dc, &lf,
      [](const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM p) -> int {
        *reinterpret_cast<bool*>(p) = true;
        return 0;
      },
      reinterpret_cast<LPARAM>(&nalezeno), 0);
  ReleaseDC(nullptr, dc);
  return nalezeno;
}

// The application's font: the host's default font with its name replaced where needed, the
// system's message font when the host gave none.
HFONT VytvorPismo() {
  const TplgFont& pismo = plgModul().Aplikace.DefaultFont;
  NONCLIENTMETRICSW metriky{};
  metriky.cbSize = sizeof metriky;
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metriky, &metriky, 0);
  // The system's message font is the base, so a host with no font name gets it unchanged.
  LOGFONTW lf = metriky.lfMessageFont;
  if (!pismo.Name.empty()) {
    // The host's name goes through plgNahradPismo, which is given PismoNainstalovano to test
    // names.
    const std::wstring jmeno = W(plgNahradPismo(pismo.Name, PismoNainstalovano));
    // Clears the whole buffer first, because the copy writes at most LF_FACESIZE-1 characters and
    // must not leave parts of the system font's name.
    std::fill(std::begin(lf.lfFaceName), std::end(lf.lfFaceName), L'\0');
    wcsncpy(lf.lfFaceName, jmeno.c_str(), LF_FACESIZE - 1);
    // A height of 0 keeps the system font's height; the weight is forced to normal in either case.
    if (pismo.Height != 0) {
      lf.lfHeight = pismo.Height;
    }
    lf.lfCharSet = static_cast<BYTE>(pismo.Charset);
    lf.lfWeight = FW_NORMAL;
  }
  return CreateFontIndirectW(&lf);
}

void RegistrujTridu(const wchar_t* jmeno, WNDPROC proc) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = proc;
  wc.hInstance = Modul();
  wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
  // A system colour index plus one is how a window class names a system colour as its background
  // brush.
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = jmeno;
  RegisterClassExW(&wc);
}

HWND VytvorPotomka(DWORD exStyl, const wchar_t* trida, const std::wstring& text, DWORD styl,
                   const Misto& misto) {
  const Rect& r = misto.r;
  // The shared child styles from Misto are combined with the control's own; the bounds are
  // relative to the parent's client area.
  return CreateWindowExW(exStyl, trida, text.c_str(), misto.potomek | styl, r.left, r.top, r.width,
                         r.height, misto.rodic, misto.menu, Modul(), nullptr);
}

bool JeSpolecnaVlastnost(const std::string& vlastnost) {
  return vlastnost == "Visible" || vlastnost == "Enabled" || vlastnost == "Caption" ||
         vlastnost == "Bounds";
}

bool ZmenaTextuAStavu(const Control& c, HWND h, const std::string& vlastnost) {
  // Only Enabled and Caption are handled here; any other name, Visible and Bounds included,
  // returns false.
  if (vlastnost == "Enabled") {
    EnableWindow(h, c.Enabled());
    return true;
  }
  if (vlastnost == "Caption") {
    SetWindowTextW(h, W(c.Caption()).c_str());
    return true;
  }
  return false;
}

// What the controls in a container window (a panel, a tab page) tell their parent goes to the
// form that holds them; true when `msg` is such a message, with the form's answer.
bool PredejFormulari(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT& odpoved) {
  switch (msg) {
  case WM_COMMAND:
  case WM_NOTIFY:
  case WM_DRAWITEM:
  case WM_MEASUREITEM:
    // The message goes to the top-level window, and its result is handed back as this window's
    // answer.
    odpoved = SendMessageW(GetAncestor(hwnd, GA_ROOT), msg, wp, lp);
    return true;
  default:
    return false;
  }
}

Control* PrvkyFormu::PodleOkna(HWND h) const {
  // A linear search over the form's controls; null when no control owns the window.
  for (const auto& [c, o] : okna) {
    if (o == h) {
      return const_cast<Control*>(c);
    }
  }
  return nullptr;
}

int IdOf(const PrvkyFormu& okno, const Control* c) {
  // A linear search; 0 when the control has no id.
  for (const auto& [id, ctl] : okno.podleId) {
    if (ctl == c) {
      return id;
    }
  }
  return 0;
}

PrvkyFormu* FormuOkna(HWND hwnd) {
  // Null unless the window's user data holds a PrvkyFormu pointer.
  return reinterpret_cast<PrvkyFormu*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

HFONT PrvkyFormu::PismoPrvku(const Control& c) {
  // A control with no font settings of its own shares the form's font, and no handle is created
  // for it.
  if (c.font.name.empty() && c.font.height == 0 && !c.font.bold) {
    return pismo;
  }
  // Each control gets one font handle, made on first use and then reused.
  if (auto it = pisma.find(&c); it != pisma.end()) {
    return it->second;
  }
  LOGFONTW lf{};
  // Starts from the form's font and overrides only the fields the control sets.
  GetObjectW(pismo, sizeof lf, &lf);
  if (!c.font.name.empty()) {
    const std::wstring jmeno = W(c.font.name);
    std::fill(std::begin(lf.lfFaceName), std::end(lf.lfFaceName), L'\0');
    wcsncpy(lf.lfFaceName, jmeno.c_str(), LF_FACESIZE - 1);
  }
  if (c.font.height != 0) {
    lf.lfHeight = c.font.height; // the cell height in pixels
  }
  // The weight is always set, so a control that is not bold is drawn at normal weight even when
  // the base font is bold.
  lf.lfWeight = c.font.bold ? FW_BOLD : FW_NORMAL;
  HFONT h = CreateFontIndirectW(&lf);
  pisma[&c] = h;
  return h;
}

void PrvkyFormu::PridejNapovedu(HWND h, const std::string& text) {
  // An empty hint adds no tool and creates no tooltip window.
  if (text.empty()) {
    return;
  }
  if (tipy == nullptr) {
    // The tooltip window is made on the first hint, owned by the form's window, and shared by all
    // its controls.
    tipy = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                           CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd,
                           nullptr, Modul(), nullptr);
  }
  std::wstring t = W(text);
  TTTOOLINFOW ti{};
  ti.cbSize = sizeof ti;
  // TTF_IDISHWND makes uId the control's window, and TTF_SUBCLASS lets the tooltip watch that
  // window's mouse messages itself.
  ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  ti.hwnd = hwnd;
  ti.uId = reinterpret_cast<UINT_PTR>(h);
  ti.lpszText = t.data();
  SendMessageW(tipy, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
}

namespace {

// The subclass id of FokusProc, distinct from the id 2 used by the group box and combo edit
// subclasses.
constexpr UINT_PTR kPodtridaFokusu = 3;

// A control's window took the focus (a click, a label's accelerator, the system): the
// model's focus follows, with the exits and enters of its controls.
LRESULT CALLBACK FokusProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR data) {
  if (msg != WM_SETFOCUS) {
    return DefSubclassProc(hwnd, msg, wp, lp);
  }
  // The default handling runs first, so the native focus is in place before the model is told.
  const LRESULT r = DefSubclassProc(hwnd, msg, wp, lp);
  PrvkyFormu* okno = FormuOkna(GetAncestor(hwnd, GA_ROOT));
  // Skipped while predavamFokus is set, so a focus move made from the model does not come back
  // into it.
  if (okno != nullptr && !okno->predavamFokus) {
    try {
      // The control pointer given to SetWindowSubclass in SledujFokus.
      okno->form_.SetFocusTo(reinterpret_cast<Control*>(data));
    } catch (...) {
      ObsluzVyjimku();
    }
  }
  return r;
}

} // namespace

void PrvkyFormu::SledujFokus(HWND h, Control& c) {
  // Only these kinds report focus to the model; any other kind gets no subclass.
  switch (c.GetKind()) {
  case Control::Kind::Edit:
  case Control::Kind::Memo:
  case Control::Kind::Button:
  case Control::Kind::CheckBox:
  case Control::Kind::RadioGroup:
  case Control::Kind::ComboBox:
  case Control::Kind::ListView:
  case Control::Kind::TreeView:
    SetWindowSubclass(h, FokusProc, kPodtridaFokusu, reinterpret_cast<DWORD_PTR>(&c));
    break;
  default:
    break;
  }
}

} // namespace plg::ui::win32
