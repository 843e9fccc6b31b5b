#include "testplugin/plgKonfig.h"

#include "platform/guid.h"

namespace plgtest {

void TTestPluginKonfig::NastavKonfiguraci() {
  // The class ID is parsed from its text form each time the configuration is set.
  FPluginClass_ID = plg::GuidParse("{6A0F3C52-1D7E-4B9A-9E21-3C5D7F80A1B4}");
  FPluginSystemoveJmeno = "PlugTestovaci";
  FPluginClassName = "TP";
  FPluginPrefixTabulek = "Tabx_";
  FPluginIdentifikator = "TP";
  FPluginMinimalniPozadovanaVerzeZalmoru = 0x0000'0200'2015'0101;
  FPluginMinimalniPozadovanaVerzeSQLServeru = 0x0A000000;
  FPluginCopyrightVyrobce = "Testovaci";
  FPluginJeVyzadovanRestartZalmoru = false;
  // Every kind of shipped import file: print forms, two filter and two description files.
  FPluginAutoImp_FileName_Formulare = "TestFormulare";
  FPluginAutoImp_FileName_Filtry = "TestFiltry";
  FPluginAutoImp_FileName_Opisy = "TestOpisy";
}

std::string TTestPluginKonfig::GetPluginVerejneJmeno() const {
  return "Testovací plugin";
}

std::string TTestPluginKonfig::PartnerIdentification() const {
  return "Testovaci";
}

} // namespace plgtest

namespace plg {

// Returns the instance that plgJedinaKonfigurace keeps for TTestPluginKonfig. The rest of the
// framework reaches this configuration only through this function.
TPluginKonfigBase& plgKonfigurace() {
  return plgJedinaKonfigurace<plgtest::TTestPluginKonfig>();
}

} // namespace plg
