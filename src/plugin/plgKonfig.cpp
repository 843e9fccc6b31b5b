/*
 * Fills in the plugin's identity and requirements and returns the same text for its public name
 * and its technical description. The plugin has no initialization of its own, and plgKonfigurace
 * hands out the configuration through plgJedinaKonfigurace.
 */
#include "plugin/plgKonfig.h"

#include "platform/guid.h"

namespace plg {

void TPluginKonfig::NastavKonfiguraci() {
  FPluginClass_ID = GuidParse("{EFCE71F8-73EB-4378-B007-BFA0CF1B38C2}");
  FPluginSystemoveJmeno = "PlugKelbar25DESADV";
  FPluginClassName = "KO";
  FPluginPrefixTabulek = "KTab";
  // The identifier is left as an empty string.
  FPluginIdentifikator = "";
  FPluginMinimalniPozadovanaVerzeZalmoru = 0x0000'0200'2015'0101;
  FPluginMinimalniPozadovanaVerzeZalmoru_ver3 = 0;
  FPluginMinimalniPozadovanaVerzeSQLServeru = 0x0A000000;
  FPluginCopyrightVyrobce = "Kelbar s.r.o.";
  FPluginRokZacatkuVyvoje = 0;
}

std::string TPluginKonfig::GetPluginVerejneJmeno() const {
  return "EDI DESADV";
}

std::string TPluginKonfig::GetPluginTechnickyPopis() const {
  return "EDI DESADV";
}

void TPluginKonfig::VlastniInicializacePluginu(const Zalmor& /*zalmor*/) {}

std::string TPluginKonfig::PartnerIdentification() const {
  return "Kelbar s.r.o.";
}

TPluginKonfigBase& plgKonfigurace() {
  return plgJedinaKonfigurace<TPluginKonfig>();
}

} // namespace plg
