/*
 * Checks two database helpers against a RecordingZalmor host, which keeps each SQL text sent in
 * its sql list and answers queries from the results queued in advance, in queue order.
 * plgZapisDoZurnalu builds an EXEC of dbo.hp_ZapisDoZurnalu with the two numbers and the text
 * 'name - message', cut to 255 UTF-16 units. plgNazevDB and plgExistujeSloupec each send one
 * SELECT and read its first value.
 */
#include "data/PomFunkPlg.h"
#include "support/RecordingZalmor.h"

#include <gtest/gtest.h>

namespace {

using plg::Variant;
using plgtest::RecordingZalmor;

TEST(DatabaseFunctions, JournalEntryIsCutTo255Characters) {
  RecordingZalmor host;
  plg::Zalmor z(&host);
  plg::plgZapisDoZurnalu(z, "PlugKelbar25DESADV", 1, 2, "Instalace OK");
  EXPECT_EQ(host.sql.at(0), "EXEC dbo.hp_ZapisDoZurnalu 1,2,N'PlugKelbar25DESADV - Instalace OK'");

  plg::plgZapisDoZurnalu(z, "PlugKelbar25DESADV", 3, 4, std::string(300, 'x') + "'");
  // 21 is the length of the prefix "PlugKelbar25DESADV - " (18 + 3), so 234 x's fill the 255
  // units. The apostrophe past the cut never reaches the literal, so no doubled apostrophe shows.
  const std::string expected = "PlugKelbar25DESADV - " + std::string(255 - 21, 'x');
  EXPECT_EQ(host.sql.at(1), "EXEC dbo.hp_ZapisDoZurnalu 3,4,N'" + expected + "'");

  // The column holds 255 UTF-16 units: a character outside the Basic Multilingual Plane takes
  // two and is left out whole when only one is left.
  plg::plgZapisDoZurnalu(z, "PlugKelbar25DESADV", 5, 6, std::string(233, 'x') + "😀y");
  EXPECT_EQ(host.sql.at(2),
            "EXEC dbo.hp_ZapisDoZurnalu 5,6,N'PlugKelbar25DESADV - " + std::string(233, 'x') + "'");
  // With 232 x's, prefix and x's make 253 units, so the two-unit emoji fits exactly at 255 and
  // only the y after it is cut.
  plg::plgZapisDoZurnalu(z, "PlugKelbar25DESADV", 7, 8, std::string(232, 'x') + "😀y");
  EXPECT_EQ(host.sql.at(3), "EXEC dbo.hp_ZapisDoZurnalu 7,8,N'PlugKelbar25DESADV - " +
                                std::string(232, 'x') + "😀'");
}

TEST(DatabaseFunctions, DatabaseNameAndColumnExistence) {
  RecordingZalmor host;
  host.results.push_back({{""}, {{Variant("Zalmor001")}}});
  host.results.push_back({{""}, {{Variant(1)}}});
  host.results.push_back({{""}, {{Variant(0)}}});
  plg::Zalmor z(&host);
  EXPECT_EQ(plg::plgNazevDB(z), "Zalmor001");
  EXPECT_TRUE(plg::plgExistujeSloupec(z, "TabCisOrg_EXT", "_EdiAdresar"));
  EXPECT_FALSE(plg::plgExistujeSloupec(z, "TabCisOrg_EXT", "_Neni"));
  EXPECT_EQ(host.sql.at(0), "SELECT DB_NAME()");
  EXPECT_EQ(host.sql.at(1), "IF COLUMNPROPERTY(OBJECT_ID(N'TabCisOrg_EXT',N'U'),N'_EdiAdresar',"
                            "N'AllowsNull')IS NOT NULL SELECT 1 ELSE SELECT 0");
}

} // namespace
