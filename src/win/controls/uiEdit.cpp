#include "win/controls/uiEdit.h"

#include <algorithm>

namespace plg::ui::win32 {

namespace {

constexpr UINT_PTR kPodtridaVstupu = 2;
constexpr int kIdTlacitkaEditu = 1; // the ellipsis button inside a combo edit

// The ellipsis button of a combo edit, placed in the edit's current client area.
void UmistiTlacitko(HWND h) {
  RECT k;
  GetClientRect(h, &k);
  if (HWND tlacitko = GetDlgItem(h, kIdTlacitkaEditu); tlacitko != nullptr) {
    const int s = k.bottom;
    MoveWindow(tlacitko, k.right - s, 0, s, s, TRUE);
    SendMessageW(h, EM_SETMARGINS, EC_RIGHTMARGIN, MAKELPARAM(0, s + 2));
  }
}

// A combo edit's own window: the clicks of its ellipsis button into the model.
LRESULT CALLBACK EditProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR data) {
  auto* combo = reinterpret_cast<ComboEdit*>(data);
  try {
    switch (msg) {
    case WM_SIZE:
      UmistiTlacitko(hwnd);
      break;
    case WM_COMMAND:
      if (HIWORD(wp) != BN_CLICKED || FormuOkna(GetAncestor(hwnd, GA_ROOT)) == nullptr) {
        break;
      }
      combo->ButtonClick();
      return 0;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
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

} // namespace

// The height of a one-line edit that fits its font: the text, a quarter of the smaller of it
// and the system font's, and the sunken border.
int VyskaEditu(HFONT pismo) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ stare = SelectObject(dc, GetStockObject(SYSTEM_FONT));
  TEXTMETRICW systemove{};
  GetTextMetricsW(dc, &systemove);
  SelectObject(dc, pismo);
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  SelectObject(dc, stare);
  ReleaseDC(nullptr, dc);
  return tm.tmHeight + std::min(systemove.tmHeight, tm.tmHeight) / 4 +
         GetSystemMetrics(SM_CYBORDER) * 4;
}

HWND PrvkyFormu::VytvorEdit(Edit& e, const Misto& misto) {
  auto* combo = dynamic_cast<ComboEdit*>(&e);
  const bool tlacitko = combo != nullptr && combo->buttonVisible;
  HWND h = VytvorPotomka(WS_EX_CLIENTEDGE, L"EDIT", W(e.Text()),
                         WS_TABSTOP | ES_AUTOHSCROLL | (tlacitko ? WS_CLIPCHILDREN : 0) |
                             (e.PasswordChar().empty() ? 0 : ES_PASSWORD) |
                             (e.readOnly ? ES_READONLY : 0),
                         misto);
  if (h == nullptr) {
    return h;
  }
  if (!e.PasswordChar().empty()) {
    SendMessageW(h, EM_SETPASSWORDCHAR, W(e.PasswordChar()).front(), 0);
  }
  if (tlacitko) {
    HWND b = CreateWindowExW(0, L"BUTTON", L"...", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, h,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(kIdTlacitkaEditu)),
                             Modul(), nullptr);
    SendMessageW(b, WM_SETFONT, reinterpret_cast<WPARAM>(pismo), FALSE);
    SetWindowSubclass(h, EditProc, kPodtridaVstupu, reinterpret_cast<DWORD_PTR>(combo));
    UmistiTlacitko(h);
  }
  PridejNapovedu(h, e.hint);
  return h;
}

HWND PrvkyFormu::VytvorVolbu(ComboBox& cb, const Misto& misto) {
  // The window holds the dropped-down list too.
  Misto sSeznamem = misto;
  sSeznamem.r.height += kVyskaSeznamuVolby;
  HWND h =
      VytvorPotomka(0, L"COMBOBOX", L"", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, sSeznamem);
  if (h != nullptr) {
    okna[&cb] = h;
    NastavPolozkyVolby(cb);
    PridejNapovedu(h, cb.hint);
  }
  return h;
}

// A combo box's items and its chosen one from the model.
void PrvkyFormu::NastavPolozkyVolby(ComboBox& cb) {
  HWND h = okna[&cb];
  synchronizuji = true;
  SendMessageW(h, CB_RESETCONTENT, 0, 0);
  for (const std::string& polozka : cb.Items()) {
    SendMessageW(h, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(W(polozka).c_str()));
  }
  SendMessageW(h, CB_SETCURSEL, static_cast<WPARAM>(cb.ItemIndex()), 0);
  synchronizuji = false;
}

// The model's changes of an edit into its window; false leaves the change to the common
// handling.
bool PrvkyFormu::ZmenaEditu(Edit& e, HWND h, const std::string& vlastnost) {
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
    SendMessageW(h, EM_SETPASSWORDCHAR, e.PasswordChar().empty() ? 0 : W(e.PasswordChar()).front(),
                 0);
    InvalidateRect(h, nullptr, TRUE);
    return true;
  }
  return false;
}

bool PrvkyFormu::ZmenaVolby(ComboBox& cb, const std::string& vlastnost) {
  if (vlastnost != "Items" && vlastnost != "ItemIndex") {
    return false;
  }
  NastavPolozkyVolby(cb);
  return true;
}

// The user's typing into the model.
void PrvkyFormu::PrikazEditu(Edit& e, HWND h, WORD kod) {
  if (kod != EN_CHANGE || synchronizuji) {
    return;
  }
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(h)) + 1, L'\0');
  GetWindowTextW(h, text.data(), static_cast<int>(text.size()));
  e.SetText(U(text.c_str()));
}

// The user's choice of an item into the model.
void PrvkyFormu::PrikazVolby(ComboBox& cb, HWND h, WORD kod) {
  if (kod == CBN_SELCHANGE && !synchronizuji) {
    cb.Select(static_cast<int>(SendMessageW(h, CB_GETCURSEL, 0, 0)));
  }
}

} // namespace plg::ui::win32
