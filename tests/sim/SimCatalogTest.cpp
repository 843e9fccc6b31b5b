// The simulated server's catalogue on its own: the text it keeps for defaults, checks and
// computed columns, the columns it lists for editing a table's records, and DDL it refuses.
#include "sim/SimCatalog.h"
#include "sim/SimHost.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// The texts SQL Server 2008-2022 keep in sys.default_constraints, sys.check_constraints,
// sys.computed_columns and sys.indexes.filter_definition: the compiled expression printed
// again, not the text written (numbers and the whole in parentheses, names in brackets,
// BETWEEN and IN compiled into comparisons, CAST into CONVERT).
TEST(SimCatalog, ExpressionsAreKeptInTheServersNormalForm) {
  struct Pripad {
    const char* vyraz;
    const char* ulozeny;
    int verze = 2019;
  };
  const Pripad pripady[] = {
      {"0", "((0))"},
      {"(0)", "((0))"},
      {"-1", "((-1))"},
      {"1.5", "((1.5))"},
      {"''", "('')"},
      {"N'Kč'", "(N'Kč')"},
      {"NULL", "(NULL)"},
      {"GETDATE()", "(getdate())"},
      {"SUSER_SNAME()", "(suser_sname())"},
      {"ISNULL(Kod, N'')", "(isnull([Kod],N''))"},
      {"Mnozstvi * 2", "([Mnozstvi]*(2))"},
      {"(Mnozstvi + 1) * 2", "(([Mnozstvi]+(1))*(2))"},
      {"Mnozstvi - (Cena - 1)", "([Mnozstvi]-([Cena]-(1)))"},
      {"Mnozstvi >= 0", "([Mnozstvi]>=(0))"},
      {"Mnozstvi != 0", "([Mnozstvi]<>(0))"},
      {"[Kod ]]x] = 'A'", "([Kod ]]x]='A')"},
      {"Stav BETWEEN 0 AND 5", "([Stav]>=(0) AND [Stav]<=(5))"},
      {"Stav NOT BETWEEN 0 AND 5", "([Stav]<(0) OR [Stav]>(5))"},
      {"Stav BETWEEN 0 AND 5 AND Druh NOT IN (1, 2)",
       "([Stav]>=(0) AND [Stav]<=(5) AND [Druh]<>(1) AND [Druh]<>(2))"},
      {"Stav IN (0, 1, 2)", "([Stav]=(2) OR [Stav]=(1) OR [Stav]=(0))"},
      {"Druh IN ('A','B') AND Stav > 0", "(([Druh]='B' OR [Druh]='A') AND [Stav]>(0))"},
      {"Druh = 'A' OR Stav > 0 AND Kod IS NULL", "([Druh]='A' OR [Stav]>(0) AND [Kod] IS NULL)"},
      {"Kod IS NOT NULL", "([Kod] IS NOT NULL)"},
      {"Kod LIKE 'A%'", "([Kod] like 'A%')"},
      {"Kod NOT LIKE N'%[^0-9]%'", "(NOT [Kod] like N'%[^0-9]%')"},
      {"NOT (Stav = 1 OR Stav = 2)", "(NOT ([Stav]=(1) OR [Stav]=(2)))"},
      {"CASE WHEN Stav > 0 THEN 1 ELSE 0 END", "(case when [Stav]>(0) then (1) else (0) end)"},
      {"dbo.ep_Cena(Mnozstvi, 2)", "([dbo].[ep_Cena]([Mnozstvi],(2)))"},
      {"CAST(0 AS bit)", "(CONVERT([bit],(0)))"},
      {"CAST(Kod AS NVARCHAR(20))", "(CONVERT([nvarchar](20),[Kod]))"},
      {"CAST(Mnozstvi AS numeric(19, 6))", "(CONVERT([numeric](19,6),[Mnozstvi]))"},
      {"CONVERT(varchar(8), GETDATE(), 112)", "(CONVERT([varchar](8),getdate(),(112)))"},
      // From 2012 on the server writes the style it used only into conversions between
      // character data and dates; up to 2008 R2 into every conversion.
      {"CAST('19000101' AS datetime)", "(CONVERT([datetime],'19000101',0))"},
      {"CAST(GETDATE() AS nvarchar(30))", "(CONVERT([nvarchar](30),getdate(),0))"},
      {"CAST(0 AS bit)", "(CONVERT([bit],(0),0))", 2008},
      {"CAST(Kod AS NVARCHAR(20))", "(CONVERT([nvarchar](20),[Kod],0))", 2008},
      {"CAST(0 AS bit)", "(CONVERT([bit],(0)))", 2022},
  };
  for (const auto& p : pripady) {
    zsim::ExpressionContext kontext;
    kontext.serverVersion = p.verze;
    EXPECT_EQ(zsim::ServerExpression(p.vyraz, kontext), p.ulozeny) << p.vyraz << " " << p.verze;
  }
}

TEST(SimCatalog, ColumnsOfATableComeWithTheirDefaultsAndUnknownDdlFails) {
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
  // The server's refusals and an unknown statement carry their texts.
  const std::pair<const char*, const char*> chyby[] = {
      {"CREATE TABLE dbo.Tabx_K(ID INT NOT NULL)", "There is already an object named 'Tabx_K'"},
      {"ALTER TABLE Tabx_K DROP COLUMN Pocet", "The object 'DF__Tabx_K__Pocet' is dependent on"},
      {"ALTER TABLE Tabx_K DROP CONSTRAINT CK__Nic", "'CK__Nic' is not a constraint."},
      {"ALTER TABLE Tabx_K ADD CONSTRAINT FK__Tabx_K__Kod FOREIGN KEY (Kod) REFERENCES Tabx_K "
       "(Kod)",
       "There are no primary or candidate keys in the referenced table 'Tabx_K'"},
      {"USE [Nikde]", "Database 'Nikde' does not exist."},
      {"DROP TABLE Tabx_K", "Statement not known to the simulated host: DROP TABLE Tabx_K"},
  };
  for (const auto& [sql, chyba] : chyby) {
    try {
      host.Run(sql);
      ADD_FAILURE() << "accepted: " << sql;
    } catch (const zsim::SimError& e) {
      EXPECT_THAT(e.what(), HasSubstr(chyba)) << sql;
    }
  }
}

} // namespace
