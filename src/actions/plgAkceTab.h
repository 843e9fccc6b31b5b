// The action host of a host table: standard record actions on a browse of the host.
#pragma once

#include "actions/plgAkce.h"

#include <string>

namespace plg {

class TplgAkceZalmorPrehledu : public TplgAkcePrehledu {
public:
  using TplgAkcePrehledu::TplgAkcePrehledu;

  // The inherited completion, the browse's table from the host, then ActionNew and ActionEdit
  // when the external definition sets their GUIDs. Never declares a delete action.
  void CreateTab(const TplgExtAkceDef& AExtAkceDef) override;
  bool JePrehledPluginu() const override { return true; }
  std::string NazevTridy() const override;

  const std::string& TabName() const { return FTabName; }

protected:
  // Name of the host table behind the browse.
  std::string FTabName;
};

} // namespace plg
