/*
 * Creates tree view windows and keeps them in step with the TreeView model in both directions.
 * NastavStrom writes the model's nodes into native items and records each node with its HTREEITEM
 * in uzly, in AllNodes order. UzelPolozky maps an item back to its node through that list.
 * NotifikaceStromu turns the user's selection, expansion, clicks and right clicks into model
 * calls, and PrevezmiZaskrtnuti, run from the posted kWmZaskrtnuti, reads the check boxes back.
 * synchronizuji is set while the code drives the tree, so the tree's own notifications are not fed
 * back.
 */
#include "win/controls/uiTreeView.h"

#include <map>

namespace plg::ui::win32 {

HWND VytvorStrom(const TreeView& tv, const Misto& misto, HIMAGELIST obrazky) {
  HWND h = VytvorPotomka(WS_EX_CLIENTEDGE, WC_TREEVIEWW, L"",
                         WS_TABSTOP | TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT |
                             TVS_SHOWSELALWAYS | (tv.CheckBoxes() ? TVS_CHECKBOXES : 0),
                         misto);
  // The image list is attached only when the model has one.
  if (h != nullptr && tv.images != nullptr) {
    SendMessageW(h, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(obrazky));
  }
  return h;
}

TreeNode* PrvkyFormu::UzelPolozky(const TreeView& tv, HTREEITEM polozka) const {
  const auto it = uzly.find(&tv);
  // A linear search over the tree's pairs: null for an unknown tree, a null item or an item that
  // belongs to no node.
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
void PrvkyFormu::NastavStrom(TreeView& tv) {
  HWND h = okna[&tv];
  const std::vector<TreeNode*> vsechny = tv.AllNodes();
  auto& polozky = uzly[&tv];
  // If the node pointers are the same and in the same order as at the last build, the existing
  // items are kept and only updated.
  bool stejne = polozky.size() == vsechny.size();
  for (std::size_t i = 0; stejne && i < vsechny.size(); ++i) {
    stejne = polozky[i].first == vsechny[i];
  }
  // The live window's TVS_CHECKBOXES is switched when it differs from the model's setting.
  const bool zaskrtavatka = (GetWindowLongPtrW(h, GWL_STYLE) & TVS_CHECKBOXES) != 0;
  if (zaskrtavatka != tv.CheckBoxes()) {
    // The check boxes' state pictures come with the style.
    LONG_PTR styl = GetWindowLongPtrW(h, GWL_STYLE);
    SetWindowLongPtrW(h, GWL_STYLE,
                      tv.CheckBoxes() ? (styl | TVS_CHECKBOXES)
                                      : (styl & ~LONG_PTR{TVS_CHECKBOXES}));
  }
  // Set before any message that can raise notifications (deletion, insertion, expansion,
  // selection), so NotifikaceStromu ignores them.
  synchronizuji = true;
  // Redraw is off during the update; at the end it is turned back on and the whole tree is
  // invalidated.
  SendMessageW(h, WM_SETREDRAW, FALSE, 0);
  if (!stejne) {
    SendMessageW(h, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
    polozky.clear();
    std::map<const TreeNode*, HTREEITEM> vlozene;
    for (TreeNode* n : vsechny) {
      std::wstring text = W(n->text);
      TVINSERTSTRUCTW vlozit{};
      // A parent must come before its children in AllNodes: its item is looked up in vlozene,
      // which holds only the items inserted so far.
      vlozit.hParent = n->Parent() != nullptr ? vlozene[n->Parent()] : TVI_ROOT;
      vlozit.hInsertAfter = TVI_LAST;
      vlozit.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
      vlozit.item.pszText = text.data();
      vlozit.item.iImage = n->imageIndex;
      vlozit.item.iSelectedImage = n->imageIndex;
      // lParam keeps the node pointer on the native item.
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
    // State pictures are written only when check boxes are on. State image 2 shows a checked box
    // and 1 an empty one.
    item.stateMask = TVIS_BOLD | (tv.CheckBoxes() ? TVIS_STATEIMAGEMASK : 0);
    item.state = (n->bold ? TVIS_BOLD : 0) |
                 (tv.CheckBoxes() ? INDEXTOSTATEIMAGEMASK(n->checked ? 2 : 1) : 0);
    SendMessageW(h, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
  }
  // Expansion after every child is in place.
  for (const auto& [n, p] : polozky) {
    // Leaves have nothing to show, so they are neither expanded nor collapsed.
    if (!n->IsLeaf()) {
      SendMessageW(h, TVM_EXPAND, n->expanded ? TVE_EXPAND : TVE_COLLAPSE,
                   reinterpret_cast<LPARAM>(p));
    }
  }
  // When no node is selected, or the selected one is not in the tree, vybrana stays null and the
  // native selection is cleared.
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
void PrvkyFormu::PrevezmiZaskrtnuti(TreeView& tv) {
  const auto it = uzly.find(&tv);
  if (it == uzly.end() || !tv.CheckBoxes()) {
    return;
  }
  HWND h = okna[&tv];
  // A copy, so the loop does not depend on the list staying the same while the model reacts to the
  // clicks.
  const auto polozky = it->second;
  for (const auto& [n, p] : polozky) {
    const auto stav = static_cast<UINT>(
        SendMessageW(h, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(p), TVIS_STATEIMAGEMASK));
    // The state picture index lies in bits 12 to 15, and 2 means checked; a state of 0x2000 reads
    // as checked.
    const bool zaskrtnuto = (stav >> 12) == 2;
    if (zaskrtnuto != n->checked) {
      tv.ClickCheckBox(n);
    }
  }
  // A click the model refused (the tree disabled) shows the model's state again.
  NastavStrom(tv);
}

LRESULT PrvkyFormu::NotifikaceStromu(TreeView& tv, NMHDR& nm) {
  // Notifications raised while the code itself drives the tree are ignored.
  if (synchronizuji) {
    return 0;
  }
  switch (nm.code) {
  case TVN_SELCHANGEDW:
  case TVN_SELCHANGEDA: {
    const auto& zmena = reinterpret_cast<NMTREEVIEWW&>(nm);
    // Held around Select, so notifications raised during it are ignored by the check above.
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
      // A right click first selects the item under it, so the menu acts on that item; the
      // selection change reaches the model as TVN_SELCHANGED.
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

bool PrvkyFormu::ZmenaStromu(TreeView& tv, const std::string& vlastnost) {
  if (vlastnost != "Items" && vlastnost != "CheckBoxes" && vlastnost != "Selected") {
    return false;
  }
  NastavStrom(tv);
  return true;
}

} // namespace plg::ui::win32
