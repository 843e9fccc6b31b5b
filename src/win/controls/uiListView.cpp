/*
 * Builds and drives a virtual report list view whose rows, cell texts and pictures the ListView
 * model supplies on request. VytvorSeznam creates the window and subclasses it, so header width
 * changes are posted to the parent form as WM_APP and key releases reach the model's KeyUp.
 * PrvkyFormu methods answer the list's notifications and push the model's columns, item count and
 * changed rows into the window, using `okna` to find the window of a model. Where window state is
 * written back into the model (column widths, the double-clicked row), the shared `synchronizuji`
 * flag is set around the write.
 */
#include "win/controls/uiListView.h"

#include "win/uiWin32.h"

#include <algorithm>

namespace plg::ui::win32 {

namespace {

// GetKeyState is negative while a key is held, so each held modifier adds its ss flag for the
// model's KeyUp.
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

// `data` is the ListView given to SetWindowSubclass; every message still goes on to
// DefSubclassProc, so the list keeps its own handling.
LRESULT CALLBACK SeznamProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR data) {
  if (msg == WM_NOTIFY) {
    // The list's header tells of a column width that changed (a dragged divider): the form
    // brings it into the model once the header is done.
    const UINT kod = reinterpret_cast<NMHDR*>(lp)->code;
    // The header may send either the wide or the ANSI form of these codes, so both are checked.
    if (kod == HDN_ITEMCHANGEDW || kod == HDN_ITEMCHANGEDA || kod == HDN_ENDTRACKW ||
        kod == HDN_ENDTRACKA) {
      // The model's pointer travels in the LPARAM, so the form can tell which list's widths to
      // read.
      PostMessageW(GetParent(hwnd), WM_APP, 0, static_cast<LPARAM>(data));
    }
  }
  if (msg == WM_KEYUP) {
    // An exception from the model's handler must not leave the window procedure, so it goes to
    // ObsluzVyjimku.
    try {
      reinterpret_cast<ListView*>(data)->KeyUp(static_cast<int>(wp), Posun());
    } catch (...) {
      ObsluzVyjimku();
    }
  }
  return DefSubclassProc(hwnd, msg, wp, lp);
}

} // namespace

HWND VytvorSeznam(ListView& lv, const Misto& misto, HIMAGELIST obrazky) {
  // LVS_OWNERDATA makes the list virtual: it keeps only a row count and asks for each cell through
  // LVN_GETDISPINFOW. LVS_SHAREIMAGELISTS keeps the window from destroying the image list when it
  // goes.
  HWND h = VytvorPotomka(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
                         WS_TABSTOP | LVS_REPORT | LVS_OWNERDATA | LVS_SHOWSELALWAYS |
                             LVS_SINGLESEL | LVS_SHAREIMAGELISTS,
                         misto);
  DWORD ex = LVS_EX_LABELTIP;
  if (lv.rowSelect) {
    ex |= LVS_EX_FULLROWSELECT;
  }
  if (lv.doubleBuffered) {
    ex |= LVS_EX_DOUBLEBUFFER;
  }
  if (lv.gridLines) {
    ex |= LVS_EX_GRIDLINES;
  }
  // With the mask equal to the value, only these styles are switched on and other extended styles
  // stay as they are.
  SendMessageW(h, LVM_SETEXTENDEDLISTVIEWSTYLE, ex, ex);
  if (lv.smallImages != nullptr) {
    SendMessageW(h, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(obrazky));
  }
  // Subclass id 1 is the one OdpojSeznam removes.
  SetWindowSubclass(h, SeznamProc, 1, reinterpret_cast<DWORD_PTR>(&lv));
  return h;
}

void OdpojSeznam(HWND h) {
  RemoveWindowSubclass(h, SeznamProc, 1);
}

void PrvkyFormu::NastavSloupce(ListView& lv) {
  HWND h = okna[&lv];
  HWND hlavicka = reinterpret_cast<HWND>(SendMessageW(h, LVM_GETHEADER, 0, 0));
  int pocet =
      hlavicka != nullptr ? static_cast<int>(SendMessageW(hlavicka, HDM_GETITEMCOUNT, 0, 0)) : 0;
  // Surplus columns go from the end, e.g. 5 in the window and 3 in the model deletes index 4, then
  // 3.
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
    // Columns the window already has are updated in place and the rest inserted at their index;
    // `popis` must outlive the call, as pszText points into it.
    SendMessageW(h, i < pocet ? LVM_SETCOLUMNW : LVM_INSERTCOLUMNW, i,
                 reinterpret_cast<LPARAM>(&col));
  }
}

// Column widths the user dragged into the model.
void PrvkyFormu::SynchronizujSloupce(ListView& lv) {
  HWND h = okna[&lv];
  synchronizuji = true;
  for (int i = 0; i < lv.ColumnCount(); ++i) {
    const int sirka = static_cast<int>(SendMessageW(h, LVM_GETCOLUMNWIDTH, i, 0));
    // Only differing widths are written, so an unchanged column makes no model change.
    if (sirka != lv.Column(i).width) {
      lv.SetColumnWidth(i, sirka);
    }
  }
  synchronizuji = false;
}

LRESULT PrvkyFormu::NotifikaceSeznamu(ListView& lv, NMHDR& nm) {
  if (nm.code == NM_CUSTOMDRAW || nm.code == NM_DBLCLK) {
    return NotifikaceVzhleduSeznamu(lv, nm);
  }
  if (nm.code == LVN_GETDISPINFOW) {
    auto& di = reinterpret_cast<NMLVDISPINFOW&>(nm);
    LVITEMW& item = di.item;
    // Rows outside the model's count are left unanswered.
    if (item.iItem < 0 || item.iItem >= lv.ItemCount()) {
      return 0;
    }
    if (item.mask & LVIF_TEXT) {
      text = W(lv.CellText(item.iItem, item.iSubItem));
      if (item.pszText != nullptr && item.cchTextMax > 0) {
        // The text is cut to fit the buffer with its terminator, e.g. cchTextMax 260 keeps at most
        // 259 characters.
        const std::size_t n = std::min(text.size(), static_cast<std::size_t>(item.cchTextMax - 1));
        std::copy_n(text.c_str(), n, item.pszText);
        item.pszText[n] = L'\0';
      }
    }
    // Only the first column carries a picture.
    if ((item.mask & LVIF_IMAGE) && item.iSubItem == 0) {
      item.iImage = lv.ImageIndex(item.iItem);
    }
  }
  return 0;
}

LRESULT PrvkyFormu::NotifikaceVzhleduSeznamu(ListView& lv, NMHDR& nm) {
  if (nm.code == NM_DBLCLK) {
    const auto& akce = reinterpret_cast<NMITEMACTIVATE&>(nm);
    synchronizuji = true;
    // The selection goes into the model even for iItem -1 (a click on no row), but DblClick fires
    // only on a row.
    lv.SetItemIndex(akce.iItem);
    synchronizuji = false;
    if (akce.iItem >= 0) {
      lv.DblClick();
    }
    return 0;
  }
  auto& cd = reinterpret_cast<NMLVCUSTOMDRAW&>(nm);
  // Without a handler the list draws itself; with one, prepaint asks for a notification per item.
  if (!lv.OnCustomDrawItem) {
    return CDRF_DODEFAULT;
  }
  if (cd.nmcd.dwDrawStage == CDDS_PREPAINT) {
    return CDRF_NOTIFYITEMDRAW;
  }
  if (cd.nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
    const int row = static_cast<int>(cd.nmcd.dwItemSpec);
    if (row < 0 || row >= lv.ItemCount()) {
      return CDRF_DODEFAULT;
    }
    const ItemLook look = lv.DrawItem(row);
    cd.clrText = BarvaNaColorref(look.color);
    if (look.bold) {
      // The bold font is made once from `pismo` and kept in `tucne` for later bold rows.
      if (tucne == nullptr) {
        LOGFONTW lf{};
        GetObjectW(pismo, sizeof lf, &lf);
        lf.lfWeight = FW_BOLD;
        tucne = CreateFontIndirectW(&lf);
      }
      SelectObject(cd.nmcd.hdc, tucne);
      return CDRF_NEWFONT;
    }
    // Plain rows select `pismo` again, so a row after a bold one does not keep the bold font.
    SelectObject(cd.nmcd.hdc, pismo);
    return CDRF_NEWFONT;
  }
  return CDRF_DODEFAULT;
}

bool PrvkyFormu::ZmenaSeznamu(ListView& lv, HWND h, const std::string& vlastnost) {
  if (vlastnost == "Columns") {
    NastavSloupce(lv);
  } else if (vlastnost == "TopItem") {
    if (lv.LastMadeVisible() >= 0) {
      // FALSE asks for the whole row to be shown, not just part of it.
      SendMessageW(h, LVM_ENSUREVISIBLE, lv.LastMadeVisible(), FALSE);
    }
  } else if (vlastnost == "Items") {
    // A new count and a full repaint, as any row may have changed.
    SendMessageW(h, LVM_SETITEMCOUNT, lv.ItemCount(), 0);
    InvalidateRect(h, nullptr, TRUE);
  } else {
    return false;
  }
  return true;
}

void PrvkyFormu::ZmenaRadku(ListView& list, const std::vector<RowChange>& changes) {
  auto it = okna.find(&list);
  if (it == okna.end()) {
    return;
  }
  HWND h = it->second;
  bool pocet = false;
  bool vse = false;
  for (const RowChange& z : changes) {
    // Only a change other than Changed alters the count; any removal makes the whole list repaint
    // (flags 0) and skips the row redraws. For rows only inserted, the count is set without a full
    // repaint or scroll and the inserted ranges are redrawn.
    pocet = pocet || z.kind != RowChange::Kind::Changed;
    vse = vse || z.kind == RowChange::Kind::Removed;
  }
  if (pocet) {
    SendMessageW(h, LVM_SETITEMCOUNT, list.ItemCount(),
                 vse ? 0 : LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
  }
  if (!vse) {
    for (const RowChange& z : changes) {
      // A range runs from `first` for `count` rows, e.g. first 4 and count 3 redraws rows 4 to 6.
      SendMessageW(h, LVM_REDRAWITEMS, z.first, z.first + z.count - 1);
    }
  }
}

// The native fit: the wider of the cells' and the caption's width, per column.
bool PrvkyFormu::PrizpusobSloupce(ListView& list) {
  auto it = okna.find(&list);
  if (it == okna.end()) {
    return false;
  }
  HWND h = it->second;
  synchronizuji = true;
  for (int c = 0; c < list.ColumnCount(); ++c) {
    // Each column is measured twice, by its cells and by its caption, and the wider kept, e.g.
    // cells 80 and caption 120 give 120.
    SendMessageW(h, LVM_SETCOLUMNWIDTH, c, LVSCW_AUTOSIZE);
    const int bunky = static_cast<int>(SendMessageW(h, LVM_GETCOLUMNWIDTH, c, 0));
    SendMessageW(h, LVM_SETCOLUMNWIDTH, c, LVSCW_AUTOSIZE_USEHEADER);
    const int titulek = static_cast<int>(SendMessageW(h, LVM_GETCOLUMNWIDTH, c, 0));
    const int sirka = std::max(bunky, titulek);
    SendMessageW(h, LVM_SETCOLUMNWIDTH, c, sirka);
    // The model gets the same width while `synchronizuji` is set.
    list.SetColumnWidth(c, sirka);
  }
  synchronizuji = false;
  return true;
}

} // namespace plg::ui::win32
