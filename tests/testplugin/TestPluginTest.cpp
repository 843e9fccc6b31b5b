// The generic framework linked with the test plugin instead of this plugin: the framework
// reaches the test plugin's configuration and declarations and checks them.
#include "testplugin/plgDefinice.h"
#include "unit/definition/ZastaveniTest.h"

#include "definition/plgKonfigBase.h"
#include "definition/plgKontrola.h"

#include <gtest/gtest.h>

namespace {

TEST(TestPlugin, FrameworkUsesTheTestPluginsConfigurationAndDeclarations) {
  EXPECT_EQ(plg::plgKonfigurace().PluginSystemoveJmeno(), "PlugTestovaci");
  EXPECT_EQ(plg::plgKonfigurace().PluginJazykoveDLL_Ext(6), "PlugTestovaciLng6.DLL");
  ASSERT_EQ(plg::plgPocetTabulek(), 3);
  EXPECT_EQ(plg::plgTabulkaDef(plgtest::tTestPolozky)->JmenoSys, "Tabx_TPPolozky");
}

TEST(TestPlugin, SelfCheckAndCompletionPass) {
  EXPECT_EQ(plgtest::TextZastaveni([] {
              plg::plgKontrolaDefinic();
              plg::plgDoplnDefiniceTabulek();
            }),
            "");
  // The completion made the system number the table's primary key.
  const plg::TplgAtributTabulky& id = plg::plgTabulkaDef(plgtest::tTestPolozky)->Atributy.at(0);
  EXPECT_EQ(id.Typ, plg::taIdentity);
  EXPECT_EQ(id.PK_UQ, plg::puPrimaryKey);
}

} // namespace
