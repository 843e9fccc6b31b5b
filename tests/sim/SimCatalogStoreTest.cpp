// The store of the catalogue: names as the server reads them, host tables described from their
// columns, names compared as the database's collation says, and the catalogue as text.
#include "sim/SimCatalogStore.h"
#include "sim/SimCatalog.h"
#include "sim/SimHost.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using testing::ElementsAre;
namespace cat = zsim::catalog;

// Bare drops surrounding blanks, a schema prefix and the bracket quoting, so " [dbo].[Tabx_K] "
// and "dbo.Tabx_K" both give Tabx_K, and a bracketed name keeps its inner blank. NameList does the
// same for each comma-separated item.
TEST(SimCatalogStore, NamesAreReadAsTheServerWritesThem) {
  EXPECT_EQ(cat::Bare(" [dbo].[Tabx_K] "), "Tabx_K");
  EXPECT_EQ(cat::Bare("dbo.Tabx_K"), "Tabx_K");
  EXPECT_EQ(cat::Bare("[Kod x]"), "Kod x");
  EXPECT_THAT(cat::NameList("[A], B ,dbo.C"), ElementsAre("A", "B", "C"));
  // SplitTopLevel splits only on separators outside parentheses and quoted text. The comma in
  // NVARCHAR(10,2) and the one in 'a,b' stay inside their items, and the blanks around each item
  // are trimmed.
  EXPECT_THAT(cat::SplitTopLevel("Kod NVARCHAR(10,2), Text DEFAULT 'a,b' ,Pocet INT", ','),
              ElementsAre("Kod NVARCHAR(10,2)", "Text DEFAULT 'a,b'", "Pocet INT"));
  EXPECT_EQ(cat::JoinNames({"A", "B"}), "A,B");
  // Each case is text, pattern and expected match. Letter case is ignored ("tabx%" matches
  // "Tabx_Kod", "%Y" matches "Ixy"). An _ stands for exactly one character, so "I_" takes "Ix" but
  // not "Ixy". A lone % also matches the empty text.
  const std::tuple<const char*, const char*, bool> vzory[] = {
      {"Tabx_Kod", "tabx%", true},  {"Ix", "I_", true},  {"Ixy", "I_", false},
      {"et_Tabx", "et[_]%", false}, {"Ixy", "%Y", true}, {"", "%", true},
  };
  // The streamed text names the failing pair in the output, since one loop checks every case.
  for (const auto& [text, vzor, shoda] : vzory) {
    EXPECT_EQ(cat::Like(text, vzor), shoda) << text << " LIKE " << vzor;
  }
}

// The server knows every table: a host table the catalogue did not make is described from its
// columns the first time a statement names it; the simulator's own tables never are.
TEST(SimCatalogStore, HostTablesAreDescribedFromTheirColumns) {
  zsim::SimHost host = zsim::SimHost::Fresh();
  zsim::SimConnection& db = host.Db();
  // The catalogue is made before the lookups. TabCisOrg was never created through the catalogue's
  // DDL, yet it is found and its columns carry type and nullability.
  cat::EnsureCatalogue(db);
  EXPECT_TRUE(cat::HasTable(db, "TabCisOrg"));
  const auto cislo = cat::FindColumn(db, "TabCisOrg", "CisloOrg");
  ASSERT_TRUE(cislo);
  EXPECT_EQ(cislo->type, "int");
  EXPECT_FALSE(cislo->nullable);
  const auto nazev = cat::FindColumn(db, "TabCisOrg", "Nazev");
  ASSERT_TRUE(nazev);
  // SqliteType writes the column's type back with its length, here NVARCHAR(100).
  EXPECT_EQ(cat::SqliteType(*nazev), "NVARCHAR(100)");
  // sim_kat_objekty is one of the simulator's own tables, so it is reported absent just like a
  // name no table has.
  EXPECT_FALSE(cat::HasTable(db, "sim_kat_objekty"));
  EXPECT_FALSE(cat::HasTable(db, "TabNikde"));
  // RequireTable throws instead of answering false. ADD_FAILURE only runs if it returned, and 208
  // is the server's number for an invalid object name.
  try {
    cat::RequireTable(db, "TabNikde");
    ADD_FAILURE() << "TabNikde";
  } catch (const zsim::SimError& e) {
    EXPECT_EQ(e.Number(), 208);
  }
}

TEST(SimCatalogStore, ColumnNamesCompareAsTheDatabasesCollationSays) {
  zsim::SimHost host = zsim::SimHost::Fresh();
  host.Run("CREATE TABLE dbo.Tabx_K(\r\nKod NVARCHAR(10) NULL)");
  // Under the default collation, "kod" finds the column declared as Kod.
  EXPECT_TRUE(cat::FindColumn(host.Db(), "Tabx_K", "kod"));
  // After SetCollations(host.Db(), true, false), only the exact spelling finds the column.
  zsim::SetCollations(host.Db(), true, false);
  EXPECT_FALSE(cat::FindColumn(host.Db(), "Tabx_K", "kod"));
  EXPECT_TRUE(cat::FindColumn(host.Db(), "Tabx_K", "Kod"));
}

TEST(SimCatalogStore, CatalogueTextShowsEveryObject) {
  zsim::SimHost host = zsim::SimHost::Fresh();
  host.Run("CREATE TABLE dbo.Tabx_K(\r\nID INT IDENTITY NOT NULL,\r\nKod NVARCHAR(10) NULL,\r\n"
           "Pocet NUMERIC(19,6) NOT NULL CONSTRAINT DF__Tabx_K__Pocet DEFAULT 0,\r\n"
           "Dvakrat AS Pocet * 2,\r\nCONSTRAINT PK__Tabx_K__ID PRIMARY KEY(ID),\r\n"
           "CONSTRAINT CK__Tabx_K__Pocet CHECK(Pocet >= 0))");
  host.Run("CREATE INDEX IX__Tabx_K__Kod ON Tabx_K(Kod) INCLUDE(Pocet) WHERE Kod IS NOT NULL");
  host.Run("CREATE TRIGGER et_Tabx_K ON Tabx_K FOR INSERT AS\r\nBEGIN\r\nRETURN\r\nEND");
  host.Run("ALTER TABLE Tabx_K DISABLE TRIGGER et_Tabx_K");
  host.Run("CREATE PROCEDURE ep_Tabx_K AS\r\nRETURN");
  // Objects print nested: each table's columns, then its defaults (D), primary key (PK), checks
  // (C) and indexes. Triggers and procedures follow at database level. Expressions show in the
  // server's stored form: "Pocet * 2" becomes ([Pocet]*(2)) and DEFAULT 0 becomes ((0)). A trigger
  // switched off by ALTER TABLE ends in "disabled".
  EXPECT_EQ(zsim::CatalogText(host.Db()),
            "Database ZalmorDemo\n"
            "  Table Tabx_K\n"
            "    ID INT IDENTITY NOT NULL\n"
            "    Kod NVARCHAR(10) NULL\n"
            "    Pocet NUMERIC(19,6) NOT NULL\n"
            "    Dvakrat AS ([Pocet]*(2))\n"
            "    D DF__Tabx_K__Pocet (Pocet) ((0))\n"
            "    PK PK__Tabx_K__ID (ID)\n"
            "    C CK__Tabx_K__Pocet ([Pocet]>=(0))\n"
            "    INDEX IX__Tabx_K__Kod (Kod) INCLUDE (Pocet) WHERE ([Kod] IS NOT NULL)\n"
            "  Trigger et_Tabx_K ON Tabx_K disabled\n"
            "  Procedure ep_Tabx_K\n");
}

} // namespace
