#include "definition/plgKonfigBase.h"
#include "i18n/plgHlasky.h"
#include "i18n/plgJazyky.h"
#include "platform/exceptions.h"
#include "support/RecordingZalmor.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using plg::GplgHlasky;
using plg::plgHlaska;

class Hlasky : public ::testing::Test {
protected:
  void SetUp() override { plg::plgJazykovyStav().Reset(); }
  void TearDown() override { plg::plgJazykovyStav().Reset(); }
};

TEST_F(Hlasky, TableHoldsEveryMessageAtItsIndex) {
  for (int i = 0; i < plg::plgPocetHlasek; ++i) {
    EXPECT_EQ(GplgHlasky(i).SelfIdent, i);
    // W is always 5000000 plus the index: message 105 has W 5000105.
    EXPECT_EQ(GplgHlasky(i).W, 5000000u + static_cast<unsigned>(i));
  }
  EXPECT_EQ(GplgHlasky(0).H, "");
  // The table lookup throws outside its range, while plgHlaska on the same index just returns an
  // empty string.
  EXPECT_THROW(GplgHlasky(176), std::out_of_range);
  EXPECT_THROW(GplgHlasky(-1), std::out_of_range);
  EXPECT_EQ(plgHlaska(176), "");
}

TEST_F(Hlasky, CzechTextsKeepTheirMarkers) {
  EXPECT_EQ(plgHlaska(1), "OK");
  // \x01 marks around words and the %s directives must stay in the text.
  EXPECT_EQ(plgHlaska(6), "Opravdu si přejete smazat\x01 všechny \x01označené záznamy");
  EXPECT_EQ(plgHlaska(8), "Plugin vyžaduje minimální verzi Zalmoru \x01%s\x01 !");
  EXPECT_EQ(
      plgHlaska(48),
      "Byly nalezeny nové soubory pro import.\r\rPokud neprovedete import v tuto chvíli, máte "
      "možnost ho provést později ručně - soubory jsou umístěny v podadresáři SYSTEM v "
      "cestě, kde se nachází plugin %s.");
  EXPECT_EQ(plgHlaska(69), ", dluh  %s Kč  ke dni  %s");
  EXPECT_EQ(plgHlaska(105), "Plugin vyžaduje MS SQL Server verze minimálně \x01%s\x01!");
  EXPECT_EQ(plgHlaska(150), "Omezení tohoto názvu se v databázi změnilo (kód v DB)");
  EXPECT_EQ(plgHlaska(172), "Tento plugin nepodporuje automatickou odinstalaci.");
}

TEST_F(Hlasky, OnlyTheThreeEditMessagesCarryGuids) {
  for (int i = 0; i < plg::plgPocetHlasek; ++i) {
    // Messages 11 to 13 are skipped here and checked one by one below.
    if (i < 11 || i > 13) {
      EXPECT_EQ(GplgHlasky(i).GUID, "") << i;
    }
  }
  EXPECT_EQ(GplgHlasky(11).GUID, "{B24F7317-2850-4E23-84C2-23759E2104BD}");
  EXPECT_EQ(GplgHlasky(12).GUID, "{E72DC09D-A06D-4712-B44E-40F8D4023DD9}");
  EXPECT_EQ(GplgHlasky(13).GUID, "{69B3748A-4A0D-4FAF-95DA-C5A86EAAF64C}");
}

TEST_F(Hlasky, NotesAndForeignTextsWhereKnown) {
  EXPECT_EQ(GplgHlasky(1).I, "text na klávese OK");
  EXPECT_EQ(GplgHlasky(1).E, "OK");
  EXPECT_EQ(GplgHlasky(1).D, "OK");
  EXPECT_EQ(GplgHlasky(2).E, "Cancel");
  EXPECT_EQ(GplgHlasky(2).D, "");
  EXPECT_EQ(GplgHlasky(6).I, "Dotaz na DELETE v přehledu");
  EXPECT_EQ(GplgHlasky(7).E, "(none)");
  EXPECT_EQ(GplgHlasky(75).D, "Autor");
  EXPECT_EQ(GplgHlasky(76).E, "Creation date");
  EXPECT_EQ(GplgHlasky(175).I, "hodnota, název položky");
  int sPoznamkou = 0;
  for (int i = 0; i < plg::plgPocetHlasek; ++i) {
    sPoznamkou +=
        GplgHlasky(i).I.empty() && GplgHlasky(i).E.empty() && GplgHlasky(i).D.empty() ? 0 : 1;
  }
  // Exactly ten messages have a note or any foreign text.
  EXPECT_EQ(sPoznamkou, 10);
}

// Format directives, carriage returns and emphasis marks in their order.
std::vector<std::string> Znacky(std::string_view text) {
  // Matches a %-directive with an optional "N:" index, an optional '-' and width, an optional
  // precision and a type letter (for example "%s" or "%1:-5.2f"), or one carriage return, or one
  // \x01 mark.
  static const std::regex znacka(R"(%(\d+:)?-?\d*(\.\d+)?[dusxfgenmp]|\r|\x01)");
  std::vector<std::string> out;
  const std::string s(text);
  for (auto it = std::sregex_iterator(s.begin(), s.end(), znacka); it != std::sregex_iterator();
       ++it) {
    out.push_back(it->str());
  }
  return out;
}

TEST_F(Hlasky, SlovakTextsExistWhereExpectedWithTheCzechMarkers) {
  std::set<int> sk;
  // The Slovak set is 1 to 116, plus 119, 120 and 173 to 175, minus 113.
  for (int i = 1; i <= 116; ++i) {
    sk.insert(i);
  }
  sk.insert(119);
  sk.insert(120);
  sk.insert(173);
  sk.insert(174);
  sk.insert(175);
  sk.erase(113); // no Czech text either
  for (int i = 0; i < plg::plgPocetHlasek; ++i) {
    const plg::TplgHlaska& h = GplgHlasky(i);
    EXPECT_EQ(!h.SK.empty(), sk.count(i) == 1) << i;
    if (!h.SK.empty()) {
      // Each Slovak text must have the same markers as the Czech text, in the same order.
      EXPECT_EQ(Znacky(h.SK), Znacky(h.H)) << i;
    }
  }
  // The first carriage return of Slovak message 48 starts a double return, as in the Czech text.
  EXPECT_EQ(GplgHlasky(48).SK.find("\r\r"), GplgHlasky(48).SK.find('\r'));
}

TEST_F(Hlasky, ErrorTextThatIsAMessageNumberBecomesTheMessage) {
  struct {
    const char* text;
    std::string expected;
  } const pripady[] = {
      {"5000105", "Plugin vyžaduje MS SQL Server verze minimálně \x01%s\x01!"},
      {"5000001", "OK"},
      {"5000172", "Tento plugin nepodporuje automatickou odinstalaci."},
      {"5000000", "5000000"},
      {"4999999", "4999999"},
      {"5000176", "5000176"},
      {"-5000105", "-5000105"},
      {"5000105x", "5000105x"},
      {"Chyba 5000105", "Chyba 5000105"},
      {"", ""},
  };
  for (const auto& p : pripady) {
    EXPECT_EQ(plg::plgPrelozChybu(p.text), p.expected) << p.text;
  }
}

TEST_F(Hlasky, ErrorNumberFollowsTheUsersLanguage) {
  plgtest::RecordingZalmor host;
  // The folder holds no language library, so language 4 is served from the built-in Slovak texts.
  plg::NastavCestuModulu("nowhere\\PlugKelbar25DESADV.dll");
  ASSERT_TRUE(plg::plgNactiJazyky(plg::Zalmor(&host), 4, -1, [](int jazyk) {
    return plg::plgKonfigurace().PluginJazykoveDLL_Ext(jazyk);
  }));
  // The module path is emptied again before the check, which still finds the loaded Slovak text.
  plg::NastavCestuModulu("");
  EXPECT_EQ(plg::plgPrelozChybu("5000059"), "Verzia pluginu je nižšia ako verzia v databáze!");
}

TEST_F(Hlasky, UserBrowseNameComesFromTheHost) {
  plgtest::RecordingZalmor host;
  host.results.push_back({{"NazevSys"}, {{plg::Variant("Moje dodaci listy")}}});
  // 100005 is taken as browse 5: the number minus 100000 goes into the WHERE clause.
  EXPECT_EQ(plg::plgNazevUzivPrehledu(plg::Zalmor(&host), 100005), "Moje dodaci listy");
  ASSERT_EQ(host.sql.size(), 1u);
  EXPECT_EQ(host.sql[0], "SELECT NazevSys FROM TabObecnyPrehled WHERE Cislo=5");

  // 99999 is below that range, so the result is empty and no SQL is sent (the count stays 1).
  EXPECT_EQ(plg::plgNazevUzivPrehledu(plg::Zalmor(&host), 99999), "");
  EXPECT_EQ(host.sql.size(), 1u);
}

TEST_F(Hlasky, MissingUserBrowseFailsWithMessage87) {
  plgtest::RecordingZalmor host;
  // A result with the column but no rows means the browse is missing.
  host.results.push_back({{"NazevSys"}, {}});
  try {
    plg::plgNazevUzivPrehledu(plg::Zalmor(&host), 100042);
    FAIL() << "no exception";
  } catch (const plg::Exception& e) {
    // Message 87 is filled with 42, the browse number minus 100000.
    EXPECT_STREQ(e.what(), "Nebyl nalezen def.přehled číslo \x01"
                           "42\x01!\r\r\x01Je třeba spustit instalaci pluginu!\x01");
  }
}

} // namespace
