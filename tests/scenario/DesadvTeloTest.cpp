// The DESADV message bodies against the simulated host: a small delivery note with loose
// pallets, a box pallet with boxes of two articles, and packaging whose line has no contract
// line parameters; every detail query runs on the host database.
#include "edi/plgDesadvD96A.h"
#include "edi/plgDesadvD97A.h"
#include "edi/plgEdifact.h"
#include "hostapi/Zalmor.h"
#include "sim/SimHost.h"
#include "support/RecordingZalmor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using plg::Variant;
using Segmenty = std::vector<std::string>;

// The delivery note, with lines on three order lines and pallets on them.
constexpr int kDodaciList = 501;
// A document with one line and no pallets at all.
constexpr int kBezPalet = 502;

// Stock cards 1 and 2 (O'NEIL) with their contract lines; line 203 of the delivery
// note comes from an order line without contract line parameters.
void Doklad(zsim::SimHost& host) {
  auto& db = host.Db();
  db.Insert("TabKmenZbozi", {{"ID", 1},
                             {"SkupZbo", "100"},
                             {"RegCis", "R1"},
                             {"CisloZbozi", "100R1"},
                             {"Nazev2", "Drzak"}});
  db.Insert("TabKmenZbozi", {{"ID", 2},
                             {"SkupZbo", "200"},
                             {"RegCis", "R2"},
                             {"CisloZbozi", "200R2"},
                             {"Nazev2", "Kryt"}});
  db.Insert("TabKmenZbozi", {{"ID", 3},
                             {"SkupZbo", "300"},
                             {"RegCis", "R3"},
                             {"CisloZbozi", "300R3"},
                             {"Nazev2", "Bez"}});
  for (int i = 1; i <= 3; ++i) {
    db.Insert("TabStavSkladu", {{"ID", 10 + i}, {"IDKmenZbozi", i}});
    // Order lines (document 400) and the delivery note's lines made from them.
    db.Insert("TabPohybyZbozi", {{"ID", 100 + i}, {"IDDoklad", 400}, {"IDZboSklad", 10 + i}});
  }
  db.Insert("TabParPolKontr", {{"ID", 1}, {"IDPolozka", 101}, {"ExtCisloZbozi", "A-100"}});
  db.Insert("TabParPolKontr", {{"ID", 2}, {"IDPolozka", 102}, {"ExtCisloZbozi", "O'NEIL"}});
  const struct {
    int id, doklad, poradi, prikaz;
    const char* skup;
    const char* reg;
    double mnozstvi;
  } polozky[] = {{201, kDodaciList, 1, 101, "100", "R1", 40},
                 {202, kDodaciList, 2, 102, "200", "R2", 24},
                 {203, kDodaciList, 3, 103, "300", "R3", 10},
                 {204, kBezPalet, 1, 101, "100", "R1", 12.5}};
  for (const auto& p : polozky) {
    db.Insert("TabPohybyZbozi", {{"ID", p.id},
                                 {"IDDoklad", p.doklad},
                                 {"Poradi", p.poradi},
                                 {"IDZboSklad", 10 + (p.prikaz - 100)},
                                 {"SkupZbo", p.skup},
                                 {"RegCis", p.reg},
                                 {"Mnozstvi", p.mnozstvi},
                                 {"TypVyrobnihoDokladu", 7},
                                 {"IDPrikaz", p.prikaz}});
  }
  // Call-offs: one unloading place per contract line, an empty one and an inactive one.
  db.Insert("TabOdvolavky", {{"ID", 1}, {"IDPolKontraktu", 101}, {"MistoVykladky", "DOCK A"}});
  db.Insert("TabOdvolavky", {{"ID", 2}, {"IDPolKontraktu", 102}, {"MistoVykladky", "DOCK B"}});
  db.Insert("TabOdvolavky", {{"ID", 3}, {"IDPolKontraktu", 102}, {"MistoVykladky", ""}});
  // The inactive call-off's place "OLD" appears in no expected segment.
  db.Insert("TabOdvolavky",
            {{"ID", 4}, {"IDPolKontraktu", 101}, {"MistoVykladky", "OLD"}, {"Aktivni", 0}});

  // Loose pallets 1 and 2 of O'NEIL; loose pallet 3 on the line without contract parameters.
  const struct {
    int id, polozka;
    const char* popis;
    double mnozstvo;
    int stitek;
  } palety[] = {{1, 202, "EUR", 12, 11},
                {2, 202, "EUR", 12, 12},
                {3, 203, "EUR", 10, 13},
                {4, 201, "GLT", 34, 900},
                {5, 203, "GLT", 5, 950}};
  for (const auto& p : palety) {
    db.Insert("Tabx_NorvPalety", {{"ID", p.id},
                                  {"IdPolozky", p.polozka},
                                  {"Popis", p.popis},
                                  {"Mnozstvo", p.mnozstvo},
                                  {"PoradoveCisloRok", p.stitek}});
  }
  // Box pallet 4 carries boxes of both articles; box pallet 5 stands on the line without
  // contract parameters, so it and its box are left out.
  const struct {
    int id, paleta, polozka;
    double mnozstvo;
    int stitek;
  } krabice[] = {
      {1, 4, 201, 10, 901}, {2, 4, 202, 6, 902}, {3, 4, 202, 6, 903}, {4, 5, 201, 5, 951}};
  for (const auto& k : krabice) {
    db.Insert("Tabx_NorvKrabice", {{"ID", k.id},
                                   {"IdPalety", k.paleta},
                                   {"IdPolozky", k.polozka},
                                   {"Popis", "KLT"},
                                   {"Mnozstvo", k.mnozstvo},
                                   {"PoradoveCisloRok", k.stitek}});
  }
}

// The header row of a document as the export hands it over: an open query on its row.
class Hlavicka {
public:
  // Builds a one-row result in the header's columns, so the body reads the header as it would from
  // an open query.
  explicit Hlavicka(int idDokladu) {
    plgtest::FakeResult r;
    r.columns = {"IDDoklad",       "HmotnostNetto",     "_HrubaHmotnost",     "_Objem",
                 "ExtMistoUrceni", "ExtCisloKontraktu", "ExtCisloVlastOrg",   "JmenoVlastniOrg",
                 "_KodDopravy",    "_KodPrepravce",     "_CarriersReference", "DatumRealizace"};
    // Net 64, gross 80 and volume 1 reappear in the expected MEA segments; the realization date
    // feeds type 4's DTM segment.
    r.rows.push_back({Variant(idDokladu), Variant(64.0), Variant(80.0), Variant(1.0),
                      Variant("GATE7"), Variant("K-1"), Variant("SUP42"), Variant("Kelbar a.s."),
                      Variant("30"), Variant("DHL"), Variant("CR-9"),
                      Variant::Date(plg::EncodeDateTime({2025, 2, 3, 9, 5, 0, 0}))});
    host_.results.push_back(std::move(r));
    // host_ is declared before query_, so the query is destroyed before the host that served its
    // row.
    query_ = plg::Zalmor(&host_).OpenSQL("header");
  }
  const plg::ZaQuery& Query() const { return query_; }

private:
  plgtest::RecordingZalmor host_;
  plg::ZaQuery query_;
};

using Body = void (*)(const plg::Zalmor&, const plg::ZaQuery&, int, plg::TEdiZprava&);

class DesadvTelo : public ::testing::Test {
protected:
  void SetUp() override { Doklad(host_); }

  // Runs one body function on the simulated host, with the header of the given document, and
  // returns the segments it wrote.
  Segmenty Telo(Body body, int typ, int idDokladu = kDodaciList) {
    Hlavicka h(idDokladu);
    plg::TEdiZprava zprava;
    body(plg::Zalmor(&host_), h.Query(), typ, zprava);
    return zprava.Radky();
  }

  // Each test gets a fresh database, which SetUp fills.
  zsim::SimHost host_ = zsim::SimHost::Fresh();
};

// The segments every D96A body starts with; type 4 puts its DTM before them.
const Segmenty kOteviraci = {"MEA+AAX+AAD+KGM:80'", "NAD+CN+GATE7::92++'",
                             "NAD+SE+SUP42::92++Kelbar a.s.'"};

Segmenty Spojit(Segmenty a, const Segmenty& b) {
  // The first argument is taken by value, so calls can be nested without changing their inputs.
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The boxes of pallet 4, one group per article; every box names the pallet's label.
Segmenty KrabicePalety4(const char* textKrabic, const char* pia1, const char* pia2) {
  return {"CPS+3++1'",
          std::string("PAC+1++") + textKrabic + "'",
          "QTY+52:10:PCE'",
          "PCI+17'",
          "RFF+AAT:900'",
          "GIR+3+999999999+901+UN+1J'",
          "LIN+++A-100:IN'",
          std::string("PIA+1+") + pia1 + ":SA'",
          "QTY+12:10:PCE'",
          "RFF+ON:K-1'",
          "CPS+4++1'",
          std::string("PAC+2++") + (textKrabic == std::string("KLT") ? "KLT" : "Kryt") + "'",
          "QTY+52:6:PCE'",
          "PCI+17'",
          "RFF+AAT:900'",
          "GIR+3+999999999+902+UN+1J'",
          "PCI+17'",
          "RFF+AAT:900'",
          "GIR+3+999999999+903+UN+1J'",
          "LIN+++O?'NEIL:IN'",
          std::string("PIA+1+") + pia2 + ":SA'",
          "QTY+12:12:PCE'",
          "RFF+ON:K-1'"};
}

TEST_F(DesadvTelo, Types1And4WriteLoosePalletsThenEachBoxPalletWithItsBoxes) {
  const Segmenty volne = {"CPS+1++4'",
                          "PAC+2++EUR'",
                          "QTY+52:12:PCE'",
                          "PCI+17'",
                          "GIR+3+999999999+11+UN+1J'",
                          "PCI+17'",
                          "GIR+3+999999999+12+UN+1J'",
                          "LIN+++O?'NEIL:IN'",
                          "PIA+1+200R2:SA'",
                          "QTY+12:24:PCE'",
                          "RFF+ON:K-1'"};
  // Mixed is computed over the pallet's own line, so a box pallet is reported as 6J.
  const Segmenty paleta = {"CPS+2++3'", "PAC+1++GLT'", "PCI+17'", "GIR+3+999999999+900+UN+6J'"};
  // Expected order: the loose pallets, the box pallet's own group, then its boxes.
  const Segmenty baleni = Spojit(Spojit(volne, paleta), KrabicePalety4("KLT", "100R1", "200R2"));

  EXPECT_EQ(Telo(&plg::plgDesadvD96A, 1), Spojit(kOteviraci, baleni));
  // Type 4 differs from type 1 only by the leading DTM segment.
  EXPECT_EQ(Telo(&plg::plgDesadvD96A, 4),
            Spojit(Spojit({"DTM+11:202502030905:203'"}, kOteviraci), baleni));
}

TEST_F(DesadvTelo, Type3WritesBoxesFirstAndTheirPalletsLast) {
  // Type 3 puts the article names in place of the packaging text and the PIA numbers.
  Segmenty krabice = KrabicePalety4("Drzak", "Drzak", "Kryt");
  // Boxes come before their pallet, so the box groups become 2 and 3, and the pallet group becomes
  // 4 with 3 as its parent.
  krabice[0] = "CPS+2++1'";
  krabice[10] = "CPS+3++1'";
  const Segmenty ocekavane =
      Spojit(Spojit(Spojit(kOteviraci, {"CPS+1++4'", "PAC+2++Kryt'", "QTY+52:12:PCE'", "PCI+17'",
                                        "GIR+3+999999999+11+UN+1J'", "PCI+17'",
                                        "GIR+3+999999999+12+UN+1J'", "LIN+++O?'NEIL:IN'",
                                        "PIA+1+Kryt:SA'", "QTY+12:24:PCE'", "RFF+ON:K-1'"}),
                    krabice),
             {"CPS+4++3'", "PAC+1++Drzak'", "PCI+17'", "GIR+3+999999999+900+UN+6J'"});
  EXPECT_EQ(Telo(&plg::plgDesadvD96A, 3), ocekavane);
}

TEST_F(DesadvTelo, D97AListsLinesWithContractParametersAndAllTheirPallets) {
  const Segmenty radky = {"CPS+1++1'",       "PAC+1++GLT'",       "QTY+52:34:PCE'",
                          "LIN+++A-100:IN'", "PIA+1+100R1:SA'",   "QTY+12:40:PCE'",
                          "RFF+ON:K-1'",     "CPS+2++1'",         "PAC+2++EUR'",
                          "QTY+52:12:PCE'",  "LIN+++O?'NEIL:IN'", "PIA+1+200R2:SA'",
                          "QTY+12:24:PCE'",  "RFF+ON:K-1'"};
  EXPECT_EQ(Telo(&plg::plgDesadvD97A, 0),
            Spojit({"MEA+AAX+AAC+KGM:64'", "MEA+AAX+AAD+KGM:80'", "MEA+AAX+ABJ+MTQ:1'",
                    "NAD+SU+SUP42::92'", "NAD+ST+GATE7::92'", "LOC+11+DOCK A'", "LOC+11+DOCK B'",
                    "TOD+++EXW'", "TDT+++30++DHL'"},
                   radky));

  // Type 2 numbers the LIN segments, reports quantities in EA, uses N and G for the weights, and
  // adds the carrier reference.
  EXPECT_EQ(
      Telo(&plg::plgDesadvD97A, 2),
      (Segmenty{"MEA+AAX+N+KGM:64'", "MEA+AAX+G+KGM:80'",  "RFF+CN:CR-9'",   "NAD+SU+SUP42::92'",
                "NAD+ST+GATE7::92'", "LOC+11+DOCK A'",     "LOC+11+DOCK B'", "TDT+12++3++::92'",
                "CPS+1++1'",         "PAC+1++GLT'",        "QTY+52:34:PCE'", "LIN+1++A-100:IN'",
                "QTY+12:40:EA'",     "RFF+ON:K-1'",        "CPS+2++1'",      "PAC+2++EUR'",
                "QTY+52:12:PCE'",    "LIN+2++O?'NEIL:IN'", "QTY+12:24:EA'",  "RFF+ON:K-1'"}));
}

TEST_F(DesadvTelo, DocumentWithoutPalletsGivesNoPackaging) {
  // Without pallets, every D96A type writes only the opening segments.
  for (int typ : {1, 3, 4}) {
    Segmenty telo = Telo(&plg::plgDesadvD96A, typ, kBezPalet);
    if (typ == 4) {
      // Drops type 4's DTM so that all three types compare against the same list.
      telo.erase(telo.begin());
    }
    EXPECT_EQ(telo, kOteviraci) << typ;
  }
  const Segmenty telo = Telo(&plg::plgDesadvD97A, 0, kBezPalet);
  EXPECT_EQ(Segmenty(telo.end() - 5, telo.end()),
            (Segmenty{"CPS+1++1'", "LIN+++A-100:IN'", "PIA+1+100R1:SA'", "QTY+12:12.5:PCE'",
                      "RFF+ON:K-1'"}));
}

} // namespace
