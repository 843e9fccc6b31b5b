// Stored definitions in the server's normal form: the text kept for an expression, and what a
// stored default gives the rows of its table.
#include "sim/SimNormalForm.h"
#include "sim/SimCatalogStore.h"
#include "sim/SimExpression.h"
#include "sim/SimHost.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// The texts SQL Server 2008-2022 keep in sys.default_constraints, sys.check_constraints,
// sys.computed_columns and sys.indexes.filter_definition: the compiled expression printed
// again, not the text written (numbers and the whole in parentheses, names in brackets,
// BETWEEN and IN compiled into comparisons, CAST into CONVERT).
TEST(SimNormalForm, ExpressionsAreKeptInTheServersNormalForm) {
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

// The stored form knows the types of the table's columns: from 2012 on only a conversion
// between character data and a date keeps the style.
TEST(SimNormalForm, StoredFormSeesTheTypesOfTheTablesColumns) {
  zsim::SimHost host = zsim::SimHost::Fresh();
  host.Run("CREATE TABLE dbo.Tabx_N(\r\nKod NVARCHAR(10) NULL,\r\nDatum DATETIME NULL)");
  EXPECT_EQ(zsim::catalog::StoredForm(host.Db(), "Tabx_N", "CAST(Datum AS nvarchar(30))"),
            "(CONVERT([nvarchar](30),[Datum],0))");
  EXPECT_EQ(zsim::catalog::StoredForm(host.Db(), "Tabx_N", "CAST(Kod AS nvarchar(30))"),
            "(CONVERT([nvarchar](30),[Kod]))");
}

// A stored default as a new row gets it (an SQLite expression) and as rows already there get it
// when its column is added (a value); what neither can say gives nothing and NULL.
TEST(SimNormalForm, StoredDefaultsGiveRowsTheirValues) {
  zsim::SimHost host = zsim::SimHost::Fresh();
  struct Pripad {
    const char* ulozeny;
    std::optional<std::string> sqlite;
    const char* hodnota; // nullptr: NULL
  };
  const Pripad pripady[] = {
      {"((0))", "0", "0"},
      {"((-1.5))", "-1.5", "-1.5"},
      {"(N'Kč')", "'Kč'", "Kč"},
      {"('a''b')", "'a''b'", "a'b"},
      {"(suser_sname())", "sim_login()", "zalmor"},
      {"([dbo].[ep_Kod]())", std::nullopt, nullptr},
      {"(newid())", std::nullopt, nullptr},
  };
  for (const auto& p : pripady) {
    EXPECT_EQ(zsim::catalog::SqliteDefault(p.ulozeny), p.sqlite) << p.ulozeny;
    const zsim::Variant v = zsim::catalog::DefaultValue(host.Db(), p.ulozeny);
    if (p.hodnota == nullptr) {
      EXPECT_TRUE(v.IsNull()) << p.ulozeny;
    } else {
      EXPECT_EQ(v.ToStr(), p.hodnota) << p.ulozeny;
    }
  }
  EXPECT_EQ(zsim::catalog::SqliteDefault("(getdate())"), "sim_getdate()");
  EXPECT_FALSE(zsim::catalog::DefaultValue(host.Db(), "(getdate())").IsNull());
}

} // namespace
