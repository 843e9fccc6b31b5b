/*
 * Builds tool bar windows and their buttons from the model, and keeps each button's enabled state,
 * visibility, picture and caption in step with it. UkazNabidku builds a native popup menu whose
 * commands are item positions plus one. It records the menu in nabidka while TrackPopupMenu runs,
 * so ZmerPolozku and KresliPolozku can size and draw item pictures, and clicks the chosen item
 * afterwards. A drop-down arrow reaches NotifikaceListy, which finds the button by its command id
 * and opens its menu beneath it.
 */
#include "win/controls/uiToolBar.h"

#include "ui/controls/uiPanel.h"

#include <vector>

namespace plg::ui::win32 {

HWND VytvorListu(const ToolBar& tb, const Misto& misto, HIMAGELIST obrazky, HFONT pismo) {
  // CCS_NORESIZE and CCS_NOPARENTALIGN keep the bar at the bounds it is given instead of docking
  // it along the parent's edge; the form's layout places it.
  HWND h = VytvorPotomka(0, TOOLBARCLASSNAMEW, L"",
                         TBSTYLE_FLAT | TBSTYLE_TOOLTIPS | CCS_NORESIZE | CCS_NOPARENTALIGN |
                             CCS_NODIVIDER | (tb.captionsBeside ? TBSTYLE_LIST : 0),
                         misto);
  // Sent before any button is added, so the bar knows the size of the TBBUTTON records.
  SendMessageW(h, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
  SendMessageW(h, TB_SETEXTENDEDSTYLE, 0,
               TBSTYLE_EX_DRAWDDARROWS | (tb.showCaptions ? 0 : TBSTYLE_EX_MIXEDBUTTONS));
  if (tb.images != nullptr) {
    SendMessageW(h, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(obrazky));
  }
  SendMessageW(h, TB_SETBUTTONSIZE, 0, MAKELPARAM(tb.buttonWidth, tb.buttonHeight));
  // The design's width for every button; a longer caption widens its button rather than
  // being cut.
  SendMessageW(h, TB_SETBUTTONWIDTH, 0, MAKELPARAM(tb.buttonWidth, 2 * tb.buttonWidth));
  // FALSE: the font is set without an immediate redraw.
  SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(pismo), FALSE);
  return h;
}

// A tool button is a button of its bar's window, its command id the control's.
void PrvkyFormu::PridejTlacitkoListy(ToolButton& tbtn, int id) {
  HWND lista = okna[tbtn.Parent()];
  const std::wstring popis = W(tbtn.Caption());
  TBBUTTON b{};
  // A separator's iBitmap is its width in pixels, here 8; other buttons carry their image index.
  b.iBitmap = tbtn.GetStyle() == ToolButton::Style::Separator ? 8 : tbtn.ImageIndex();
  // The command id comes back in WM_COMMAND and as TBN_DROPDOWN's iItem, where podleId finds the
  // control again.
  b.idCommand = id;
  b.fsState = static_cast<BYTE>((tbtn.Enabled() ? TBSTATE_ENABLED : 0) |
                                (tbtn.Visible() ? 0 : TBSTATE_HIDDEN));
  b.fsStyle = static_cast<BYTE>(tbtn.GetStyle() == ToolButton::Style::Separator  ? BTNS_SEP
                                : tbtn.GetStyle() == ToolButton::Style::DropDown ? BTNS_DROPDOWN
                                                                                 : BTNS_BUTTON);
  // -1 leaves the button without a caption.
  b.iString = popis.empty() ? -1 : reinterpret_cast<INT_PTR>(popis.c_str());
  SendMessageW(lista, TB_ADDBUTTONSW, 1, reinterpret_cast<LPARAM>(&b));
}

void PrvkyFormu::ZmenaTlacitkaListy(ToolButton& tb, const std::string& vlastnost) {
  HWND lista = okna[tb.Parent()];
  // IdOf searches for the button's command id; the bar addresses its buttons by that id, not by
  // position.
  const int id = IdOf(*this, &tb);
  if (vlastnost == "Enabled") {
    SendMessageW(lista, TB_ENABLEBUTTON, id, MAKELPARAM(tb.Enabled(), 0));
  } else if (vlastnost == "Visible") {
    // TB_HIDEBUTTON takes TRUE to hide, hence the negation.
    SendMessageW(lista, TB_HIDEBUTTON, id, MAKELPARAM(!tb.Visible(), 0));
  } else if (vlastnost == "ImageIndex") {
    SendMessageW(lista, TB_CHANGEBITMAP, id, tb.ImageIndex());
  } else if (vlastnost == "Caption") {
    std::wstring popis = W(tb.Caption());
    TBBUTTONINFOW info{};
    info.cbSize = sizeof info;
    info.dwMask = TBIF_TEXT;
    // TBIF_TEXT alone changes just the caption and leaves the state, style and picture as they
    // are.
    info.pszText = popis.data();
    SendMessageW(lista, TB_SETBUTTONINFOW, id, reinterpret_cast<LPARAM>(&info));
  }
}

// A bar that sizes itself is as high as its buttons.
void PrvkyFormu::PrizpusobListu(ToolBar& tb) {
  // Only bars that size themselves and already have a window.
  if (!tb.autoSize || okna.count(&tb) == 0) {
    return;
  }
  const auto velikost = static_cast<DWORD>(SendMessageW(okna[&tb], TB_GETBUTTONSIZE, 0, 0));
  // TB_GETBUTTONSIZE packs the width in the low word and the height in the high word. The bar's
  // design height becomes the button height plus 4, so 22 becomes 26.
  navrh[&tb].height = HIWORD(velikost) + 4;
}

void PrvkyFormu::UkazNabidku(PopupMenu& menu, POINT kde) {
  HMENU h = CreatePopupMenu();
  const std::vector<MenuItem*> polozky = menu.Items();
  // Commands are positions plus 1, which keeps 0, TrackPopupMenu's answer for no choice, free.
  // Hidden items are skipped but keep their numbers, so later items still map back to their
  // positions.
  for (std::size_t i = 0; i < polozky.size(); ++i) {
    const MenuItem* p = polozky[i];
    if (!p->Visible()) {
      continue;
    }
    // A caption of "-" makes a separator.
    const bool oddelovac = p->Caption() == "-";
    AppendMenuW(h, oddelovac ? MF_SEPARATOR : (MF_STRING | (p->Enabled() ? 0 : MF_GRAYED)), i + 1,
                W(p->Caption()).c_str());
    if (p->IsDefault()) {
      // FALSE: the default item is named by its command, not by its position.
      SetMenuDefaultItem(h, static_cast<UINT>(i + 1), FALSE);
    }
    if (menu.images != nullptr && p->ImageIndex() >= 0) {
      // The picture is drawn by the form (WM_MEASUREITEM, WM_DRAWITEM of the menu).
      MENUITEMINFOW mii{};
      mii.cbSize = sizeof mii;
      mii.fMask = MIIM_BITMAP;
      // HBMMENU_CALLBACK makes the menu ask its owner window, through WM_MEASUREITEM and
      // WM_DRAWITEM, for the item's picture.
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
  // Set only while the menu is tracked, so the measure and draw handlers know whose pictures to
  // use.
  nabidka = &menu;
  const UINT vybrano = static_cast<UINT>(
      TrackPopupMenu(h, TPM_RETURNCMD | TPM_LEFTALIGN | TPM_TOPALIGN | TPM_LEFTBUTTON, kde.x, kde.y,
                     0, hwnd, nullptr));
  DestroyMenu(h);
  nabidka = nullptr;
  // The command is checked against the item list taken before tracking; command 3 clicks
  // polozky[2].
  if (vybrano > 0 && vybrano <= polozky.size()) {
    polozky[vybrano - 1]->Click();
  }
}

void PrvkyFormu::RozbalNabidku(ToolButton& tb) {
  if (tb.dropdownMenu == nullptr) {
    return;
  }
  HWND lista = okna[tb.Parent()];
  RECT r{};
  SendMessageW(lista, TB_GETRECT, IdOf(*this, &tb), reinterpret_cast<LPARAM>(&r));
  // The menu opens at the button's lower-left corner, turned into screen coordinates.
  POINT kde{r.left, r.bottom};
  ClientToScreen(lista, &kde);
  UkazNabidku(*tb.dropdownMenu, kde);
}

// The arrow of a drop-down tool button: its menu below it.
LRESULT PrvkyFormu::NotifikaceListy(NMHDR& nm) {
  if (nm.code != TBN_DROPDOWN) {
    return 0;
  }
  const auto& tb = reinterpret_cast<NMTOOLBARW&>(nm);
  // iItem is the button's command id, which podleId maps back to the control.
  if (auto it = podleId.find(tb.iItem); it != podleId.end()) {
    RozbalNabidku(*static_cast<ToolButton*>(it->second));
  }
  // TBDDRET_DEFAULT: the drop-down was handled.
  return TBDDRET_DEFAULT;
}

// A menu item's picture takes the size of the menu's images.
bool PrvkyFormu::ZmerPolozku(MEASUREITEMSTRUCT& mi) {
  // Only menu items, and only while a menu with images is tracked.
  if (mi.CtlType != ODT_MENU || nabidka == nullptr || !nabidka->images) {
    return false;
  }
  // The picture slot is a square of the list's picture size, for example 16 by 16.
  mi.itemWidth = static_cast<UINT>(nabidka->images->Size());
  mi.itemHeight = static_cast<UINT>(nabidka->images->Size());
  return true;
}

// The picture of a menu item (its command is the item's position + 1).
void PrvkyFormu::KresliPolozku(const DRAWITEMSTRUCT& di) {
  if (nabidka == nullptr || nabidka->images == nullptr) {
    return;
  }
  const std::vector<MenuItem*> polozky = nabidka->Items();
  // itemID is the command, that is the position plus 1, so 0 and numbers past the list are
  // skipped.
  if (di.itemID == 0 || di.itemID > polozky.size()) {
    return;
  }
  const int obrazek = polozky[di.itemID - 1]->ImageIndex();
  const int velikost = nabidka->images->Size();
  // Centred vertically: in an item 20 high, a 16-pixel picture starts 2 below the top.
  ImageList_Draw(Obrazky(nabidka, nabidka->images), obrazek, di.hDC, di.rcItem.left,
                 di.rcItem.top + (di.rcItem.bottom - di.rcItem.top - velikost) / 2,
                 ILD_TRANSPARENT);
}

} // namespace plg::ui::win32
