// This plugin's configuration. plgKonfigurace() (definition/plgKonfigBase.h) returns it.
#pragma once

#include "definition/plgKonfigBase.h"

namespace plg {

// Overrides the base class's hooks for names, partner identification and custom initialization.
// NastavKonfiguraci is protected and fills in the fields the base class holds.
class TPluginKonfig : public TPluginKonfigBase {
public:
  std::string GetPluginVerejneJmeno() const override;
  std::string GetPluginTechnickyPopis() const override;
  void VlastniInicializacePluginu(const Zalmor& zalmor) override;
  std::string PartnerIdentification() const override;

protected:
  void NastavKonfiguraci() override;
};

} // namespace plg
