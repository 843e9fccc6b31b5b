#include "win/controls/uiPageControl.h"

#include <algorithm>

namespace plg::ui::win32 {

namespace {

const wchar_t* const kTridaStranky = L"PlgTabSheet";

LRESULT CALLBACK StrankaProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (LRESULT odpoved = 0; PredejFormulari(hwnd, msg, wp, lp, odpoved)) {
    return odpoved;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

} // namespace

void RegistrujTriduStranky() {
  RegistrujTridu(kTridaStranky, StrankaProc);
}

HWND VytvorStranky(const Misto& misto) {
  return VytvorPotomka(WS_EX_CONTROLPARENT, WC_TABCONTROLW, L"", WS_TABSTOP | WS_CLIPCHILDREN,
                       misto);
}

HWND PrvkyFormu::VytvorStranku(TabSheet& ts, const Misto& misto) {
  // Shown when it is the active page (NastavStranky); designed in the area below the tabs.
  const auto& pc = static_cast<const PageControl&>(*ts.Parent());
  SendMessageW(misto.rodic, WM_SETFONT, reinterpret_cast<WPARAM>(PismoPrvku(pc)), FALSE);
  TCITEMW zkouska{};
  zkouska.mask = TCIF_TEXT;
  std::wstring popis = W(ts.Caption());
  zkouska.pszText = popis.data();
  if (SendMessageW(misto.rodic, TCM_GETITEMCOUNT, 0, 0) == 0) {
    SendMessageW(misto.rodic, TCM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&zkouska));
  }
  const Rect plocha = PlochaStranek(pc);
  HWND h = CreateWindowExW(WS_EX_CONTROLPARENT, kTridaStranky, L"",
                           WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, plocha.left, plocha.top,
                           plocha.width, plocha.height, misto.rodic, misto.menu, Modul(), nullptr);
  if (h != nullptr) {
    // Its controls lie in the page's design size.
    const Rect& r = misto.r;
    okna[&ts] = h;
    navrh[&ts] =
        r.width > 0 && r.height > 0 ? Rect{plocha.left, plocha.top, r.width, r.height} : plocha;
  }
  return h;
}

// The area below the tabs in the page control's client coordinates.
Rect PrvkyFormu::PlochaStranek(const PageControl& pc) {
  const auto it = okna.find(&pc);
  if (it == okna.end()) {
    return {};
  }
  RECT k;
  GetClientRect(it->second, &k);
  SendMessageW(it->second, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&k));
  return {static_cast<int>(k.left), static_cast<int>(k.top),
          std::max(0, static_cast<int>(k.right - k.left)),
          std::max(0, static_cast<int>(k.bottom - k.top))};
}

// The tabs of the pages that show one, the active page's tab selected and only that page shown.
void PrvkyFormu::NastavStranky(PageControl& pc) {
  const auto it = okna.find(&pc);
  if (it == okna.end()) {
    return;
  }
  HWND h = it->second;
  auto& stranky = zalozky[&pc];
  stranky.clear();
  SendMessageW(h, TCM_DELETEALLITEMS, 0, 0);
  int vybrana = -1;
  for (TabSheet* page : pc.Pages()) {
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
  SendMessageW(h, TCM_SETCURSEL, vybrana, 0);
  for (TabSheet* page : pc.Pages()) {
    if (const auto o = okna.find(page); o != okna.end()) {
      ShowWindow(o->second, page == pc.ActivePage() && page->Visible() ? SW_SHOWNA : SW_HIDE);
    }
  }
}

// The user's choice of a tab: that page becomes the active one.
LRESULT PrvkyFormu::NotifikaceStranek(PageControl& pc, NMHDR& nm) {
  if (nm.code != TCN_SELCHANGE) {
    return 0;
  }
  const auto i = static_cast<std::size_t>(SendMessageW(nm.hwndFrom, TCM_GETCURSEL, 0, 0));
  const auto& stranky = zalozky[&pc];
  if (i < stranky.size() && stranky[i] != pc.ActivePage()) {
    pc.SetActivePage(stranky[i]);
    if (pc.OnChange) {
      pc.OnChange();
    }
  }
  return 0;
}

bool PrvkyFormu::ZmenaStranek(PageControl& pc, const std::string& vlastnost) {
  if (vlastnost != "ActivePage") {
    return false;
  }
  NastavStranky(pc);
  return true;
}

// A page shown or hidden, or its caption changed: the tabs again.
bool PrvkyFormu::ZmenaStranky(TabSheet& ts, const std::string& vlastnost) {
  if (vlastnost != "Visible" && vlastnost != "Caption") {
    return false;
  }
  NastavStranky(ts.Pages());
  return true;
}

} // namespace plg::ui::win32
