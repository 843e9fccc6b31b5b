/*
 * Appends the DESADV D.97A body for export types 0 and 2 in a fixed order: weight segments, the
 * two NAD segments, unloading places, transport, then for each document line a CPS, its pallet
 * groups, its LIN and quantity, and the contract reference. Type 2 writes net and gross weight, an
 * optional carrier reference, a fixed TDT and numbered LINs. Type 0 adds volume, delivery terms,
 * transport and carrier codes, and a PIA for each line.
 */
#include "edi/plgDesadvD97A.h"

#include "data/plgFormat.h"
#include "edi/plgEdifact.h"
#include "hostapi/Zalmor.h"
#include "platform/exceptions.h"

#include <cstdint>
#include <string>

namespace plg {

namespace {

// clang-format off
// Distinct non-empty unloading places of the call-offs the document's lines refer to.
// %d: document ID.
constexpr const char* kSqlMistaVykladky =
    "SELECT DISTINCT o.mistovykladky\r"
    "FROM TabPohybyZbozi pz\r"
    "INNER JOIN TabOdvolavky o on  o.IDPolKontraktu=pz.IDPrikaz AND pz.TypVyrobnihoDokladu IN (7,8) \r"
    "\t\t\t\t\t\t\tAND (ISNULL(pz.DokladPrikazu,0)<=0 AND o.aktivni=1 AND o.Jemna=CASE WHEN pz.DokladPrikazu=-1 THEN 1 ELSE 0 END OR  o.ID=pz.DokladPrikazu)\r"
    "WHERE ISNULL(o.mistovykladky,'')<>'' AND pz.IDDoklad=%d";

// Lines made from a source line whose contract line has parameters. %d: document ID.
constexpr const char* kSqlPolozkyV10 =
    " SELECT pz.id, ppk.ExtCisloZbozi, CisloZbozi=pz.SkupZbo+pz.RegCis, pz.Mnozstvi \r"
    " FROM TabPohybyZbozi pz \r"
    " INNER JOIN TabPohybyZbozi pzK on pzK.ID=pz.IDPrikaz and pz.TypVyrobnihoDokladu=7 \r"
    " INNER JOIN TabParPolKontr ppk on ppk.IDPolozka=CASE WHEN pzK.TypVyrobnihoDokladu IN (7,8) THEN pzK.IDPrikaz ELSE pzK.ID END\r"
    " WHERE pz.IDDoklad=%d";

// As above, with the line's order number. %d: document ID.
constexpr const char* kSqlPolozkyV11 =
    " SELECT pz.id, ppk.ExtCisloZbozi, CisloZbozi=pz.SkupZbo+pz.RegCis, pz.Mnozstvi, Poradi=ISNULL(pz.Poradi,0) \r"
    " FROM TabPohybyZbozi pz \r"
    " INNER JOIN TabPohybyZbozi pzK on pzK.ID=pz.IDPrikaz and pz.TypVyrobnihoDokladu=7 \r"
    " INNER JOIN TabParPolKontr ppk on ppk.IDPolozka=CASE WHEN pzK.TypVyrobnihoDokladu IN (7,8) THEN pzK.IDPrikaz ELSE pzK.ID END\r"
    " WHERE pz.IDDoklad=%d";

// The line's pallets grouped by description and quantity per pallet. %d: line ID.
constexpr const char* kSqlObaly =
    "select Pocet=count(*), Popis, MnozstvoCelkem=Sum(Mnozstvo), Mnozstvo  \r"
    "from Tabx_NorvPalety where IdPolozky=%d\r"
    "GROUP BY Popis, Mnozstvo";
// clang-format on

std::string Text(const ZaQuery& q, const char* sloupec) {
  return q.Field(sloupec).ToStr();
}

// Writes one LOC+11 for each distinct non-empty unloading place, and none when there are no
// places. A line's call-off is matched in one of two ways. When DokladPrikazu is at most 0 or
// NULL, the active call-off of the matching kind is used: -1 picks Jemna=1 and any other value
// picks Jemna=0. Otherwise it is the call-off whose ID equals DokladPrikazu.
void PridejMistaVykladky(const Zalmor& zalmor, std::int64_t idDokladu, TEdiZprava& zprava) {
  for (ZaQuery q = zalmor.OpenSQL(Format(kSqlMistaVykladky, {idDokladu})); !q.Eof(); q.Next()) {
    zprava.Pridej("LOC+11+%s", {Text(q, "mistovykladky")});
  }
}

// Writes one PAC and QTY+52 pair for each group of the line's pallets sharing a description and
// quantity. For example, three pallets of 40 and one of 20 give PAC+3 with QTY+52:40 and PAC+1
// with QTY+52:20. A line without pallets adds nothing.
void PridejObaly(const Zalmor& zalmor, std::int64_t idPolozky, TEdiZprava& zprava) {
  for (ZaQuery q = zalmor.OpenSQL(Format(kSqlObaly, {idPolozky})); !q.Eof(); q.Next()) {
    zprava.Pridej("PAC+%s++%s", {CeleCisloNaText(q.Field("Pocet")), Text(q, "Popis")});
    zprava.Pridej("QTY+52:%s:PCE", {CeleCisloNaText(q.Field("Mnozstvo"))});
  }
}

} // namespace

void plgDesadvD97A(const Zalmor& zalmor, const ZaQuery& hlavicka, int typExportu,
                   TEdiZprava& zprava) {
  // Any other type throws before a segment is appended.
  if (typExportu != 0 && typExportu != 2) {
    throw Exception(Format("Typ exportu %d není varianta DESADV D.97A.", {typExportu}));
  }
  const bool verze11 = typExportu == 2;
  const std::int64_t idDokladu = hlavicka.Field("IDDoklad").AsInt64();
  const std::string cisloKontraktu = Text(hlavicka, "ExtCisloKontraktu");

  if (verze11) {
    zprava.Pridej("MEA+AAX+N+KGM:%s", {FormatCislo(hlavicka.Field("HmotnostNetto"), 0)});
    zprava.Pridej("MEA+AAX+G+KGM:%s", {FormatCislo(hlavicka.Field("_HrubaHmotnost"), 0)});
    const std::string reference = Text(hlavicka, "_CarriersReference");
    // The header query yields '' when neither the document nor its contract has a carrier
    // reference, and then no RFF+CN is written.
    if (!reference.empty()) {
      zprava.Pridej("RFF+CN:%s", {reference});
    }
  } else {
    zprava.Pridej("MEA+AAX+AAC+KGM:%s", {FormatCislo(hlavicka.Field("HmotnostNetto"), 0)});
    zprava.Pridej("MEA+AAX+AAD+KGM:%s", {FormatCislo(hlavicka.Field("_HrubaHmotnost"), 0)});
    zprava.Pridej("MEA+AAX+ABJ+MTQ:%s", {FormatCislo(hlavicka.Field("_Objem"), 0)});
  }
  zprava.Pridej("NAD+SU+%s::92", {Text(hlavicka, "ExtCisloVlastOrg")});
  zprava.Pridej("NAD+ST+%s::92", {Text(hlavicka, "ExtMistoUrceni")});
  PridejMistaVykladky(zalmor, idDokladu, zprava);
  if (verze11) {
    zprava.Pridej("TDT+12++3++::92");
  } else {
    zprava.Pridej("TOD+++EXW");
    zprava.Pridej("TDT+++%s++%s", {Text(hlavicka, "_KodDopravy"), Text(hlavicka, "_KodPrepravce")});
  }

  // Counts CPS from 1, one for each line in query order, so the third line writes CPS+3++1.
  int hierarchie = 1;
  // The inner joins keep only lines whose contract line has parameters; any other line writes no
  // segments.
  for (ZaQuery q = zalmor.OpenSQL(Format(verze11 ? kSqlPolozkyV11 : kSqlPolozkyV10, {idDokladu}));
       !q.Eof(); q.Next()) {
    zprava.Pridej("CPS+%s++1", {hierarchie});
    PridejObaly(zalmor, q.Field("ID").AsInt64(), zprava);
    if (verze11) {
      // Poradi is 0 for a line without an order number, giving LIN+0.
      zprava.Pridej("LIN+%s++%s:IN",
                    {CeleCisloNaText(q.Field("Poradi")), Text(q, "ExtCisloZbozi")});
      zprava.Pridej("QTY+12:%s:EA", {MnozstviNaText(q.Field("Mnozstvi"))});
    } else {
      zprava.Pridej("LIN+++%s:IN", {Text(q, "ExtCisloZbozi")});
      zprava.Pridej("PIA+1+%s:SA", {Text(q, "CisloZbozi")});
      zprava.Pridej("QTY+12:%s:PCE", {MnozstviNaText(q.Field("Mnozstvi"))});
    }
    // The contract number is read once from the header and is empty when the header has none.
    zprava.Pridej("RFF+ON:%s", {cisloKontraktu});
    ++hierarchie;
  }
}

} // namespace plg
