/*
 * Renders check boxes as native check buttons, and radio groups as a group box holding one radio
 * button per item, with command ids 1..n, listed per group in `volby`. The group box is subclassed
 * with VolbyProc. On each resize it lays the items out again, an item's BN_CLICKED becomes
 * RadioGroup::Select with the zero-based index, colour queries go to its parent, and it fills its
 * own background. Model changes come back through NastavVolby and ZmenaVoleb, which push ItemIndex
 * and Enabled into the item buttons.
 */
#include "win/controls/uiCheck.h"

#include <algorithm>

namespace plg::ui::win32 {

namespace {

// The subclass id of VolbyProc on a group box; the pair of procedure and id keeps this subclass
// apart from the focus subclass (id 3) in uiControl.cpp.
constexpr UINT_PTR kPodtridaVstupu = 2;

// A radio group's item buttons, placed in the group's current client area.
void UmistiVolby(HWND h, const RadioGroup& rg) {
  RECT k;
  GetClientRect(h, &k);
  const int n = static_cast<int>(rg.items.size());
  // With no items there is nothing to place, and the clamp and the divisions below need n of at
  // least 1.
  if (n == 0) {
    return;
  }
  // Below the group's caption, the items share the height evenly, column by column.
  const int sloupcu = std::clamp(rg.columns, 1, n);
  // For example, 5 items in 2 columns in a 200x100 client give 3 rows, a row of (100-16-4)/3 = 26,
  // a button height of 20 and a column width of (200-16)/2 = 92; item 3 lands at x 100, y 16+0+3 =
  // 19.
  const int radku = (n + sloupcu - 1) / sloupcu;
  const int nahore = 16;
  // The max keeps the row at least 1 pixel when the client is too short for the caption and items.
  const int radek = std::max(1, static_cast<int>(k.bottom - nahore - 4) / radku);
  const int vyska = std::min(radek, 20);
  const int sirka = std::max(0, static_cast<int>(k.right) - 16) / sloupcu;
  for (int i = 0; i < n; ++i) {
    // Ids i+1 match the HMENU values given in VytvorVolby; a missing button is skipped.
    if (HWND volba = GetDlgItem(h, i + 1); volba != nullptr) {
      MoveWindow(volba, 8 + (i / radku) * sirka, nahore + (i % radku) * radek + (radek - vyska) / 2,
                 sirka, vyska, TRUE);
    }
  }
}

// A radio group's own window: the clicks of its item buttons into the model.
LRESULT CALLBACK VolbyProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR data) {
  // The RadioGroup pointer given to SetWindowSubclass in VytvorVolby.
  auto* rg = reinterpret_cast<RadioGroup*>(data);
  try {
    switch (msg) {
    case WM_SIZE:
      UmistiVolby(hwnd, *rg);
      break;
    case WM_COMMAND:
      // A click is passed on only while the top-level window still has its form's controls in its
      // user data; otherwise the default handling gets it.
      if (HIWORD(wp) != BN_CLICKED || FormuOkna(GetAncestor(hwnd, GA_ROOT)) == nullptr) {
        break;
      }
      // The button's id minus one is the zero-based item index.
      rg->Select(LOWORD(wp) - 1);
      return 0;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      // The item buttons take the colours the group's parent gives its own controls.
      return SendMessageW(GetParent(hwnd), msg, wp, lp);
    case WM_ERASEBKGND: {
      // A group box paints only its frame and caption, and its parent clips it out: the space
      // between the item buttons takes the parent's background, or it keeps whatever the
      // surface held.
      auto stetec = reinterpret_cast<HBRUSH>(
          SendMessageW(GetParent(hwnd), WM_CTLCOLORSTATIC, wp, reinterpret_cast<LPARAM>(hwnd)));
      RECT r;
      GetClientRect(hwnd, &r);
      FillRect(reinterpret_cast<HDC>(wp), &r,
               stetec != nullptr ? stetec : GetSysColorBrush(COLOR_BTNFACE));
      return TRUE;
    }
    default:
      break;
    }
  } catch (...) {
    // An exception must not leave the window procedure; it is reported and the message counts as
    // handled.
    ObsluzVyjimku();
    return 0;
  }
  return DefSubclassProc(hwnd, msg, wp, lp);
}

} // namespace

// BS_CHECKBOX does not toggle itself on a click: the box shows the model's Checked, which is set
// here and in ZmenaZaskrtavatka.
HWND PrvkyFormu::VytvorZaskrtavatko(CheckBox& cb, const Misto& misto) {
  HWND h = VytvorPotomka(0, L"BUTTON", W(cb.Caption()), WS_TABSTOP | BS_CHECKBOX, misto);
  if (h != nullptr) {
    SendMessageW(h, BM_SETCHECK, cb.Checked() ? BST_CHECKED : BST_UNCHECKED, 0);
    PridejNapovedu(h, cb.hint);
  }
  return h;
}

bool ZmenaZaskrtavatka(const CheckBox& cb, HWND h, const std::string& vlastnost) {
  if (vlastnost != "Checked") {
    return false;
  }
  SendMessageW(h, BM_SETCHECK, cb.Checked() ? BST_CHECKED : BST_UNCHECKED, 0);
  return true;
}

void PrikazZaskrtavatka(CheckBox& cb, WORD kod) {
  if (kod == BN_CLICKED) {
    cb.Click();
  }
}

HWND PrvkyFormu::VytvorVolby(RadioGroup& rg, const Misto& misto) {
  // WS_EX_CONTROLPARENT lets Tab move into the item buttons, and WS_CLIPCHILDREN keeps the group's
  // painting off them.
  HWND h = VytvorPotomka(WS_EX_CONTROLPARENT, L"BUTTON", W(rg.Caption()),
                         BS_GROUPBOX | WS_CLIPCHILDREN, misto);
  if (h == nullptr) {
    return h;
  }
  auto& tlacitka = volby[&rg];
  for (std::size_t i = 0; i < rg.items.size(); ++i) {
    // Items are created with zero size; UmistiVolby places them once they all exist.
    HWND v = CreateWindowExW(
        0, L"BUTTON", W(rg.items[i]).c_str(), WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_RADIOBUTTON,
        0, 0, 0, 0, h, reinterpret_cast<HMENU>(static_cast<INT_PTR>(i + 1)), Modul(), nullptr);
    SendMessageW(v, WM_SETFONT, reinterpret_cast<WPARAM>(PismoPrvku(rg)), FALSE);
    SledujFokus(v, rg);
    tlacitka.push_back(v);
  }
  // The subclass is attached only after the buttons exist. The resizes that happen during creation
  // have already passed, so the layout is done directly on the next line.
  SetWindowSubclass(h, VolbyProc, kPodtridaVstupu, reinterpret_cast<DWORD_PTR>(&rg));
  UmistiVolby(h, rg);
  okna[&rg] = h;
  NastavVolby(rg);
  return h;
}

// Checks the button at the model's ItemIndex and unchecks the rest; an index outside the items,
// such as -1, leaves all of them unchecked.
void PrvkyFormu::NastavVolby(RadioGroup& rg) {
  const auto& tlacitka = volby[&rg];
  for (std::size_t i = 0; i < tlacitka.size(); ++i) {
    SendMessageW(tlacitka[i], BM_SETCHECK,
                 static_cast<int>(i) == rg.ItemIndex() ? BST_CHECKED : BST_UNCHECKED, 0);
  }
}

bool PrvkyFormu::ZmenaVoleb(RadioGroup& rg, HWND h, const std::string& vlastnost) {
  if (vlastnost == "ItemIndex") {
    NastavVolby(rg);
    return true;
  }
  if (vlastnost == "Enabled") {
    EnableWindow(h, rg.Enabled());
    // The item buttons follow the group's enabled state, or they would stay clickable inside a
    // disabled group.
    for (HWND v : volby[&rg]) {
      EnableWindow(v, rg.Enabled());
    }
    return true;
  }
  return false;
}

HWND PrvkyFormu::OknoFokusuVoleb(const RadioGroup& rg) {
  const auto& tlacitka = volby[&rg];
  if (tlacitka.empty()) {
    return nullptr;
  }
  // An ItemIndex of -1 converts to a huge size_t, so the bound check fails and the first button is
  // taken.
  const auto i = static_cast<std::size_t>(rg.ItemIndex());
  return i < tlacitka.size() ? tlacitka[i] : tlacitka.front();
}

} // namespace plg::ui::win32
