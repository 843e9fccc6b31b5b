/*
 * Tests the D96A DESADV body writer against a recording host. The host answers the writer's
 * queries with its queued result sets in the order they were pushed and records each SQL text.
 * Smisene queues one mixed document: a loose article with its pallet groups and labels, then one
 * box pallet with two box articles, each with its group and label. The tests check both the exact
 * SQL sent and the EDIFACT segments returned for export types 1, 3 and 4. Types 1 and 4 share
 * query forms and segment order, and type 4 only adds a DTM first. Type 3 selects second names,
 * and it writes the box pallet after its boxes by running the pallet query again.
 */
#include "edi/plgDesadvD96A.h"

#include "DesadvFixture.h"
#include "platform/exceptions.h"

#include <gtest/gtest.h>

namespace {

using namespace desadvtest;
using plgtest::RecordingZalmor;
using Segmenty = std::vector<std::string>;

// Runs the D96A writer through the fixture's Telo with the given export type and header row; the
// default header supplies document ID 501 and the opening segment values.
Segmenty TeloD96A(RecordingZalmor& host, int typ, const Radek& hlavicka = HlavickaDokladu()) {
  return Telo(&plg::plgDesadvD96A, host, typ, hlavicka);
}

// The joins every packaging query carries after its from line.
#define SPOJENI                                                                                    \
  "INNER JOIN TabPohybyZbozi pz on pz.ID=p.IdPolozky\r"                                            \
  "INNER JOIN TabPohybyZbozi pzK on pzK.ID=pz.IDPrikaz and pz.TypVyrobnihoDokladu=7 \r"            \
  "INNER JOIN TabParPolKontr ppk on ppk.IDPolozka=CASE WHEN pzK.TypVyrobnihoDokladu IN (7,8) "     \
  "THEN pzK.IDPrikaz ELSE pzK.ID END\r"                                                            \
  "INNER JOIN TabStavSkladu ss on ss.ID=pz.IDZboSklad\r"                                           \
  "INNER JOIN TabKmenZbozi kz on kz.ID=ss.IDKmenZbozi\r"
// Pallets with no boxes, that is loose-article pallets; the caller appends the document ID.
#define VOLNE                                                                                      \
  "WHERE NOT EXISTS(SELECT * FROM Tabx_NorvKrabice WHERE IdPalety=p.ID)\r"                         \
  "      AND pz.IDDoklad="
// Pallets that hold boxes; the caller appends the document ID and, for the first pass, a space.
#define S_KRABICEMI                                                                                \
  "WHERE EXISTS(SELECT * FROM Tabx_NorvKrabice WHERE IdPalety=p.ID)\r"                             \
  "      AND pz.IDDoklad="
// A part number or description matched by value or NULL to NULL.
#define CISLO(lit) "(ppk.ExtCisloZbozi=" lit " OR (ppk.ExtCisloZbozi IS NULL AND " lit " IS NULL))"
#define POPIS(lit) "(p.Popis=" lit " OR (p.Popis IS NULL AND " lit " IS NULL))"

// One loose article (O'NEIL) with one group of two EUR pallets of 100, then one box pallet
// (label 900) with two box articles (B1, B2), each one box. Columns of all type forms.
void Smisene(RecordingZalmor& host, bool typ3) {
  // Answers the loose-article query. Under type 3 that query selects MAX(kz.Nazev2) as RegCis, so
  // RegCis then holds the second name that PIA prints.
  host.results.push_back(Vysledek({{{"ExtCisloZbozi", Variant("O'NEIL")},
                                    {"CisloZbozi", Variant("100ABC")},
                                    {"Mnozstvi", Variant(200.0)},
                                    {"RegCis", Variant(typ3 ? "N2-ONEIL" : "R-100")}}}));
  // The one group of the loose article: Pocet 2 makes the writer ask for labels and write two
  // PCI/GIR pairs.
  host.results.push_back(Vysledek({{{"Popis", Variant("EUR")},
                                    {"Mnozstvo", Variant(100.0)},
                                    {"Pocet", Variant(2)},
                                    {"nazev2", Variant("N2-ONEIL")}}}));
  // Labels 11 and 12 of the two EUR pallets.
  host.results.push_back(
      Vysledek({{{"PoradoveCisloRok", Variant(11)}}, {{"PoradoveCisloRok", Variant(12)}}}));
  // ID 31 reappears in the box queries as p.IDPalety=31. Label 900 is used in GIR and in each
  // box's RFF+AAT. Mixed 0 gives the 6J suffix.
  const Radek paleta = {
      {"ID", Variant(31)},        {"Popis", Variant("BOXPAL")}, {"PoradoveCisloRok", Variant(900)},
      {"Mnozstvo", Variant(0.0)}, {"Mixed", Variant(0)},        {"nazev2", Variant("N2-PAL")}};
  host.results.push_back(Vysledek({paleta}));
  // Box articles in the order their queries run. B2's 0.5 shows the package quantity written whole
  // (QTY+52:0) while the line quantity keeps 0.5.
  host.results.push_back(Vysledek({
      {{"ExtCisloZbozi", Variant("B1")},
       {"CisloZbozi", Variant("B1C")},
       {"Mnozstvi", Variant(24.0)},
       {"RegCis", Variant(typ3 ? "N2-B1" : "R-B1")},
       {"Nazev2", Variant("N2-B1")}},
      {{"ExtCisloZbozi", Variant("B2")},
       {"CisloZbozi", Variant("B2C")},
       {"Mnozstvi", Variant(0.5)},
       {"RegCis", Variant(typ3 ? "N2-B2" : "R-B2")},
       {"Nazev2", Variant("N2-B2")}},
  }));
  // One group and one label result per box article, interleaved the way the writer asks for them:
  // groups first, then labels.
  for (const char* artikl : {"B1", "B2"}) {
    host.results.push_back(Vysledek({{{"Popis", Variant("KLT")},
                                      {"Mnozstvo", Variant(artikl[1] == '1' ? 24.0 : 0.5)},
                                      {"Pocet", Variant(1)},
                                      {"nazev2", Variant(std::string("N2-") + artikl)}}}));
    host.results.push_back(
        Vysledek({{{"PoradoveCisloRok", Variant(artikl[1] == '1' ? 901 : 902)}}}));
  }
  // Only type 3 makes the extra final pallet query, which receives the same pallet row again.
  if (typ3) {
    host.results.push_back(Vysledek({paleta}));
  }
}

// Nine queries: loose articles, their group and label queries, the box pallet list, its box
// articles, then one group query and one label query per box article. sql[7] is B2's group query
// and is not compared.
TEST(DesadvD96A, Types1And4SendThePackagingQueriesOfTheHostContract) {
  RecordingZalmor host;
  Smisene(host, false);
  TeloD96A(host, 1);
  ASSERT_EQ(host.sql.size(), 9u);
  EXPECT_EQ(host.sql[0], "select ppk.ExtCisloZbozi,CisloZbozi=MAX(kz.CisloZbozi),"
                         "Mnozstvi=MAX(pz.Mnozstvi),RegCis=MAX(kz.RegCis)\r"
                         "from Tabx_NorvPalety p\r" SPOJENI VOLNE "501\r"
                         "GROUP BY ppk.ExtCisloZbozi");
  // The part number O'NEIL reaches SQL as the Unicode literal N'O''NEIL' with the quote doubled.
  EXPECT_EQ(host.sql[1], "select p.Popis, p.Mnozstvo, pocet=Count(*)\r"
                         "from Tabx_NorvPalety p\r" SPOJENI VOLNE
                         "501 AND " CISLO("N'O''NEIL'") " \r"
                                                        "GROUP BY p.Popis, p.Mnozstvo");
  // The group's own values filter the labels: Mnozstvo 100.0 is written as 100 and Popis as
  // N'EUR'.
  EXPECT_EQ(host.sql[2], "select p.PoradoveCisloRok\r"
                         "from Tabx_NorvPalety p\r" SPOJENI VOLNE
                         "501 AND " CISLO("N'O''NEIL'") " AND p.Mnozstvo=100 AND " POPIS("N'EUR'"));
  EXPECT_EQ(host.sql[3], "select p.ID, p.Popis, p.PoradoveCisloRok, p.Mnozstvo, Mixed=CASE WHEN "
                         "MIN(kz.ID)<>MAX(kz.ID) THEN 1 ELSE 0 END  \r"
                         "from Tabx_NorvPalety p\r" SPOJENI S_KRABICEMI "501 \r"
                         "GROUP BY p.ID, P.Popis, p.PoradoveCisloRok, p.Mnozstvo");
  // Inside a box pallet the article quantity is the sum of p.Mnozstvo, not the MAX of pz.Mnozstvi
  // used for loose articles.
  EXPECT_EQ(host.sql[4], "select ppk.ExtCisloZbozi,CisloZbozi=MAX(kz.CisloZbozi),"
                         "Mnozstvi=SUM(p.Mnozstvo), RegCis=MAX(kz.RegCis), Nazev2 = "
                         "MAX(kz.Nazev2)\r"
                         "from Tabx_NorvKrabice p\r" SPOJENI "WHERE pz.IDDoklad=501\r"
                         "      AND p.IDPalety=31\r"
                         "GROUP BY ppk.ExtCisloZbozi");
  EXPECT_EQ(host.sql[5],
            "select p.Popis, p.Mnozstvo, pocet=Count(*)\r"
            "from Tabx_NorvKrabice p\r" SPOJENI
            "WHERE pz.IDDoklad=501 AND " CISLO("N'B1'") " \r"
                                                        "      AND p.IDPalety=31\r"
                                                        "GROUP BY p.Popis, p.Mnozstvo");
  EXPECT_EQ(host.sql[6],
            "select p.PoradoveCisloRok\r"
            "from Tabx_NorvKrabice p\r" SPOJENI "WHERE pz.IDDoklad=501 AND " CISLO(
                "N'B1'") " AND p.Mnozstvo=24 AND " POPIS("N'KLT'") "\r"
                                                                   "      AND p.IDPalety=31\r");
  EXPECT_EQ(host.sql[8],
            "select p.PoradoveCisloRok\r"
            "from Tabx_NorvKrabice p\r" SPOJENI "WHERE pz.IDDoklad=501 AND " CISLO(
                "N'B2'") " AND p.Mnozstvo=0.5 AND " POPIS("N'KLT'") "\r"
                                                                    "      AND p.IDPalety=31\r");

  RecordingZalmor host4;
  Smisene(host4, false);
  TeloD96A(host4, 4);
  // Type 4 differs from type 1 only in the output, so both hosts must record identical SQL.
  EXPECT_EQ(host4.sql, host.sql);
}

// Ten queries: the nine of type 1, each with type 3's columns where they differ, plus the closing
// pallet query in sql[9].
TEST(DesadvD96A, Type3SendsItsOwnQueryForms) {
  RecordingZalmor host;
  Smisene(host, true);
  TeloD96A(host, 3);
  ASSERT_EQ(host.sql.size(), 10u);
  EXPECT_EQ(host.sql[0], "select ppk.ExtCisloZbozi,CisloZbozi=MAX(kz.CisloZbozi),"
                         "Mnozstvi=MAX(pz.Mnozstvi),RegCis=MAX(kz.Nazev2)\r"
                         "from Tabx_NorvPalety p\r" SPOJENI VOLNE "501\r"
                         "GROUP BY ppk.ExtCisloZbozi");
  EXPECT_EQ(host.sql[1], "select p.Popis , p.Mnozstvo, pocet=Count(*), nazev2=max(kz.Nazev2)\r"
                         "from Tabx_NorvPalety p\r" SPOJENI VOLNE
                         "501 AND " CISLO("N'O''NEIL'") " \r"
                                                        "GROUP BY p.Popis, p.Mnozstvo");
  // Labels and the first pass over the box pallets use the forms of types 1 and 4.
  EXPECT_EQ(host.sql[2].substr(0, 26), "select p.PoradoveCisloRok\r");
  EXPECT_EQ(host.sql[3].substr(0, 113),
            "select p.ID, p.Popis, p.PoradoveCisloRok, p.Mnozstvo, Mixed=CASE WHEN "
            "MIN(kz.ID)<>MAX(kz.ID) THEN 1 ELSE 0 END  \r");
  EXPECT_EQ(host.sql[4], "select ppk.ExtCisloZbozi,CisloZbozi=MAX(kz.CisloZbozi),"
                         "Mnozstvi=SUM(p.Mnozstvo), RegCis=MAX(kz.Nazev2)\r"
                         "from Tabx_NorvKrabice p\r" SPOJENI "WHERE pz.IDDoklad=501\r"
                         "      AND p.IDPalety=31\r"
                         "GROUP BY ppk.ExtCisloZbozi");
  EXPECT_EQ(host.sql[5],
            "select p.Popis, p.Mnozstvo, pocet=Count(*), nazev2=max(kz.Nazev2)\r"
            "from Tabx_NorvKrabice p\r" SPOJENI
            "WHERE pz.IDDoklad=501 AND " CISLO("N'B1'") " \r"
                                                        "      AND p.IDPalety=31\r"
                                                        "GROUP BY p.Popis, p.Mnozstvo");
  // The second pallet query adds nazev2, which names the pallet's PAC segment written at the end.
  EXPECT_EQ(host.sql[9], "select p.ID, p.Popis, p.PoradoveCisloRok, p.Mnozstvo, Mixed=CASE WHEN "
                         "MIN(kz.ID)<>MAX(kz.ID) THEN 1 ELSE 0 END, nazev2=max(kz.Nazev2)  \r"
                         "from Tabx_NorvPalety p\r" SPOJENI S_KRABICEMI "501 \r"
                         "GROUP BY p.ID, P.Popis, p.PoradoveCisloRok, p.Mnozstvo");
}

// Opening segments from the default header: gross weight 1500 KGM, consignee GATE7 and supplier
// SUP42 with its name.
const Segmenty kOteviraci = {"MEA+AAX+AAD+KGM:1500'", "NAD+CN+GATE7::92++'",
                             "NAD+SE+SUP42::92++Vyroba s.r.o.'"};

// Returns `a` followed by `b`; `a` is taken by value so the caller's list is unchanged.
Segmenty Spojit(Segmenty a, const Segmenty& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Each package level opens with CPS+counter++level: 4 for a loose article, 3 for a box pallet and
// 1 for a box. A PAC with its count and quantity follows, then a PCI/GIR pair per label, with 1J
// on labels and 6J on an unmixed pallet. Each box also carries RFF+AAT with its pallet's label.
// The apostrophe in O'NEIL is released as ?' in the segment.
TEST(DesadvD96A, Types1And4WriteEachBoxPalletBeforeItsBoxes) {
  const Segmenty baleni = {
      "CPS+1++4'",
      "PAC+2++EUR'",
      "QTY+52:100:PCE'",
      "PCI+17'",
      "GIR+3+999999999+11+UN+1J'",
      "PCI+17'",
      "GIR+3+999999999+12+UN+1J'",
      "LIN+++O?'NEIL:IN'",
      "PIA+1+100ABC:SA'",
      "QTY+12:200:PCE'",
      "RFF+ON:K-2025-01'",
      "CPS+2++3'",
      "PAC+1++BOXPAL'",
      "PCI+17'",
      "GIR+3+999999999+900+UN+6J'",
      "CPS+3++1'",
      "PAC+1++KLT'",
      "QTY+52:24:PCE'",
      "PCI+17'",
      "RFF+AAT:900'",
      "GIR+3+999999999+901+UN+1J'",
      "LIN+++B1:IN'",
      "PIA+1+B1C:SA'",
      "QTY+12:24:PCE'",
      "RFF+ON:K-2025-01'",
      "CPS+4++1'",
      "PAC+1++KLT'",
      "QTY+52:0:PCE'",
      "PCI+17'",
      "RFF+AAT:900'",
      "GIR+3+999999999+902+UN+1J'",
      "LIN+++B2:IN'",
      "PIA+1+B2C:SA'",
      "QTY+12:0.5:PCE'",
      "RFF+ON:K-2025-01'",
  };
  RecordingZalmor host1;
  Smisene(host1, false);
  EXPECT_EQ(TeloD96A(host1, 1), Spojit(kOteviraci, baleni));

  RecordingZalmor host4;
  Smisene(host4, false);
  // Type 4 puts its DTM segment before the opening segments and leaves the rest as in type 1.
  EXPECT_EQ(TeloD96A(host4, 4), Spojit(Spojit({"DTM+11:202502030905:203'"}, kOteviraci), baleni));
}

// PAC shows the second names (N2-...) and PIA the RegCis holding them. The boxes come first, still
// referring to label 900. The pallet closes the list as CPS+4++3 with the nazev2 of the second
// pallet query.
TEST(DesadvD96A, Type3WritesSecondNamesAndBoxPalletsLast) {
  RecordingZalmor host;
  Smisene(host, true);
  EXPECT_EQ(TeloD96A(host, 3), Spojit(kOteviraci, {
                                                      "CPS+1++4'",
                                                      "PAC+2++N2-ONEIL'",
                                                      "QTY+52:100:PCE'",
                                                      "PCI+17'",
                                                      "GIR+3+999999999+11+UN+1J'",
                                                      "PCI+17'",
                                                      "GIR+3+999999999+12+UN+1J'",
                                                      "LIN+++O?'NEIL:IN'",
                                                      "PIA+1+N2-ONEIL:SA'",
                                                      "QTY+12:200:PCE'",
                                                      "RFF+ON:K-2025-01'",
                                                      "CPS+2++1'",
                                                      "PAC+1++N2-B1'",
                                                      "QTY+52:24:PCE'",
                                                      "PCI+17'",
                                                      "RFF+AAT:900'",
                                                      "GIR+3+999999999+901+UN+1J'",
                                                      "LIN+++B1:IN'",
                                                      "PIA+1+N2-B1:SA'",
                                                      "QTY+12:24:PCE'",
                                                      "RFF+ON:K-2025-01'",
                                                      "CPS+3++1'",
                                                      "PAC+1++N2-B2'",
                                                      "QTY+52:0:PCE'",
                                                      "PCI+17'",
                                                      "RFF+AAT:900'",
                                                      "GIR+3+999999999+902+UN+1J'",
                                                      "LIN+++B2:IN'",
                                                      "PIA+1+N2-B2:SA'",
                                                      "QTY+12:0.5:PCE'",
                                                      "RFF+ON:K-2025-01'",
                                                      "CPS+4++3'",
                                                      "PAC+1++N2-PAL'",
                                                      "PCI+17'",
                                                      "GIR+3+999999999+900+UN+6J'",
                                                  }));
}

// Labels are asked per group: two for 2 x 100 (labels 1 and 2), one for 1 x 60 (label 3). A2's
// group set is empty but has columns, so A2 gets CPS and LIN segments with no PAC. The pallet's
// Mixed 1 gives 5J, and it has no box queue left, so no box segments follow.
TEST(DesadvD96A, LooseArticlesNumberTheirOwnGroupsAndMixedPalletGets5J) {
  // Two loose articles, the first with two groups (2 x 100 EUR, 1 x 60 EUR); one box pallet
  // reported as mixed and without box articles.
  RecordingZalmor host;
  host.results.push_back(Vysledek({
      {{"ExtCisloZbozi", Variant("A1")}, {"CisloZbozi", Variant("C1")}, {"Mnozstvi", Variant(260)}},
      {{"ExtCisloZbozi", Variant("A2")}, {"CisloZbozi", Variant("C2")}, {"Mnozstvi", Variant(5)}},
  }));
  host.results.push_back(Vysledek({
      {{"Popis", Variant("EUR")}, {"Mnozstvo", Variant(100)}, {"Pocet", Variant(2)}},
      {{"Popis", Variant("EUR")}, {"Mnozstvo", Variant(60)}, {"Pocet", Variant(1)}},
  }));
  host.results.push_back(
      Vysledek({{{"PoradoveCisloRok", Variant(1)}}, {{"PoradoveCisloRok", Variant(2)}}}));
  host.results.push_back(Vysledek({{{"PoradoveCisloRok", Variant(3)}}}));
  host.results.push_back(Vysledek({}, {"Popis", "Mnozstvo", "Pocet"}));
  host.results.push_back(Vysledek({{{"ID", Variant(40)},
                                    {"Popis", Variant("GLT")},
                                    {"PoradoveCisloRok", Variant(77)},
                                    {"Mixed", Variant(1)}}}));
  EXPECT_EQ(TeloD96A(host, 1), Spojit(kOteviraci, {
                                                      "CPS+1++4'",
                                                      "PAC+2++EUR'",
                                                      "QTY+52:100:PCE'",
                                                      "PCI+17'",
                                                      "GIR+3+999999999+1+UN+1J'",
                                                      "PCI+17'",
                                                      "GIR+3+999999999+2+UN+1J'",
                                                      "PAC+1++EUR'",
                                                      "QTY+52:60:PCE'",
                                                      "PCI+17'",
                                                      "GIR+3+999999999+3+UN+1J'",
                                                      "LIN+++A1:IN'",
                                                      "PIA+1+C1:SA'",
                                                      "QTY+12:260:PCE'",
                                                      "RFF+ON:K-2025-01'",
                                                      "CPS+2++4'",
                                                      "LIN+++A2:IN'",
                                                      "PIA+1+C2:SA'",
                                                      "QTY+12:5:PCE'",
                                                      "RFF+ON:K-2025-01'",
                                                      "CPS+3++3'",
                                                      "PAC+1++GLT'",
                                                      "PCI+17'",
                                                      "GIR+3+999999999+77+UN+5J'",
                                                  }));
}

TEST(DesadvD96A, DocumentWithoutPackagingGivesOnlyTheOpeningSegments) {
  // The own organisation's name is restricted to UNOA ("#" becomes "?") and then released.
  const Radek hlavicka = HlavickaDokladu({{"JmenoVlastniOrg", Variant("Výroba & Obchod #1 'A+B'")},
                                          {"_HrubaHmotnost", Variant::Null()},
                                          {"ExtMistoUrceni", Variant::Null()}});
  for (int typ : {1, 3, 4}) {
    RecordingZalmor host;
    Segmenty ocekavane = {"MEA+AAX+AAD+KGM:0'", "NAD+CN+::92++'",
                          "NAD+SE+SUP42::92++Vyroba & Obchod ??1 ?'A?+B?''"};
    if (typ == 4) {
      ocekavane.insert(ocekavane.begin(), "DTM+11:202502030905:203'");
    }
    EXPECT_EQ(TeloD96A(host, typ, hlavicka), ocekavane) << typ;
    // Two queries (loose articles, box pallets), plus type 3's closing pallet query.
    EXPECT_EQ(host.sql.size(), typ == 3 ? 3u : 2u) << typ;
  }
}

// Full precision reaches SQL as 1234567890.123456. The segments differ: PAC prints the whole part
// 1234567890 and LIN prints 1234567890.12346. NULL part numbers and descriptions appear as empty
// segment fields and as the NULL literal in SQL.
TEST(DesadvD96A, NullTextsAndExactQuantitiesReachTheNestedQueriesAsTheyAre) {
  // A loose article without a customer part number whose group has no description and a
  // quantity of more than 15 significant digits, then a box pallet with the same on its box.
  RecordingZalmor host;
  host.results.push_back(Vysledek({{{"ExtCisloZbozi", Variant::Null()},
                                    {"CisloZbozi", Variant("C1")},
                                    {"Mnozstvi", Variant::Decimal(1234567890123456, 6, false)}}}));
  const Radek skupina = {{"Popis", Variant::Null()},
                         {"Mnozstvo", Variant::Decimal(1234567890123456, 6, false)},
                         {"Pocet", Variant(1)}};
  host.results.push_back(Vysledek({skupina}));
  host.results.push_back(Vysledek({{{"PoradoveCisloRok", Variant(5)}}}));
  host.results.push_back(Vysledek({{{"ID", Variant(31)},
                                    {"Popis", Variant::Null()},
                                    {"PoradoveCisloRok", Variant(900)},
                                    {"Mixed", Variant(0)}}}));
  host.results.push_back(Vysledek({{{"ExtCisloZbozi", Variant::Null()},
                                    {"CisloZbozi", Variant("C1")},
                                    {"Mnozstvi", Variant(3)}}}));
  host.results.push_back(Vysledek({skupina}));
  host.results.push_back(Vysledek({{{"PoradoveCisloRok", Variant(901)}}}));
  EXPECT_EQ(TeloD96A(host, 1), Spojit(kOteviraci, {
                                                      "CPS+1++4'",
                                                      "PAC+1++'",
                                                      "QTY+52:1234567890:PCE'",
                                                      "PCI+17'",
                                                      "GIR+3+999999999+5+UN+1J'",
                                                      "LIN+++:IN'",
                                                      "PIA+1+C1:SA'",
                                                      "QTY+12:1234567890.12346:PCE'",
                                                      "RFF+ON:K-2025-01'",
                                                      "CPS+2++3'",
                                                      "PAC+1++'",
                                                      "PCI+17'",
                                                      "GIR+3+999999999+900+UN+6J'",
                                                      "CPS+3++1'",
                                                      "PAC+1++'",
                                                      "QTY+52:1234567890:PCE'",
                                                      "PCI+17'",
                                                      "RFF+AAT:900'",
                                                      "GIR+3+999999999+901+UN+1J'",
                                                      "LIN+++:IN'",
                                                      "PIA+1+C1:SA'",
                                                      "QTY+12:3:PCE'",
                                                      "RFF+ON:K-2025-01'",
                                                  }));
  // Seven queries: loose articles, group, label, box pallets, box articles, then the box's group
  // and label.
  ASSERT_EQ(host.sql.size(), 7u);
  EXPECT_EQ(host.sql[1], "select p.Popis, p.Mnozstvo, pocet=Count(*)\r"
                         "from Tabx_NorvPalety p\r" SPOJENI VOLNE
                         "501 AND " CISLO("NULL") " \r"
                                                  "GROUP BY p.Popis, p.Mnozstvo");
  EXPECT_EQ(host.sql[2],
            "select p.PoradoveCisloRok\r"
            "from Tabx_NorvPalety p\r" SPOJENI VOLNE
            "501 AND " CISLO("NULL") " AND p.Mnozstvo=1234567890.123456 AND " POPIS("NULL"));
  EXPECT_EQ(host.sql[5], "select p.Popis, p.Mnozstvo, pocet=Count(*)\r"
                         "from Tabx_NorvKrabice p\r" SPOJENI
                         "WHERE pz.IDDoklad=501 AND " CISLO("NULL") " \r"
                                                                    "      AND p.IDPalety=31\r"
                                                                    "GROUP BY p.Popis, p.Mnozstvo");
  EXPECT_EQ(
      host.sql[6],
      "select p.PoradoveCisloRok\r"
      "from Tabx_NorvKrabice p\r" SPOJENI
      "WHERE pz.IDDoklad=501 AND " CISLO("NULL") " AND p.Mnozstvo=1234567890.123456 AND " POPIS(
          "NULL") "\r"
                  "      AND p.IDPalety=31\r");
}

// The NULL Mnozstvo of the group fails conversion before the label query is built, so only the two
// queries already sent are recorded.
TEST(DesadvD96A, NullQuantityFailsTheDocumentBeforeItReachesSql) {
  RecordingZalmor host;
  host.results.push_back(Vysledek({{{"ExtCisloZbozi", Variant("A1")},
                                    {"CisloZbozi", Variant("C1")},
                                    {"Mnozstvi", Variant(1)}}}));
  host.results.push_back(Vysledek(
      {{{"Popis", Variant("EUR")}, {"Mnozstvo", Variant::Null()}, {"Pocet", Variant(1)}}}));
  EXPECT_THROW(TeloD96A(host, 1), plg::EConvertError);
  EXPECT_EQ(host.sql.size(), 2u);
}

// Only types 1, 3 and 4 are accepted; any other type throws before the first query.
TEST(DesadvD96A, RefusesOtherExportTypes) {
  for (int typ : {0, 2, 5}) {
    RecordingZalmor host;
    EXPECT_THROW(TeloD96A(host, typ), plg::Exception) << typ;
    EXPECT_TRUE(host.sql.empty());
  }
}

} // namespace
