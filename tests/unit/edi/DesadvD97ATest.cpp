/*
 * Tests the D.97A DESADV body writer plgDesadvD97A for export types 0 and 2 against a recording
 * host. Each test queues the host's result sets in the order the writer asks for them: unloading
 * places, then document lines, then one pallet result per line. It then runs the body for a header
 * row and compares the SQL sent and the segments written. Telo returns only the body segments
 * because no envelope is started, so the empty-document test writes UNB to UNZ itself to check the
 * UNT count. Every other export type must throw before any query.
 */
#include "edi/plgDesadvD97A.h"

#include "DesadvFixture.h"
#include "platform/exceptions.h"

#include <gtest/gtest.h>

namespace {

using namespace desadvtest;
using plgtest::RecordingZalmor;
using Segmenty = std::vector<std::string>;

// Hands the D.97A body to the shared Telo helper, so each call gets a fresh header query and a
// fresh message and returns only what the body wrote.
Segmenty TeloD97A(RecordingZalmor& host, int typ, const Radek& hlavicka = HlavickaDokladu()) {
  return Telo(&plg::plgDesadvD97A, host, typ, hlavicka);
}

// Two lines: the first with 2 pallets of 40 EUR and 1 of 20 EUR, the second without pallets.
void DvePolozky(RecordingZalmor& host) {
  host.results.push_back(
      Vysledek({{{"mistovykladky", Variant("V1")}}, {{"mistovykladky", Variant("V2")}}}));
  host.results.push_back(Vysledek({
      {{"ID", Variant(7001)},
       {"ExtCisloZbozi", Variant("A-100")},
       {"CisloZbozi", Variant("100ABC")},
       {"Mnozstvi", Variant(100.0)},
       {"Poradi", Variant(1)}},
      {{"ID", Variant(7002)},
       {"ExtCisloZbozi", Variant("B-200")},
       {"CisloZbozi", Variant("200XYZ")},
       {"Mnozstvi", Variant(12.50)},
       {"Poradi", Variant(2)}},
  }));
  host.results.push_back(Vysledek({
      {{"Pocet", Variant(2)}, {"Popis", Variant("EUR")}, {"Mnozstvo", Variant(40.0)}},
      {{"Pocet", Variant(1)}, {"Popis", Variant("EUR")}, {"Mnozstvo", Variant(20.0)}},
  }));
  host.results.push_back(Vysledek({}, {"Pocet", "Popis", "Mnozstvo"}));
}

TEST(DesadvD97A, SendsTheQueriesOfTheHostContract) {
  RecordingZalmor host;
  DvePolozky(host);
  TeloD97A(host, 0);
  // The four queries are one for unloading places, one for lines and one pallet query per line.
  // The first two are filtered by the header's IDDoklad 501, the others by the line IDs 7001 and
  // 7002 from the results.
  ASSERT_EQ(host.sql.size(), 4u);
  EXPECT_EQ(host.sql[0],
            "SELECT DISTINCT o.mistovykladky\r"
            "FROM TabPohybyZbozi pz\r"
            "INNER JOIN TabOdvolavky o on  o.IDPolKontraktu=pz.IDPrikaz AND "
            "pz.TypVyrobnihoDokladu IN (7,8) \r"
            "\t\t\t\t\t\t\tAND (ISNULL(pz.DokladPrikazu,0)<=0 AND o.aktivni=1 AND "
            "o.Jemna=CASE WHEN pz.DokladPrikazu=-1 THEN 1 ELSE 0 END OR  o.ID=pz.DokladPrikazu)\r"
            "WHERE ISNULL(o.mistovykladky,'')<>'' AND pz.IDDoklad=501");
  EXPECT_EQ(host.sql[1],
            " SELECT pz.id, ppk.ExtCisloZbozi, CisloZbozi=pz.SkupZbo+pz.RegCis, pz.Mnozstvi \r"
            " FROM TabPohybyZbozi pz \r"
            " INNER JOIN TabPohybyZbozi pzK on pzK.ID=pz.IDPrikaz and pz.TypVyrobnihoDokladu=7 \r"
            " INNER JOIN TabParPolKontr ppk on ppk.IDPolozka=CASE WHEN pzK.TypVyrobnihoDokladu IN "
            "(7,8) THEN pzK.IDPrikaz ELSE pzK.ID END\r"
            " WHERE pz.IDDoklad=501");
  EXPECT_EQ(host.sql[2], "select Pocet=count(*), Popis, MnozstvoCelkem=Sum(Mnozstvo), Mnozstvo  \r"
                         "from Tabx_NorvPalety where IdPolozky=7001\r"
                         "GROUP BY Popis, Mnozstvo");
  EXPECT_EQ(host.sql[3], "select Pocet=count(*), Popis, MnozstvoCelkem=Sum(Mnozstvo), Mnozstvo  \r"
                         "from Tabx_NorvPalety where IdPolozky=7002\r"
                         "GROUP BY Popis, Mnozstvo");

  RecordingZalmor host11;
  DvePolozky(host11);
  TeloD97A(host11, 2);
  ASSERT_EQ(host11.sql.size(), 4u);
  EXPECT_EQ(host11.sql[0], host.sql[0]);
  // Export type 2 changes only the line query, which also selects the line's Poradi and reads NULL
  // as 0.
  EXPECT_EQ(host11.sql[1],
            " SELECT pz.id, ppk.ExtCisloZbozi, CisloZbozi=pz.SkupZbo+pz.RegCis, pz.Mnozstvi, "
            "Poradi=ISNULL(pz.Poradi,0) \r"
            " FROM TabPohybyZbozi pz \r"
            " INNER JOIN TabPohybyZbozi pzK on pzK.ID=pz.IDPrikaz and pz.TypVyrobnihoDokladu=7 \r"
            " INNER JOIN TabParPolKontr ppk on ppk.IDPolozka=CASE WHEN pzK.TypVyrobnihoDokladu IN "
            "(7,8) THEN pzK.IDPrikaz ELSE pzK.ID END\r"
            " WHERE pz.IDDoklad=501");
  EXPECT_EQ(host11.sql[2], host.sql[2]);
}

TEST(DesadvD97A, Version10WritesWeightsPartiesPlacesTransportAndLineGroups) {
  RecordingZalmor host;
  DvePolozky(host);
  EXPECT_EQ(TeloD97A(host, 0), (Segmenty{
                                   "MEA+AAX+AAC+KGM:1235'",
                                   "MEA+AAX+AAD+KGM:1500'",
                                   "MEA+AAX+ABJ+MTQ:2'",
                                   "NAD+SU+SUP42::92'",
                                   "NAD+ST+GATE7::92'",
                                   "LOC+11+V1'",
                                   "LOC+11+V2'",
                                   "TOD+++EXW'",
                                   "TDT+++30++DHL'",
                                   "CPS+1++1'",
                                   "PAC+2++EUR'",
                                   "QTY+52:40:PCE'",
                                   "PAC+1++EUR'",
                                   "QTY+52:20:PCE'",
                                   "LIN+++A-100:IN'",
                                   "PIA+1+100ABC:SA'",
                                   "QTY+12:100:PCE'",
                                   "RFF+ON:K-2025-01'",
                                   "CPS+2++1'",
                                   "LIN+++B-200:IN'",
                                   "PIA+1+200XYZ:SA'",
                                   "QTY+12:12.5:PCE'",
                                   "RFF+ON:K-2025-01'",
                               }));
}

TEST(DesadvD97A, Version11WritesCarriersReferenceFixedTransportAndLineNumbers) {
  RecordingZalmor host;
  DvePolozky(host);
  // Compared with type 0, this writes other MEA qualifiers and no volume, adds RFF+CN from
  // _CarriersReference, and drops TOD. Its TDT is fixed and ignores the header's transport codes,
  // LIN is numbered from Poradi, PIA is missing and the unit is EA.
  EXPECT_EQ(
      TeloD97A(host, 2, HlavickaDokladu({{"_CarriersReference", Variant("CR-9")}})),
      (Segmenty{
          "MEA+AAX+N+KGM:1235'", "MEA+AAX+G+KGM:1500'", "RFF+CN:CR-9'",    "NAD+SU+SUP42::92'",
          "NAD+ST+GATE7::92'",   "LOC+11+V1'",          "LOC+11+V2'",      "TDT+12++3++::92'",
          "CPS+1++1'",           "PAC+2++EUR'",         "QTY+52:40:PCE'",  "PAC+1++EUR'",
          "QTY+52:20:PCE'",      "LIN+1++A-100:IN'",    "QTY+12:100:EA'",  "RFF+ON:K-2025-01'",
          "CPS+2++1'",           "LIN+2++B-200:IN'",    "QTY+12:12.5:EA'", "RFF+ON:K-2025-01'",
      }));
}

TEST(DesadvD97A, EmptyDocumentGivesOnlyTheHeaderSegments) {
  // No unloading place, no qualifying line, empty transport codes and no carrier's reference;
  // Null header values count as empty text or 0.
  const Radek prazdna = HlavickaDokladu({{"_KodDopravy", Variant("")},
                                         {"_KodPrepravce", Variant::Null()},
                                         {"_CarriersReference", Variant::Null()},
                                         {"_Objem", Variant::Null()}});
  RecordingZalmor host10;
  plg::TEdiZprava zprava;
  {
    Hlavicka h(prazdna);
    zprava.ZahajZpravu(0, "DOD", "ODB", plg::EncodeDateTime({2025, 2, 3, 9, 5, 0, 0}), "DL1");
    plg::plgDesadvD97A(plg::Zalmor(&host10), h.Query(), 0, zprava);
    zprava.UkonciZpravu("DL1");
  }
  const Segmenty& radky = zprava.Radky();
  // The 13 segments are four envelope segments (UNB, UNH, BGM, DTM), seven body segments, UNT and
  // UNZ. UNT+11 counts UNH, BGM, DTM, the seven body segments and UNT itself.
  ASSERT_EQ(radky.size(), 13u);
  // A null volume is written as MTQ:0, and the empty transport codes leave an empty TDT+++++.
  EXPECT_EQ(Segmenty(radky.begin() + 4, radky.end()),
            (Segmenty{"MEA+AAX+AAC+KGM:1235'", "MEA+AAX+AAD+KGM:1500'", "MEA+AAX+ABJ+MTQ:0'",
                      "NAD+SU+SUP42::92'", "NAD+ST+GATE7::92'", "TOD+++EXW'", "TDT+++++'",
                      "UNT+11+DL1'", "UNZ+1+DL1'"}));

  RecordingZalmor host11;
  // Type 2 writes no RFF+CN for a null carrier's reference, and its TDT does not depend on the
  // transport codes.
  EXPECT_EQ(TeloD97A(host11, 2, prazdna),
            (Segmenty{"MEA+AAX+N+KGM:1235'", "MEA+AAX+G+KGM:1500'", "NAD+SU+SUP42::92'",
                      "NAD+ST+GATE7::92'", "TDT+12++3++::92'"}));
}

TEST(DesadvD97A, ValuesWithServiceCharactersAreReleased) {
  RecordingZalmor host;
  host.results.push_back(Vysledek({{{"mistovykladky", Variant("H'1+2")}}}));
  host.results.push_back(Vysledek({{{"ID", Variant(7001)},
                                    {"ExtCisloZbozi", Variant("O'NEIL")},
                                    {"CisloZbozi", Variant("A:B?")},
                                    {"Mnozstvi", Variant(5)}}}));
  host.results.push_back(
      Vysledek({{{"Pocet", Variant(1)}, {"Popis", Variant("EUR+")}, {"Mnozstvo", Variant(5)}}}));
  const Segmenty telo = TeloD97A(host, 0, HlavickaDokladu({{"ExtCisloKontraktu", Variant("K'1")}}));
  // The first five segments (three MEA, two NAD) are skipped. The apostrophe, plus, colon and
  // question mark in the unloading place, part numbers, package type and contract number each get
  // the release character "?" before them.
  EXPECT_EQ(Segmenty(telo.begin() + 5, telo.end()),
            (Segmenty{"LOC+11+H?'1?+2'", "TOD+++EXW'", "TDT+++30++DHL'", "CPS+1++1'",
                      "PAC+1++EUR?+'", "QTY+52:5:PCE'", "LIN+++O?'NEIL:IN'", "PIA+1+A?:B??:SA'",
                      "QTY+12:5:PCE'", "RFF+ON:K?'1'"}));
}

TEST(DesadvD97A, NullQuantityOrLineIdFailsTheDocument) {
  const Radek radek = {{"ID", Variant(7001)},
                       {"ExtCisloZbozi", Variant("A")},
                       {"CisloZbozi", Variant("B")},
                       {"Mnozstvi", Variant::Null()},
                       {"Poradi", Variant(0)}};
  RecordingZalmor mnozstvi;
  mnozstvi.results.push_back(Vysledek({}, {"mistovykladky"}));
  mnozstvi.results.push_back(Vysledek({radek}));
  // The null Mnozstvi of the only line must throw; this host has no pallet result queued.
  EXPECT_THROW(TeloD97A(mnozstvi, 0), plg::EConvertError);

  RecordingZalmor pocet;
  pocet.results.push_back(Vysledek({}, {"mistovykladky"}));
  // Index 3 is Mnozstvi. This copy has a valid line quantity, so under type 2 only the pallet's
  // null Mnozstvo can cause the failure.
  Radek sId = radek;
  sId[3].second = Variant(1);
  pocet.results.push_back(Vysledek({sId}));
  pocet.results.push_back(Vysledek(
      {{{"Pocet", Variant(1)}, {"Popis", Variant("EUR")}, {"Mnozstvo", Variant::Null()}}}));
  EXPECT_THROW(TeloD97A(pocet, 2), plg::EConvertError);

  RecordingZalmor bezId;
  bezId.results.push_back(Vysledek({}, {"mistovykladky"}));
  // Index 0 is ID. The copy still has Mnozstvi 1, so the failure comes from the null ID alone.
  sId[0].second = Variant::Null();
  bezId.results.push_back(Vysledek({sId}));
  EXPECT_THROW(TeloD97A(bezId, 0), plg::EConvertError);
  // The two queries sent are for unloading places and lines. The pallet query, which would need
  // the line ID, is never built.
  EXPECT_EQ(bezId.sql.size(), 2u) << "a missing line ID never reaches SQL";
}

TEST(DesadvD97A, RefusesOtherExportTypes) {
  // D.97A writes only types 0 and 2. Each other type must throw plg::Exception before any SQL
  // reaches the host.
  for (int typ : {1, 3, 4, 5, -1}) {
    RecordingZalmor host;
    EXPECT_THROW(TeloD97A(host, typ), plg::Exception) << typ;
    EXPECT_TRUE(host.sql.empty());
  }
}

} // namespace
