#include "actions/plgAkceTab.h"

namespace plg {

void TplgAkceZalmorPrehledu::CreateTab(const TplgExtAkceDef& AExtAkceDef) {
  TplgAkcePrehledu::CreateTab(AExtAkceDef);
  FTabName = FZalmor.GetBrowseTable();
  if (!AExtAkceDef.GUID_ActionNew.empty()) {
    PridejAkci(
        "ActionNew", 11, [this] { ActionNew(); }, AExtAkceDef.GUID_ActionNew, 10, plgHotKeyNovy,
        kzpNikdy, "", false, 0, true);
  }
  if (!AExtAkceDef.GUID_ActionEdit.empty()) {
    PridejAkci(
        "ActionEdit", 12, [this] { ActionEdit(); }, AExtAkceDef.GUID_ActionEdit, 10,
        plgHotKeyOprava, kzpNikdy, "", false, 0, true);
  }
}

std::string TplgAkceZalmorPrehledu::NazevTridy() const {
  return FTrida != nullptr ? TplgAkcePrehledu::NazevTridy() : std::string("TplgAkceZalmorPrehledu");
}

} // namespace plg
