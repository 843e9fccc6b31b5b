/*
 * Lets the bridge read and drive the Win32 windows of its own thread through window messages, and
 * photograph them. W and U convert between UTF-8 and UTF-16; every text read from a control
 * returns through U. Finders locate windows by class and caption, and readers flatten list views,
 * status bars, tool bars and trees into text lines. Clicks and keys are posted, not sent, so they
 * take effect only when a message loop (Cekej, a modal loop or the plugin's own) dispatches them.
 * Hrac runs a step function on a thread timer from inside such a loop and finds itself through a
 * static map keyed by timer ID; UlozSnimek writes a window as a PNG through GDI+.
 */
#include "uiAutomat.h"

#include <commctrl.h>
// GDI+ needs the COM property types that WIN32_LEAN_AND_MEAN leaves out.
#include <objidl.h>
// (after objidl.h)
#include <gdiplus.h>

#include <cstdio>
#include <cstring>
#include <map>

namespace automat {

// The first call measures the UTF-16 length and the second fills the buffer; empty input returns
// early because a zero-length conversion reports failure.
std::wstring W(const std::string& utf8) {
  if (utf8.empty()) {
    return {};
  }
  const int n =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
  return out;
}

// Same two-pass measure-then-fill as W, in the opposite direction.
std::string U(const std::wstring& text) {
  if (text.empty()) {
    return {};
  }
  const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr,
                                    0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n,
                      nullptr, nullptr);
  return out;
}

namespace {

// Removes accelerator markers: an '&' is skipped and the following character kept, so "&OK" gives
// "OK" and "&&" gives "&"; a trailing '&' stays.
std::string BezAmpersandu(std::string s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '&' && i + 1 < s.size()) {
      ++i;
    }
    out += s[i];
  }
  return out;
}

} // namespace

// Collects only visible top-level windows that belong to the calling thread.
std::vector<HWND> OknaVlakna() {
  std::vector<HWND> okna;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND h, LPARAM p) -> BOOL {
        if (IsWindowVisible(h)) {
          reinterpret_cast<std::vector<HWND>*>(p)->push_back(h);
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&okna));
  return okna;
}

std::string TridaOkna(HWND h) {
  wchar_t buf[256] = {};
  // Class names are cut at 255 characters.
  GetClassNameW(h, buf, 256);
  return U(buf);
}

std::string Text(HWND h) {
  const int n = GetWindowTextLengthW(h);
  // One extra slot for the terminator, trimmed afterwards.
  std::wstring buf(static_cast<std::size_t>(n) + 1, L'\0');
  GetWindowTextW(h, buf.data(), n + 1);
  buf.resize(static_cast<std::size_t>(n));
  return U(buf);
}

std::vector<HWND> Potomci(HWND okno, const std::string& trida) {
  struct Sber {
    std::string trida;
    std::vector<HWND> okna;
  } sber{trida, {}};
  // EnumChildWindows visits all descendants, not just direct children. Classes are compared
  // case-insensitively, so "Button" matches "BUTTON"; an empty class takes every descendant.
  EnumChildWindows(
      okno,
      [](HWND h, LPARAM p) -> BOOL {
        auto* s = reinterpret_cast<Sber*>(p);
        if (s->trida.empty() ||
            CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, TridaOkna(h).c_str(), -1,
                           s->trida.c_str(), -1) == CSTR_EQUAL) {
          s->okna.push_back(h);
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&sber));
  return sber.okna;
}

HWND Potomek(HWND okno, const std::string& trida) {
  const std::vector<HWND> okna = Potomci(okno, trida);
  // Returns the first match in enumeration order, or null when there is none.
  return okna.empty() ? nullptr : okna.front();
}

HWND Tlacitko(HWND okno, const std::string& popis) {
  for (HWND h : Potomci(okno, "Button")) {
    // Both captions are compared without accelerators, so "OK" finds "&OK".
    if (BezAmpersandu(Text(h)) == BezAmpersandu(popis)) {
      return h;
    }
  }
  return nullptr;
}

std::vector<std::string> Popisky(HWND okno) {
  std::vector<std::string> texty;
  for (HWND h : Potomci(okno, "Static")) {
    // Hidden and empty static controls are left out.
    if (IsWindowVisible(h) && GetWindowTextLengthW(h) > 0) {
      texty.push_back(Text(h));
    }
  }
  return texty;
}

int PocetRadku(HWND seznam) {
  return static_cast<int>(SendMessageW(seznam, LVM_GETITEMCOUNT, 0, 0));
}

int PocetSloupcu(HWND seznam) {
  HWND hlavicka = reinterpret_cast<HWND>(SendMessageW(seznam, LVM_GETHEADER, 0, 0));
  return hlavicka == nullptr ? 0 : static_cast<int>(SendMessageW(hlavicka, HDM_GETITEMCOUNT, 0, 0));
}

std::string Bunka(HWND seznam, int radek, int sloupec) {
  std::wstring buf(1024, L'\0');
  LVITEMW item{};
  item.iSubItem = sloupec;
  item.pszText = buf.data();
  item.cchTextMax = static_cast<int>(buf.size());
  // The message returns the number of characters copied, which trims the buffer; cell text is
  // limited to 1023 characters.
  const auto n = SendMessageW(seznam, LVM_GETITEMTEXTW, radek, reinterpret_cast<LPARAM>(&item));
  buf.resize(static_cast<std::size_t>(n));
  return U(buf);
}

std::string Zahlavi(HWND seznam, int sloupec) {
  std::wstring buf(256, L'\0');
  LVCOLUMNW col{};
  col.mask = LVCF_TEXT;
  col.pszText = buf.data();
  col.cchTextMax = static_cast<int>(buf.size());
  SendMessageW(seznam, LVM_GETCOLUMNW, sloupec, reinterpret_cast<LPARAM>(&col));
  // c_str() stops at the terminator written into the 256-character buffer.
  return U(buf.c_str());
}

int SirkaSloupce(HWND seznam, int sloupec) {
  return static_cast<int>(SendMessageW(seznam, LVM_GETCOLUMNWIDTH, sloupec, 0));
}

int ObrazekRadku(HWND seznam, int radek) {
  LVITEMW item{};
  item.mask = LVIF_IMAGE;
  item.iItem = radek;
  SendMessageW(seznam, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
  return item.iImage;
}

std::vector<std::string> Radky(HWND seznam) {
  std::vector<std::string> radky;
  const int sloupcu = PocetSloupcu(seznam);
  for (int r = 0; r < PocetRadku(seznam); ++r) {
    std::string radek;
    bool prvni = true;
    for (int c = 0; c < sloupcu; ++c) {
      // Zero-width (hidden) columns are skipped, and cells are joined with " | ", e.g. "DL25100007
      // | Exportováno".
      if (SirkaSloupce(seznam, c) <= 0) {
        continue;
      }
      radek += (prvni ? "" : " | ") + Bunka(seznam, r, c);
      prvni = false;
    }
    radky.push_back(radek);
  }
  return radky;
}

std::vector<std::string> Panely(HWND lista) {
  std::vector<std::string> panely;
  const int pocet = static_cast<int>(SendMessageW(lista, SB_GETPARTS, 0, 0));
  for (int i = 0; i < pocet; ++i) {
    std::wstring tip(256, L'\0');
    SendMessageW(lista, SB_GETTIPTEXTW, MAKEWPARAM(i, tip.size()),
                 reinterpret_cast<LPARAM>(tip.data()));
    // A panel's tooltip text is preferred. When it is empty, the panel's own text is read, unless
    // the high word flags it as owner-drawn, since then the panel holds no string.
    std::wstring text = tip.c_str();
    if (text.empty()) {
      const auto delka = SendMessageW(lista, SB_GETTEXTLENGTHW, i, 0);
      if ((HIWORD(delka) & SBT_OWNERDRAW) == 0) {
        std::wstring buf(LOWORD(delka) + 1, L'\0');
        SendMessageW(lista, SB_GETTEXTW, i, reinterpret_cast<LPARAM>(buf.data()));
        text = buf.c_str();
      }
    }
    panely.push_back(U(text));
  }
  return panely;
}

int Pozice(HWND progres) {
  return static_cast<int>(SendMessageW(progres, PBM_GETPOS, 0, 0));
}

void Stiskni(HWND tlacitko) {
  // Posted, so the caller goes on; a modal window opened by the click does not block it.
  PostMessageW(tlacitko, BM_CLICK, 0, 0);
}

bool StiskniNastroj(HWND lista, const std::string& popis) {
  const int pocet = static_cast<int>(SendMessageW(lista, TB_BUTTONCOUNT, 0, 0));
  for (int i = 0; i < pocet; ++i) {
    TBBUTTON b{};
    SendMessageW(lista, TB_GETBUTTON, i, reinterpret_cast<LPARAM>(&b));
    std::wstring buf(256, L'\0');
    SendMessageW(lista, TB_GETBUTTONTEXTW, b.idCommand, reinterpret_cast<LPARAM>(buf.data()));
    // A match is the button with the same caption or, when popis is empty, the first non-separator
    // button without text. A disabled match returns false without trying later buttons.
    if (BezAmpersandu(U(buf.c_str())) == BezAmpersandu(popis) ||
        (popis.empty() && (b.fsStyle & BTNS_SEP) == 0 && buf[0] == L'\0')) {
      if ((b.fsState & TBSTATE_ENABLED) == 0) {
        return false;
      }
      // WM_COMMAND goes to the tool bar's parent, as the tool bar itself would send it.
      PostMessageW(GetParent(lista), WM_COMMAND, MAKEWPARAM(b.idCommand, BN_CLICKED),
                   reinterpret_cast<LPARAM>(lista));
      return true;
    }
  }
  return false;
}

namespace {

// The buttons of the tool bar that are not separators, with their places in it.
std::vector<std::pair<int, TBBUTTON>> TlacitkaListy(HWND lista) {
  std::vector<std::pair<int, TBBUTTON>> out;
  const int pocet = static_cast<int>(SendMessageW(lista, TB_BUTTONCOUNT, 0, 0));
  for (int i = 0; i < pocet; ++i) {
    TBBUTTON b{};
    SendMessageW(lista, TB_GETBUTTON, i, reinterpret_cast<LPARAM>(&b));
    if ((b.fsStyle & BTNS_SEP) == 0) {
      out.emplace_back(i, b);
    }
  }
  return out;
}

bool Povolen(const TBBUTTON& b) {
  // A button counts as usable only when it is enabled and not hidden.
  return (b.fsState & TBSTATE_ENABLED) != 0 && (b.fsState & TBSTATE_HIDDEN) == 0;
}

} // namespace

std::vector<bool> Nastroje(HWND lista) {
  std::vector<bool> out;
  for (const auto& [misto, b] : TlacitkaListy(lista)) {
    out.push_back(Povolen(b));
  }
  return out;
}

bool KlikniNastroj(HWND lista, int poradi) {
  const auto tlacitka = TlacitkaListy(lista);
  // poradi counts only non-separator buttons: with separators at places 0 and 2, poradi 1 means
  // place 3.
  if (poradi < 0 || static_cast<std::size_t>(poradi) >= tlacitka.size() ||
      !Povolen(tlacitka[static_cast<std::size_t>(poradi)].second)) {
    return false;
  }
  RECT r{};
  SendMessageW(lista, TB_GETITEMRECT, tlacitka[static_cast<std::size_t>(poradi)].first,
               reinterpret_cast<LPARAM>(&r));
  // The click lands at the centre of the button's rectangle and goes through the tool bar's own
  // mouse handling.
  const LPARAM bod = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  PostMessageW(lista, WM_LBUTTONDOWN, MK_LBUTTON, bod);
  PostMessageW(lista, WM_LBUTTONUP, 0, bod);
  return true;
}

namespace {

void Uzly(HWND strom, HTREEITEM polozka, int uroven, std::vector<std::pair<HTREEITEM, int>>& out) {
  // Depth-first, each node followed by its subtree at level + 1, which is the order in which Strom
  // prints lines.
  for (; polozka != nullptr;
       polozka = reinterpret_cast<HTREEITEM>(
           SendMessageW(strom, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(polozka)))) {
    out.emplace_back(polozka, uroven);
    Uzly(strom,
         reinterpret_cast<HTREEITEM>(
             SendMessageW(strom, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(polozka))),
         uroven + 1, out);
  }
}

std::vector<std::pair<HTREEITEM, int>> Uzly(HWND strom) {
  std::vector<std::pair<HTREEITEM, int>> out;
  Uzly(strom, reinterpret_cast<HTREEITEM>(SendMessageW(strom, TVM_GETNEXTITEM, TVGN_ROOT, 0)), 0,
       out);
  return out;
}

std::string TextUzlu(HWND strom, HTREEITEM polozka, UINT* stav) {
  wchar_t buf[1024] = {};
  TVITEMW item{};
  item.mask = TVIF_HANDLE | TVIF_TEXT | TVIF_STATE;
  item.hItem = polozka;
  // Asks for the bold flag and the state-image bits, which hold the check-box state.
  item.stateMask = TVIS_BOLD | TVIS_STATEIMAGEMASK;
  item.pszText = buf;
  item.cchTextMax = 1024;
  SendMessageW(strom, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
  *stav = item.state;
  return U(buf);
}

} // namespace

std::vector<std::string> Strom(HWND strom) {
  const bool zaskrtavatka = (GetWindowLongPtrW(strom, GWL_STYLE) & TVS_CHECKBOXES) != 0;
  std::vector<std::string> radky;
  for (const auto& [polozka, uroven] : Uzly(strom)) {
    UINT stav = 0;
    std::string text = TextUzlu(strom, polozka, &stav);
    if (stav & TVIS_BOLD) {
      text = "*" + text + "*";
    }
    if (zaskrtavatka) {
      // The state image sits in bits 12-15: index 2 is printed as "[x] ", anything else as "[ ] ".
      // Bold text is wrapped in asterisks, and each level indents by two spaces.
      text = ((stav >> 12) == 2 ? "[x] " : "[ ] ") + text;
    }
    radky.push_back(std::string(2 * static_cast<std::size_t>(uroven), ' ') + text);
  }
  return radky;
}

bool KlikniZaskrtavatko(HWND strom, const std::string& text) {
  for (const auto& [polozka, uroven] : Uzly(strom)) {
    UINT stav = 0;
    // Only the first node whose text matches exactly is clicked.
    if (TextUzlu(strom, polozka, &stav) != text) {
      continue;
    }
    // The node is scrolled into view so its rectangle lies in the client area.
    SendMessageW(strom, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(polozka));
    // The check box lies left of the picture and the text: left of the item's text rectangle.
    RECT r{};
    std::memcpy(&r, &polozka, sizeof polozka); // the item goes in, its rectangle comes back
    // TRUE asks for the rectangle of the text alone.
    SendMessageW(strom, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&r));
    HIMAGELIST obrazky =
        reinterpret_cast<HIMAGELIST>(SendMessageW(strom, TVM_GETIMAGELIST, TVSIL_NORMAL, 0));
    int sirka = 0, vyska = 0;
    if (obrazky != nullptr) {
      ImageList_GetIconSize(obrazky, &sirka, &vyska);
    }
    // With text starting at x = 60 and 16-pixel pictures, the click lands at 60 - 16 - 3 - 8 = 33.
    const int x = r.left - sirka - 3 - 8;
    const LPARAM bod = MAKELPARAM(x, (r.top + r.bottom) / 2);
    PostMessageW(strom, WM_LBUTTONDOWN, MK_LBUTTON, bod);
    PostMessageW(strom, WM_LBUTTONUP, 0, bod);
    return true;
  }
  return false;
}

void KlavesaAlt(HWND okno, int vk) {
  // Bit 29 of lParam marks Alt as held; the key-up value also sets bits 30 and 31 (previous state,
  // transition) with a repeat count of 1.
  PostMessageW(okno, WM_SYSKEYDOWN, static_cast<WPARAM>(vk), 1 | (1 << 29));
  PostMessageW(okno, WM_SYSKEYUP, static_cast<WPARAM>(vk), 0xE0000001);
}

void Klavesa(HWND okno, int vk) {
  PostMessageW(okno, WM_KEYDOWN, static_cast<WPARAM>(vk), 1);
  // Key-up sets bits 30 and 31 with a repeat count of 1.
  PostMessageW(okno, WM_KEYUP, static_cast<WPARAM>(vk), 0xC0000001);
}

// Returns true as soon as hotovo does, and false once the time runs out. The condition is tested
// before each wait, so an immediately true condition pumps nothing, while an always-false one
// pumps for the full time.
bool Cekej(const std::function<bool()>& hotovo, int milisekundy) {
  const ULONGLONG konec = GetTickCount64() + static_cast<ULONGLONG>(milisekundy);
  while (!hotovo()) {
    const ULONGLONG ted = GetTickCount64();
    if (ted >= konec) {
      return false;
    }
    // Each wait lasts at most 50 ms and wakes early on input; every queued message is then
    // dispatched.
    MsgWaitForMultipleObjectsEx(0, nullptr,
                                static_cast<DWORD>(std::min<ULONGLONG>(konec - ted, 50)),
                                QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  return true;
}

namespace {
// Timer callbacks receive only the ID, so this map leads from the ID back to its player.
std::map<UINT_PTR, Hrac*>& Hraci() {
  static std::map<UINT_PTR, Hrac*> hraci;
  return hraci;
}
} // namespace

Hrac::Hrac(std::function<bool()> tah, int perioda, int lhuta)
    : tah_(std::move(tah)), konec_(GetTickCount64() + static_cast<ULONGLONG>(lhuta)) {
  // A thread timer with no window fires only while this thread dispatches messages, for example
  // inside a modal loop.
  id_ = SetTimer(nullptr, 0, static_cast<UINT>(perioda), &Hrac::Tik);
  Hraci()[id_] = this;
}

Hrac::~Hrac() {
  // The timer is killed and its entry erased, so a late tick cannot reach a destroyed player.
  KillTimer(nullptr, id_);
  Hraci().erase(id_);
}

void CALLBACK Hrac::Tik(HWND, UINT, UINT_PTR id, DWORD) {
  auto it = Hraci().find(id);
  if (it == Hraci().end()) {
    return;
  }
  Hrac& h = *it->second;
  // vTahu_ stops reentry: a step that pumps messages itself (through Cekej or Snimek) can dispatch
  // this timer again.
  if (h.skoncil_ || h.vTahu_) {
    return;
  }
  if (GetTickCount64() > h.konec_) {
    h.skoncil_ = true;
    h.vyprselo_ = true;
    std::fputs("the player gave up: the awaited window state did not come\n", stderr);
    // The deadline counts from construction; WM_QUIT with code 3 ends the running message loop.
    PostQuitMessage(3);
    return;
  }
  h.vTahu_ = true;
  // A step returns true to be called again on the next tick and false when it has finished.
  const bool dal = h.tah_();
  h.vTahu_ = false;
  if (!dal) {
    h.skoncil_ = true;
  }
}

bool UlozSnimek(HWND okno, const std::wstring& soubor) {
  // The window and its children are repainted now, so the copy shows current content.
  RedrawWindow(okno, nullptr, nullptr,
               RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
  RECT r;
  GetWindowRect(okno, &r);
  const int w = r.right - r.left;
  const int h = r.bottom - r.top;
  // From the window's own surface (frame included): what the window drew, whatever lies
  // over it on the screen.
  HDC okenni = GetWindowDC(okno);
  HDC dc = CreateCompatibleDC(okenni);
  HBITMAP bmp = CreateCompatibleBitmap(okenni, w, h);
  HGDIOBJ stara = SelectObject(dc, bmp);
  BitBlt(dc, 0, 0, w, h, okenni, 0, 0, SRCCOPY);
  // The bitmap is deselected before GDI+ reads it from the handle.
  SelectObject(dc, stara);
  DeleteDC(dc);
  ReleaseDC(okno, okenni);

  Gdiplus::GdiplusStartupInput vstup;
  ULONG_PTR token = 0;
  bool ok = false;
  // GDI+ is started for each picture; the Bitmap lives in an inner scope so it is destroyed before
  // the shutdown.
  if (Gdiplus::GdiplusStartup(&token, &vstup, nullptr) == Gdiplus::Ok) {
    {
      Gdiplus::Bitmap obrazek(bmp, nullptr);
      // The PNG encoder of GDI+.
      const CLSID png = {
          0x557CF406, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
      ok = obrazek.Save(soubor.c_str(), &png, nullptr) == Gdiplus::Ok;
    }
    Gdiplus::GdiplusShutdown(token);
  }
  // The bitmap is freed whether or not GDI+ started.
  DeleteObject(bmp);
  return ok;
}

} // namespace automat
