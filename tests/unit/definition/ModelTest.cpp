/*
 * Checks the definition model against hand-built data: the static type tables and the SQL type
 * mapping, name and index lookups over a definition installed with plgPouzijDefinice,
 * conversion-text lookup, and the text encoding of view attribute definitions. The Vyhledavani
 * fixture installs its own TplgDefinice before each test and removes it afterwards, so lookup
 * tests see only the one table and browse it builds. The encoding tests pin the exact layout
 * written by T_OP_DefiniceAtributu::Zakoduj and check what Dekoduj restores, including short or
 * malformed input.
 */
#include "ZastaveniTest.h"

#include "definition/plgType.h"

#include <gtest/gtest.h>

using namespace plg;
using plgtest::TextZastaveni;

namespace {

// ---- Companion tables and SQL types ----

TEST(DefiniceTypu, RowsGiveNameSubtypePrecisionAndScale) {
  EXPECT_EQ(plgDefTypu(taIdentity64).T, "BIGINT");
  EXPECT_EQ(plgDefTypu(taIdentity64).X, ptaIdentity);
  EXPECT_EQ(plgDefTypu(taByte).T, "TINYINT");
  EXPECT_EQ(plgDefTypu(taNumeric_15_0).P, 15);
  EXPECT_EQ(plgDefTypu(taNumeric_15_0).S, 0);
  EXPECT_EQ(plgDefTypu(taNumeric_20_6).S, 6);
  EXPECT_EQ(plgDefTypu(taBlbe).T, "");
  // Each row of the type table records its own enum value, so walking every value up to
  // plgPocetTypuAtributu shows that no row is missing or shifted.
  for (int t = 0; t < plgPocetTypuAtributu; ++t) {
    EXPECT_EQ(plgDefTypu(static_cast<TplgTypAtributu>(t)).SelfIdent, t);
  }
  EXPECT_EQ(plgPrefixConstraintu(coIndexUnique), "IU");
  // The unset NULL setting nNic yields an error text rather than an empty one.
  EXPECT_EQ(plgNULLText(nNic), "!chyba!");
}

TEST(DefiniceTypu, ClassesSummingAndLengths) {
  EXPECT_EQ(plgTridaTypu(taBoolean), 1);
  EXPECT_EQ(plgTridaTypu(taFloat), 2);
  EXPECT_EQ(plgTridaTypu(taNText), 3);
  EXPECT_EQ(plgTridaTypu(taTime), 4);
  EXPECT_EQ(plgTridaTypu(taImage), 5);
  // taVarBinary belongs to none of the numbered classes and yields 0.
  EXPECT_EQ(plgTridaTypu(taVarBinary), 0);
  EXPECT_TRUE(plgLzeSumovat(taByte));
  EXPECT_TRUE(plgLzeSumovat(taNumeric_19_6));
  EXPECT_FALSE(plgLzeSumovat(taBoolean));
  EXPECT_FALSE(plgLzeSumovat(taNVarChar));
  EXPECT_TRUE(plgTypMaDelku(taTime));
  EXPECT_TRUE(plgTypMaDelku(taVarBinary));
  EXPECT_FALSE(plgTypMaDelku(taNText));
}

struct SqlTyp {
  const char* typ;
  int delka, presnost, meritko;
  TplgTypAtributu vysledek;
};

TEST(TypZSQL, MapsNamesLengthsAndNumericPrecision) {
  // A length of -1 maps NVARCHAR and VARCHAR to the unbounded text types, while a real length
  // gives the variable-length type. Numeric 19/6 matches its type exactly, but 12/3 has no exact
  // type and lands on taNumeric_20_6. Letter case of the SQL name does not matter.
  const SqlTyp pripady[] = {
      {"BIGINT IDENTITY", 8, 0, 0, taIdentity64},
      {"int identity", 4, 0, 0, taIdentity},
      {"INT", 4, 0, 0, taInt},
      {"bigint", 8, 0, 0, taInt64},
      {"NVARCHAR", -1, 0, 0, taNText},
      {"VARCHAR", -1, 0, 0, taText},
      {"nvarchar", 50, 0, 0, taNVarChar},
      {"numeric", 10, 19, 6, taNumeric_19_6},
      {"NUMERIC", 10, 12, 3, taNumeric_20_6},
      {"datetime", 8, 0, 0, taDateTime},
      {"uniqueidentifier", 16, 0, 0, taBlbe},
  };
  for (const auto& p : pripady) {
    // Streaming the SQL name identifies the failing row.
    EXPECT_EQ(plgTypAtributuZSQL(p.typ, p.delka, p.presnost, p.meritko), p.vysledek) << p.typ;
  }
}

// ---- Lookups ----

class Vyhledavani : public ::testing::Test {
protected:
  // Slot 0 of each array is the "none" member, either null or empty, so the real table, browse and
  // external action sit at index 1, matching SelfIdent.
  void SetUp() override {
    polozky.SelfIdent = 1;
    polozky.JmenoSys = "Tabx_KBPolozky";
    polozky.Atributy = {{.JmenoSys = "ID"}, {.JmenoSys = "Nazev"}, {.JmenoSys = "cislo"}};
    browse.SelfIdent = 1;
    browse.JmenoView = "hvw_KBPolozky";
    d.Tabulky = {nullptr, &polozky};
    d.Browsy = {nullptr, &browse};
    d.ExtAkce = {{}, {.BrowseID = 18}};
    // Installs pointers into this fixture as the global definition, so the members must outlive
    // every lookup in the test.
    plgPouzijDefinice(&d);
  }
  // Uninstalls the definition before the fixture members are destroyed, so no later test can reach
  // their addresses.
  void TearDown() override { plgPouzijDefinice(nullptr); }

  TplgTabulkaDef polozky;
  TplgVychoziNastaveniBrowse browse;
  TplgDefinice d;
};

TEST_F(Vyhledavani, TablesAndBrowsesByNameIgnoringCase) {
  EXPECT_EQ(plgNajdiTabulku("TABX_KBPOLOZKY"), 1);
  // A blank name matches nothing and gives tZadna.
  EXPECT_EQ(plgNajdiTabulku("  "), tZadna);
  EXPECT_EQ(plgNajdiTabulku("TabJina"), tZadna);
  EXPECT_EQ(plgNajdiBrowsePodleView("HVW_KBpolozky"), 1);
  EXPECT_EQ(plgNajdiBrowsePodleView("hvw_Jiny"), bZadny);
  EXPECT_EQ(plgJmenoTabulky(1), "Tabx_KBPolozky");
  EXPECT_EQ(plgJmenoTabulky(tZadna), "");
  // Index 2 is past the two-element table array and gives nullptr.
  EXPECT_EQ(plgTabulkaDef(2), nullptr);
}

TEST_F(Vyhledavani, AccessorsByIndexEndPastTheArray) {
  EXPECT_EQ(plgExtAkceDef(1)->BrowseID, 18);
  // Indexes past the end and negative indexes give nullptr; the relation array was never filled,
  // so even index 1 is missing.
  EXPECT_EQ(plgExtAkceDef(2), nullptr);
  EXPECT_EQ(plgExtAkceDef(-1), nullptr);
  EXPECT_EQ(plgVztahDef(1), nullptr);
}

TEST_F(Vyhledavani, ColumnsByNameByTableColumnAndSorted) {
  EXPECT_EQ(plgNajdiAtribut(1, "NAZEV"), &polozky.Atributy[1]);
  // In the "table.column" form both parts match ignoring case, while a bare table name has no
  // column part and finds nothing.
  EXPECT_EQ(plgNajdiAtribut("tabx_kbpolozky.Cislo"), &polozky.Atributy[2]);
  EXPECT_EQ(plgNajdiAtribut("Tabx_KBPolozky"), nullptr);
  EXPECT_EQ(plgNajdiAtribut(1, "Chybi"), nullptr);
  // Sorting ignores case: "cislo" comes before "ID" and "Nazev", whereas plain byte order would
  // put it last.
  const TplgSetrideneAtributy s = plgSetrideneAtributy(1);
  ASSERT_EQ(s.size(), 3u);
  EXPECT_EQ(s[0].first, "cislo");
  EXPECT_EQ(s[1].first, "ID");
  EXPECT_EQ(s[2].second, &polozky.Atributy[1]);
  EXPECT_TRUE(plgSetrideneAtributy(tZadna).empty());
}

TEST_F(Vyhledavani, TableIndexZeroCanHoldATemporaryDefinition) {
  TplgTabulkaDef hostitelska;
  hostitelska.JmenoSys = "TabCisOrg";
  // plgNastavTabulkuDef returns the definition previously held at the index. The first call
  // therefore gives nullptr, and the last call hands back the temporary one, leaving slot 0 empty
  // again.
  EXPECT_EQ(plgNastavTabulkuDef(tZadna, &hostitelska), nullptr);
  EXPECT_EQ(plgJmenoTabulky(tZadna), "TabCisOrg");
  EXPECT_EQ(plgNajdiTabulku("TabCisOrg"), tZadna); // lookups skip the "none" member
  EXPECT_EQ(plgNastavTabulkuDef(tZadna, nullptr), &hostitelska);
}

TEST(KonverzeText, ShowsTheLineOfTheValue) {
  // Lines are split at "\r", and each line holds value=text. The NULL line is used when the second
  // argument is true.
  const char* k = "NULL=nic\r1=jedna\r2=dva";
  EXPECT_EQ(plgKonverzeText(k, true, ""), "nic");
  EXPECT_EQ(plgKonverzeText(k, false, "2"), "dva");
  // A value with no matching line comes back unchanged.
  EXPECT_EQ(plgKonverzeText(k, false, "3"), "3");
  // With no NULL line, a null value shows "(není)".
  EXPECT_EQ(plgKonverzeText("1=jedna", true, ""), "(není)");
}

// ---- View attribute definition ----

TEST(DefiniceAtributu, NewObjectDefaults) {
  // A fresh definition is public, printable and at display position 1024. Decoding a short text
  // later overrides these defaults.
  T_OP_DefiniceAtributu d;
  EXPECT_TRUE(d.Verejny);
  EXPECT_TRUE(d.ProTisk);
  EXPECT_EQ(d.ZobrazeniPoradi, 1024);
}

// Fills every field that Zakoduj writes, plus TYPE_NAME and PRECISION, which it does not write.
T_OP_DefiniceAtributu PlnaDefinice() {
  T_OP_DefiniceAtributu d;
  d.JmenoSys = "Nazev";
  d.VerejnyNazev = "Název";
  d.VerejnyNazevZkr = "Náz.";
  d.Sirka = 20;
  d.Maska = "#,##0";
  d.Sumovat = true;
  d.ZobrazeniPoradi = 3;
  d.Klic = true;
  // Mixes "\r\n" with a lone "\r" to show that both become the same separator when encoded.
  d.Konverze = "1=A\r\n2=B\r3=C";
  d.ZalmorAttr = "TabKmenZbozi.Nazev1";
  d.SysFiltr = 2;
  d.TrideniPoradi = 1;
  d.TrideniTyp = 1;
  d.Barva = true;
  d.Skupina = "Sk";
  d.Bublina = "a\rb";
  d.JeToHyperLink = true;
  d.TYPE_NAME = "nvarchar";
  d.PRECISION = 50;
  return d;
}

TEST(DefiniceAtributu, EncodesTwentyFourValuesInOrder) {
  // The 24 values are joined by \x01 in a fixed order, with booleans written as 1 or 0. Line
  // breaks inside Konverze and Bublina become \x02, so "1=A\r\n2=B\r3=C" is written as 1=A, 2=B
  // and 3=C joined by \x02. TYPE_NAME and PRECISION do not appear.
  EXPECT_EQ(PlnaDefinice().Zakoduj(), "Nazev\x01Název\x01Náz.\x01"
                                      "20\x01#,##0\x01"
                                      "1\x01"
                                      "1\x01"
                                      "1\x01"
                                      "3\x01"
                                      "1\x01"
                                      "0\x01"
                                      "1=A\x02"
                                      "2=B\x02"
                                      "3=C\x01TabKmenZbozi.Nazev1\x01"
                                      "2\x01"
                                      "1\x01"
                                      "1\x01"
                                      "0\x01"
                                      "0\x01"
                                      "1\x01"
                                      "0\x01Sk\x01"
                                      "a\x02"
                                      "b\x01"
                                      "0\x01"
                                      "1");
}

TEST(DefiniceAtributu, DecodingRestoresEverythingButTypeAndPrecision) {
  T_OP_DefiniceAtributu d;
  d.Dekoduj(PlnaDefinice().Zakoduj());
  EXPECT_EQ(d.JmenoSys, "Nazev");
  EXPECT_EQ(d.VerejnyNazevZkr, "Náz.");
  EXPECT_EQ(d.Sirka, 20);
  EXPECT_TRUE(d.Sumovat);
  EXPECT_FALSE(d.ProTisk == false);
  // Decoding turns each \x02 back into "\r\n", so the lone "\r" of the source also returns as
  // "\r\n".
  EXPECT_EQ(d.Konverze, "1=A\r\n2=B\r\n3=C");
  EXPECT_EQ(d.Bublina, "a\r\nb");
  EXPECT_TRUE(d.Barva);
  EXPECT_TRUE(d.JeToHyperLink);
  // Neither value is in the encoded text, so both stay empty and zero.
  EXPECT_EQ(d.TYPE_NAME, "");
  EXPECT_EQ(d.PRECISION, 0);
}

TEST(DefiniceAtributu, DecodingShortTextLeavesTheRestEmptyZeroOrFalse) {
  T_OP_DefiniceAtributu d;
  // The text holds six values: a name, a public name, an empty value, "x", another empty value and
  // "TRUE". Every later value is missing.
  d.Dekoduj("Cislo\x01Číslo\x01\x01x\x01\x01TRUE");
  EXPECT_EQ(d.JmenoSys, "Cislo");
  EXPECT_EQ(d.VerejnyNazev, "Číslo");
  EXPECT_EQ(d.Sirka, 0);   // not a number
  EXPECT_FALSE(d.Verejny); // only "1" is true
  // Missing values overwrite the defaults: ProTisk drops from true to false, and ZobrazeniPoradi
  // drops from 1024 to 0.
  EXPECT_FALSE(d.ProTisk);
  EXPECT_EQ(d.ZobrazeniPoradi, 0);
  EXPECT_EQ(d.Skupina, "");
}

TEST(DefiniceAtributu, ListIsJoinedByCarriageReturns) {
  T_OP_DefiniceAtributu a;
  a.JmenoSys = "A";
  T_OP_DefiniceAtributu b;
  b.JmenoSys = "B";
  const std::string text = plgZakodujDefiniceAtributu({a, b});
  // A single "\r" sits between the two encodings, and nothing follows the last one.
  EXPECT_EQ(text, a.Zakoduj() + "\r" + b.Zakoduj());
}

} // namespace
