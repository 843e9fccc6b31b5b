#include "testplugin/plgKonfig.h"

#include "platform/guid.h"

namespace plgtest {

void TTestPluginKonfig::NastavKonfiguraci() {
  FPluginClass_ID = plg::GuidParse("{6A0F3C52-1D7E-4B9A-9E21-3C5D7F80A1B4}");
  FPluginSystemoveJmeno = "PlugTestovaci";
  FPluginClassName = "TP";
  FPluginPrefixTabulek = "Tabx_";
  FPluginIdentifikator = "TP";
  FPluginMinimalniPozadovanaVerzeZalmoru = 0x0000'0200'2015'0101;
  FPluginMinimalniPozadovanaVerzeSQLServeru = 0x0A000000;
  FPluginCopyrightVyrobce = "Testovaci";
  FPluginJeVyzadovanRestartZalmoru = false;
}

std::string TTestPluginKonfig::GetPluginVerejneJmeno() const {
  return "Testovací plugin";
}

std::string TTestPluginKonfig::PartnerIdentification() const {
  return "Testovaci";
}

} // namespace plgtest

namespace plg {

TPluginKonfigBase& plgKonfigurace() {
  return plgJedinaKonfigurace<plgtest::TTestPluginKonfig>();
}

} // namespace plg
