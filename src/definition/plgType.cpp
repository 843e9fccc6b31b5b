#include "definition/plgType.h"

namespace plg {

TplgMnozinaLegislativa::TplgMnozinaLegislativa(std::initializer_list<int> cisla) {
  for (int c : cisla) {
    if (c >= 0 && c < 256) {
      bity_.set(static_cast<std::size_t>(c));
    }
  }
}

bool TplgMnozinaLegislativa::Obsahuje(int legislativa) const {
  return legislativa >= 0 && legislativa < 256 && bity_.test(static_cast<std::size_t>(legislativa));
}

} // namespace plg
