// Answers to the catalogue queries: the rows the server gives for the tables, keys,
// constraints, triggers, indexes and modules the catalogue holds.
#include "sim/SimCatalogQueries.h"
#include "sim/SimHost.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using testing::ElementsAre;

TEST(SimCatalogQueries, ColumnsOfATableComeWithTheirDefaults) {
  zsim::SimHost host = zsim::SimHost::Fresh();
  host.Run("CREATE TABLE dbo.Tabx_K(\r\nID INT IDENTITY NOT NULL,\r\nKod NVARCHAR(10) NULL,\r\n"
           "Pocet NUMERIC(19,6) NOT NULL CONSTRAINT DF__Tabx_K__Pocet DEFAULT 0,\r\n"
           "Dvakrat AS Pocet * 2,\r\nCONSTRAINT PK__Tabx_K__ID PRIMARY KEY(ID))");
  const zsim::SimResult r = host.Run(
      "SELECT\rcol.name,\rt.name,\rCOLUMNPROPERTY(o1.id, col.name, 'IsIdentity'),\r"
      "col.isnullable,\rcol.prec,\rcol.scale,\rsc.text\rFROM syscolumns col\r"
      "JOIN sysobjects o1 ON o1.id = col.id\rJOIN systypes t ON t.xusertype = col.xusertype\r"
      "LEFT JOIN syscomments sc ON sc.ID = col.cdefault\r"
      "WHERE col.iscomputed = 0 and o1.xtype = 'U' AND o1.name = N'Tabx_K'");
  std::vector<std::string> radky;
  for (const auto& row : r.rows) {
    std::string text;
    for (const auto& v : row) {
      text += (text.empty() ? "" : "|") + (v.IsNull() ? std::string("NULL") : v.ToStr());
    }
    radky.push_back(text);
  }
  EXPECT_THAT(radky, ElementsAre("ID|int|1|0|10|0|NULL", "Kod|nvarchar|0|1|10|0|NULL",
                                 "Pocet|numeric|0|0|19|6|((0))"));
  // Rows inserted as the record editor inserts them: the identity column numbers them, a
  // NOT NULL column left out gets its default.
  for (const char* kod : {"a", "b"}) {
    const zsim::SimResult id =
        host.Run(std::string("INSERT Tabx_K(Kod)VALUES(N'") + kod + "')\rSELECT SCOPE_IDENTITY()");
    ASSERT_EQ(id.rows.size(), 1u);
    const zsim::SimResult radek =
        host.Run("SELECT Kod,Pocet FROM Tabx_K WHERE ID=" + id.rows[0][0].ToStr());
    ASSERT_EQ(radek.rows.size(), 1u);
    EXPECT_EQ(radek.rows[0][0].ToStr(), kod);
    EXPECT_EQ(radek.rows[0][1].ToStr(), "0");
  }
}

} // namespace
