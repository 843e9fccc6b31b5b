// This plugin's configuration and the getter of the single configuration object.
#pragma once

#include "definition/plgKonfigBase.h"

namespace plg {

class TPluginKonfig : public TPluginKonfigBase {
public:
  std::string GetPluginVerejneJmeno() const override;
  std::string GetPluginTechnickyPopis() const override;
  void VlastniInicializacePluginu(const Zalmor& zalmor) override;
  std::string PartnerIdentification() const override;

protected:
  void NastavKonfiguraci() override;
};

// The single configuration object of the loaded library, created and checked on first call.
TPluginKonfigBase& plgKonfigurace();

} // namespace plg
