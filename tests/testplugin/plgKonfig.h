// The test plugin's configuration: a second plugin of the framework, with its own identity.
#pragma once

#include "definition/plgKonfigBase.h"

namespace plgtest {

class TTestPluginKonfig : public plg::TPluginKonfigBase {
public:
  std::string GetPluginVerejneJmeno() const override;
  std::string PartnerIdentification() const override;

protected:
  void NastavKonfiguraci() override;
};

} // namespace plgtest
