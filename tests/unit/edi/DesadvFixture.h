// Shared pieces of the DESADV body tests: a header row served as an open query, result sets
// written as rows of name/value pairs, and the body built into a fresh line list.
#pragma once

#include "edi/plgEdifact.h"
#include "hostapi/Zalmor.h"
#include "support/RecordingZalmor.h"

#include <string>
#include <utility>
#include <vector>

namespace desadvtest {

using plg::Variant;
using plgtest::FakeResult;
using Radek = std::vector<std::pair<std::string, Variant>>;

// A result whose columns are those of the first row; every row names the same columns.
inline FakeResult Vysledek(const std::vector<Radek>& radky, std::vector<std::string> sloupce = {}) {
  FakeResult r;
  if (sloupce.empty() && !radky.empty()) {
    for (const auto& [nazev, hodnota] : radky.front()) {
      sloupce.push_back(nazev);
    }
  }
  r.columns = std::move(sloupce);
  for (const Radek& radek : radky) {
    std::vector<Variant> hodnoty;
    for (const auto& [nazev, hodnota] : radek) {
      hodnoty.push_back(hodnota);
    }
    r.rows.push_back(std::move(hodnoty));
  }
  return r;
}

// The document header row with harmless values; `zmeny` replaces or adds columns.
inline Radek HlavickaDokladu(const Radek& zmeny = {}) {
  Radek radek = {
      {"IDDoklad", Variant(501)},
      {"HmotnostNetto", Variant(1234.5)},
      {"_HrubaHmotnost", Variant(1500.0)},
      {"_Objem", Variant(2.4)},
      {"ExtMistoUrceni", Variant("GATE7")},
      {"ExtCisloKontraktu", Variant("K-2025-01")},
      {"ExtCisloVlastOrg", Variant("SUP42")},
      {"JmenoVlastniOrg", Variant("Vyroba s.r.o.")},
      {"_KodDopravy", Variant("30")},
      {"_KodPrepravce", Variant("DHL")},
      {"_CarriersReference", Variant("")},
      {"DatumRealizace", Variant::Date(plg::EncodeDateTime({2025, 2, 3, 9, 5, 0, 0}))},
  };
  for (const auto& [nazev, hodnota] : zmeny) {
    bool nalezeno = false;
    for (auto& [n, h] : radek) {
      if (n == nazev) {
        h = hodnota;
        nalezeno = true;
      }
    }
    if (!nalezeno) {
      radek.emplace_back(nazev, hodnota);
    }
  }
  return radek;
}

// The header row as the open header query: a host of its own serves it.
class Hlavicka {
public:
  explicit Hlavicka(const Radek& radek) {
    host_.results.push_back(Vysledek({radek}));
    query_ = plg::Zalmor(&host_).OpenSQL("header");
  }
  const plg::ZaQuery& Query() const { return query_; }

private:
  plgtest::RecordingZalmor host_;
  plg::ZaQuery query_;
};

using Body = void (*)(const plg::Zalmor&, const plg::ZaQuery&, int, plg::TEdiZprava&);

// The body segments of one export type for the header row, the detail results served in order.
inline std::vector<std::string> Telo(Body body, plgtest::RecordingZalmor& host, int typExportu,
                                     const Radek& hlavicka = HlavickaDokladu()) {
  Hlavicka h(hlavicka);
  plg::TEdiZprava zprava;
  body(plg::Zalmor(&host), h.Query(), typExportu, zprava);
  return zprava.Radky();
}

} // namespace desadvtest
