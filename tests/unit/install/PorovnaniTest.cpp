// The pieces of the schema comparison that need no server: expressions against the server's
// stored forms, the order the collector keeps its statements in, the wrapping for another
// database, the split of generated constraint names, the column type text and the completion
// of a table's constraints.
#include "install/plgPorovnani.h"
#include "install/plgTabulky.h"

#include "unit/definition/ZastaveniTest.h"

#include <functional>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace plg {
namespace {

using testing::ElementsAre;

// Version arguments for the comparisons below; only kServer2022 lets IS [NOT] DISTINCT FROM NULL
// stand for IS [NOT] NULL, and kServer2000 is paired with a stored form that keeps spaces and bare
// numbers.
constexpr int kServer2019 = 0x0F0007D0;
constexpr int kServer2022 = 0x10000FA0;
constexpr int kServer2000 = 0x08000000;

// Each case pairs the text the server returned (db) with the declared definition (def) and the
// verdict plgStejneVyrazy must give at that version.
TEST(Porovnani, ExpressionsCompareWithTheServersStoredForm) {
  struct Pripad {
    const char* db;
    const char* def;
    int verze;
    bool stejne;
  };
  // The false cases differ by one detail: a factor of 3 against 2, a CONVERT style of 104 that the
  // definition lacks, INT against BIGINT, one letter in a literal, or the DISTINCT form at
  // kServer2019, where it is not taken as IS NULL.
  const Pripad pripady[] = {
      {"(getdate())", "GETDATE()", kServer2019, true},
      {"([Mnozstvi]*(2))", "Mnozstvi * 2", kServer2019, true},
      {"(CONVERT([int],[Cislo],0))", "CONVERT(int, Cislo)", kServer2019, true},
      {"([Mnozstvi]*(3))", "Mnozstvi * 2", kServer2019, false},
      // Newer servers keep IS [NOT] NULL as IS [NOT] DISTINCT FROM NULL.
      {"(case when [Kod] IS NOT DISTINCT FROM NULL then (0) else (1) end)",
       "CASE WHEN Kod IS NULL THEN 0 ELSE 1 END", kServer2022, true},
      {"([Kod] is distinct from null)", "Kod IS NOT NULL", kServer2022, true},
      {"([Kod] IS NOT DISTINCT FROM NULL)", "Kod IS NULL", kServer2019, false},
      // The server's stored forms: != as <>, CAST as CONVERT (with the style it adds), names
      // in brackets, a user function with its schema, numbers in parentheses.
      {"([Kod]<>'')", "Kod != ''", kServer2019, true},
      {"(CONVERT([numeric](19,6),(0)))", "CAST(0 AS NUMERIC(19,6))", kServer2019, true},
      {"(CONVERT([datetime],'20200101',(0)))", "CAST('20200101' AS DATETIME)", kServer2019, true},
      {"(CONVERT([varchar](10),[Datum],(104)))", "CONVERT(VARCHAR(10), Datum)", kServer2019, false},
      {"(CONVERT([int],[Cislo]))", "CAST(Cislo AS BIGINT)", kServer2019, false},
      {"([dbo].[ef_TPDvojnasobek]([Stav]))", "dbo.ef_TPDvojnasobek(Stav)", kServer2019, true},
      {"(N'ab''c')", "N'ab''c'", kServer2019, true},
      {"(N'abc')", "N'abd'", kServer2019, false},
  };
  for (const Pripad& p : pripady) {
    // Streaming both texts makes a failing case name itself in the test output.
    EXPECT_EQ(plgStejneVyrazy(p.db, p.def, p.verze), p.stejne) << p.db << " / " << p.def;
  }
}

// Unlike plgStejneVyrazy, plgStejnyCheck takes the declared condition first, then the stored one,
// then the column it constrains.
TEST(Porovnani, ChecksCompareByTheShapeOfTheDeclaredCondition) {
  struct Pripad {
    const char* def;
    const char* db;
    int verze;
    bool stejne;
  };
  // IN lists compare as sets of values, so (1,0) matches the stored (0) OR (1) and three values
  // reversed still match, but one value more or fewer on either side does not. BETWEEN becomes >=
  // AND <=, NOT BETWEEN becomes < OR >, and NOT IN becomes <> AND <>. >= and > are told apart, and
  // the column name matches regardless of case.
  const Pripad pripady[] = {
      {"Stav IN (0,1)", "([Stav]=(0) OR [Stav]=(1))", kServer2019, true},
      {"Stav IN (1,0)", "([Stav]=(0) OR [Stav]=(1))", kServer2019, true},
      {"Stav IN (0,1)", "([Stav]=(0) OR [Stav]=(1) OR [Stav]=(2))", kServer2019, false},
      {"Stav IN (0,1,2)", "([Stav]=(0) OR [Stav]=(1))", kServer2019, false},
      {"Druh IN('A','B')", "([Druh]='A' OR [Druh]='B')", kServer2019, true},
      {"Stav IN (0,1)", "([Stav] = 0 OR [Stav] = 1)", kServer2000, true},
      {"Mnozstvi BETWEEN 1 AND 5", "([MNOZSTVI] >= 1 AND [MNOZSTVI] <= 5)", kServer2019, true},
      {"Mnozstvi >= 0", "([Mnozstvi]>=(0))", kServer2019, true},
      {"Mnozstvi >= 0", "([Mnozstvi]>(0))", kServer2019, false},
      // BETWEEN and NOT IN as the server keeps them; IN with its values in reverse order.
      {"Sleva BETWEEN 0 AND 100", "([Sleva]>=(0) AND [Sleva]<=(100))", kServer2019, true},
      {"Sleva BETWEEN 0 AND 100", "([Sleva]>=(0) AND [Sleva]<=(50))", kServer2019, false},
      {"Sleva NOT BETWEEN 0 AND 100", "([Sleva]<(0) OR [Sleva]>(100))", kServer2019, true},
      {"Druh NOT IN (3,4)", "([Druh]<>(3) AND [Druh]<>(4))", kServer2019, true},
      {"Druh NOT IN (3,4)", "([Druh]<>(3))", kServer2019, false},
      {"Stav IN (0,1,2)", "([Stav]=(2) OR [Stav]=(1) OR [Stav]=(0))", kServer2019, true},
      {"Stav IN (0,1,2) AND Sleva BETWEEN 1 AND 2",
       "(([Stav]=(2) OR [Stav]=(1) OR [Stav]=(0)) AND ([Sleva]>=(1) AND [Sleva]<=(2)))",
       kServer2019, true},
      {"Kod != 'X'", "([Kod]<>'X')", kServer2019, true},
  };
  for (const Pripad& p : pripady) {
    // The column is the text before the first space of the declared condition, e.g. "Druh
    // IN('A','B')" gives "Druh" and "Kod != 'X'" gives "Kod"; without a space find returns npos
    // and substr keeps the whole text.
    const std::string sloupec = std::string(p.def).substr(0, std::string(p.def).find(' '));
    EXPECT_EQ(plgStejnyCheck(p.def, p.db, sloupec, p.verze), p.stejne) << p.def << " / " << p.db;
  }
}

TEST(Porovnani, CollectorPlacesDropsFirstAndTriggersIndexesAndComputedColumnsLast) {
  // The collector is built on a default Zalmor, so nothing here reaches a server.
  Tx tx{Zalmor()};
  // Each name carries its insertion letter and the fifth argument of PridejDoSL_Tab, so the
  // expected order shows how that argument sorts.
  const std::pair<const char*, int> zmeny[] = {{"A0", 0}, {"B1", 1}, {"C2", 2}, {"D3", 3},
                                               {"E0", 0}, {"F1", 1}, {"G3", 3}, {"H2", 2}};
  for (const auto& [sql, pridat] : zmeny) {
    tx.PridejDoSL_Tab("T", "A", "popis", sql, pridat);
  }
  // Statements passed 3 come first, newest first (G3 before D3), then those passed 1, also newest
  // first (F1, B1). Those passed 0 follow in insertion order (A0, E0), and those passed 2 come
  // last, also in insertion order (C2, H2).
  EXPECT_THAT(tx.XSL, ElementsAre("G3", "D3", "F1", "B1", "A0", "E0", "C2", "H2"));
  // A change without a statement is only listed.
  tx.PridejDoSL_Tab("??????", "X", "popis", "", 1);
  EXPECT_EQ(tx.XSL.size(), 8u);
  // FSL_Tab holds one entry per table: "T" with its eight descriptions under the single column A,
  // then the table of the empty change.
  ASSERT_EQ(tx.FSL_Tab.size(), 2u);
  EXPECT_EQ(tx.FSL_Tab[0].Atributy.at(0).Popisy.size(), 8u);
  EXPECT_TRUE(tx.FSL_Tab[1].Atributy.at(0).Popisy.at(0).Prikaz.empty());
}

TEST(Porovnani, StatementsForAnotherDatabaseSwitchToItThemselves) {
  Tx tx{Zalmor()};
  // With FPrepinat and FTestDB set, each collected statement is prefixed with USE of that database
  // and run through EXEC.
  tx.FPrepinat = true;
  // The ']' in the name checks the bracket quoting: "Arch]iv" must come out as [Arch]]iv].
  tx.FTestDB = "Arch]iv";
  tx.PridejDoSL_UProc("DBO.EP_X", "popis", "GRANT ALL ON DBO.EP_X TO PUBLIC");
  tx.PridejDoSL_Tab("T", "C", "popis", "ALTER TABLE T ADD C NVARCHAR(5) NULL DEFAULT 'x'", 0);
  // Inside EXEC(N'...') every apostrophe of the statement is doubled, so DEFAULT 'x' becomes
  // DEFAULT ''x''. USE and EXEC are separated by \r.
  EXPECT_THAT(tx.XSL, ElementsAre("USE [Arch]]iv]\rEXEC(N'GRANT ALL ON DBO.EP_X TO PUBLIC')",
                                  "USE [Arch]]iv]\rEXEC(N'ALTER TABLE T ADD C NVARCHAR(5) NULL "
                                  "DEFAULT ''x''')"));
  // The per-object description stores the same wrapped text as XSL, not the statement as passed
  // in.
  EXPECT_EQ(tx.FSL_UProc.at(0).Popisy.at(0).Prikaz, tx.XSL.at(0));
}

TEST(Porovnani, GeneratedNamesSplitBackIntoPrefixTableAndColumns) {
  // Double underscores separate the parts, so the single underscore in Tabx_A stays inside the
  // table name. The lower-case prefix comes back as "FK".
  const TplgRozlozeneOmezeni fk = RozlozNazevOmezeni("fk__Tabx_A__IDB");
  EXPECT_EQ(fk.Prefix, "FK");
  EXPECT_EQ(fk.Tabulka, "Tabx_A");
  EXPECT_EQ(fk.Atributy, "IDB");
  // Several column parts come back joined by commas.
  EXPECT_EQ(RozlozNazevOmezeni("IX__Tabx_A__Stav__Datum").Atributy, "Stav,Datum");
  // The reverse direction drops the space after the comma, so "Stav, Datum" gives the same name
  // that was split above.
  EXPECT_EQ(plgJmenoOmezeni(coIndex, "Tabx_A", "Stav, Datum"), "IX__Tabx_A__Stav__Datum");
}

TEST(Porovnani, GeneratedNamesStayWithinTheServersLimitAndApart) {
  // The table name is 65 characters; with "IX__", "__" and two 41-character columns the full name
  // would be 155 long.
  const std::string tabulka = "Tabx_" + std::string(60, 'T');
  const std::string a =
      plgJmenoOmezeni(coIndex, tabulka, std::string(40, 'S') + "1," + std::string(40, 'S') + "2");
  const std::string b =
      plgJmenoOmezeni(coIndex, tabulka, std::string(40, 'S') + "1," + std::string(40, 'S') + "3");
  // Both names are cut to 128 characters.
  EXPECT_EQ(a.size(), 128u);
  EXPECT_EQ(b.size(), 128u);
  // The names differ only in the last character of the second column, which the cut removes; they
  // still come out different.
  EXPECT_NE(a, b);
  // The name keeps its beginning: prefix, table and separator, then the first column's characters.
  EXPECT_TRUE(a.starts_with("IX__" + tabulka + "__SSS"));
  // The cut name is 119 characters of the full name, then '_' at index 119, then eight characters
  // that may only be hexadecimal digits (120 to 127). These eight are what tell a and b apart.
  EXPECT_EQ(a[119], '_');
  EXPECT_EQ(a.find_first_not_of("0123456789ABCDEF", 120), std::string::npos) << a;
  // A name of exactly 128 characters is kept whole.
  const std::string presne = plgJmenoOmezeni(coCheck, std::string(120, 'T'), "C");
  EXPECT_EQ(presne, "CK__" + std::string(120, 'T') + "__C");
  // Appending X gives 128 characters, and plgZkracenyNazev still returns a 128-character result.
  EXPECT_EQ(plgZkracenyNazev(presne + "X").size(), 128u);
}

// Each case changes a one-column table and compares the text InitConstraints stops with, as
// TextZastaveni reports it; an empty text means it went through.
TEST(Tabulky, TheSelfCheckSeesTheConstraintsTheColumnsAskFor) {
  struct Pripad {
    const char* nazev;
    std::function<void(TplgTabulkaDef&)> uprav;
    const char* zastaveni;
  };
  const Pripad pripady[] = {
      {"clustered index beside a primary key column",
       [](TplgTabulkaDef& t) {
         // A primary key on the column and a declared clustered index make two clustered indexes
         // on one table.
         t.Atributy[0].PK_UQ = puPrimaryKey;
         t.Constraints = {{.Typ = coIndexClustered, .Atributy = "A"}};
       },
       "Tabulka: Tabx_T\rTabulka nemůže mít více než jeden clustered index (nezapomeň: "
       "PRIMARY KEY=clustered index)!"},
      {"foreign key without referenced columns",
       [](TplgTabulkaDef& t) { t.Atributy[0].ForeignKey = "TabCisOrg()"; },
       "Chybne definovano integritni omezeni - neni vyplneno VlastniAtributy nebo CiziTabulka "
       "nebo CiziAtributy!\rTabulka: Tabx_T (coForeignKey)"},
      {"column default and check",
       [](TplgTabulkaDef& t) {
         // A default and a check on the same column are allowed together.
         t.Atributy[0].ServerDEFAULT = "0";
         t.Atributy[0].CHECK = "> 0";
       },
       ""},
  };
  for (const Pripad& p : pripady) {
    // Each case builds its table afresh, so no change carries over into the next case.
    TplgTabulkaDef t;
    t.JmenoSys = "Tabx_T";
    TplgAtributTabulky a;
    a.JmenoSys = "A";
    a.Typ = taInt;
    t.Atributy = {a};
    p.uprav(t);
    EXPECT_EQ(plgtest::TextZastaveni([&] { InitConstraints(t); }), p.zastaveni) << p.nazev;
  }
}

TEST(Tabulky, ColumnTypeTextDescribesBothSidesAlike) {
  // Arguments are type name, identity flag, length, precision, scale and nullability. Length -1
  // prints MAX, precision and scale print only for numeric (INT ignores the 10), and the identity
  // flag adds IDENTITY(1,1).
  EXPECT_EQ(plgTypSloupceText("nvarchar", false, -1, 0, 0, true), "NVARCHAR(MAX) NULL");
  EXPECT_EQ(plgTypSloupceText("varbinary", false, 16, 0, 0, false), "VARBINARY(16) NOT NULL");
  EXPECT_EQ(plgTypSloupceText("numeric", false, 0, 19, 6, false), "NUMERIC(19,6) NOT NULL");
  EXPECT_EQ(plgTypSloupceText("int", true, 0, 10, 0, false), "INT IDENTITY(1,1) NOT NULL");
  TplgAtributTabulky a;
  // The overload taking a column derives the same text from its type enum and NULL_: taNumeric_5_2
  // gives NUMERIC(5,2), and taIdentity64 gives BIGINT with IDENTITY.
  a.Typ = taNumeric_5_2;
  a.NULL_ = nNULL;
  EXPECT_EQ(plgTypSloupceText(a), "NUMERIC(5,2) NULL");
  a.Typ = taIdentity64;
  a.NULL_ = nNOTNULL;
  EXPECT_EQ(plgTypSloupceText(a), "BIGINT IDENTITY(1,1) NOT NULL");
}

TEST(Tabulky, ColumnConstraintsAreAddedAfterTheDeclaredOnesWithGeneratedNames) {
  TplgTabulkaDef t;
  t.JmenoSys = "Tabx_T";
  // Builds an int column with the given check text, so only the check differs between columns.
  auto sloupec = [](const char* jmeno, const char* check) {
    TplgAtributTabulky a;
    a.JmenoSys = jmeno;
    a.Typ = taInt;
    a.CHECK = check;
    return a;
  };
  // The checks cover the forms InitConstraints completes. "> 0" and "=5" get the column name put
  // in front, " in (1,2) " loses its outer spaces and gets the name too, and "C <> 3" already
  // begins with the name and stays as it is. "1" is kept without a name.
  t.Atributy = {sloupec("A", "> 0"), sloupec("B", " in (1,2) "), sloupec("C", "C <> 3"),
                sloupec("D", "1"),   sloupec("E", "NOT NULL"),   sloupec("F", "=5")};
  t.Atributy[0].ServerDEFAULT = "1";
  // The foreign key text names the table and the column in parentheses; it ends up split into
  // CiziTabulka TabKodMen and CiziAtributy Kod.
  t.Atributy[1].ForeignKey = "TabKodMen(Kod)";
  t.Atributy[2].PK_UQ = puUnique;
  TplgConstraintTabulky index;
  index.Typ = coIndexUnique;
  index.Atributy = "A,B";
  // The declared unique index has no name; it gets IU__Tabx_T__A__B and stays first.
  t.Constraints = {index};
  InitConstraints(t);
  std::vector<std::string> omezeni;
  for (const TplgConstraintTabulky& c : t.Constraints) {
    // Each constraint is flattened to its name, a space, its expression and its foreign table and
    // columns, so one string shows all fields that were filled.
    omezeni.push_back(c.JmenoSys + " " + c.Vyraz + c.CiziTabulka + c.CiziAtributy);
  }
  // After the declared index come the column constraints, column by column in declaration order.
  // Within a column a unique constraint precedes the check, and the check precedes the default or
  // foreign key, e.g. C gives UQ then CK, while A gives CK then DF. Constraints without an
  // expression keep the trailing space.
  EXPECT_THAT(omezeni, ElementsAre("IU__Tabx_T__A__B ", "CK__Tabx_T__A A > 0", "DF__Tabx_T__A 1",
                                   "CK__Tabx_T__B B in (1,2)", "FK__Tabx_T__B TabKodMenKod",
                                   "UQ__Tabx_T__C ", "CK__Tabx_T__C C <> 3", "CK__Tabx_T__D 1",
                                   "CK__Tabx_T__E E NOT NULL", "CK__Tabx_T__F F =5"));
  EXPECT_TRUE(t.BylInitConstraints);
  // A second call on the same table, after BylInitConstraints was set, must not add the column
  // constraints again: the count stays at ten.
  InitConstraints(t);
  EXPECT_EQ(t.Constraints.size(), omezeni.size());
}

} // namespace
} // namespace plg
