// Translators through real language libraries (tests/lang), loaded by the platform's loader.
#include "definition/plgKonfigBase.h"
#include "i18n/plgHlasky.h"
#include "i18n/plgJazyky.h"
#include "platform/files.h"
#include "platform/library.h"
#include "support/RecordingZalmor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

using plg::plgHlaska;
using plg::plgNactiJazyky;

// Language libraries are found beside this file name: language 6 is PlugKelbar25DESADVLng6.DLL.
constexpr const char* kPlugin = "PlugKelbar25DESADV.dll";

// <folder of this program>\lang\: the test libraries of languages 6 to 9; language 4 is in
// its subfolder sk\. Taken once, while the module path is still the real one.
const std::string& SlozkaJazyku() {
  static const std::string folder = plg::SlozkaSouboru(plg::plgCestaModulu()) + "lang\\";
  return folder;
}

class Jazyky : public ::testing::Test {
protected:
  void SetUp() override {
    // The language state is reset and the module path is moved to the test language folder, where
    // languages 6 to 9 have libraries but language 4 does not.
    plg::plgJazykovyStav().Reset();
    PluginVeSlozce(SlozkaJazyku());
  }
  void TearDown() override {
    plg::plgJazykovyStav().Reset();
    // An empty module path makes plgCestaModulu report the real program again.
    plg::NastavCestuModulu("");
  }
  // Pretends that the plugin library lies in the folder.
  static void PluginVeSlozce(const std::string& folder) {
    plg::NastavCestuModulu(folder + kPlugin);
  }
  bool Nacti(int primary, int secondary) {
    // The callback gives the library name that the configuration assigns to each language; -1 as
    // secondary loads no second language.
    return plgNactiJazyky(plg::Zalmor(&host), primary, secondary, [](int jazyk) {
      return plg::plgKonfigurace().PluginJazykoveDLL_Ext(jazyk);
    });
  }

  // Records every call and every error shown, so tests can check that nothing was reported.
  plgtest::RecordingZalmor host;
};

TEST_F(Jazyky, ModulePathIsThisProgramWithTheLanguageLibrariesBesideIt) {
  plg::NastavCestuModulu("");
  const std::string path = plg::plgCestaModulu();
  // With the path emptied, plgCestaModulu is this test program itself.
  EXPECT_NE(path.find("test"), std::string::npos) << path;
  EXPECT_TRUE(plg::SouborExistuje(path)) << path;
  EXPECT_TRUE(plg::SouborExistuje(SlozkaJazyku() + "PlugKelbar25DESADVLng6.DLL"));
}

TEST_F(Jazyky, CzechNeedsNoLibrary) {
  for (int jazyk : {0, 1}) {
    // Languages 0 and 1 are both Czech: no translator is made, the secondary language is ignored
    // and the host is never called.
    EXPECT_TRUE(Nacti(jazyk, 6));
    EXPECT_TRUE(plg::plgJazykovyStav().Prekladace.empty());
    EXPECT_EQ(plgHlaska(15), "Zavřít");
  }
  EXPECT_TRUE(host.calls.empty());
}

TEST_F(Jazyky, SlovakWithoutLibraryFallsBackToCzechWhereItHasNoText) {
  EXPECT_TRUE(Nacti(4, -1));
  // Language 4 has no library in this folder, so the built-in Slovak texts serve it and no error
  // is shown.
  EXPECT_EQ(plgHlaska(15), "Zavrieť");
  EXPECT_EQ(plgHlaska(3), "Uložiť zmeny ?");
  // Message 150 has no Slovak text, so the Czech one is used.
  EXPECT_EQ(plgHlaska(150), "Omezení tohoto názvu se v databázi změnilo (kód v DB)");
  EXPECT_TRUE(host.errors.empty());
}

TEST_F(Jazyky, SlovakLibraryReplacesTheBuiltInSlovak) {
  // Only the sk folder holds a library for language 4.
  PluginVeSlozce(SlozkaJazyku() + "sk\\");
  EXPECT_TRUE(Nacti(4, -1));
  // CtiOznamIDW wins over TranslateW; its empty answer means Czech, not built-in Slovak.
  EXPECT_EQ(plgHlaska(15), "Zavrieť (W)");
  EXPECT_EQ(plgHlaska(84), "Ano");
  EXPECT_EQ(plgHlaska(3), "Uložit změny ?");
}

TEST_F(Jazyky, AnsiLibraryTextsAreReadInCodePage1250) {
  EXPECT_TRUE(Nacti(6, -1));
  // CtiOznamID wins over TranslateW, which answers every message.
  EXPECT_EQ(plgHlaska(15), "Zavřít (A)");
  // A message the library answers the same as Czech still comes through.
  EXPECT_EQ(plgHlaska(84), "Ano");
  EXPECT_EQ(plgHlaska(3), "Uložit změny ?");
}

TEST_F(Jazyky, CodePageLibraryNamesTheCodePageOfEachText) {
  EXPECT_TRUE(Nacti(7, -1));
  // TranslateCP wins over CtiOznamIDW.
  EXPECT_EQ(plgHlaska(15), "Zavřít (CP)");
  EXPECT_EQ(plgHlaska(84), "Áno (CP)");
  EXPECT_EQ(plgHlaska(85), "Nein ü (CP)");
  EXPECT_EQ(plgHlaska(3), "Uložit změny ?");
}

TEST_F(Jazyky, TranslateWIsTheLastExportSearched) {
  EXPECT_TRUE(Nacti(8, -1));
  // Library 8 exports only TranslateW, which answers even message 3.
  EXPECT_EQ(plgHlaska(15), "Close (TranslateW)");
  EXPECT_EQ(plgHlaska(3), "TranslateW");
}

TEST_F(Jazyky, SecondaryLanguageFillsWhatThePrimaryLacksThenCzech) {
  EXPECT_TRUE(Nacti(6, 4));
  ASSERT_EQ(plg::plgJazykovyStav().Prekladace.size(), 2u);
  // Translators are kept in order, the primary first, each keyed by its language number as text.
  EXPECT_EQ(plg::plgJazykovyStav().Prekladace[0].first, "6");
  EXPECT_EQ(plg::plgJazykovyStav().Prekladace[1].first, "4");
  EXPECT_EQ(plgHlaska(15), "Zavřít (A)");
  // Library 6 has no text for message 3, so the secondary Slovak fills it; message 150 is in
  // neither and stays Czech.
  EXPECT_EQ(plgHlaska(3), "Uložiť zmeny ?");
  EXPECT_EQ(plgHlaska(150), "Omezení tohoto názvu se v databázi změnilo (kód v DB)");
}

TEST_F(Jazyky, RememberedLanguagesStandInForMinusTwo) {
  // -2 means the remembered language, so this sets what Nacti(-2, -2) falls back on.
  plg::plgJazykovyStav().PrimarniJazyk = 7;
  plg::plgJazykovyStav().SekundarniJazyk = 4;
  EXPECT_TRUE(Nacti(-2, -2));
  EXPECT_EQ(plgHlaska(84), "Áno (CP)");
  EXPECT_EQ(plgHlaska(3), "Uložiť zmeny ?");
  // Loading again replaces the translators instead of adding to them.
  EXPECT_TRUE(Nacti(8, -1));
  EXPECT_EQ(plg::plgJazykovyStav().Prekladace.size(), 1u);
}

TEST_F(Jazyky, LanguageWithoutLibraryOrBuiltInTextsKeepsCzech) {
  // Language 5 has no library and no built-in texts, so the load fails and no lookup is set.
  EXPECT_FALSE(Nacti(5, -1));
  EXPECT_FALSE(plg::plgJazykovyStav().PrekladovyLookup);
  EXPECT_EQ(plgHlaska(15), "Zavřít");
  EXPECT_TRUE(host.errors.empty());
}

TEST_F(Jazyky, LibraryWithoutTheExportsIsReportedAndSkipped) {
  // Library 9 lacks the translation exports: it is reported once and skipped, and the load still
  // succeeds through the secondary language 4.
  EXPECT_TRUE(Nacti(9, 4));
  ASSERT_EQ(host.errors.size(), 1u);
  const std::string prefix = "\x01"
                             "Chyba při načítání jazykového DLL\x01\r" +
                             SlozkaJazyku() + "PlugKelbar25DESADVLng9.DLL\r\r";
  EXPECT_EQ(host.errors[0].substr(0, prefix.size()), prefix);
  EXPECT_GT(host.errors[0].size(), prefix.size());
  ASSERT_EQ(plg::plgJazykovyStav().Prekladace.size(), 1u);
  EXPECT_EQ(plgHlaska(3), "Uložiť zmeny ?");
}

TEST_F(Jazyky, FileThatIsNoLibraryIsReportedAndSkipped) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / "plg_i18n_not_a_library";
  std::filesystem::create_directories(dir);
  const std::filesystem::path file = dir / "PlugKelbar25DESADVLng10.DLL";
  // A text file with the name of a language library, so loading it fails.
  std::ofstream(file, std::ios::binary) << "not a library";
  const std::string folder = dir.string() + "\\";
  PluginVeSlozce(folder);
  // No translator can be made and there is no secondary language, so the load returns false.
  EXPECT_FALSE(Nacti(10, -1));
  ASSERT_EQ(host.errors.size(), 1u);
  const std::string prefix = "\x01"
                             "Chyba při načítání jazykového DLL\x01\r" +
                             folder + "PlugKelbar25DESADVLng10.DLL\r\r";
  EXPECT_EQ(host.errors[0].substr(0, prefix.size()), prefix);
  EXPECT_GT(host.errors[0].size(), prefix.size());
  EXPECT_EQ(plgHlaska(15), "Zavřít");
  std::filesystem::remove_all(dir);
}

} // namespace
