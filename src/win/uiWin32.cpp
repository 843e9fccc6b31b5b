/*
 * Renders the UI model's forms as native Win32 windows and implements the toolkit the model calls.
 * Win32ToolkitImpl keeps one OknoFormu per Form, made on first need (Zajisti) and dropped in
 * FormDestroyed. Each OknoFormu makes a window for every control in AllControls order, records it
 * in okna and podleId, and as the form's observer writes model changes into the windows. FormProc
 * and the subclass procedures carry the user's commands, notifications, resizing, focus and keys
 * back to the model. synchronizuji marks changes the code makes itself, so they are not echoed
 * back.
 */
#include "win/uiWin32.h"

#include "host/plgMain.h"
#include "platform/bstr.h"
#include "platform/exceptions.h"
#include "ui/plgUI.h"
#include "win/uiWin32Shell.h"

#include <commctrl.h>
#include <commdlg.h>
#include <uxtheme.h>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace plg::ui {

namespace {

// Window class names registered by RegistrujTridy for forms, message dialogs, panels and tab
// pages.
const wchar_t* const kTridaFormulare = L"PlgForm";
const wchar_t* const kTridaDialogu = L"PlgDialog";
const wchar_t* const kTridaPanelu = L"PlgPanel";
const wchar_t* const kTridaStranky = L"PlgTabSheet";
// Posted to the form: the tree's check boxes after a user's click or key, into the model.
constexpr UINT kWmZaskrtnuti = WM_APP + 1;
// Control ids start at 100: a control's id is 100 plus its place in AllControls. The message
// dialog numbers its buttons the same way.
constexpr int kPrvniId = 100;
constexpr int kVyskaSeznamuVolby = 160; // the dropped-down list of a combo box

// UTF-8 to wide text. wchar_t is 16 bits on Windows, so each char16_t unit copies over as it is.
std::wstring W(const std::string& utf8) {
  const std::u16string u = Utf8ToUtf16(utf8);
  return std::wstring(u.begin(), u.end());
}

// Wide text back to UTF-8; the text must end with a zero.
std::string U(const wchar_t* text) {
  return Utf16ToUtf8(reinterpret_cast<const char16_t*>(text));
}

// The module that holds this code, found from the address of this very function, so it is the
// plugin library rather than the host's executable. UNCHANGED_REFCOUNT takes no reference that
// would need freeing.
HINSTANCE Modul() {
  HMODULE modul = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                         GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&Modul), &modul);
  return modul;
}

HWND OknoAplikace() {
  // The host's application window from the module state. A handle of zero, or one that is no
  // longer a window, gives null, and forms then have no owner.
  const auto h = reinterpret_cast<HWND>(static_cast<std::intptr_t>(plgModul().Aplikace.Handle));
  return h != nullptr && IsWindow(h) ? h : nullptr;
}

// An error that leaves a window handler goes to the application-wide handler (the host of
// the last request shows it); a quiet abort is dropped.
void ObsluzVyjimku() {
  // Must be called inside a catch block: the bare throw rethrows the exception being handled.
  // Exceptions not derived from std::exception get a fixed text.
  try {
    throw;
  } catch (const EAbort&) {
  } catch (const std::exception& e) {
    plgZobrazVyjimkuAplikace(e.what());
  } catch (...) {
    plgZobrazVyjimkuAplikace("Neznámá výjimka");
  }
}

// Asks GDI for any family of that name in any character set; the callback stops at the first
// match.
bool PismoNainstalovano(const std::string& name) {
  LOGFONTW lf{};
  lf.lfCharSet = DEFAULT_CHARSET;
  const std::wstring w = W(name);
  // At most LF_FACESIZE - 1 characters are copied, so the zeroed structure keeps the terminator.
  wcsncpy(lf.lfFaceName, w.c_str(), LF_FACESIZE - 1);
  bool nalezeno = false;
  HDC dc = GetDC(nullptr);
  EnumFontFamiliesExW(
      dc, &lf,
      [](const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM p) -> int {
        *reinterpret_cast<bool*>(p) = true;
        // 0 ends the enumeration after the first family found.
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
  // The system's message font is the base, so every field the host does not give (quality, pitch,
  // and the height when it gives 0) comes from it.
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metriky, &metriky, 0);
  LOGFONTW lf = metriky.lfMessageFont;
  if (!pismo.Name.empty()) {
    // plgNahradPismo may replace the name with another, using PismoNainstalovano to test which
    // ones are present.
    const std::wstring jmeno = W(plgNahradPismo(pismo.Name, PismoNainstalovano));
    std::fill(std::begin(lf.lfFaceName), std::end(lf.lfFaceName), L'\0');
    wcsncpy(lf.lfFaceName, jmeno.c_str(), LF_FACESIZE - 1);
    // A height of 0 keeps the system font's height.
    if (pismo.Height != 0) {
      lf.lfHeight = pismo.Height;
    }
    lf.lfCharSet = static_cast<BYTE>(pismo.Charset);
    // Normal weight, whatever the system font's weight is.
    lf.lfWeight = FW_NORMAL;
  }
  return CreateFontIndirectW(&lf);
}

// The height of a one-line edit that fits its font: the text, a quarter of the smaller of it
// and the system font's, and the sunken border.
int VyskaEditu(HFONT pismo) {
  HDC dc = GetDC(nullptr);
  // The system font's metrics are read first, for the quarter below; the DC's old font is restored
  // before it is released.
  HGDIOBJ stare = SelectObject(dc, GetStockObject(SYSTEM_FONT));
  TEXTMETRICW systemove{};
  GetTextMetricsW(dc, &systemove);
  SelectObject(dc, pismo);
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  SelectObject(dc, stare);
  ReleaseDC(nullptr, dc);
  // For a 16-pixel font, a 16-pixel system font and a 1-pixel border: 16 + 4 + 4 = 24.
  return tm.tmHeight + std::min(systemove.tmHeight, tm.tmHeight) / 4 +
         GetSystemMetrics(SM_CYBORDER) * 4;
}

// ---- Pictures of the image lists, drawn by name ----

// The pictures of the alteration window's tree (what a node stands for); false for a name
// that is not one of them.
bool KresliObrazekStromu(HDC dc, const std::string& name, int s) {
  // Fill, then a 1-pixel frame in the edge colour; both brushes are deleted at once.
  auto obdelnik = [&](RECT r, COLORREF vypln, COLORREF okraj) {
    HBRUSH b = CreateSolidBrush(vypln);
    FillRect(dc, &r, b);
    DeleteObject(b);
    HBRUSH o = CreateSolidBrush(okraj);
    FrameRect(dc, &r, o);
    DeleteObject(o);
  };
  // A 1-pixel line from (x1, y1) to (x2, y2); GDI's LineTo leaves out the end point.
  auto cara = [&](int x1, int y1, int x2, int y2, COLORREF c) {
    HPEN p = CreatePen(PS_SOLID, 1, c);
    HGDIOBJ op = SelectObject(dc, p);
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
    SelectObject(dc, op);
    DeleteObject(p);
  };
  // A table: a header row and a grid, in the colour of what it stands for.
  auto tabulka = [&](COLORREF hlavicka) {
    // For s 16 the box spans x 1 to 15 and y 2 to 14; the header is the strip down to y 6, with a
    // row line at y 9 and a column line down the middle.
    obdelnik({1, 2, s - 1, s - 2}, RGB(255, 255, 255), RGB(70, 70, 70));
    obdelnik({1, 2, s - 1, 6}, hlavicka, RGB(70, 70, 70));
    cara(2, 9, s - 2, 9, RGB(150, 150, 150));
    cara(s / 2, 6, s / 2, s - 2, RGB(150, 150, 150));
  };
  // A sheet with lines of text.
  auto list = [&](COLORREF okraj) {
    obdelnik({3, 1, s - 3, s - 1}, RGB(255, 255, 255), okraj);
    // A line every 3 pixels from y 4 while y < s - 3: for s 16 at y 4, 7 and 10.
    for (int y = 4; y < s - 3; y += 3) {
      cara(5, y, s - 5, y, RGB(130, 130, 130));
    }
  };
  // Every name tested here returns true; any other returns false, so KresliObrazek can fall back
  // to its grey square.
  if (name == "plugin") {
    obdelnik({1, 4, s - 4, s - 1}, RGB(60, 110, 200), RGB(20, 50, 120));
    obdelnik({s - 7, 1, s - 1, 7}, RGB(250, 190, 40), RGB(140, 100, 0));
  } else if (name == "tabulka") {
    tabulka(RGB(60, 110, 200));
  } else if (name == "view") {
    tabulka(RGB(40, 160, 80));
  } else if (name == "atribut" || name == "exatr") {
    obdelnik({5, 1, s - 5, s - 1}, name == "atribut" ? RGB(120, 170, 230) : RGB(110, 200, 120),
             RGB(40, 60, 90));
  } else if (name == "trigger") {
    HBRUSH b = CreateSolidBrush(RGB(250, 200, 30));
    HGDIOBJ ob = SelectObject(dc, b);
    // Fixed coordinates that do not follow s; they fit inside 16 pixels.
    POINT t[] = {{9, 1}, {3, 9}, {7, 9}, {5, 15}, {12, 6}, {8, 6}};
    Polygon(dc, t, 6);
    SelectObject(dc, ob);
    DeleteObject(b);
  } else if (name == "popis") {
    list(RGB(90, 90, 90));
  } else if (name == "vlastni" || name == "procedura") {
    list(name == "vlastni" ? RGB(200, 120, 30) : RGB(130, 60, 170));
    obdelnik({1, s - 7, 7, s - 1}, name == "vlastni" ? RGB(200, 120, 30) : RGB(130, 60, 170),
             RGB(60, 60, 60));
  } else if (name == "prava") {
    obdelnik({3, 7, s - 3, s - 1}, RGB(220, 180, 40), RGB(110, 80, 0));
    cara(5, 7, 5, 3, RGB(90, 90, 90));
    cara(5, 3, s - 6, 3, RGB(90, 90, 90));
    cara(s - 6, 3, s - 6, 7, RGB(90, 90, 90));
  } else if (name == "info" || name == "hlasky") {
    HBRUSH b = CreateSolidBrush(name == "info" ? RGB(40, 110, 210) : RGB(250, 250, 250));
    HGDIOBJ ob = SelectObject(dc, b);
    Ellipse(dc, 1, 1, s - 1, s - 2);
    SelectObject(dc, ob);
    DeleteObject(b);
    // The letter i, its strokes as thick as the picture is large.
    const int m = std::max(1, s / 16);
    HBRUSH c = CreateSolidBrush(name == "info" ? RGB(255, 255, 255) : RGB(80, 80, 80));
    // For s 32, m is 2: the dot covers y 6 to 10 and the stem y 12 to 24, both 4 wide around the
    // centre.
    const RECT tecka{s / 2 - m, 3 * m, s / 2 + m, 5 * m};
    const RECT dricek{s / 2 - m, 6 * m, s / 2 + m, 12 * m};
    FillRect(dc, &tecka, c);
    FillRect(dc, &dricek, c);
    DeleteObject(c);
  } else if (name == "akce") {
    HBRUSH b = CreateSolidBrush(RGB(230, 120, 30));
    HGDIOBJ ob = SelectObject(dc, b);
    POINT t[] = {{4, 2}, {13, 8}, {4, 14}};
    Polygon(dc, t, 3);
    SelectObject(dc, ob);
    DeleteObject(b);
  } else if (name == "vztah") {
    obdelnik({1, 1, 7, 7}, RGB(120, 170, 230), RGB(40, 60, 90));
    obdelnik({s - 7, s - 7, s - 1, s - 1}, RGB(120, 170, 230), RGB(40, 60, 90));
    cara(4, 7, 4, s - 4, RGB(40, 40, 40));
    cara(4, s - 4, s - 7, s - 4, RGB(40, 40, 40));
  } else if (name == "soudek") {
    HBRUSH b = CreateSolidBrush(RGB(170, 110, 50));
    HGDIOBJ ob = SelectObject(dc, b);
    Ellipse(dc, 2, 1, s - 2, s - 1);
    SelectObject(dc, ob);
    DeleteObject(b);
    cara(3, 5, s - 3, 5, RGB(80, 50, 20));
    cara(3, s - 6, s - 3, s - 6, RGB(80, 50, 20));
  } else {
    return false;
  }
  return true;
}

// Draws into whatever bitmap is selected in dc, over a background the caller has filled. Names not
// handled here go to KresliObrazekStromu, and names unknown there too get a grey square.
void KresliObrazek(HDC dc, const std::string& name, int s) {
  auto stetec = [&](COLORREF c) { return CreateSolidBrush(c); };
  auto kruh = [&](COLORREF c) {
    HBRUSH b = stetec(c);
    HGDIOBJ ob = SelectObject(dc, b);
    // The outline is the fill at half brightness: RGB(40, 170, 60) gets RGB(20, 85, 30).
    HPEN p = CreatePen(PS_SOLID, 1, RGB(GetRValue(c) / 2, GetGValue(c) / 2, GetBValue(c) / 2));
    HGDIOBJ op = SelectObject(dc, p);
    Ellipse(dc, 1, 1, s - 1, s - 1);
    SelectObject(dc, op);
    SelectObject(dc, ob);
    DeleteObject(p);
    DeleteObject(b);
  };
  auto cara = [&](std::initializer_list<POINT> body, COLORREF c, int sirka) {
    HPEN p = CreatePen(PS_SOLID, sirka, c);
    HGDIOBJ op = SelectObject(dc, p);
    // Polyline needs an array, so the points are copied into a vector.
    std::vector<POINT> v(body);
    Polyline(dc, v.data(), static_cast<int>(v.size()));
    SelectObject(dc, op);
    DeleteObject(p);
  };
  auto obdelnik = [&](RECT r, COLORREF vypln, COLORREF okraj) {
    HBRUSH b = stetec(vypln);
    FillRect(dc, &r, b);
    DeleteObject(b);
    HBRUSH o = stetec(okraj);
    FrameRect(dc, &r, o);
    DeleteObject(o);
  };
  const COLORREF bila = RGB(255, 255, 255);
  if (name == "ok") {
    kruh(RGB(40, 170, 60));
    cara({{4, 8}, {7, 11}, {12, 5}}, bila, 2);
  } else if (name == "warning") {
    HBRUSH b = stetec(RGB(250, 200, 30));
    HGDIOBJ ob = SelectObject(dc, b);
    // A triangle from the top centre to both bottom corners, the exclamation mark drawn over it.
    POINT t[] = {{s / 2, 1}, {s - 1, s - 2}, {0, s - 2}};
    Polygon(dc, t, 3);
    SelectObject(dc, ob);
    DeleteObject(b);
    cara({{s / 2, 5}, {s / 2, 10}}, RGB(0, 0, 0), 2);
    cara({{s / 2, 12}, {s / 2, 13}}, RGB(0, 0, 0), 2);
  } else if (name == "error") {
    kruh(RGB(210, 40, 40));
    cara({{5, 5}, {11, 11}}, bila, 2);
    cara({{11, 5}, {5, 11}}, bila, 2);
  } else if (name == "running") {
    kruh(RGB(40, 110, 210));
    HBRUSH b = stetec(bila);
    HGDIOBJ ob = SelectObject(dc, b);
    POINT t[] = {{6, 4}, {12, 8}, {6, 12}};
    Polygon(dc, t, 3);
    SelectObject(dc, ob);
    DeleteObject(b);
  } else if (name == "save") {
    obdelnik({1, 1, s - 1, s - 1}, RGB(40, 80, 160), RGB(20, 40, 90));
    obdelnik({4, 2, s - 4, 7}, bila, RGB(20, 40, 90));
    obdelnik({4, 10, s - 4, s - 2}, RGB(200, 200, 200), RGB(20, 40, 90));
  } else if (name == "listing on" || name == "listing off") {
    obdelnik({2, 1, s - 3, s - 1}, bila, RGB(90, 90, 90));
    for (int y = 4; y < s - 3; y += 3) {
      cara({{4, y}, {s - 5, y}}, RGB(120, 120, 120), 1);
    }
    if (name == "listing off") {
      cara({{1, s - 2}, {s - 2, 1}}, RGB(210, 40, 40), 2);
    }
  } else if (name == "predchozi" || name == "dalsi") {
    // A filled arrow to the left or to the right.
    HBRUSH b = stetec(RGB(40, 110, 210));
    HGDIOBJ ob = SelectObject(dc, b);
    // vlevo is the arrow pointing left: tip at x 2, head up to the middle, and a shaft 6 high from
    // the middle to s - 2. vpravo mirrors each x as s - 1 - x, so for s 16 the tip moves from x 2
    // to x 13.
    const int m = s / 2;
    POINT vlevo[] = {{2, m},         {m, 2},     {m, m - 3}, {s - 2, m - 3},
                     {s - 2, m + 3}, {m, m + 3}, {m, s - 2}};
    POINT vpravo[7];
    for (int i = 0; i < 7; ++i) {
      vpravo[i] = {s - 1 - vlevo[i].x, vlevo[i].y};
    }
    Polygon(dc, name == "predchozi" ? vlevo : vpravo, 7);
    SelectObject(dc, ob);
    DeleteObject(b);
  } else if (name == "akce") {
    // Three dots: more actions.
    for (int i = 0; i < 3; ++i) {
      // Dots at x = 2 + i(s - 4)/3: for s 16 at 2, 6 and 10, each 3 pixels square around the
      // middle row.
      const int x = 2 + i * (s - 4) / 3;
      RECT r{x, s / 2 - 2, x + 3, s / 2 + 1};
      HBRUSH b = stetec(RGB(60, 60, 60));
      FillRect(dc, &r, b);
      DeleteObject(b);
    }
  } else if (!KresliObrazekStromu(dc, name, s)) {
    obdelnik({2, 2, s - 2, s - 2}, RGB(180, 180, 180), RGB(90, 90, 90));
  }
}

// Makes one square picture per model entry, each drawn by name on magenta. ImageList_AddMasked
// makes magenta the transparent part, so magenta drawn by a picture also comes out transparent.
HIMAGELIST VytvorSeznamObrazku(const ImageList& model) {
  const int s = model.Size();
  // Room for Count pictures from the start, growing by one.
  HIMAGELIST himl = ImageList_Create(s, s, ILC_COLOR24 | ILC_MASK, model.Count(), 1);
  const COLORREF maska = RGB(255, 0, 255);
  HDC obrazovka = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(obrazovka);
  for (int i = 0; i < model.Count(); ++i) {
    // Each bitmap is made compatible with the screen DC, not the memory DC, whose default bitmap
    // is monochrome and would give a monochrome bitmap.
    HBITMAP bmp = CreateCompatibleBitmap(obrazovka, s, s);
    HGDIOBJ stara = SelectObject(dc, bmp);
    RECT r{0, 0, s, s};
    HBRUSH b = CreateSolidBrush(maska);
    FillRect(dc, &r, b);
    DeleteObject(b);
    KresliObrazek(dc, model.ImageName(i), s);
    // The bitmap is deselected before the list copies it and before it is deleted.
    SelectObject(dc, stara);
    ImageList_AddMasked(himl, bmp, maska);
    // The image list keeps its own copy, so the bitmap is freed here.
    DeleteObject(bmp);
  }
  DeleteDC(dc);
  ReleaseDC(nullptr, obrazovka);
  return himl;
}

// Window procedures defined further down and referenced before that by RegistrujTridy and the form
// code.
LRESULT CALLBACK FormProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
LRESULT CALLBACK SeznamProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR data);
LRESULT CALLBACK DialogProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
LRESULT CALLBACK PanelProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
LRESULT CALLBACK StrankaProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
LRESULT CALLBACK FokusProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR data);
std::string SRadky(const std::string& text);

// Registers the four window classes once; later calls return at once. The common controls are
// initialised first, because several control windows are made from their classes.
void RegistrujTridy() {
  static bool hotovo = false;
  if (hotovo) {
    return;
  }
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES | ICC_PROGRESS_CLASS |
                                           ICC_STANDARD_CLASSES | ICC_TREEVIEW_CLASSES |
                                           ICC_TAB_CLASSES};
  InitCommonControlsEx(&icc);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = FormProc;
  wc.hInstance = Modul();
  wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
  // A system colour index plus 1 is how a class takes a system colour as its background.
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = kTridaFormulare;
  // One WNDCLASSEXW is reused: only the name and the procedure change between the four
  // registrations, so all share the cursor, the instance and the background.
  RegisterClassExW(&wc);
  wc.lpszClassName = kTridaDialogu;
  wc.lpfnWndProc = DialogProc;
  RegisterClassExW(&wc);
  wc.lpszClassName = kTridaPanelu;
  wc.lpfnWndProc = PanelProc;
  RegisterClassExW(&wc);
  wc.lpszClassName = kTridaStranky;
  wc.lpfnWndProc = StrankaProc;
  RegisterClassExW(&wc);
  hotovo = true;
}

// ---- One form's native window ----

class OknoFormu : public FormObserver {
public:
  explicit OknoFormu(Form& form) : form_(form) {}
  // Destroying the object destroys the window and frees every GDI object it holds (Znic).
  ~OknoFormu() override { Znic(); }

  // The model form. FormDestroyed drops this object when the form goes, so the reference is not
  // used after that.
  Form& form_;
  // The top-level window: null before Vytvor and after Znic.
  HWND hwnd = nullptr;
  // The form's font, owned here and deleted in Znic. Controls without a font of their own use it.
  HFONT pismo = nullptr;
  // Each control's native window. Tool buttons live inside their bar's window and have no entry;
  // image lists and menus have no window either.
  std::map<const Control*, HWND> okna;
  // Control id (from kPrvniId) to control, for every control in AllControls, whether or not it has
  // a window.
  std::map<int, Control*> podleId;
  // Each control draws from its own copy of a picture list (the controls keep state in them).
  std::map<std::pair<const Control*, const ImageList*>, HIMAGELIST> obrazky;
  std::map<const Control*, Rect> navrh; // bounds in the design's client size
  // The client size the design was made for (scaled); Rozvrhni compares the current client size
  // with it to apply anchors.
  int navrhW = 0, navrhH = 0;
  // True while this code itself changes windows or the model, so ControlChanged, tree and combo
  // notifications and edit changes ignore what they see then.
  bool synchronizuji = false;
  PopupMenu* nabidka = nullptr; // the menu shown now
  std::wstring text;            // answer buffer of LVN_GETDISPINFO
  // Fonts of controls that have their own (Control::font).
  std::map<const Control*, HFONT> pisma;
  // The native items of each tree's nodes, in the order of TreeView::AllNodes.
  std::map<const TreeView*, std::vector<std::pair<TreeNode*, HTREEITEM>>> uzly;
  // Bitmaps shown by Image controls, owned here; NastavObrazek deletes the one it replaces, and
  // Znic deletes the rest.
  std::map<const Image*, HBITMAP> bitmapy;

  void Vytvor();
  void Znic();
  void Rozvrhni();
  void ZarovnejDeti(const Control& rodic, int pw, int ph,
                    std::map<const Control*, Rect>& zarovnane);
  void PrevezmiRozmery();
  void SynchronizujSloupce(ListView& lv);
  void NastavSloupce(ListView& lv);
  void NastavPanely(StatusBar& sb);
  void NastavProgres(ProgressBar& pb);
  void KresliPanel(const DRAWITEMSTRUCT& di);
  void KresliPolozku(const DRAWITEMSTRUCT& di);
  void RozbalNabidku(ToolButton& tb);
  void UkazNabidku(PopupMenu& menu, POINT kde);
  LRESULT Notifikace(NMHDR& nm);
  // Panels, pictures, memos and trees (the controls of the installation windows).
  HWND VytvorKontejnerovyPrvek(Control& c, HWND rodic, HMENU menu, DWORD potomek, Rect r);
  void ZmenaKontejnerovehoPrvku(Control& c, HWND h, const std::string& vlastnost);
  HFONT PismoPrvku(const Control& c);
  void NastavObrazek(Image& im);
  void NastavStrom(TreeView& tv);
  void PrevezmiZaskrtnuti(TreeView& tv);
  LRESULT NotifikaceStromu(TreeView& tv, NMHDR& nm);
  TreeNode* UzelPolozky(const TreeView& tv, HTREEITEM polozka) const;
  // The design size and the current size of the control's parent (the form's client area, or
  // the panel it lies in).
  void VelikostiRodice(const Control& c, int& navrhovaW, int& navrhovaH, int& w, int& h);
  // The owner's look of list rows (bold, text colour) and the double click on a row.
  LRESULT NotifikaceVzhleduSeznamu(ListView& lv, NMHDR& nm);
  HFONT tucne = nullptr; // the bold variant of `pismo`, made when a row asks for it
  // Edits, check boxes, radio groups and pages (the controls of the record editors).
  HWND VytvorVstupniPrvek(Control& c, HWND rodic, HMENU menu, DWORD potomek, Rect r);
  bool ZmenaVstupnihoPrvku(Control& c, HWND h, const std::string& vlastnost);
  void PrikazVstupnihoPrvku(Control& c, HWND h, WORD kod);
  void NastavStranky(PageControl& pc);
  void NastavVolby(RadioGroup& rg);
  void NastavPolozkyVolby(ComboBox& cb);
  void PridejNapovedu(HWND h, const std::string& text);
  Rect PlochaStranek(const PageControl& pc);
  LRESULT NotifikaceStranek(PageControl& pc, NMHDR& nm);
  HWND tipy = nullptr; // the hints of edits and check boxes
  // The keyboard focus: the native window that holds the model's active control gets it
  // (while the form is the active window); a control the user focuses becomes the model's.
  bool predavamFokus = false;
  HWND OknoFokusu(const Control& c);
  void NativniFokus();
  void SledujFokus(HWND h, Control& c);
  // The pages that have a tab, in the order of the tabs.
  std::map<const PageControl*, std::vector<TabSheet*>> zalozky;
  // The buttons of each radio group's items.
  std::map<const RadioGroup*, std::vector<HWND>> volby;
  // A linear search of okna by window. Windows that are not a control's own, such as a radio item
  // or a combo edit's button, give null.
  Control* PodleOkna(HWND h) const {
    for (const auto& [c, o] : okna) {
      if (o == h) {
        return const_cast<Control*>(c);
      }
    }
    return nullptr;
  }
  // Builds the image list for the pair (control, list) on first request and keeps it until Znic. A
  // null list gives null.
  HIMAGELIST Obrazky(const Control* kdo, const ImageList* il) {
    if (il == nullptr) {
      return nullptr;
    }
    auto it = obrazky.find({kdo, il});
    if (it == obrazky.end()) {
      it = obrazky.emplace(std::make_pair(kdo, il), VytvorSeznamObrazku(*il)).first;
    }
    return it->second;
  }

  void ControlChanged(Control& control, const char* property) override;
  void ListRowsChanged(ListView& list, const std::vector<RowChange>& changes) override;
  bool FitColumns(ListView& list) override;
};

// A reverse lookup in podleId. It gives 0 when the control has no id, which cannot clash with real
// ids since they start at kPrvniId.
int IdOf(const OknoFormu& okno, const Control* c) {
  for (const auto& [id, ctl] : okno.podleId) {
    if (ctl == c) {
      return id;
    }
  }
  return 0;
}

void OknoFormu::Vytvor() {
  // The classes must exist before CreateWindowExW uses them below.
  RegistrujTridy();
  pismo = VytvorPismo();
  if (!form_.parentFont) {
    // The form's own font, made from the application's.
    HFONT vlastni = PismoPrvku(form_);
    // PismoPrvku builds from pismo and caches the result in pisma. The form's entry is taken out
    // of pisma, so the font is owned only as pismo and deleted once. Without a font of its own the
    // form gets pismo back, and nothing is swapped.
    pisma.erase(&form_);
    if (vlastni != pismo) {
      DeleteObject(pismo);
      pismo = vlastni;
    }
  }
  // A scaled design grows with the screen's pixels per inch.
  int dpi = 96;
  // Design units are 96-dpi pixels, and only a scaled form reads the screen's real dpi.
  if (form_.scaled) {
    HDC dc = GetDC(nullptr);
    dpi = GetDeviceCaps(dc, LOGPIXELSY);
    ReleaseDC(nullptr, dc);
  }
  // At 144 dpi, a control 200 wide becomes MulDiv(200, 144, 96) = 300.
  const auto merit = [dpi](Rect r) {
    return Rect{MulDiv(r.left, dpi, 96), MulDiv(r.top, dpi, 96), MulDiv(r.width, dpi, 96),
                MulDiv(r.height, dpi, 96)};
  };
  const bool bezRamu = form_.borderStyle == Form::BorderStyle::None;
  // A form without a border is a plain popup; any other gets a caption and a sizing frame.
  DWORD styl = bezRamu ? WS_POPUP | WS_CLIPCHILDREN : WS_CAPTION | WS_THICKFRAME | WS_CLIPCHILDREN;
  if (form_.borderIcons & Form::biSystemMenu) {
    styl |= WS_SYSMENU;
  }
  // Minimize and maximize boxes need a caption, so a borderless form never gets them.
  if ((form_.borderIcons & Form::biMinimize) && !bezRamu) {
    styl |= WS_MINIMIZEBOX;
  }
  if ((form_.borderIcons & Form::biMaximize) && !bezRamu) {
    styl |= WS_MAXIMIZEBOX;
  }
  Rect b = merit(form_.Bounds());
  if (form_.centerOnScreen) {
    HWND vlastnik = OknoAplikace();
    const HMONITOR monitor = vlastnik != nullptr
                                 ? MonitorFromWindow(vlastnik, MONITOR_DEFAULTTONEAREST)
                                 : MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY);
    MONITORINFO mi{};
    mi.cbSize = sizeof mi;
    GetMonitorInfoW(monitor, &mi);
    // Centred in the work area of the host window's monitor, or of the primary one. A work area
    // 1920 wide at 0 and a window 800 wide give left 560.
    b.left = mi.rcWork.left + (mi.rcWork.right - mi.rcWork.left - b.width) / 2;
    b.top = mi.rcWork.top + (mi.rcWork.bottom - mi.rcWork.top - b.height) / 2;
  }
  hwnd =
      CreateWindowExW(WS_EX_CONTROLPARENT, kTridaFormulare, W(form_.Caption()).c_str(), styl,
                      b.left, b.top, b.width, b.height, OknoAplikace(), nullptr, Modul(), nullptr);
  if (hwnd == nullptr) {
    throw Exception("Okno \"" + form_.Caption() + "\" nelze vytvořit.");
  }
  // FormProc finds this object through GWLP_USERDATA. Until it is set, FormProc falls back to
  // DefWindowProcW, so the messages sent during creation get default handling.
  SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  if ((form_.styleElements & seBorder) == 0) {
    SetWindowTheme(hwnd, L"", L""); // a classic frame
  }
  if (const auto ikona = plgModul().Aplikace.Icon; ikona != 0) {
    const auto h = static_cast<LPARAM>(ikona);
    SendMessageW(hwnd, WM_SETICON, ICON_BIG, h);
    SendMessageW(hwnd, WM_SETICON, ICON_SMALL, h);
  }
  // Without a designed client size, the client area is taken as the outer size less 10 in width
  // and 36 in height, or the full size for a borderless form.
  navrhW =
      form_.clientWidth > 0 ? MulDiv(form_.clientWidth, dpi, 96) : b.width - (bezRamu ? 0 : 10);
  navrhH =
      form_.clientHeight > 0 ? MulDiv(form_.clientHeight, dpi, 96) : b.height - (bezRamu ? 0 : 36);

  int id = kPrvniId;
  // A parent's window is found in okna only if it was made earlier in this loop; otherwise the
  // control becomes a direct child of the form.
  for (Control* c : form_.AllControls()) {
    // Every control gets an id, even one that gets no window, so ids follow the positions in
    // AllControls.
    const int mojeId = id++;
    podleId[mojeId] = c;
    Rect r = merit(c->Bounds());
    // An auto-sized edit takes its height from its font (VyskaEditu) instead of the design.
    if (c->GetKind() == Control::Kind::Edit && static_cast<Edit*>(c)->autoSize) {
      r.height = VyskaEditu(PismoPrvku(*c));
    }
    HWND h = nullptr;
    DWORD viditelne = c->Visible() ? WS_VISIBLE : 0;
    const DWORD potomek = WS_CHILD | WS_CLIPSIBLINGS | viditelne;
    // The id travels as the child's menu handle, which is how a child window gets its control id.
    const auto menu = reinterpret_cast<HMENU>(static_cast<INT_PTR>(mojeId));
    // Controls of a panel are its child windows, placed in its client area.
    const auto vPanelu = okna.find(c->Parent());
    HWND rodic = vPanelu != okna.end() ? vPanelu->second : hwnd;
    switch (c->GetKind()) {
    case Control::Kind::Label: {
      auto* l = static_cast<Label*>(c);
      // Centred text, or left-aligned with or without word wrap.
      const DWORD zarovnani = l->centered ? SS_CENTER : (l->wordWrap ? SS_LEFT : SS_LEFTNOWORDWRAP);
      h = CreateWindowExW(0, L"STATIC", W(c->Caption()).c_str(), potomek | zarovnani, r.left, r.top,
                          r.width, r.height, rodic, menu, Modul(), nullptr);
      break;
    }
    case Control::Kind::Button: {
      auto* btn = static_cast<Button*>(c);
      h = CreateWindowExW(0, L"BUTTON", W(c->Caption()).c_str(),
                          potomek | WS_TABSTOP | (btn->IsDefault() ? BS_DEFPUSHBUTTON : 0), r.left,
                          r.top, r.width, r.height, rodic, menu, Modul(), nullptr);
      break;
    }
    case Control::Kind::ListView: {
      auto* lv = static_cast<ListView*>(c);
      // LVS_OWNERDATA makes a virtual list that stores no rows and asks for each cell through
      // LVN_GETDISPINFO (Notifikace). LVS_SHAREIMAGELISTS keeps the list from destroying the image
      // list, which Znic destroys.
      h = CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
                          potomek | WS_TABSTOP | LVS_REPORT | LVS_OWNERDATA | LVS_SHOWSELALWAYS |
                              LVS_SINGLESEL | LVS_SHAREIMAGELISTS,
                          r.left, r.top, r.width, r.height, rodic, menu, Modul(), nullptr);
      DWORD ex = LVS_EX_LABELTIP;
      if (lv->rowSelect) {
        ex |= LVS_EX_FULLROWSELECT;
      }
      if (lv->doubleBuffered) {
        ex |= LVS_EX_DOUBLEBUFFER;
      }
      if (lv->gridLines) {
        ex |= LVS_EX_GRIDLINES;
      }
      SendMessageW(h, LVM_SETEXTENDEDLISTVIEWSTYLE, ex, ex);
      if (lv->smallImages != nullptr) {
        SendMessageW(h, LVM_SETIMAGELIST, LVSIL_SMALL,
                     reinterpret_cast<LPARAM>(Obrazky(lv, lv->smallImages)));
      }
      // SeznamProc reports column-width changes of the header and key releases; the ListView
      // travels as the subclass data.
      SetWindowSubclass(h, SeznamProc, 1, reinterpret_cast<DWORD_PTR>(lv));
      break;
    }
    case Control::Kind::ProgressBar:
      h = CreateWindowExW(0, PROGRESS_CLASSW, L"",
                          potomek | (static_cast<ProgressBar*>(c)->smooth ? PBS_SMOOTH : 0), r.left,
                          r.top, r.width, r.height, rodic, menu, Modul(), nullptr);
      break;
    case Control::Kind::StatusBar: {
      auto* sb = static_cast<StatusBar*>(c);
      h = CreateWindowExW(0, STATUSCLASSNAMEW, L"",
                          potomek | SBARS_TOOLTIPS | (sb->sizeGrip ? SBARS_SIZEGRIP : 0), r.left,
                          r.top, r.width, r.height, rodic, menu, Modul(), nullptr);
      break;
    }
    case Control::Kind::ToolBar: {
      auto* tb = static_cast<ToolBar*>(c);
      h = CreateWindowExW(0, TOOLBARCLASSNAMEW, L"",
                          potomek | TBSTYLE_FLAT | TBSTYLE_TOOLTIPS | CCS_NORESIZE |
                              CCS_NOPARENTALIGN | CCS_NODIVIDER |
                              (tb->captionsBeside ? TBSTYLE_LIST : 0),
                          r.left, r.top, r.width, r.height, rodic, menu, Modul(), nullptr);
      SendMessageW(h, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
      SendMessageW(h, TB_SETEXTENDEDSTYLE, 0,
                   TBSTYLE_EX_DRAWDDARROWS | (tb->showCaptions ? 0 : TBSTYLE_EX_MIXEDBUTTONS));
      if (tb->images != nullptr) {
        SendMessageW(h, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(Obrazky(tb, tb->images)));
      }
      SendMessageW(h, TB_SETBUTTONSIZE, 0, MAKELPARAM(tb->buttonWidth, tb->buttonHeight));
      // The design's width for every button; a longer caption widens its button rather than
      // being cut.
      SendMessageW(h, TB_SETBUTTONWIDTH, 0, MAKELPARAM(tb->buttonWidth, 2 * tb->buttonWidth));
      SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(pismo), FALSE);
      break;
    }
    case Control::Kind::ToolButton: {
      auto* tbtn = static_cast<ToolButton*>(c);
      // The bar must be made before its buttons, since its window comes from okna.
      HWND lista = okna[c->Parent()];
      const std::wstring popis = W(c->Caption());
      TBBUTTON b{};
      b.iBitmap = tbtn->GetStyle() == ToolButton::Style::Separator ? 8 : tbtn->ImageIndex();
      b.idCommand = mojeId;
      b.fsState = static_cast<BYTE>((c->Enabled() ? TBSTATE_ENABLED : 0) |
                                    (c->Visible() ? 0 : TBSTATE_HIDDEN));
      b.fsStyle =
          static_cast<BYTE>(tbtn->GetStyle() == ToolButton::Style::Separator  ? BTNS_SEP
                            : tbtn->GetStyle() == ToolButton::Style::DropDown ? BTNS_DROPDOWN
                                                                              : BTNS_BUTTON);
      b.iString = popis.empty() ? -1 : reinterpret_cast<INT_PTR>(popis.c_str());
      SendMessageW(lista, TB_ADDBUTTONSW, 1, reinterpret_cast<LPARAM>(&b));
      // continue: a tool button has no window of its own, so none of the steps below apply to it.
      continue;
    }
    case Control::Kind::Panel:
    case Control::Kind::Image:
    case Control::Kind::Memo:
    case Control::Kind::TreeView:
      h = VytvorKontejnerovyPrvek(*c, rodic, menu, potomek, r);
      break;
    case Control::Kind::Edit:
    case Control::Kind::CheckBox:
    case Control::Kind::RadioGroup:
    case Control::Kind::PageControl:
    case Control::Kind::TabSheet:
    case Control::Kind::ComboBox:
      h = VytvorVstupniPrvek(*c, rodic, menu, potomek, r);
      break;
    default:
      continue; // image lists and menus have no window
    }
    // A failed creation is skipped without error, and the control stays out of okna.
    if (h == nullptr) {
      continue;
    }
    SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(PismoPrvku(*c)), FALSE);
    // Unless both client and border are styled, visual styles are turned off for the control.
    if ((c->styleElements & (seClient | seBorder)) != (seClient | seBorder)) {
      SetWindowTheme(h, L"", L""); // drawn without the visual style
    }
    // A control made later lies above those made before it.
    SetWindowPos(h, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    okna[c] = h;
    // navrh keeps the scaled design bounds; Rozvrhni always works from these, not from the current
    // bounds.
    navrh[c] = r;
    // A radio group's item buttons are watched instead, as they are made.
    if (c->GetKind() != Control::Kind::RadioGroup) {
      SledujFokus(h, *c);
    }
    if (c->GetKind() == Control::Kind::ListView) {
      auto* lv = static_cast<ListView*>(c);
      NastavSloupce(*lv);
      // A virtual list needs only the row count.
      SendMessageW(h, LVM_SETITEMCOUNT, lv->ItemCount(), 0);
    } else if (c->GetKind() == Control::Kind::StatusBar) {
      NastavPanely(*static_cast<StatusBar*>(c));
    } else if (c->GetKind() == Control::Kind::ProgressBar) {
      NastavProgres(*static_cast<ProgressBar*>(c));
    } else if (c->GetKind() == Control::Kind::TreeView) {
      NastavStrom(*static_cast<TreeView*>(c));
    }
    if (!c->Enabled()) {
      EnableWindow(h, FALSE);
    }
  }
  // A second pass, once every window exists: tabs need their pages' windows, and a bar's height
  // can be read only once its buttons are in.
  for (Control* c : form_.AllControls()) {
    if (c->GetKind() == Control::Kind::PageControl) {
      NastavStranky(*static_cast<PageControl*>(c));
    } else if (c->GetKind() == Control::Kind::ToolBar && static_cast<ToolBar*>(c)->autoSize &&
               okna.count(c) != 0) {
      // As high as its buttons.
      const auto velikost = static_cast<DWORD>(SendMessageW(okna[c], TB_GETBUTTONSIZE, 0, 0));
      navrh[c].height = HIWORD(velikost) + 4;
    }
  }
  // The form reports its changes here only from now on; Rozvrhni then places everything for the
  // current client size.
  form_.SetObserver(this);
  Rozvrhni();
}

void OknoFormu::Znic() {
  if (hwnd != nullptr) {
    // Cleared first, so FormProc ignores the messages DestroyWindow sends.
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    for (const auto& [c, h] : okna) {
      if (c->GetKind() == Control::Kind::ListView) {
        // The list subclasses are removed while their windows still exist.
        RemoveWindowSubclass(h, SeznamProc, 1);
      }
    }
    // The children go with their top-level window.
    DestroyWindow(hwnd);
    hwnd = nullptr;
  }
  // Image lists, fonts and bitmaps are freed after the windows that used them are gone.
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
  // Set so that the SetBounds calls below do not come back through ControlChanged.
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
    // dx and dy are how far the parent's client area differs from its design size; a form designed
    // 400 wide that is now 500 wide gives dx 100.
    VelikostiRodice(*c, pnw, pnh, pw, ph);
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
        // A parent's aligned children are all placed the first time one of them comes up; the
        // others then read the map.
        if (zarovnane.find(c) == zarovnane.end()) {
          ZarovnejDeti(*c->Parent(), pw, ph, zarovnane);
        }
        r = zarovnane[c];
      }
      break;
    default: {
      const unsigned a = c->Anchors();
      // Anchored left and right, the width grows by dx, so 200 becomes 300 with dx 100. Anchored
      // right only, the control moves by dx. Otherwise it keeps its design place.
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
    // Negative sizes are clamped to 0.
    MoveWindow(h, r.left, r.top, std::max(0, r.width), std::max(0, r.height) + seznam, TRUE);
    // The model's bounds follow the window's.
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
  // Only children that have a window are placed.
  for (Control* d : rodic.Children()) {
    const auto it = okna.find(d);
    if (it == okna.end()) {
      continue;
    }
    int vyska = navrh[d].height;
    // A hidden child still gets a place but does not push the next one along, because misto is 0.
    const int misto = d->Visible() ? 1 : 0;
    if (d->GetAlign() == Align::Top) {
      zarovnane[d] = {0, nahore, pw, vyska};
      nahore += misto * vyska;
    } else if (d->GetAlign() == Align::Bottom) {
      // A status bar sizes itself on WM_SIZE, so its own height is read instead of the design's.
      if (d->GetKind() == Control::Kind::StatusBar) {
        SendMessageW(it->second, WM_SIZE, 0, 0);
        RECT sr;
        GetWindowRect(it->second, &sr);
        vyska = static_cast<int>(sr.bottom - sr.top);
      }
      // Bottom controls stack upward: heights 20, then 30, in a parent 300 high sit at 280 and
      // 250.
      zarovnane[d] = {0, dole - vyska, pw, vyska};
      dole -= misto * vyska;
    }
  }
  for (Control* d : rodic.Children()) {
    if (d->GetAlign() == Align::Client) {
      // Every client-aligned child gets the same remaining area, never a negative height.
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
  // Bounds are taken only in the normal state, so a maximised or minimised window does not
  // overwrite the model's normal bounds.
  if (IsZoomed(hwnd)) {
    form_.SetWindowState(Form::WindowState::Maximized);
  } else if (IsIconic(hwnd)) {
    form_.SetWindowState(Form::WindowState::Minimized);
  } else {
    form_.SetWindowState(Form::WindowState::Normal);
    RECT r;
    GetWindowRect(hwnd, &r);
    // Outer bounds of the window in screen coordinates.
    form_.SetBounds({r.left, r.top, r.right - r.left, r.bottom - r.top});
  }
  synchronizuji = false;
}

void OknoFormu::NastavSloupce(ListView& lv) {
  HWND h = okna[&lv];
  HWND hlavicka = reinterpret_cast<HWND>(SendMessageW(h, LVM_GETHEADER, 0, 0));
  // Existing columns are counted from the header. Surplus ones are deleted from the end, the rest
  // are updated, and missing ones are inserted.
  int pocet =
      hlavicka != nullptr ? static_cast<int>(SendMessageW(hlavicka, HDM_GETITEMCOUNT, 0, 0)) : 0;
  while (pocet > lv.ColumnCount()) {
    SendMessageW(h, LVM_DELETECOLUMN, --pocet, 0);
  }
  for (int i = 0; i < lv.ColumnCount(); ++i) {
    std::wstring popis = W(lv.Column(i).caption);
    LVCOLUMNW col{};
    col.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    col.pszText = popis.data();
    col.cx = lv.Column(i).width;
    col.iSubItem = i;
    // With 3 native and 5 model columns, columns 0 to 2 are set and 3 and 4 are inserted.
    SendMessageW(h, i < pocet ? LVM_SETCOLUMNW : LVM_INSERTCOLUMNW, i,
                 reinterpret_cast<LPARAM>(&col));
  }
}

// Column widths the user dragged into the model.
void OknoFormu::SynchronizujSloupce(ListView& lv) {
  HWND h = okna[&lv];
  // Only widths that differ are written, and under synchronizuji, so the model's column change is
  // not written back into the list.
  synchronizuji = true;
  for (int i = 0; i < lv.ColumnCount(); ++i) {
    const int sirka = static_cast<int>(SendMessageW(h, LVM_GETCOLUMNWIDTH, i, 0));
    if (sirka != lv.Column(i).width) {
      lv.SetColumnWidth(i, sirka);
    }
  }
  synchronizuji = false;
}

void OknoFormu::NastavPanely(StatusBar& sb) {
  HWND h = okna[&sb];
  std::vector<int> hrany;
  int x = 0;
  for (int i = 0; i < sb.PanelCount(); ++i) {
    x += sb.Panel(i).width;
    // Part edges are running sums of the widths, and the last part gets -1 to reach the right end:
    // widths 120 and 60 with a third panel give 120, 180 and -1.
    hrany.push_back(i + 1 == sb.PanelCount() ? -1 : x);
  }
  // A status bar without panels shows as a single simple part.
  if (hrany.empty()) {
    SendMessageW(h, SB_SIMPLE, TRUE, 0);
    return;
  }
  SendMessageW(h, SB_SETPARTS, hrany.size(), reinterpret_cast<LPARAM>(hrany.data()));
  for (int i = 0; i < sb.PanelCount(); ++i) {
    const StatusPanel& p = sb.Panel(i);
    // Owner-drawn parts take their text from DrawPanel, so the tip tells what the painting shows.
    const std::wstring text = W(p.ownerDraw ? sb.DrawPanel(i).text : p.text);
    if (p.ownerDraw) {
      // An owner-drawn part is painted on WM_DRAWITEM, which reaches KresliPanel with the part
      // index as itemID.
      SendMessageW(h, SB_SETTEXTW, i | SBT_OWNERDRAW, i);
    } else {
      SendMessageW(h, SB_SETTEXTW, i, reinterpret_cast<LPARAM>(text.c_str()));
    }
    // The panel's text as a tip: readable by accessibility tools even when owner-drawn.
    SendMessageW(h, SB_SETTIPTEXTW, i, reinterpret_cast<LPARAM>(text.c_str()));
  }
  InvalidateRect(h, nullptr, TRUE);
}

void OknoFormu::KresliPanel(const DRAWITEMSTRUCT& di) {
  const Control* c = PodleOkna(di.hwndItem);
  // Only status bars are drawn here; any other owner-drawn control is left alone.
  if (c == nullptr || c->GetKind() != Control::Kind::StatusBar) {
    return;
  }
  const auto* sb = static_cast<const StatusBar*>(c);
  const PanelPaint paint = sb->DrawPanel(static_cast<int>(di.itemID));
  RECT r = di.rcItem;
  HRGN oblast = CreateRectRgnIndirect(&r);
  // Clipped to the part, so a wide picture or text stays out of its neighbours; the region is
  // deselected and deleted at the end.
  SelectClipRgn(di.hDC, oblast);
  if (paint.imageIndex >= 0 && sb->images != nullptr) {
    HIMAGELIST himl = Obrazky(sb, sb->images);
    // At the part's top-left in the list's size; a dimmed picture is blended at half strength.
    ImageList_DrawEx(himl, paint.imageIndex, di.hDC, r.left, r.top, 0, 0, CLR_NONE, CLR_DEFAULT,
                     paint.imageDimmed ? ILD_BLEND50 : ILD_NORMAL);
  }
  SetBkMode(di.hDC, TRANSPARENT);
  SetTextColor(di.hDC, BarvaNaColorref(paint.textColor));
  // Painted in the form's font; the DC's own font is restored afterwards.
  HGDIOBJ stare = SelectObject(di.hDC, pismo);
  RECT t = r;
  t.left += paint.textLeft;
  const std::wstring text = W(paint.text);
  DrawTextW(di.hDC, text.c_str(), static_cast<int>(text.size()), &t,
            DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  SelectObject(di.hDC, stare);
  SelectClipRgn(di.hDC, nullptr);
  DeleteObject(oblast);
}

// The picture of a menu item (its command is the item's position + 1).
void OknoFormu::KresliPolozku(const DRAWITEMSTRUCT& di) {
  if (nabidka == nullptr || nabidka->images == nullptr) {
    return;
  }
  const std::vector<MenuItem*> polozky = nabidka->Items();
  // itemID is the command, that is the position plus 1, so 0 and numbers past the list are
  // ignored.
  if (di.itemID == 0 || di.itemID > polozky.size()) {
    return;
  }
  const int obrazek = polozky[di.itemID - 1]->ImageIndex();
  const int velikost = nabidka->images->Size();
  // Centred vertically: an item 20 high with 16-pixel pictures draws 2 below its top.
  ImageList_Draw(Obrazky(nabidka, nabidka->images), obrazek, di.hDC, di.rcItem.left,
                 di.rcItem.top + (di.rcItem.bottom - di.rcItem.top - velikost) / 2,
                 ILD_TRANSPARENT);
}

void OknoFormu::NastavProgres(ProgressBar& pb) {
  HWND h = okna[&pb];
  SendMessageW(h, PBM_SETBARCOLOR, 0,
               pb.color == 0 ? static_cast<LPARAM>(CLR_DEFAULT)
                             : static_cast<LPARAM>(BarvaNaColorref(pb.color)));
  // The range goes first, so the position is not clamped to the old range.
  SendMessageW(h, PBM_SETRANGE32, pb.Min(), pb.Max());
  SendMessageW(h, PBM_SETPOS, pb.Position(), 0);
  const WPARAM stav = pb.GetState() == ProgressBar::State::Paused  ? PBST_PAUSED
                      : pb.GetState() == ProgressBar::State::Error ? PBST_ERROR
                                                                   : PBST_NORMAL;
  SendMessageW(h, PBM_SETSTATE, stav, 0);
}

void OknoFormu::UkazNabidku(PopupMenu& menu, POINT kde) {
  HMENU h = CreatePopupMenu();
  const std::vector<MenuItem*> polozky = menu.Items();
  // Commands are positions plus 1, keeping 0 for "nothing chosen". Hidden items are skipped but
  // keep their numbers.
  for (std::size_t i = 0; i < polozky.size(); ++i) {
    const MenuItem* p = polozky[i];
    if (!p->Visible()) {
      continue;
    }
    const bool oddelovac = p->Caption() == "-";
    AppendMenuW(h, oddelovac ? MF_SEPARATOR : (MF_STRING | (p->Enabled() ? 0 : MF_GRAYED)), i + 1,
                W(p->Caption()).c_str());
    if (p->IsDefault()) {
      SetMenuDefaultItem(h, static_cast<UINT>(i + 1), FALSE);
    }
    if (menu.images != nullptr && p->ImageIndex() >= 0) {
      // The picture is drawn by the form (WM_MEASUREITEM, WM_DRAWITEM of the menu).
      MENUITEMINFOW mii{};
      mii.cbSize = sizeof mii;
      mii.fMask = MIIM_BITMAP;
      // HBMMENU_CALLBACK: the menu asks the form through WM_MEASUREITEM and WM_DRAWITEM for the
      // picture.
      mii.hbmpItem = HBMMENU_CALLBACK;
      SetMenuItemInfoW(h, static_cast<UINT>(i + 1), FALSE, &mii);
    }
  }
  // Pictures go in the check mark's column.
  MENUINFO info{};
  info.cbSize = sizeof info;
  info.fMask = MIM_STYLE;
  info.dwStyle = MNS_CHECKORBMP;
  SetMenuInfo(h, &info);
  // Set only while the menu is tracked, so FormProc's measure and draw handlers know whose images
  // to use.
  nabidka = &menu;
  const UINT vybrano = static_cast<UINT>(
      TrackPopupMenu(h, TPM_RETURNCMD | TPM_LEFTALIGN | TPM_TOPALIGN | TPM_LEFTBUTTON, kde.x, kde.y,
                     0, hwnd, nullptr));
  DestroyMenu(h);
  nabidka = nullptr;
  // Checked against the list taken before tracking; command 2 clicks polozky[1].
  if (vybrano > 0 && vybrano <= polozky.size()) {
    polozky[vybrano - 1]->Click();
  }
}

void OknoFormu::RozbalNabidku(ToolButton& tb) {
  if (tb.dropdownMenu == nullptr) {
    return;
  }
  HWND lista = okna[tb.Parent()];
  RECT r{};
  SendMessageW(lista, TB_GETRECT, IdOf(*this, &tb), reinterpret_cast<LPARAM>(&r));
  // The menu opens below the button's lower-left corner, in screen coordinates.
  POINT kde{r.left, r.bottom};
  ClientToScreen(lista, &kde);
  UkazNabidku(*tb.dropdownMenu, kde);
}

LRESULT OknoFormu::Notifikace(NMHDR& nm) {
  // Only a control's own window is answered; notifications from any other window get 0.
  Control* c = PodleOkna(nm.hwndFrom);
  if (c == nullptr) {
    return 0;
  }
  if (c->GetKind() == Control::Kind::ListView) {
    auto* lv = static_cast<ListView*>(c);
    if (nm.code == NM_CUSTOMDRAW || nm.code == NM_DBLCLK) {
      return NotifikaceVzhleduSeznamu(*lv, nm);
    }
    if (nm.code == LVN_GETDISPINFOW) {
      auto& di = reinterpret_cast<NMLVDISPINFOW&>(nm);
      LVITEMW& item = di.item;
      // Rows outside the model's count are left unanswered.
      if (item.iItem < 0 || item.iItem >= lv->ItemCount()) {
        return 0;
      }
      if (item.mask & LVIF_TEXT) {
        text = W(lv->CellText(item.iItem, item.iSubItem));
        if (item.pszText != nullptr && item.cchTextMax > 0) {
          // Cut to the list's buffer with room for the terminator: a 300-character cell in a
          // 260-character buffer gives 259 characters.
          const std::size_t n =
              std::min(text.size(), static_cast<std::size_t>(item.cchTextMax - 1));
          std::copy_n(text.c_str(), n, item.pszText);
          item.pszText[n] = L'\0';
        }
      }
      // Only the first column shows a picture.
      if ((item.mask & LVIF_IMAGE) && item.iSubItem == 0) {
        item.iImage = lv->ImageIndex(item.iItem);
      }
    }
    return 0;
  }
  if (c->GetKind() == Control::Kind::TreeView) {
    return NotifikaceStromu(*static_cast<TreeView*>(c), nm);
  }
  if (c->GetKind() == Control::Kind::PageControl) {
    return NotifikaceStranek(*static_cast<PageControl*>(c), nm);
  }
  if (c->GetKind() == Control::Kind::ToolBar && nm.code == TBN_DROPDOWN) {
    const auto& tb = reinterpret_cast<NMTOOLBARW&>(nm);
    // iItem is the tool button's command id, which podleId maps back to its control.
    if (auto it = podleId.find(tb.iItem); it != podleId.end()) {
      RozbalNabidku(*static_cast<ToolButton*>(it->second));
    }
    return TBDDRET_DEFAULT;
  }
  return 0;
}

LRESULT OknoFormu::NotifikaceVzhleduSeznamu(ListView& lv, NMHDR& nm) {
  if (nm.code == NM_DBLCLK) {
    const auto& akce = reinterpret_cast<NMITEMACTIVATE&>(nm);
    // The row becomes the model's selection before DblClick, under synchronizuji. A double click
    // on no row sets -1 and does not call DblClick.
    synchronizuji = true;
    lv.SetItemIndex(akce.iItem);
    synchronizuji = false;
    if (akce.iItem >= 0) {
      lv.DblClick();
    }
    return 0;
  }
  auto& cd = reinterpret_cast<NMLVCUSTOMDRAW&>(nm);
  // Without a custom-draw handler the list draws itself.
  if (!lv.OnCustomDrawItem) {
    return CDRF_DODEFAULT;
  }
  if (cd.nmcd.dwDrawStage == CDDS_PREPAINT) {
    // Asks for one notification per row.
    return CDRF_NOTIFYITEMDRAW;
  }
  if (cd.nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
    const int row = static_cast<int>(cd.nmcd.dwItemSpec);
    if (row < 0 || row >= lv.ItemCount()) {
      return CDRF_DODEFAULT;
    }
    // The model gives each row's text colour and boldness.
    const ItemLook look = lv.DrawItem(row);
    cd.clrText = BarvaNaColorref(look.color);
    if (look.bold) {
      // The bold font is made once from pismo and kept until Znic.
      if (tucne == nullptr) {
        LOGFONTW lf{};
        GetObjectW(pismo, sizeof lf, &lf);
        lf.lfWeight = FW_BOLD;
        tucne = CreateFontIndirectW(&lf);
      }
      SelectObject(cd.nmcd.hdc, tucne);
      return CDRF_NEWFONT;
    }
    // A row that is not bold gets the normal font back, since a previous row may have left the
    // bold one in the DC.
    SelectObject(cd.nmcd.hdc, pismo);
    return CDRF_NEWFONT;
  }
  return CDRF_DODEFAULT;
}

void OknoFormu::ControlChanged(Control& control, const char* property) {
  // Ignored while this code makes the change itself, and before the window exists.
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
  // A tool button has no window: it is changed through its bar by command id.
  if (control.GetKind() == Control::Kind::ToolButton) {
    HWND lista = okna[control.Parent()];
    const int id = IdOf(*this, &control);
    const auto& tb = static_cast<ToolButton&>(control);
    if (p == "Enabled") {
      SendMessageW(lista, TB_ENABLEBUTTON, id, MAKELPARAM(control.Enabled(), 0));
    } else if (p == "Visible") {
      SendMessageW(lista, TB_HIDEBUTTON, id, MAKELPARAM(!control.Visible(), 0));
    } else if (p == "ImageIndex") {
      SendMessageW(lista, TB_CHANGEBITMAP, id, tb.ImageIndex());
    } else if (p == "Caption") {
      std::wstring popis = W(control.Caption());
      TBBUTTONINFOW info{};
      info.cbSize = sizeof info;
      info.dwMask = TBIF_TEXT;
      info.pszText = popis.data();
      SendMessageW(lista, TB_SETBUTTONINFOW, id, reinterpret_cast<LPARAM>(&info));
    }
    return;
  }
  auto it = okna.find(&control);
  if (it == okna.end()) {
    return;
  }
  HWND h = it->second;
  // Input controls come first; what they do not take falls through to the common properties below.
  if (ZmenaVstupnihoPrvku(control, h, p)) {
    return;
  }
  if (p == "Visible") {
    // SW_SHOWNA shows the control without activating it.
    ShowWindow(h, control.Visible() ? SW_SHOWNA : SW_HIDE);
    // The others of its parent take or give up its room.
    if (control.GetAlign() != Align::None) {
      Rozvrhni();
    }
  } else if (p == "Enabled") {
    EnableWindow(h, control.Enabled());
  } else if (p == "Caption") {
    SetWindowTextW(h, W(control.Caption()).c_str());
  } else if (p == "Bounds") {
    // A bounds change of the program: back into the design's size of its parent.
    int pnw = 0, pnh = 0, pw = 0, ph = 0;
    VelikostiRodice(control, pnw, pnh, pw, ph);
    Rect r = control.Bounds();
    const unsigned a = control.Anchors();
    const int dx = pw - pnw;
    const int dy = ph - pnh;
    // The anchor shift is undone, so navrh stays in design terms: with dx 100 and left and right
    // anchors, a width of 300 is stored as 200, and Rozvrhni adds the 100 back.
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
  } else if (p == "Default" && control.GetKind() == Control::Kind::Button) {
    // TRUE makes the button redraw with its new style.
    SendMessageW(h, BM_SETSTYLE,
                 static_cast<Button&>(control).IsDefault() ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON,
                 TRUE);
  } else if (control.GetKind() == Control::Kind::ListView) {
    auto& lv = static_cast<ListView&>(control);
    if (p == "Columns") {
      NastavSloupce(lv);
    } else if (p == "TopItem") {
      // Scrolls to the row the model last made visible, if there is one.
      if (lv.LastMadeVisible() >= 0) {
        SendMessageW(h, LVM_ENSUREVISIBLE, lv.LastMadeVisible(), FALSE);
      }
    } else if (p == "Items") {
      // A virtual list needs only the new count; the invalidate repaints rows whose contents may
      // have changed.
      SendMessageW(h, LVM_SETITEMCOUNT, lv.ItemCount(), 0);
      InvalidateRect(h, nullptr, TRUE);
    }
  } else if (control.GetKind() == Control::Kind::ProgressBar) {
    NastavProgres(static_cast<ProgressBar&>(control));
  } else if (control.GetKind() == Control::Kind::StatusBar && p == "Panels") {
    NastavPanely(static_cast<StatusBar&>(control));
  } else {
    // Panels, memos, images and trees.
    ZmenaKontejnerovehoPrvku(control, h, p);
  }
}

void OknoFormu::ListRowsChanged(ListView& list, const std::vector<RowChange>& changes) {
  auto it = okna.find(&list);
  if (it == okna.end()) {
    return;
  }
  HWND h = it->second;
  bool pocet = false;
  bool vse = false;
  for (const RowChange& z : changes) {
    // Any insertion or removal changes the count. A removal repaints everything, since the rows
    // after it move.
    pocet = pocet || z.kind != RowChange::Kind::Changed;
    vse = vse || z.kind == RowChange::Kind::Removed;
  }
  if (pocet) {
    // Without a removal, the count changes without a full repaint or a scroll.
    SendMessageW(h, LVM_SETITEMCOUNT, list.ItemCount(),
                 vse ? 0 : LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
  }
  if (!vse) {
    for (const RowChange& z : changes) {
      // Each change redraws its rows: 5 rows from 10 redraw rows 10 to 14.
      SendMessageW(h, LVM_REDRAWITEMS, z.first, z.first + z.count - 1);
    }
  }
}

// The native fit: the wider of the cells' and the caption's width, per column.
bool OknoFormu::FitColumns(ListView& list) {
  auto it = okna.find(&list);
  if (it == okna.end()) {
    return false;
  }
  HWND h = it->second;
  // Held so that SetColumnWidth does not come back as a column change.
  synchronizuji = true;
  for (int c = 0; c < list.ColumnCount(); ++c) {
    // Each column is sized twice, to its cells and to its caption, and the wider is kept: cells 80
    // wide and a caption 120 wide give 120.
    SendMessageW(h, LVM_SETCOLUMNWIDTH, c, LVSCW_AUTOSIZE);
    const int bunky = static_cast<int>(SendMessageW(h, LVM_GETCOLUMNWIDTH, c, 0));
    SendMessageW(h, LVM_SETCOLUMNWIDTH, c, LVSCW_AUTOSIZE_USEHEADER);
    const int titulek = static_cast<int>(SendMessageW(h, LVM_GETCOLUMNWIDTH, c, 0));
    const int sirka = std::max(bunky, titulek);
    SendMessageW(h, LVM_SETCOLUMNWIDTH, c, sirka);
    list.SetColumnWidth(c, sirka);
  }
  synchronizuji = false;
  return true;
}

// ---- Panels, pictures, memos and trees ----

// A panel's background: its own colour, or its parent's when it takes the parent's.
COLORREF BarvaPanelu(const Control* c) {
  // Walks up through panels that take their parent's background. The first panel that does not
  // gives its colour; reaching a non-panel (the form, a page) gives the system button face.
  while (c != nullptr && c->GetKind() == Control::Kind::Panel) {
    const auto* panel = static_cast<const Panel*>(c);
    if (!panel->parentBackground) {
      return BarvaNaColorref(panel->color);
    }
    c = c->Parent();
  }
  return GetSysColor(COLOR_BTNFACE);
}

// Line breaks of any kind as the edit control draws them (CR LF).
std::wstring TextMema(const std::string& text) {
  std::string out;
  // "a\nb\r\nc\rd" becomes a, b, c and d separated by CR LF; a CR LF pair stays one break.
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      out += "\r\n";
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
        ++i;
      }
    } else {
      out += text[i];
    }
  }
  return W(out);
}

// What the controls in a container window (a panel, a tab page) tell their parent goes to the
// form that holds them; true when `msg` is such a message, with the form's answer.
bool PredejFormulari(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT& odpoved) {
  switch (msg) {
  case WM_COMMAND:
  case WM_NOTIFY:
  case WM_DRAWITEM:
  case WM_MEASUREITEM:
    // GA_ROOT is the form's top-level window, so controls in nested panels and pages all reach
    // FormProc, which finds them by id or by window.
    odpoved = SendMessageW(GetAncestor(hwnd, GA_ROOT), msg, wp, lp);
    return true;
  default:
    return false;
  }
}

LRESULT CALLBACK PanelProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  // The Panel model is stored after CreateWindowExW returns; messages before that get default
  // handling.
  const auto* panel = reinterpret_cast<const Panel*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (panel == nullptr) {
    return DefWindowProcW(hwnd, msg, wp, lp);
  }
  if (LRESULT odpoved = 0; PredejFormulari(hwnd, msg, wp, lp, odpoved)) {
    return odpoved;
  }
  switch (msg) {
  case WM_ERASEBKGND: {
    RECT r;
    GetClientRect(hwnd, &r);
    HDC dc = reinterpret_cast<HDC>(wp);
    // DC_BRUSH paints with the colour set on the DC, so no brush is created or deleted.
    SetDCBrushColor(dc, BarvaPanelu(panel));
    FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
    return TRUE;
  }
  // Static and button children get the panel's colour as their background, so labels and check
  // boxes blend in.
  case WM_CTLCOLORSTATIC:
  case WM_CTLCOLORBTN: {
    HDC dc = reinterpret_cast<HDC>(wp);
    SetBkColor(dc, BarvaPanelu(panel));
    SetDCBrushColor(dc, BarvaPanelu(panel));
    return reinterpret_cast<LRESULT>(GetStockObject(DC_BRUSH));
  }
  default:
    break;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

void OknoFormu::VelikostiRodice(const Control& c, int& navrhovaW, int& navrhovaH, int& w, int& h) {
  const auto it = okna.find(c.Parent());
  // Controls of the form, or whose parent has no window, measure against the form's client area
  // and navrhW and navrhH.
  if (c.Parent() == &form_ || it == okna.end()) {
    RECT klient;
    GetClientRect(hwnd, &klient);
    navrhovaW = navrhW;
    navrhovaH = navrhH;
    w = klient.right;
    h = klient.bottom;
    return;
  }
  // The parent's design bounds are its outer size.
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
  // The difference between outer and client size is taken off the design too: outer 200 and client
  // 196 make the design 196.
  navrhovaW -= (okno.right - okno.left) - klient.right;
  navrhovaH -= (okno.bottom - okno.top) - klient.bottom;
}

HFONT OknoFormu::PismoPrvku(const Control& c) {
  // A control without a font of its own shares pismo, which is not cached in pisma.
  if (c.font.name.empty() && c.font.height == 0 && !c.font.bold) {
    return pismo;
  }
  // Made once per control and cached in pisma; Znic deletes them.
  if (auto it = pisma.find(&c); it != pisma.end()) {
    return it->second;
  }
  LOGFONTW lf{};
  // Starts from the form's font, so only the parts the control gives change.
  GetObjectW(pismo, sizeof lf, &lf);
  if (!c.font.name.empty()) {
    const std::wstring jmeno = W(c.font.name);
    std::fill(std::begin(lf.lfFaceName), std::end(lf.lfFaceName), L'\0');
    wcsncpy(lf.lfFaceName, jmeno.c_str(), LF_FACESIZE - 1);
  }
  if (c.font.height != 0) {
    lf.lfHeight = c.font.height; // the cell height in pixels
  }
  // The weight is always set: bold or normal, whatever the form's font has.
  lf.lfWeight = c.font.bold ? FW_BOLD : FW_NORMAL;
  HFONT h = CreateFontIndirectW(&lf);
  pisma[&c] = h;
  return h;
}

HWND OknoFormu::VytvorKontejnerovyPrvek(Control& c, HWND rodic, HMENU menu, DWORD potomek, Rect r) {
  HWND h = nullptr;
  switch (c.GetKind()) {
  case Control::Kind::Panel: {
    const auto& panel = static_cast<const Panel&>(c);
    // WS_EX_CONTROLPARENT lets tab navigation go into the panel's children; a lowered panel gets a
    // static edge.
    h = CreateWindowExW(WS_EX_CONTROLPARENT | (panel.lowered ? WS_EX_STATICEDGE : 0), kTridaPanelu,
                        W(c.Caption()).c_str(), potomek | WS_CLIPCHILDREN, r.left, r.top, r.width,
                        r.height, rodic, menu, Modul(), nullptr);
    if (h != nullptr) {
      // PanelProc reads its model from here.
      SetWindowLongPtrW(h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&panel));
    }
    break;
  }
  case Control::Kind::Image:
    h = CreateWindowExW(0, L"STATIC", L"", potomek | SS_BITMAP | SS_CENTERIMAGE, r.left, r.top,
                        r.width, r.height, rodic, menu, Modul(), nullptr);
    if (h != nullptr) {
      // Entered in okna before NastavObrazek, which looks the window up there.
      okna[&c] = h;
      NastavObrazek(static_cast<Image&>(c));
    }
    break;
  case Control::Kind::Memo: {
    const auto& memo = static_cast<const Memo&>(c);
    // The memo starts with its text, its line breaks turned into CR LF.
    h = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", TextMema(memo.Text()).c_str(),
                        potomek | WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL |
                            (memo.verticalScrollBar ? WS_VSCROLL : 0) |
                            (memo.readOnly ? ES_READONLY : 0),
                        r.left, r.top, r.width, r.height, rodic, menu, Modul(), nullptr);
    break;
  }
  case Control::Kind::TreeView: {
    auto& tv = static_cast<TreeView&>(c);
    h = CreateWindowExW(WS_EX_CLIENTEDGE, WC_TREEVIEWW, L"",
                        potomek | WS_TABSTOP | TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT |
                            TVS_SHOWSELALWAYS | (tv.CheckBoxes() ? TVS_CHECKBOXES : 0),
                        r.left, r.top, r.width, r.height, rodic, menu, Modul(), nullptr);
    if (h != nullptr && tv.images != nullptr) {
      // Each control has its own copy of the list (Obrazky).
      SendMessageW(h, TVM_SETIMAGELIST, TVSIL_NORMAL,
                   reinterpret_cast<LPARAM>(Obrazky(&tv, tv.images)));
    }
    break;
  }
  default:
    break;
  }
  return h;
}

// A transparent picture: where it has the colour of its bottom-left pixel, the background
// shows instead.
void Pruhledne(HBITMAP bmp, COLORREF pozadi) {
  BITMAP b{};
  // Nothing happens for an invalid or empty bitmap.
  if (GetObjectW(bmp, sizeof b, &b) == 0 || b.bmWidth <= 0 || b.bmHeight <= 0) {
    return;
  }
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = b.bmWidth;
  bi.bmiHeader.biHeight = -b.bmHeight; // rows from the top
  bi.bmiHeader.biPlanes = 1;
  // Read as 32-bit pixels of the form 0x00RRGGBB, whatever the bitmap's own depth.
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  std::vector<std::uint32_t> body(static_cast<std::size_t>(b.bmWidth) * b.bmHeight);
  HDC dc = GetDC(nullptr);
  // Written back only when every row was read.
  if (GetDIBits(dc, bmp, 0, b.bmHeight, body.data(), &bi, DIB_RGB_COLORS) == b.bmHeight) {
    // The key is the first pixel of the last row, which is the bottom-left one, since rows run
    // from the top.
    const std::uint32_t klic = body[body.size() - b.bmWidth] & 0xFFFFFF;
    // A COLORREF is 0x00BBGGRR; it is turned into 0x00RRGGBB to match the pixels, so RGB(255, 0,
    // 0) becomes 0xFF0000.
    const std::uint32_t nahrada =
        (GetRValue(pozadi) << 16) | (GetGValue(pozadi) << 8) | GetBValue(pozadi);
    for (std::uint32_t& bod : body) {
      if ((bod & 0xFFFFFF) == klic) {
        bod = nahrada;
      }
    }
    SetDIBits(dc, bmp, 0, b.bmHeight, body.data(), &bi, DIB_RGB_COLORS);
  }
  ReleaseDC(nullptr, dc);
}

// The picture from its data: a Windows bitmap file ("BM"); other data shows nothing.
void OknoFormu::NastavObrazek(Image& im) {
  HWND h = okna[&im];
  HBITMAP novy = nullptr;
  const std::string& data = im.Data();
  // The data must be longer than both headers and start with BM; the info header follows the file
  // header.
  if (data.size() > sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER) && data[0] == 'B' &&
      data[1] == 'M') {
    BITMAPFILEHEADER soubor;
    // Copied out, since the string's bytes need not be aligned for BITMAPFILEHEADER.
    std::copy_n(data.data(), sizeof soubor, reinterpret_cast<char*>(&soubor));
    const auto* info = reinterpret_cast<const BITMAPINFO*>(data.data() + sizeof soubor);
    // The pixels start bfOffBits bytes into the data; an offset at or past the end gives no
    // picture.
    if (soubor.bfOffBits < data.size()) {
      HDC dc = GetDC(nullptr);
      novy = CreateDIBitmap(dc, &info->bmiHeader, CBM_INIT, data.data() + soubor.bfOffBits, info,
                            DIB_RGB_COLORS);
      ReleaseDC(nullptr, dc);
      if (novy != nullptr && im.transparent) {
        // The background is the colour of the panel the image lies on.
        Pruhledne(novy, BarvaPanelu(im.Parent()));
      }
    }
  }
  if (novy == nullptr && im.images != nullptr && im.imageIndex >= 0) {
    // No data: the picture of its image list, in the list's size.
    const int s = im.images->Size();
    HDC dc = GetDC(nullptr);
    HDC pamet = CreateCompatibleDC(dc);
    novy = CreateCompatibleBitmap(dc, s, s);
    HGDIOBJ puvodni = SelectObject(pamet, novy);
    RECT plocha{0, 0, s, s};
    // Filled with the button face first, because the list draws transparently.
    FillRect(pamet, &plocha, GetSysColorBrush(COLOR_BTNFACE));
    ImageList_Draw(Obrazky(&im, im.images), im.imageIndex, pamet, 0, 0, ILD_TRANSPARENT);
    SelectObject(pamet, puvodni);
    DeleteDC(pamet);
    ReleaseDC(nullptr, dc);
  }
  if (novy == nullptr && !im.pictureName.empty()) {
    // No data: the named picture of the renderer's own set, in the control's size.
    const int s = std::max(1, std::min(im.Bounds().width, im.Bounds().height));
    HDC dc = GetDC(nullptr);
    HDC pamet = CreateCompatibleDC(dc);
    novy = CreateCompatibleBitmap(dc, s, s);
    HGDIOBJ puvodni = SelectObject(pamet, novy);
    RECT plocha{0, 0, s, s};
    FillRect(pamet, &plocha, GetSysColorBrush(COLOR_BTNFACE));
    KresliObrazek(pamet, im.pictureName, s);
    SelectObject(pamet, puvodni);
    DeleteDC(pamet);
    ReleaseDC(nullptr, dc);
  }
  // A null bitmap clears the picture. The previous bitmap is deleted only after the control has
  // the new one.
  SendMessageW(h, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(novy));
  if (auto it = bitmapy.find(&im); it != bitmapy.end()) {
    DeleteObject(it->second);
    bitmapy.erase(it);
  }
  if (novy != nullptr) {
    bitmapy[&im] = novy;
  }
}

TreeNode* OknoFormu::UzelPolozky(const TreeView& tv, HTREEITEM polozka) const {
  const auto it = uzly.find(&tv);
  // A linear search: null for an unknown tree, a null item or an item that belongs to no node.
  if (it == uzly.end() || polozka == nullptr) {
    return nullptr;
  }
  for (const auto& [uzel, p] : it->second) {
    if (p == polozka) {
      return uzel;
    }
  }
  return nullptr;
}

// The tree's nodes into the native items: the same nodes keep their items and take the
// model's text, picture, boldness, check and expansion; other nodes rebuild the tree.
void OknoFormu::NastavStrom(TreeView& tv) {
  HWND h = okna[&tv];
  const std::vector<TreeNode*> vsechny = tv.AllNodes();
  auto& polozky = uzly[&tv];
  // The same node pointers in the same order as at the last build let the items be kept and just
  // updated.
  bool stejne = polozky.size() == vsechny.size();
  for (std::size_t i = 0; stejne && i < vsechny.size(); ++i) {
    stejne = polozky[i].first == vsechny[i];
  }
  const bool zaskrtavatka = (GetWindowLongPtrW(h, GWL_STYLE) & TVS_CHECKBOXES) != 0;
  if (zaskrtavatka != tv.CheckBoxes()) {
    // The check boxes' state pictures come with the style.
    LONG_PTR styl = GetWindowLongPtrW(h, GWL_STYLE);
    SetWindowLongPtrW(h, GWL_STYLE,
                      tv.CheckBoxes() ? (styl | TVS_CHECKBOXES)
                                      : (styl & ~LONG_PTR{TVS_CHECKBOXES}));
  }
  // Set before the deletions, insertions, expansions and selection below, so NotifikaceStromu
  // ignores what they raise.
  synchronizuji = true;
  // Redraw stays off until the end, when the tree is invalidated as a whole.
  SendMessageW(h, WM_SETREDRAW, FALSE, 0);
  if (!stejne) {
    SendMessageW(h, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
    polozky.clear();
    std::map<const TreeNode*, HTREEITEM> vlozene;
    for (TreeNode* n : vsechny) {
      std::wstring text = W(n->text);
      TVINSERTSTRUCTW vlozit{};
      // AllNodes must list a parent before its children, because vlozene holds only the items
      // inserted so far.
      vlozit.hParent = n->Parent() != nullptr ? vlozene[n->Parent()] : TVI_ROOT;
      vlozit.hInsertAfter = TVI_LAST;
      vlozit.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
      vlozit.item.pszText = text.data();
      vlozit.item.iImage = n->imageIndex;
      vlozit.item.iSelectedImage = n->imageIndex;
      vlozit.item.lParam = reinterpret_cast<LPARAM>(n);
      const auto p = reinterpret_cast<HTREEITEM>(
          SendMessageW(h, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&vlozit)));
      vlozene[n] = p;
      polozky.emplace_back(n, p);
    }
  }
  for (const auto& [n, p] : polozky) {
    std::wstring text = W(n->text);
    TVITEMW item{};
    item.mask = TVIF_HANDLE | TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_STATE;
    item.hItem = p;
    item.pszText = text.data();
    item.iImage = n->imageIndex;
    item.iSelectedImage = n->imageIndex;
    // State pictures only with check boxes: image 2 is a checked box and 1 an empty one.
    item.stateMask = TVIS_BOLD | (tv.CheckBoxes() ? TVIS_STATEIMAGEMASK : 0);
    item.state = (n->bold ? TVIS_BOLD : 0) |
                 (tv.CheckBoxes() ? INDEXTOSTATEIMAGEMASK(n->checked ? 2 : 1) : 0);
    SendMessageW(h, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
  }
  // Expansion after every child is in place.
  for (const auto& [n, p] : polozky) {
    // Leaves are neither expanded nor collapsed.
    if (!n->IsLeaf()) {
      SendMessageW(h, TVM_EXPAND, n->expanded ? TVE_EXPAND : TVE_COLLAPSE,
                   reinterpret_cast<LPARAM>(p));
    }
  }
  // With no selected node, or one not in the tree, the native selection is cleared.
  HTREEITEM vybrana = nullptr;
  for (const auto& [n, p] : polozky) {
    if (n == tv.Selected()) {
      vybrana = p;
    }
  }
  SendMessageW(h, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(vybrana));
  SendMessageW(h, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(h, nullptr, TRUE);
  synchronizuji = false;
}

// Check boxes the user changed reach the model as his clicks.
void OknoFormu::PrevezmiZaskrtnuti(TreeView& tv) {
  const auto it = uzly.find(&tv);
  if (it == uzly.end() || !tv.CheckBoxes()) {
    return;
  }
  HWND h = okna[&tv];
  // A copy, so the loop does not depend on the list staying the same while the model reacts.
  const auto polozky = it->second;
  for (const auto& [n, p] : polozky) {
    const auto stav = static_cast<UINT>(
        SendMessageW(h, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(p), TVIS_STATEIMAGEMASK));
    // Bits 12 to 15 hold the state picture index, and 2 means checked; 0x2000 reads as checked.
    const bool zaskrtnuto = (stav >> 12) == 2;
    if (zaskrtnuto != n->checked) {
      tv.ClickCheckBox(n);
    }
  }
  // A click the model refused (the tree disabled) shows the model's state again.
  NastavStrom(tv);
}

LRESULT OknoFormu::NotifikaceStromu(TreeView& tv, NMHDR& nm) {
  if (synchronizuji) {
    return 0;
  }
  switch (nm.code) {
  case TVN_SELCHANGEDW:
  case TVN_SELCHANGEDA: {
    const auto& zmena = reinterpret_cast<NMTREEVIEWW&>(nm);
    // Held around Select, so notifications raised during it are ignored above.
    synchronizuji = true;
    tv.Select(UzelPolozky(tv, zmena.itemNew.hItem));
    synchronizuji = false;
    return 0;
  }
  case TVN_ITEMEXPANDEDW:
  case TVN_ITEMEXPANDEDA: {
    const auto& zmena = reinterpret_cast<NMTREEVIEWW&>(nm);
    if (TreeNode* n = UzelPolozky(tv, zmena.itemNew.hItem)) {
      // The node's expanded flag follows the user directly.
      n->expanded = zmena.action == TVE_EXPAND;
    }
    return 0;
  }
  case NM_CLICK:
  case TVN_KEYDOWN:
    // The tree toggles the box after this notification: read it afterwards.
    PostMessageW(hwnd, kWmZaskrtnuti, 0, reinterpret_cast<LPARAM>(&tv));
    return 0;
  case NM_RCLICK: {
    if (tv.popupMenu == nullptr) {
      return 0;
    }
    POINT kde;
    // The cursor position when the notification is handled stands for the click point.
    GetCursorPos(&kde);
    TVHITTESTINFO test{};
    test.pt = kde;
    ScreenToClient(nm.hwndFrom, &test.pt);
    const auto p = reinterpret_cast<HTREEITEM>(
        SendMessageW(nm.hwndFrom, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&test)));
    if (p != nullptr) {
      // The item under the click is selected first, so the menu acts on it.
      SendMessageW(nm.hwndFrom, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(p));
    }
    UkazNabidku(*tv.popupMenu, kde);
    // 1 stops the tree's default right-click handling.
    return 1;
  }
  default:
    return 0;
  }
}

void OknoFormu::ZmenaKontejnerovehoPrvku(Control& c, HWND h, const std::string& vlastnost) {
  switch (c.GetKind()) {
  case Control::Kind::TreeView:
    if (vlastnost == "Items" || vlastnost == "CheckBoxes" || vlastnost == "Selected") {
      NastavStrom(static_cast<TreeView&>(c));
    }
    break;
  case Control::Kind::Memo:
    if (vlastnost == "Text") {
      SetWindowTextW(h, TextMema(static_cast<Memo&>(c).Text()).c_str());
    }
    break;
  case Control::Kind::Image:
    if (vlastnost == "Picture") {
      NastavObrazek(static_cast<Image&>(c));
    }
    break;
  case Control::Kind::Panel:
    // Any change of a panel repaints it, so a new colour shows.
    InvalidateRect(h, nullptr, TRUE);
    break;
  default:
    break;
  }
}

OknoFormu* FormuOkna(HWND hwnd) {
  // Null before Vytvor sets it and after Znic clears it.
  return reinterpret_cast<OknoFormu*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

// ---- Keyboard focus ----

constexpr UINT_PTR kPodtridaFokusu = 3;

// A control's window took the focus (a click, a label's accelerator, the system): the
// model's focus follows, with the exits and enters of its controls.
LRESULT CALLBACK FokusProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR data) {
  if (msg != WM_SETFOCUS) {
    return DefSubclassProc(hwnd, msg, wp, lp);
  }
  // The window takes the focus first; the model is told afterwards.
  const LRESULT r = DefSubclassProc(hwnd, msg, wp, lp);
  OknoFormu* okno = FormuOkna(GetAncestor(hwnd, GA_ROOT));
  // predavamFokus is set while NativniFokus moves the focus for the model, so that move is not
  // reported back.
  if (okno != nullptr && !okno->predavamFokus) {
    try {
      // data is the control given to SledujFokus; for a radio item it is the group.
      okno->form_.SetFocusTo(reinterpret_cast<Control*>(data));
    } catch (...) {
      ObsluzVyjimku();
    }
  }
  return r;
}

void OknoFormu::SledujFokus(HWND h, Control& c) {
  // Only controls that can hold the keyboard focus are watched.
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

// The window that takes the control's focus: a radio group's chosen item (the first when
// none is chosen), otherwise the control's own window.
HWND OknoFormu::OknoFokusu(const Control& c) {
  if (c.GetKind() == Control::Kind::RadioGroup) {
    const auto& rg = static_cast<const RadioGroup&>(c);
    const auto& tlacitka = volby[&rg];
    if (tlacitka.empty()) {
      return nullptr;
    }
    const auto i = static_cast<std::size_t>(rg.ItemIndex());
    // An ItemIndex of -1 becomes a huge size_t and falls back to the first button.
    return i < tlacitka.size() ? tlacitka[i] : tlacitka.front();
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
  // Nothing is done when the window already has the focus or is hidden.
  if (h == nullptr || ted == h || !IsWindowVisible(h)) {
    return;
  }
  // A radio group that has the focus in another of its items keeps it there.
  if (aktivni->GetKind() == Control::Kind::RadioGroup && ted != nullptr &&
      GetParent(ted) == okna[aktivni]) {
    return;
  }
  // Held so that FokusProc does not report this move back to the model.
  predavamFokus = true;
  SetFocus(h);
  predavamFokus = false;
}

// ---- Edits, check boxes, radio groups and pages ----

constexpr UINT_PTR kPodtridaVstupu = 2;
constexpr int kIdTlacitkaEditu = 1; // the ellipsis button inside a combo edit

// The ellipsis button of a combo edit, or a radio group's item buttons, placed in the
// control's current client area.
void UmistiVnitrni(HWND h, Control& c) {
  RECT k;
  GetClientRect(h, &k);
  if (c.GetKind() == Control::Kind::Edit) {
    if (HWND tlacitko = GetDlgItem(h, kIdTlacitkaEditu); tlacitko != nullptr) {
      // The button is a square as high as the client area, at its right edge, and the right margin
      // keeps text from running under it: a client 21 high gives a 21 by 21 button and a margin of
      // 23.
      const int s = k.bottom;
      MoveWindow(tlacitko, k.right - s, 0, s, s, TRUE);
      SendMessageW(h, EM_SETMARGINS, EC_RIGHTMARGIN, MAKELPARAM(0, s + 2));
    }
    return;
  }
  const auto& rg = static_cast<const RadioGroup&>(c);
  const int n = static_cast<int>(rg.items.size());
  if (n == 0) {
    return;
  }
  // Below the group's caption, the items share the height evenly.
  const int nahore = 16;
  // The rows share the height below 16 for the caption, less 4. Four items in a group 200 high get
  // rows of 45, each button 20 high and 12 below its row's top.
  const int radek = std::max(1, static_cast<int>(k.bottom - nahore - 4) / n);
  const int vyska = std::min(radek, 20);
  for (int i = 0; i < n; ++i) {
    if (HWND volba = GetDlgItem(h, i + 1); volba != nullptr) {
      // Items are inset 8 from each side.
      MoveWindow(volba, 8, nahore + i * radek + (radek - vyska) / 2,
                 std::max(0, static_cast<int>(k.right) - 16), vyska, TRUE);
    }
  }
}

// A combo edit's or a radio group's own window: the clicks of its inner buttons into the model.
LRESULT CALLBACK VstupProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR data) {
  auto* c = reinterpret_cast<Control*>(data);
  try {
    switch (msg) {
    case WM_SIZE:
      // The inner buttons follow every size change.
      UmistiVnitrni(hwnd, *c);
      break;
    case WM_COMMAND:
      // Only clicks, and only while the form window still has its OknoFormu.
      if (HIWORD(wp) != BN_CLICKED || FormuOkna(GetAncestor(hwnd, GA_ROOT)) == nullptr) {
        break;
      }
      if (c->GetKind() == Control::Kind::Edit) {
        static_cast<ComboEdit*>(c)->ButtonClick();
      } else {
        // Radio buttons have ids from 1, so id 1 selects item 0.
        static_cast<RadioGroup*>(c)->SetItemIndex(LOWORD(wp) - 1);
      }
      return 0;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      // Colour requests of the inner buttons go on to the parent, such as a panel, so they take
      // its background.
      return SendMessageW(GetParent(hwnd), msg, wp, lp);
    default:
      break;
    }
  } catch (...) {
    ObsluzVyjimku();
    return 0;
  }
  return DefSubclassProc(hwnd, msg, wp, lp);
}

LRESULT CALLBACK StrankaProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  // A page only forwards its controls' messages to the form.
  if (LRESULT odpoved = 0; PredejFormulari(hwnd, msg, wp, lp, odpoved)) {
    return odpoved;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

HWND OknoFormu::VytvorVstupniPrvek(Control& c, HWND rodic, HMENU menu, DWORD potomek, Rect r) {
  HWND h = nullptr;
  switch (c.GetKind()) {
  case Control::Kind::Edit: {
    auto& e = static_cast<Edit&>(c);
    // Only a ComboEdit with a visible button gets the inner button; WS_CLIPCHILDREN keeps the edit
    // from painting over it.
    auto* combo = dynamic_cast<ComboEdit*>(&e);
    const bool tlacitko = combo != nullptr && combo->buttonVisible;
    h = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", W(e.Text()).c_str(),
                        potomek | WS_TABSTOP | ES_AUTOHSCROLL | (tlacitko ? WS_CLIPCHILDREN : 0) |
                            (e.PasswordChar().empty() ? 0 : ES_PASSWORD) |
                            (e.readOnly ? ES_READONLY : 0),
                        r.left, r.top, r.width, r.height, rodic, menu, Modul(), nullptr);
    if (h == nullptr) {
      break;
    }
    if (!e.PasswordChar().empty()) {
      // Only the first wide character of the password text is used.
      SendMessageW(h, EM_SETPASSWORDCHAR, W(e.PasswordChar()).front(), 0);
    }
    if (tlacitko) {
      // A child of the edit with id kIdTlacitkaEditu, placed by UmistiVnitrni.
      HWND b = CreateWindowExW(0, L"BUTTON", L"...", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, h,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(kIdTlacitkaEditu)),
                               Modul(), nullptr);
      SendMessageW(b, WM_SETFONT, reinterpret_cast<WPARAM>(pismo), FALSE);
      SetWindowSubclass(h, VstupProc, kPodtridaVstupu, reinterpret_cast<DWORD_PTR>(&c));
      UmistiVnitrni(h, c);
    }
    PridejNapovedu(h, e.hint);
    break;
  }
  case Control::Kind::CheckBox: {
    auto& cb = static_cast<CheckBox&>(c);
    // BS_CHECKBOX does not toggle on a click. The model's Click decides, and Checked comes back
    // through ZmenaVstupnihoPrvku.
    h = CreateWindowExW(0, L"BUTTON", W(c.Caption()).c_str(), potomek | WS_TABSTOP | BS_CHECKBOX,
                        r.left, r.top, r.width, r.height, rodic, menu, Modul(), nullptr);
    if (h != nullptr) {
      SendMessageW(h, BM_SETCHECK, cb.Checked() ? BST_CHECKED : BST_UNCHECKED, 0);
      PridejNapovedu(h, cb.hint);
    }
    break;
  }
  case Control::Kind::RadioGroup: {
    auto& rg = static_cast<RadioGroup&>(c);
    // A group box holding one radio button per item, with ids from 1.
    h = CreateWindowExW(WS_EX_CONTROLPARENT, L"BUTTON", W(c.Caption()).c_str(),
                        potomek | BS_GROUPBOX | WS_CLIPCHILDREN, r.left, r.top, r.width, r.height,
                        rodic, menu, Modul(), nullptr);
    if (h == nullptr) {
      break;
    }
    auto& tlacitka = volby[&rg];
    for (std::size_t i = 0; i < rg.items.size(); ++i) {
      HWND v = CreateWindowExW(
          0, L"BUTTON", W(rg.items[i]).c_str(), WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_RADIOBUTTON,
          0, 0, 0, 0, h, reinterpret_cast<HMENU>(static_cast<INT_PTR>(i + 1)), Modul(), nullptr);
      SendMessageW(v, WM_SETFONT, reinterpret_cast<WPARAM>(PismoPrvku(c)), FALSE);
      SledujFokus(v, c);
      tlacitka.push_back(v);
    }
    SetWindowSubclass(h, VstupProc, kPodtridaVstupu, reinterpret_cast<DWORD_PTR>(&c));
    UmistiVnitrni(h, c);
    // Entered in okna before NastavVolby.
    okna[&c] = h;
    NastavVolby(rg);
    break;
  }
  case Control::Kind::ComboBox: {
    auto& cb = static_cast<ComboBox&>(c);
    // The window's height includes the dropped-down list.
    h = CreateWindowExW(0, L"COMBOBOX", L"", potomek | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST,
                        r.left, r.top, r.width, r.height + kVyskaSeznamuVolby, rodic, menu, Modul(),
                        nullptr);
    if (h != nullptr) {
      okna[&c] = h;
      NastavPolozkyVolby(cb);
      PridejNapovedu(h, cb.hint);
    }
    break;
  }
  case Control::Kind::PageControl:
    h = CreateWindowExW(WS_EX_CONTROLPARENT, WC_TABCONTROLW, L"",
                        potomek | WS_TABSTOP | WS_CLIPCHILDREN, r.left, r.top, r.width, r.height,
                        rodic, menu, Modul(), nullptr);
    break;
  case Control::Kind::TabSheet: {
    // Shown when it is the active page (NastavStranky); designed in the area below the tabs.
    const auto& pc = static_cast<const PageControl&>(*c.Parent());
    // The page control gets its font here, before its tab row is measured.
    SendMessageW(rodic, WM_SETFONT, reinterpret_cast<WPARAM>(PismoPrvku(pc)), FALSE);
    TCITEMW zkouska{};
    zkouska.mask = TCIF_TEXT;
    std::wstring popis = W(c.Caption());
    zkouska.pszText = popis.data();
    // A first tab is added when there is none, so TCM_ADJUSTRECT leaves room for the tab row;
    // NastavStranky later rebuilds all tabs.
    if (SendMessageW(rodic, TCM_GETITEMCOUNT, 0, 0) == 0) {
      SendMessageW(rodic, TCM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&zkouska));
    }
    const Rect plocha = PlochaStranek(pc);
    h = CreateWindowExW(WS_EX_CONTROLPARENT, kTridaStranky, L"",
                        WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, plocha.left, plocha.top,
                        plocha.width, plocha.height, rodic, menu, Modul(), nullptr);
    if (h != nullptr) {
      // Its controls lie in the page's design size.
      okna[&c] = h;
      // A page designed with a size keeps it as its design, so its controls anchor against it; a
      // page without one takes the current area.
      navrh[&c] =
          r.width > 0 && r.height > 0 ? Rect{plocha.left, plocha.top, r.width, r.height} : plocha;
    }
    break;
  }
  default:
    break;
  }
  return h;
}

// The area below the tabs in the page control's client coordinates.
Rect OknoFormu::PlochaStranek(const PageControl& pc) {
  const auto it = okna.find(&pc);
  if (it == okna.end()) {
    return {};
  }
  RECT k;
  GetClientRect(it->second, &k);
  // FALSE: from the window's area to the display area below the tabs.
  SendMessageW(it->second, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&k));
  return {static_cast<int>(k.left), static_cast<int>(k.top),
          std::max(0, static_cast<int>(k.right - k.left)),
          std::max(0, static_cast<int>(k.bottom - k.top))};
}

void OknoFormu::PridejNapovedu(HWND h, const std::string& text) {
  if (text.empty()) {
    return;
  }
  // One tooltip window per form, made for the first hint and owned by the form's window.
  if (tipy == nullptr) {
    tipy = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                           CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd,
                           nullptr, Modul(), nullptr);
  }
  std::wstring t = W(text);
  TTTOOLINFOW ti{};
  ti.cbSize = sizeof ti;
  // TTF_IDISHWND makes uId the control's window; TTF_SUBCLASS lets the tooltip watch that window's
  // mouse messages itself.
  ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  ti.hwnd = hwnd;
  ti.uId = reinterpret_cast<UINT_PTR>(h);
  ti.lpszText = t.data();
  SendMessageW(tipy, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
}

// The tabs of the pages that show one, the active page's tab selected and only that page shown.
void OknoFormu::NastavStranky(PageControl& pc) {
  const auto it = okna.find(&pc);
  if (it == okna.end()) {
    return;
  }
  HWND h = it->second;
  auto& stranky = zalozky[&pc];
  // The tabs are rebuilt from scratch; zalozky maps each tab index to its page for
  // NotifikaceStranek.
  stranky.clear();
  SendMessageW(h, TCM_DELETEALLITEMS, 0, 0);
  int vybrana = -1;
  for (TabSheet* page : pc.Pages()) {
    // Hidden pages and pages without a tab get no tab.
    if (!page->tabVisible || !page->Visible()) {
      continue;
    }
    std::wstring popis = W(page->Caption());
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = popis.data();
    const auto i = static_cast<int>(stranky.size());
    SendMessageW(h, TCM_INSERTITEMW, i, reinterpret_cast<LPARAM>(&item));
    if (page == pc.ActivePage()) {
      vybrana = i;
    }
    stranky.push_back(page);
  }
  // -1 when the active page has no tab, so no tab is selected.
  SendMessageW(h, TCM_SETCURSEL, vybrana, 0);
  for (TabSheet* page : pc.Pages()) {
    if (const auto o = okna.find(page); o != okna.end()) {
      // Only the active page's window shows, and only if that page is visible.
      ShowWindow(o->second, page == pc.ActivePage() && page->Visible() ? SW_SHOWNA : SW_HIDE);
    }
  }
}

// A combo box's items and its chosen one from the model.
void OknoFormu::NastavPolozkyVolby(ComboBox& cb) {
  HWND h = okna[&cb];
  // Held while the list is refilled; PrikazVstupnihoPrvku ignores CBN_SELCHANGE while it is set.
  synchronizuji = true;
  SendMessageW(h, CB_RESETCONTENT, 0, 0);
  for (const std::string& polozka : cb.Items()) {
    SendMessageW(h, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(W(polozka).c_str()));
  }
  // An ItemIndex of -1 clears the choice.
  SendMessageW(h, CB_SETCURSEL, static_cast<WPARAM>(cb.ItemIndex()), 0);
  synchronizuji = false;
}

void OknoFormu::NastavVolby(RadioGroup& rg) {
  const auto& tlacitka = volby[&rg];
  for (std::size_t i = 0; i < tlacitka.size(); ++i) {
    // Only the button at ItemIndex is checked; -1 leaves all of them empty.
    SendMessageW(tlacitka[i], BM_SETCHECK,
                 static_cast<int>(i) == rg.ItemIndex() ? BST_CHECKED : BST_UNCHECKED, 0);
  }
}

// The user's choice of a tab: that page becomes the active one.
LRESULT OknoFormu::NotifikaceStranek(PageControl& pc, NMHDR& nm) {
  if (nm.code != TCN_SELCHANGE) {
    return 0;
  }
  const auto i = static_cast<std::size_t>(SendMessageW(nm.hwndFrom, TCM_GETCURSEL, 0, 0));
  const auto& stranky = zalozky[&pc];
  // Choosing the tab of the active page does nothing; OnChange runs only after a real change.
  if (i < stranky.size() && stranky[i] != pc.ActivePage()) {
    pc.SetActivePage(stranky[i]);
    if (pc.OnChange) {
      pc.OnChange();
    }
  }
  return 0;
}

// The user's typing and clicks into the model.
void OknoFormu::PrikazVstupnihoPrvku(Control& c, HWND h, WORD kod) {
  if (c.GetKind() == Control::Kind::Edit && kod == EN_CHANGE && !synchronizuji) {
    // Room for the length plus the terminating zero.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(h)) + 1, L'\0');
    GetWindowTextW(h, text.data(), static_cast<int>(text.size()));
    static_cast<Edit&>(c).SetText(U(text.c_str()));
  } else if (c.GetKind() == Control::Kind::CheckBox && kod == BN_CLICKED) {
    // Click lets the model toggle; the box shows the result through Checked.
    static_cast<CheckBox&>(c).Click();
  } else if (c.GetKind() == Control::Kind::ComboBox && kod == CBN_SELCHANGE && !synchronizuji) {
    // A selection the code itself makes is ignored.
    static_cast<ComboBox&>(c).Select(static_cast<int>(SendMessageW(h, CB_GETCURSEL, 0, 0)));
  }
}

// The model's changes of these controls into their windows; false leaves the change to the
// common handling.
bool OknoFormu::ZmenaVstupnihoPrvku(Control& c, HWND h, const std::string& vlastnost) {
  switch (c.GetKind()) {
  case Control::Kind::Edit: {
    const auto& e = static_cast<const Edit&>(c);
    if (vlastnost == "Text") {
      std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(h)) + 1, L'\0');
      GetWindowTextW(h, text.data(), static_cast<int>(text.size()));
      // The user's own typing is there already; setting it again would move the caret.
      if (U(text.c_str()) != e.Text()) {
        synchronizuji = true;
        SetWindowTextW(h, W(e.Text()).c_str());
        synchronizuji = false;
      }
      return true;
    }
    if (vlastnost == "ReadOnly") {
      SendMessageW(h, EM_SETREADONLY, e.readOnly ? TRUE : FALSE, 0);
      return true;
    }
    if (vlastnost == "PasswordChar") {
      // 0 removes the password character.
      SendMessageW(h, EM_SETPASSWORDCHAR,
                   e.PasswordChar().empty() ? 0 : W(e.PasswordChar()).front(), 0);
      InvalidateRect(h, nullptr, TRUE);
      return true;
    }
    return false;
  }
  case Control::Kind::CheckBox:
    if (vlastnost == "Checked") {
      SendMessageW(h, BM_SETCHECK,
                   static_cast<const CheckBox&>(c).Checked() ? BST_CHECKED : BST_UNCHECKED, 0);
      return true;
    }
    return false;
  case Control::Kind::RadioGroup:
    if (vlastnost == "ItemIndex") {
      NastavVolby(static_cast<RadioGroup&>(c));
      return true;
    }
    if (vlastnost == "Enabled") {
      EnableWindow(h, c.Enabled());
      // The item buttons are enabled along with the group.
      for (HWND v : volby[static_cast<const RadioGroup*>(&c)]) {
        EnableWindow(v, c.Enabled());
      }
      return true;
    }
    return false;
  case Control::Kind::ComboBox:
    if (vlastnost == "Items" || vlastnost == "ItemIndex") {
      NastavPolozkyVolby(static_cast<ComboBox&>(c));
      return true;
    }
    return false;
  case Control::Kind::PageControl:
    if (vlastnost == "ActivePage") {
      NastavStranky(static_cast<PageControl&>(c));
      return true;
    }
    return false;
  case Control::Kind::TabSheet:
    if (vlastnost == "Visible" || vlastnost == "Caption") {
      // A page's visibility or caption changes the tabs of its page control.
      NastavStranky(static_cast<TabSheet&>(c).Pages());
      return true;
    }
    return false;
  default:
    return false;
  }
}

LRESULT CALLBACK FormProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  OknoFormu* okno = FormuOkna(hwnd);
  if (okno == nullptr) {
    return DefWindowProcW(hwnd, msg, wp, lp);
  }
  try {
    switch (msg) {
    case WM_CLOSE:
      // Closing is the model's decision; the window is not destroyed here.
      okno->form_.Close();
      return 0;
    case WM_SIZE:
      // Layout is skipped while the window is minimised; its size and state still go to the model.
      if (wp != SIZE_MINIMIZED) {
        okno->Rozvrhni();
      }
      okno->PrevezmiRozmery();
      return 0;
    case WM_MOVE:
      okno->PrevezmiRozmery();
      return 0;
    case WM_GETMINMAXINFO: {
      auto* mm = reinterpret_cast<MINMAXINFO*>(lp);
      // The model's minimum sizes can only raise the system's minimum.
      mm->ptMinTrackSize.x = std::max<LONG>(mm->ptMinTrackSize.x, okno->form_.minWidth);
      mm->ptMinTrackSize.y = std::max<LONG>(mm->ptMinTrackSize.y, okno->form_.minHeight);
      return 0;
    }
    case WM_COMMAND: {
      auto it = okno->podleId.find(LOWORD(wp));
      if (it == okno->podleId.end()) {
        break;
      }
      Control* c = it->second;
      // Before any command, every list's column widths go into the model, so the handlers see what
      // the user dragged.
      for (Control* lv : okno->form_.AllControls()) {
        if (lv->GetKind() == Control::Kind::ListView) {
          okno->SynchronizujSloupce(*static_cast<ListView*>(lv));
        }
      }
      if (c->GetKind() == Control::Kind::Button && HIWORD(wp) == BN_CLICKED) {
        static_cast<Button*>(c)->Click();
      } else if (c->GetKind() == Control::Kind::ToolButton) {
        static_cast<ToolButton*>(c)->Click();
      } else {
        // Other controls' commands, with the control's window from lParam.
        okno->PrikazVstupnihoPrvku(*c, reinterpret_cast<HWND>(lp), HIWORD(wp));
      }
      return 0;
    }
    case WM_NOTIFY:
      return okno->Notifikace(*reinterpret_cast<NMHDR*>(lp));
    case WM_MEASUREITEM: {
      auto& mi = *reinterpret_cast<MEASUREITEMSTRUCT*>(lp);
      if (mi.CtlType == ODT_MENU && okno->nabidka != nullptr && okno->nabidka->images) {
        mi.itemWidth = static_cast<UINT>(okno->nabidka->images->Size());
        mi.itemHeight = static_cast<UINT>(okno->nabidka->images->Size());
        return TRUE;
      }
      break;
    }
    case WM_DRAWITEM: {
      auto& di = *reinterpret_cast<DRAWITEMSTRUCT*>(lp);
      // Menu pictures go to KresliPolozku; any other owner-drawn item goes to KresliPanel, which
      // ignores everything but status bars.
      if (di.CtlType == ODT_MENU) {
        okno->KresliPolozku(di);
      } else {
        okno->KresliPanel(di);
      }
      return TRUE;
    }
    // Posted by SeznamProc after a header change, with the list model.
    case WM_APP:
      okno->SynchronizujSloupce(*reinterpret_cast<ListView*>(lp));
      return 0;
    // Posted by NotifikaceStromu after a click or key in a tree.
    case kWmZaskrtnuti:
      okno->PrevezmiZaskrtnuti(*reinterpret_cast<TreeView*>(lp));
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(wp) != WA_INACTIVE) {
        // Activation reaches the model first.
        okno->form_.Activate();
        // The default handling focuses the window itself; the model's control takes it over.
        const LRESULT r = DefWindowProcW(hwnd, msg, wp, lp);
        // A nonzero high word means the window is minimised, and the focus is not moved then.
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

// Shift state at the time the message is handled; a negative GetKeyState means the key is down.
unsigned Posun() {
  unsigned s = 0;
  if (GetKeyState(VK_SHIFT) < 0) {
    s |= ssShift;
  }
  if (GetKeyState(VK_CONTROL) < 0) {
    s |= ssCtrl;
  }
  if (GetKeyState(VK_MENU) < 0) {
    s |= ssAlt;
  }
  return s;
}

LRESULT CALLBACK SeznamProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR data) {
  if (msg == WM_NOTIFY) {
    // The list's header tells of a column width that changed (a dragged divider): the form
    // brings it into the model once the header is done.
    const UINT kod = reinterpret_cast<NMHDR*>(lp)->code;
    if (kod == HDN_ITEMCHANGEDW || kod == HDN_ITEMCHANGEDA || kod == HDN_ENDTRACKW ||
        kod == HDN_ENDTRACKA) {
      // Posted rather than sent, so the widths are read once the header is done; data is the
      // ListView.
      PostMessageW(GetParent(hwnd), WM_APP, 0, static_cast<LPARAM>(data));
    }
  }
  if (msg == WM_KEYUP) {
    try {
      // Key releases go to the model with the current shift state.
      reinterpret_cast<ListView*>(data)->KeyUp(static_cast<int>(wp), Posun());
    } catch (...) {
      ObsluzVyjimku();
    }
  }
  return DefSubclassProc(hwnd, msg, wp, lp);
}

// ---- Message dialog ----

struct Dialog {
  const DialogSpec* dialog = nullptr;
  // mrNone until a button or the close box decides.
  int vysledek = mrNone;
  // Ends MessageDialog's message loop.
  bool hotovo = false;
  HFONT pismo = nullptr;
  std::vector<HWND> tlacitka;
};

LRESULT CALLBACK DialogProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  auto* d = reinterpret_cast<Dialog*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (d == nullptr) {
    return DefWindowProcW(hwnd, msg, wp, lp);
  }
  switch (msg) {
  case WM_COMMAND: {
    // Button ids are kPrvniId plus the button's index.
    const int i = LOWORD(wp) - kPrvniId;
    if (HIWORD(wp) == BN_CLICKED && i >= 0 && i < static_cast<int>(d->dialog->buttons.size())) {
      d->vysledek = d->dialog->buttons[static_cast<std::size_t>(i)].modalResult;
      d->hotovo = true;
    }
    return 0;
  }
  case WM_CLOSE: {
    // The close box answers as Cancel, or as the only button.
    for (const DialogButton& b : d->dialog->buttons) {
      // With several Cancel buttons the last one wins. A single button answers whatever its result
      // is. Without either, the close box does nothing.
      if (b.modalResult == mrCancel || d->dialog->buttons.size() == 1) {
        d->vysledek = b.modalResult;
        d->hotovo = true;
      }
    }
    return 0;
  }
  default:
    break;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

// Line breaks of the plugin's messages are CR alone; the dialog draws CR LF.
std::string SRadky(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // "a\rb" becomes a, CR LF, b; an existing CR LF and a lone LF stay as they are.
    if (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n')) {
      out += "\r\n";
    } else if (text[i] == '\x01') {
      continue; // emphasis marks of the host's message boxes
    } else {
      out += text[i];
    }
  }
  return out;
}

// ---- The toolkit ----

class Win32ToolkitImpl : public Toolkit {
public:
  std::string ApplicationTitle() const override {
    HWND h = OknoAplikace();
    if (h == nullptr) {
      return {};
    }
    // The title is cut to 511 characters.
    wchar_t buf[512] = {};
    GetWindowTextW(h, buf, 512);
    return U(buf);
  }

  int MessageDialog(const DialogSpec& dialog) override;
  void ProcessMessages() override;
  void WaitMessage(Form& waiting) override;
  WindowSet DisableOtherWindows(Form& except) override;
  void EnableWindows(WindowSet set) override;
  std::optional<std::string> SaveDialog(const SaveDialogSpec& dialog) override;
  void ShowForm(Form& form) override;
  void HideForm(Form& form) override;
  void FormDestroyed(Form& form) override;
  void RepaintAll() override;
  Rect WorkArea(const Form& form) const override;
  Rect WorkAreaOf(const Rect& bounds) const override;
  void TerminateApplication() override;
  void BringToFront(Form& form) override;
  bool FontInstalled(const std::string& name) const override { return PismoNainstalovano(name); }
  void SetClipboardText(const std::string& text) override { Win32NastavSchranku(text); }
  void ShellOpen(const std::string& path) override { Win32OtevriVShellu(path); }
  std::optional<std::string> SelectFolder(const std::string& title,
                                          const std::string& start) override {
    return Win32VyberSlozku(title, start);
  }
  void PopupMenuAtCursor(PopupMenu& menu) override {
    Form* form = menu.OwnerForm();
    // Nothing happens for a menu without an owner form, or one whose form has no window.
    if (OknoFormu* okno = form != nullptr ? Okno(*form) : nullptr) {
      POINT kde{};
      GetCursorPos(&kde);
      okno->UkazNabidku(menu, kde);
    }
  }

  OknoFormu* Okno(const Form& form) const {
    auto it = okna_.find(&form);
    return it == okna_.end() ? nullptr : it->second.get();
  }

private:
  // Makes the form's window on first need. If Vytvor throws, the entry is removed and the
  // exception goes on, so a later call tries again.
  OknoFormu& Zajisti(Form& form) {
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
  // Esc and Enter of the plugin's windows; true when handled.
  bool Klavesa(const MSG& msg);
  // A key with Alt or Ctrl: the form's shortcut; true when the form handled it.
  bool Zkratka(const MSG& msg);
  WindowSet ZakazOkna(HWND krome);

  // Owned per form; erasing an entry destroys its window, because the destructor calls Znic.
  std::map<const Form*, std::unique_ptr<OknoFormu>> okna_;
  // Forms to bring to the foreground once they are shown.
  std::set<const Form*> doPopredi_;
  // The windows disabled under each set number, for EnableWindows to enable again.
  std::map<WindowSet, std::vector<HWND>> zakazane_;
  // Set numbers start at 1 and only grow.
  WindowSet dalsiSada_ = 1;
};

// A key of a plugin window that its form sees first (key preview) or that runs one of its
// actions (Alt+1 ...); true when the form consumed it.
bool KlavesaFormulare(const MSG& msg, Form& form) {
  if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) {
    return false;
  }
  unsigned shift = 0;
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

bool Win32ToolkitImpl::Klavesa(const MSG& msg) {
  // Shortcuts come first, then the form's own key handling, then Tab, then Esc and Enter.
  if (Zkratka(msg)) {
    return true;
  }
  if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) {
    HWND koren = GetAncestor(msg.hwnd, GA_ROOT);
    for (auto& [form, okno] : okna_) {
      // The form is found by its top-level window; keys of other windows fall through.
      if (okno->hwnd == koren && KlavesaFormulare(msg, const_cast<Form&>(*form))) {
        return true;
      }
    }
  }
  if (msg.message == WM_KEYDOWN && msg.wParam == VK_TAB && GetKeyState(VK_CONTROL) >= 0) {
    // Tab and Shift+Tab move through the form's tab order (its focus trap included).
    HWND koren = GetAncestor(msg.hwnd, GA_ROOT);
    for (auto& [form, okno] : okna_) {
      if (okno->hwnd == koren) {
        // Forward without Shift and backward with it; the key counts as handled when SelectNext
        // says so.
        return const_cast<Form&>(*form).SelectNext(GetKeyState(VK_SHIFT) >= 0);
      }
    }
    return false;
  }
  if (msg.message != WM_KEYDOWN || (msg.wParam != VK_ESCAPE && msg.wParam != VK_RETURN)) {
    return false;
  }
  HWND koren = GetAncestor(msg.hwnd, GA_ROOT);
  for (auto& [form, okno] : okna_) {
    if (okno->hwnd != koren) {
      continue;
    }
    Form& f = const_cast<Form&>(*form);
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
    if (auto* combo = dynamic_cast<ComboEdit*>(c);
        combo != nullptr && GetKeyState(VK_CONTROL) < 0 && combo->KeyDown(VK_RETURN_KEY, ssCtrl)) {
      return true;
    }
    // The first enabled, visible default button in AllControls order is clicked.
    for (Control* c : f.AllControls()) {
      if (c->GetKind() == Control::Kind::Button && static_cast<Button*>(c)->IsDefault() &&
          c->Enabled() && c->Visible()) {
        static_cast<Button*>(c)->Click();
        return true;
      }
    }
    // Enter with nothing to press goes on to normal dispatch.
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
  // Only with Alt or Ctrl, and only key codes from '0' to 'Z', which covers the digits and
  // letters, such as Alt+1 or Ctrl+S.
  if ((shift & (ssAlt | ssCtrl)) == 0 || msg.wParam < '0' || msg.wParam > 'Z') {
    return false;
  }
  HWND koren = GetAncestor(msg.hwnd, GA_ROOT);
  for (auto& [form, okno] : okna_) {
    if (okno->hwnd == koren) {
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
  // Empties the queue without waiting.
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      // The quit message is posted again so the host's loop still sees it, and processing stops.
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    bool handled = false;
    try {
      handled = Klavesa(msg);
    } catch (...) {
      ObsluzVyjimku();
      // A key whose handler threw counts as handled and is not dispatched.
      handled = true;
    }
    if (!handled) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
}

void Win32ToolkitImpl::WaitMessage(Form& waiting) {
  // Returns at once for a form that is not showing.
  if (!waiting.Showing()) {
    return;
  }
  // Waits for any input, including input already in the queue (MWMO_INPUTAVAILABLE).
  MsgWaitForMultipleObjectsEx(0, nullptr, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  MSG msg;
  // A pending quit is left in the queue for the host and ends the wait with EAbort, which
  // ObsluzVyjimku drops quietly.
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
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND h, LPARAM p) -> BOOL {
        auto* s = reinterpret_cast<Sber*>(p);
        // Only visible, enabled windows of this thread other than the one excepted are disabled
        // and remembered, so EnableWindows never enables a window that was disabled already.
        if (h != s->krome && IsWindowVisible(h) && IsWindowEnabled(h)) {
          s->okna.push_back(h);
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&sber));
  for (HWND h : sber.okna) {
    EnableWindow(h, FALSE);
  }
  const WindowSet sada = dalsiSada_++;
  zakazane_[sada] = std::move(sber.okna);
  return sada;
}

WindowSet Win32ToolkitImpl::DisableOtherWindows(Form& except) {
  return ZakazOkna(Zajisti(except).hwnd);
}

void Win32ToolkitImpl::EnableWindows(WindowSet set) {
  auto it = zakazane_.find(set);
  if (it == zakazane_.end()) {
    return;
  }
  for (HWND h : it->second) {
    // Windows destroyed in the meantime are skipped.
    if (IsWindow(h)) {
      EnableWindow(h, TRUE);
    }
  }
  zakazane_.erase(it);
}

int Win32ToolkitImpl::MessageDialog(const DialogSpec& dialog) {
  RegistrujTridy();
  Dialog d;
  d.dialog = &dialog;
  d.pismo = VytvorPismo();
  static const LPCWSTR kIkony[] = {MAKEINTRESOURCEW(32515), MAKEINTRESOURCEW(32513),
                                   MAKEINTRESOURCEW(32516), MAKEINTRESOURCEW(32514)};
  // The kind masked to 0 to 3 picks one of the four stock icons.
  HICON ikona = LoadIconW(nullptr, kIkony[static_cast<int>(dialog.kind) & 3]);

  // Size: the text beside the icon, the buttons in a row below, centred.
  const std::wstring text = W(SRadky(dialog.text));
  HDC dc = GetDC(nullptr);
  HGDIOBJ stare = SelectObject(dc, d.pismo);
  // The text is measured with word wrap in 420 pixels; DT_CALCRECT fills in its width and height.
  RECT tr{0, 0, 420, 0};
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &tr,
            DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  int sirkaTlacitek = 0;
  std::vector<int> sirky;
  for (const DialogButton& b : dialog.buttons) {
    const std::wstring popis = W(b.caption);
    RECT br{0, 0, 0, 0};
    DrawTextW(dc, popis.c_str(), static_cast<int>(popis.size()), &br, DT_CALCRECT | DT_SINGLELINE);
    // Each button is at least 75 wide, otherwise its caption plus 20, and each adds 8 of gap.
    sirky.push_back(std::max<int>(75, br.right + 20));
    sirkaTlacitek += sirky.back() + 8;
  }
  SelectObject(dc, stare);
  ReleaseDC(nullptr, dc);
  const int vyskaTlacitka = std::max<int>(25, tm.tmHeight + 10);
  const int textVlevo = 60;
  // Text 300 wide and two buttons 75 wide: max(60 + 300 + 20, 166 + 24) = 380.
  const int klientW = std::max<int>(textVlevo + tr.right + 20, sirkaTlacitek + 24);
  const int textVyska = std::max<int>(tr.bottom, 32);
  // Heights: a 14 margin, the text at least 32 for the icon, an 18 gap, the buttons and a 12
  // margin.
  const int klientH = 14 + textVyska + 18 + vyskaTlacitka + 12;

  const DWORD styl = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
  RECT okno{0, 0, klientW, klientH};
  // From client size to window size for this frame.
  AdjustWindowRectEx(&okno, styl, FALSE, WS_EX_DLGMODALFRAME);
  const int w = okno.right - okno.left;
  const int h = okno.bottom - okno.top;
  // The owner is the active window, or else the host's window.
  HWND vlastnik = GetActiveWindow();
  if (vlastnik == nullptr) {
    vlastnik = OknoAplikace();
  }
  RECT oblast;
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &oblast, 0);
  // Centred in the primary work area.
  const int x = oblast.left + (oblast.right - oblast.left - w) / 2;
  const int y = oblast.top + (oblast.bottom - oblast.top - h) / 2;
  HWND hwnd = CreateWindowExW(WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT, kTridaDialogu,
                              W(dialog.caption).c_str(), styl, x, y, w, h, vlastnik, nullptr,
                              Modul(), nullptr);
  if (hwnd == nullptr) {
    DeleteObject(d.pismo);
    throw Exception("Dialog nelze vytvořit.");
  }
  // Linked before any button can be clicked, so DialogProc finds its state.
  SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&d));
  // The icon and the text are static controls, readable like any other window text.
  HWND obrazek = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_ICON, 14, 14, 32, 32,
                                 hwnd, nullptr, Modul(), nullptr);
  SendMessageW(obrazek, STM_SETICON, reinterpret_cast<WPARAM>(ikona), 0);
  HWND popis = CreateWindowExW(0, L"STATIC", text.c_str(), WS_CHILD | WS_VISIBLE | SS_NOPREFIX,
                               textVlevo, 14 + (textVyska - tr.bottom) / 2, tr.right + 4, tr.bottom,
                               hwnd, nullptr, Modul(), nullptr);
  SendMessageW(popis, WM_SETFONT, reinterpret_cast<WPARAM>(d.pismo), FALSE);
  // The row is centred; the total counts an 8 gap after the last button too, so 8 is added back
  // before halving.
  int bx = (klientW - sirkaTlacitek + 8) / 2;
  const int by = klientH - 12 - vyskaTlacitka;
  for (std::size_t i = 0; i < dialog.buttons.size(); ++i) {
    HWND b = CreateWindowExW(
        0, L"BUTTON", W(dialog.buttons[i].caption).c_str(),
        WS_CHILD | WS_VISIBLE | WS_TABSTOP | (i == 0 ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON), bx, by,
        sirky[i], vyskaTlacitka, hwnd,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(kPrvniId + static_cast<int>(i))), Modul(),
        nullptr);
    SendMessageW(b, WM_SETFONT, reinterpret_cast<WPARAM>(d.pismo), FALSE);
    d.tlacitka.push_back(b);
    bx += sirky[i] + 8;
  }
  // Every other visible window of the thread is disabled while the dialog runs, which makes it
  // modal.
  const WindowSet sada = ZakazOkna(hwnd);
  ShowWindow(hwnd, SW_SHOW);
  if (!d.tlacitka.empty()) {
    SetFocus(d.tlacitka.front());
  }
  UpdateWindow(hwnd);
  MSG msg;
  while (!d.hotovo) {
    const BOOL r = GetMessageW(&msg, nullptr, 0, 0);
    // 0 means WM_QUIT and -1 an error: the quit is posted again for the host, and the loop ends.
    if (r == 0 || r == -1) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (msg.message == WM_KEYDOWN && GetAncestor(msg.hwnd, GA_ROOT) == hwnd) {
      if (msg.wParam == VK_ESCAPE) {
        // Esc acts as the close box.
        SendMessageW(hwnd, WM_CLOSE, 0, 0);
        continue;
      }
      if (msg.wParam == VK_RETURN) {
        HWND fokus = GetFocus();
        const auto it = std::find(d.tlacitka.begin(), d.tlacitka.end(), fokus);
        // Enter answers with the focused button, or with the first when the focus is elsewhere.
        const int i = it == d.tlacitka.end() ? 0 : static_cast<int>(it - d.tlacitka.begin());
        if (!dialog.buttons.empty()) {
          d.vysledek = dialog.buttons[static_cast<std::size_t>(i)].modalResult;
          d.hotovo = true;
        }
        continue;
      }
    }
    // IsDialogMessageW gives Tab and arrow movement between the buttons.
    if (!IsDialogMessageW(hwnd, &msg)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  EnableWindows(sada);
  // Unlinked before destruction, so DialogProc no longer reaches d.
  SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
  DestroyWindow(hwnd);
  DeleteObject(d.pismo);
  // Ended by a quit: mrOk when there are no buttons, mrCancel otherwise.
  if (!d.hotovo) {
    return dialog.buttons.empty() ? mrOk : mrCancel;
  }
  return d.vysledek;
}

std::optional<std::string> Win32ToolkitImpl::SaveDialog(const SaveDialogSpec& dialog) {
  std::wstring filtr = W(dialog.filter);
  // The model separates filter parts with |, and the dialog wants them separated by zeros and
  // ended by two zeros: "Text|*.txt" becomes Text, *.txt and a double zero.
  std::replace(filtr.begin(), filtr.end(), L'|', L'\0');
  filtr.push_back(L'\0');
  filtr.push_back(L'\0');
  const std::wstring pripona = W(dialog.defaultExt);
  // 32768 wide characters leave room for long paths.
  std::vector<wchar_t> soubor(32768, L'\0');
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = GetActiveWindow();
  ofn.lpstrFilter = filtr.c_str();
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = soubor.data();
  ofn.nMaxFile = static_cast<DWORD>(soubor.size());
  ofn.lpstrDefExt = pripona.empty() ? nullptr : pripona.c_str();
  // OFN_NOCHANGEDIR keeps the process's current directory.
  ofn.Flags = OFN_EXPLORER | OFN_NOCHANGEDIR;
  if (dialog.overwritePrompt) {
    ofn.Flags |= OFN_OVERWRITEPROMPT;
  }
  if (dialog.hideReadOnly) {
    ofn.Flags |= OFN_HIDEREADONLY;
  }
  if (dialog.pathMustExist) {
    ofn.Flags |= OFN_PATHMUSTEXIST;
  }
  if (dialog.sizable) {
    ofn.Flags |= OFN_ENABLESIZING;
  }
  if (!GetSaveFileNameW(&ofn)) {
    // A cancelled dialog gives no path.
    return std::nullopt;
  }
  return U(soubor.data());
}

void Win32ToolkitImpl::ShowForm(Form& form) {
  OknoFormu& okno = Zajisti(form);
  ShowWindow(okno.hwnd,
             form.GetWindowState() == Form::WindowState::Maximized ? SW_SHOWMAXIMIZED : SW_SHOW);
  UpdateWindow(okno.hwnd);
  form.SetShowing(true);
  // A form asked to come forward before its window was visible gets it now.
  if (doPopredi_.erase(&form) != 0) {
    BringToFront(form);
  }
}

void Win32ToolkitImpl::BringToFront(Form& form) {
  const OknoFormu* okno = Okno(form);
  // A form without a visible window is remembered, and ShowForm brings it forward.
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
    // The observer is cleared before the window object goes, so the model no longer reports to it.
    form.SetObserver(nullptr);
    okna_.erase(it);
  }
}

void Win32ToolkitImpl::RepaintAll() {
  for (auto& [form, okno] : okna_) {
    // Repaints every form and all its children at once.
    RedrawWindow(okno->hwnd, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  }
}

Rect Win32ToolkitImpl::WorkArea(const Form& form) const {
  // The monitor of the form's window, else of the host's window, else the primary one.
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
  return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

Rect Win32ToolkitImpl::WorkAreaOf(const Rect& bounds) const {
  RECT r{};
  // With one monitor, the system work area. With several, the work area of the monitor the bounds
  // overlap most; bounds on no monitor get the whole virtual screen.
  if (GetSystemMetrics(SM_CMONITORS) <= 1) {
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &r, 0);
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
  }
  const RECT okno{bounds.left, bounds.top, bounds.left + bounds.width, bounds.top + bounds.height};
  HMONITOR monitor = MonitorFromRect(&okno, MONITOR_DEFAULTTONULL);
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

Win32ToolkitImpl& Instance() {
  // One toolkit per process, made on first use.
  static Win32ToolkitImpl toolkit;
  return toolkit;
}

} // namespace

Toolkit& Win32Toolkit() {
  return Instance();
}

void InstalujWin32Toolkit() {
  // The toolkit is registered once; DllMain calls this on process attach.
  static bool hotovo = false;
  if (!hotovo) {
    NastavToolkit(&Instance());
    hotovo = true;
  }
}

COLORREF BarvaNaColorref(std::uint32_t rgb) {
  // Model colours are 0xRRGGBB, and COLORREF wants red in the low byte: 0x102030 gives RGB(0x10,
  // 0x20, 0x30).
  return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

HWND OknoFormulare(const Form& form) {
  // Null for a form that has no window yet.
  const OknoFormu* okno = Instance().Okno(form);
  return okno != nullptr ? okno->hwnd : nullptr;
}

} // namespace plg::ui
