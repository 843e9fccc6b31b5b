// This plugin's configuration: its identity as the framework reads it through plgKonfigurace().
#include "definition/plgKonfigBase.h"
#include "platform/guid.h"

#include <gtest/gtest.h>

namespace {

using plg::TPluginKonfigBase;

TEST(Konfigurace, ThisPluginsConfigurationPassesWithItsIdentity) {
  const TPluginKonfigBase& k = plg::plgKonfigurace();
  // plgKonfigurace returns one shared object, so two calls give the same address.
  EXPECT_EQ(&k, &plg::plgKonfigurace());
  EXPECT_EQ(plg::GuidToString(k.PluginClass_ID()), "{EFCE71F8-73EB-4378-B007-BFA0CF1B38C2}");
  // The system name and the class name joined by a dot form the name the framework sees.
  EXPECT_EQ(k.PluginSystemoveJmeno() + "." + k.PluginClassName(), "PlugKelbar25DESADV.KO");
  EXPECT_EQ(k.PluginPrefixTabulek(), "KTab");
  EXPECT_EQ(k.PluginIdentifikator(), "");
  EXPECT_EQ(k.PluginMinimalniPozadovanaVerzeZalmoru(), 0x0000'0200'2015'0101);
  EXPECT_EQ(k.PluginMinimalniPozadovanaVerzeZalmoru_ver3(), 0);
  EXPECT_EQ(k.PluginMinimalniPozadovanaVerzeSQLServeru(), 0x0A000000);
  EXPECT_EQ(k.PluginCopyrightVyrobce(), "Kelbar s.r.o.");
  EXPECT_TRUE(k.PluginJeVyzadovanRestartZalmoru());
  EXPECT_EQ(k.PluginVerejneJmeno(), "EDI DESADV");
  EXPECT_EQ(k.PluginTechnickyPopis(), "EDI DESADV");
  EXPECT_EQ(k.PartnerIdentification(), "Kelbar s.r.o.");
  EXPECT_EQ(k.AutoImp_Formulare_Cesky(), "");
  EXPECT_EQ(k.AutoImp_Opisy_Jazyk(), "");
  // The language DLL name is the system name, then Lng, the language number passed in and .DLL, so
  // 4 gives PlugKelbar25DESADVLng4.DLL.
  EXPECT_EQ(k.PluginJazykoveDLL_Ext(4), "PlugKelbar25DESADVLng4.DLL");
}

} // namespace
