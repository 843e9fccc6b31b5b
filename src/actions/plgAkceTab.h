// The action host of a host table: standard record actions on a browse of the host, with the
// table's definition read from the server's catalogue.
#pragma once

#include "actions/plgAkce.h"

#include <memory>
#include <string>

namespace plg {

// A host table's definition as read from the catalogue; cached for the life of the library.
struct TplgZalmorTabulkaItem {
  TplgTabulkaDef FTabDef; // its Atributy are the columns
};

// The definition of the host table (cached after the first read); null when the table has no
// columns in the catalogue.
TplgZalmorTabulkaItem* NactiDefiniciTabulky(const Zalmor& zalmor, const std::string& tabulka);
// Forgets every cached definition (tests).
void plgZapomenDefiniceTabulek();

class TplgAkceZalmorPrehledu : public TplgAkcePrehledu {
public:
  using TplgAkcePrehledu::TplgAkcePrehledu;

  // The inherited completion, the browse's table from the host, then ActionNew and ActionEdit
  // when the external definition sets their GUIDs. Never declares a delete action.
  void CreateTab(const TplgExtAkceDef& AExtAkceDef) override;
  bool JePrehledPluginu() const override { return true; }
  std::string NazevTridy() const override;
  // With the host table's definition standing in for tZadna while the inherited action runs.
  void ActionNew() override;
  void ActionEdit() override;

  const std::string& TabName() const { return FTabName; }

protected:
  // Name of the host table behind the browse.
  std::string FTabName;

private:
  template <typename F>
  void SDefinici(F akce);
};

} // namespace plg
