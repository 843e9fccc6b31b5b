/*
 * Tests TPluginKonfigBase through TestKonfig, a subclass whose NastavKonfiguraci sets a valid
 * configuration and then applies a change supplied by the case. Create calls NastavKonfiguraci and
 * checks the result; a failed check ends through the fatal stop handler. Zkontroluj replaces that
 * handler with one that throws, so the stop text can be caught and compared. Other tests read
 * defaults and derived names after a passing Create, the uninstall message, and the text forms of
 * plugin and SQL Server versions.
 */
#include "definition/plgKonfigBase.h"
#include "platform/fatal.h"
#include "platform/guid.h"
#include "support/RecordingZalmor.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

namespace {

using plg::TPluginKonfigBase;

// A configuration a test shapes: valid values first, then the test's changes.
class TestKonfig : public TPluginKonfigBase {
public:
  // uprav is stored and run last in NastavKonfiguraci, so its changes override the valid values.
  explicit TestKonfig(std::function<void(TestKonfig&)> uprav = {}) : uprav_(std::move(uprav)) {}

  // Returned by GetPluginVerejneJmeno, so a case can clear or lengthen the public name.
  std::string verejneJmeno = "Test";
  // Empty by default; PluginJazykoveDLL_Ext then builds the library name from the system name, and
  // uses this text once it is set.
  std::string jazykoveDLL;

  std::string GetPluginVerejneJmeno() const override { return verejneJmeno; }
  std::string PartnerIdentification() const override { return "Partner"; }
  std::string PluginJazykoveDLL(int /*jazyk*/) const override { return jazykoveDLL; }

  using TPluginKonfigBase::FPluginAutoImp_FileName_Filtry;
  using TPluginKonfigBase::FPluginAutoImp_FileName_Formulare;
  using TPluginKonfigBase::FPluginAutoImp_FileName_Opisy;
  using TPluginKonfigBase::FPluginClass_ID;
  using TPluginKonfigBase::FPluginClassName;
  using TPluginKonfigBase::FPluginMinimalniPozadovanaVerzeSQLServeru;
  using TPluginKonfigBase::FPluginMinimalniPozadovanaVerzeZalmoru;
  using TPluginKonfigBase::FPluginMinimalniPozadovanaVerzeZalmoru_ver3;
  using TPluginKonfigBase::FPluginPrefixTabulek;
  using TPluginKonfigBase::FPluginSystemoveJmeno;

protected:
  void NastavKonfiguraci() override {
    FPluginClass_ID = plg::GuidParse("{11111111-2222-3333-4444-555555555555}");
    FPluginSystemoveJmeno = "PlugTest";
    FPluginClassName = "KO";
    FPluginMinimalniPozadovanaVerzeZalmoru = 0x0000'0200'2015'0101;
    if (uprav_) {
      uprav_(*this);
    }
  }

private:
  std::function<void(TestKonfig&)> uprav_;
};

// Thrown by the test stop handler to carry the stop text out of Create.
struct Ukonceni {
  std::string text;
};

// Runs Create with the fatal stop caught; the text shown, or nothing when the check passed.
std::optional<std::string> Zkontroluj(TestKonfig& konfig) {
  // The handler throws instead of ending the run, so Create unwinds to the catch below.
  plg::NastavObsluhuUkonceni([](const std::string& text) { throw Ukonceni{text}; });
  std::optional<std::string> shown;
  try {
    konfig.Create();
  } catch (const Ukonceni& u) {
    shown = u.text;
  }
  // The handler is cleared after each run, so the throwing handler is in force only inside this
  // helper.
  plg::NastavObsluhuUkonceni({});
  return shown;
}

struct Pripad {
  const char* nazev;
  std::function<void(TestKonfig&)> uprav;
  const char* chyba; // nullptr: the check passes
};

TEST(Konfigurace, EachRuleOfTheCheckShowsItsText) {
  // dlouhe is one character over the 30-character limit, while tricet is exactly at it.
  const std::string dlouhe(31, 'x');
  const std::string tricet(30, 'x');
  // Each case changes one value of the valid configuration. The accented 30-letter name passes, so
  // the limit counts characters rather than UTF-8 bytes.
  const Pripad pripady[] = {
      {"valid", nullptr, nullptr},
      {"zero GUID", [](TestKonfig& k) { k.FPluginClass_ID = GUID{}; },
       "nevyplneno FPluginClass_ID (GUID pluginu)"},
      {"no system name", [](TestKonfig& k) { k.FPluginSystemoveJmeno.clear(); },
       "nevyplneno FPluginSystemoveJmeno"},
      {"system name of 30", [&](TestKonfig& k) { k.FPluginSystemoveJmeno = tricet; }, nullptr},
      {"system name of 30 letters with accents",
       [](TestKonfig& k) { k.FPluginSystemoveJmeno = "ŽluťoučkýKůňŽluťoučkýKůňŽluťou"; }, nullptr},
      {"system name of 31", [&](TestKonfig& k) { k.FPluginSystemoveJmeno = dlouhe; },
       "delka FPluginSystemoveJmeno muze byt max. 30 znaku"},
      {"no class name", [](TestKonfig& k) { k.FPluginClassName.clear(); },
       "nevyplneno FPluginClassName"},
      {"class name of 31", [&](TestKonfig& k) { k.FPluginClassName = dlouhe; },
       "delka FPluginClassName muze byt max. 30 znaku"},
      {"no public name", [](TestKonfig& k) { k.verejneJmeno.clear(); },
       "nevyplneno GetPluginVerejneJmeno"},
      {"public name of 31", [&](TestKonfig& k) { k.verejneJmeno = dlouhe; },
       "delka PluginVerejneJmeno muze byt max. 30 znaku"},
      {"no table prefix", [](TestKonfig& k) { k.FPluginPrefixTabulek.clear(); },
       "nevyplneno FPluginPrefixTabulek"},
      {"prefix with capital V", [](TestKonfig& k) { k.FPluginPrefixTabulek = "VTab"; },
       "FPluginPrefixTabulek nesmi zacinat na 'V'"},
      {"prefix with small v", [](TestKonfig& k) { k.FPluginPrefixTabulek = "vTab"; }, nullptr},
      {"prefix hvw_", [](TestKonfig& k) { k.FPluginPrefixTabulek = "hvw_Tab"; },
       "FPluginPrefixTabulek nesmi zacinat na 'hvw_'"},
      {"prefix Hvw_", [](TestKonfig& k) { k.FPluginPrefixTabulek = "Hvw_Tab"; }, nullptr},
      {"no host version", [](TestKonfig& k) { k.FPluginMinimalniPozadovanaVerzeZalmoru = 0; },
       "nevyplneno FPluginMinimalniPozadovanaVerzeZalmoru[_ver3]"},
      {"host version 3 only",
       [](TestKonfig& k) {
         // With only the _ver3 version set the check passes, so either version field satisfies the
         // rule.
         k.FPluginMinimalniPozadovanaVerzeZalmoru = 0;
         k.FPluginMinimalniPozadovanaVerzeZalmoru_ver3 = 0x0000'0300'2017'0300;
       },
       nullptr},
      {"no SQL Server version",
       [](TestKonfig& k) { k.FPluginMinimalniPozadovanaVerzeSQLServeru = 0; },
       "nevyplneno FPluginMinimalniPozadovanaVerzeSQLServeru"},
      {"SQL Server 2005",
       [](TestKonfig& k) { k.FPluginMinimalniPozadovanaVerzeSQLServeru = 0x09000FC3; },
       "FPluginMinimalniPozadovanaVerzeSQLServeru - MS SQL 2005 ci nizsi uz nelze"},
      {"SQL Server 2008",
       [](TestKonfig& k) { k.FPluginMinimalniPozadovanaVerzeSQLServeru = 0x0A000000; }, nullptr},
  };
  for (const Pripad& p : pripady) {
    TestKonfig konfig(p.uprav);
    const std::optional<std::string> shown = Zkontroluj(konfig);
    if (p.chyba == nullptr) {
      EXPECT_FALSE(shown.has_value()) << p.nazev << ": " << shown.value_or("");
    } else {
      // A failure text is a fixed heading followed by two \r, then one "- " line for each broken
      // rule.
      EXPECT_EQ(shown.value_or("<passed>"), std::string("Chyby konfigurace\r\r- ") + p.chyba)
          << p.nazev;
    }
  }
}

// Two broken rules give two lines. The GUID rule comes before the prefix rule, even though the
// prefix was changed first.
TEST(Konfigurace, TwoViolationsGiveOneLineEachInRuleOrder) {
  TestKonfig konfig([](TestKonfig& k) {
    k.FPluginPrefixTabulek = "VTab";
    k.FPluginClass_ID = GUID{};
  });
  EXPECT_EQ(Zkontroluj(konfig).value_or("<passed>"),
            "Chyby konfigurace\r\r- nevyplneno FPluginClass_ID (GUID pluginu)\r- "
            "FPluginPrefixTabulek nesmi zacinat na 'V'");
}

TEST(Konfigurace, BaseDefaultsApplyWhereThePluginSetsNothing) {
  TestKonfig konfig;
  ASSERT_FALSE(Zkontroluj(konfig).has_value());
  EXPECT_EQ(konfig.PluginPrefixTabulek(), "Tab");
  EXPECT_EQ(konfig.PluginMinimalniPozadovanaVerzeSQLServeru(), 0x0A0009E3);
  EXPECT_TRUE(konfig.PluginJeVyzadovanRestartZalmoru());
  EXPECT_EQ(konfig.PluginProgressBarColor(), 0xFFFFFFu);
  EXPECT_EQ(konfig.PluginTechnickyPopis(), "");
  EXPECT_EQ(konfig.PluginHistorieVerzi(), "");
  EXPECT_EQ(konfig.PluginLogo(), "");
  EXPECT_EQ(konfig.VlastniInstalacniSkript(), "");
  // For a Zalmor built without a host, VlastniInstalacniProcedura returns true.
  EXPECT_TRUE(konfig.VlastniInstalacniProcedura(plg::Zalmor()));
}

TEST(Konfigurace, AutoImportNamesAreDerivedFromTheBaseNames) {
  TestKonfig konfig([](TestKonfig& k) {
    k.FPluginAutoImp_FileName_Formulare = "Form";
    k.FPluginAutoImp_FileName_Filtry = "Filtr";
    k.FPluginAutoImp_FileName_Opisy = "Opis";
  });
  ASSERT_FALSE(Zkontroluj(konfig).has_value());
  // Each base name gets one extension per kind. The _Jazyk forms add %.2d for a two-digit language
  // number, and the N forms put N after the base name.
  EXPECT_EQ(konfig.AutoImp_Formulare_Cesky(), "Form.HFMX");
  EXPECT_EQ(konfig.AutoImp_Formulare_Jazyk(), "Form%.2d.HFMX");
  EXPECT_EQ(konfig.AutoImp_Filtry_Cesky(), "Filtr.HFLX");
  EXPECT_EQ(konfig.AutoImp_FiltryN_Cesky(), "FiltrN.HFLX");
  EXPECT_EQ(konfig.AutoImp_Filtry_Jazyk(), "Filtr%.2d.HFLX");
  EXPECT_EQ(konfig.AutoImp_FiltryN_Jazyk(), "FiltrN%.2d.HFLX");
  EXPECT_EQ(konfig.AutoImp_Opisy_Cesky(), "Opis.HDOX");
  EXPECT_EQ(konfig.AutoImp_OpisyN_Cesky(), "OpisN.HDOX");
  EXPECT_EQ(konfig.AutoImp_Opisy_Jazyk(), "Opis%.2d.HDOX");
  EXPECT_EQ(konfig.AutoImp_OpisyN_Jazyk(), "OpisN%.2d.HDOX");

  TestKonfig bezImportu;
  ASSERT_FALSE(Zkontroluj(bezImportu).has_value());
  // With no base names set, every derived name is empty.
  EXPECT_EQ(bezImportu.AutoImp_Formulare_Jazyk(), "");
  EXPECT_EQ(bezImportu.AutoImp_FiltryN_Cesky(), "");
}

TEST(Konfigurace, LanguageLibraryNameCanBeOverridden) {
  TestKonfig konfig;
  ASSERT_FALSE(Zkontroluj(konfig).has_value());
  // The name is built from the system name PlugTest, then Lng, the language number and .DLL,
  // unless PluginJazykoveDLL returns a name.
  EXPECT_EQ(konfig.PluginJazykoveDLL_Ext(12), "PlugTestLng12.DLL");
  konfig.jazykoveDLL = "Jine.dll";
  EXPECT_EQ(konfig.PluginJazykoveDLL_Ext(12), "Jine.dll");
}

TEST(Konfigurace, UninstallTellsTheUserItIsNotSupported) {
  plgtest::RecordingZalmor host;
  // plgKonfigurace gives the plugin's own configuration; uninstall shows exactly one info message
  // on the host.
  plg::plgKonfigurace().PluginUninstall(plg::Zalmor(&host));
  ASSERT_EQ(host.infos.size(), 1u);
  EXPECT_EQ(host.infos[0], "Tento plugin nepodporuje automatickou odinstalaci.");
}

TEST(VerzeText, ModesOfAVersionNumber) {
  struct {
    std::int64_t verze;
    int mode;
    const char* text;
  } const pripady[] = {
      {plg::plgVerzePluginu, 0, "2.0"},
      {plg::plgVerzePluginu, 1, "2"},
      {plg::plgVerzePluginu, 2, "0"},
      {plg::plgVerzePluginu, 3, "20261102"},
      {plg::plgVerzePluginu, 4, "2.0.2026.1102"},
      {plg::plgVerzePluginu, 5, "2.0.2026.1102 - UNICODE"},
      {plg::plgVerzePluginu, 6, "020020261102"},
      {plg::plgVerzePluginu, 7, ""},
      {plg::plgVerzePluginu, -1, ""},
      {0x0000'0A1F'2015'0300, 0, "A.1F"},
      {0x0000'0A1F'2015'0300, 4, "A.1F.2015.0300"},
      {0x0000'0300'0000'00AB, 4, "3.0.0000.00AB"},
      {0, 6, "000000000000"},
  };
  for (const auto& p : pripady) {
    EXPECT_EQ(plg::plgVerzeText(p.verze, p.mode), p.text) << std::hex << p.verze << " " << p.mode;
  }
}

TEST(VerzeText, SqlServerNameIsTheFirstBoundReached) {
  struct {
    int verze;
    const char* text;
  } const pripady[] = {
      {0x0A0009E3, "MS SQL Server 2008 SP1"}, {0x0B0013C1, "MS SQL Server 2012 SP1"},
      {0x0C000000, "MS SQL Server 2014"},     {0x0F000000, "MS SQL Server 2014"},
      {0x0A000000, "MS SQL Server 2008"},     {0x0A3209C3, "MS SQL Server 2008 R2"},
      {0x09000000, "MS SQL Server 2005"},     {0x070002BB, "MS SQL Server 7.00 SP1"},
      {0x070002BA, "MS SQL Server 7.00"},     {0, "MS SQL Server 7.00"},
  };
  // The name comes from the first bound the version reaches: 0x0F000000 still gives 2014, and
  // anything below 0x070002BB, zero included, gives 7.00.
  for (const auto& p : pripady) {
    EXPECT_EQ(plg::plgVerzeSQLServeruText(p.verze), p.text) << std::hex << p.verze;
  }
}

} // namespace
