#include "edi/plgDesadvD96A.h"

#include "data/PomFunk.h"
#include "data/plgFormat.h"
#include "edi/plgEdifact.h"
#include "hostapi/Zalmor.h"
#include "platform/exceptions.h"

#include <cstdint>
#include <initializer_list>
#include <string>

namespace plg {

namespace {

// Every packaging query: its select line, its from line, the joins that tie a pallet or box
// (alias p) to its line, the line's source line, the contract line's customer part data and
// the stock card, then its condition with the values' placeholders.
std::string Dotaz(const char* select, const char* from, const char* podminka, const char* hodnoty) {
  // clang-format off
  return std::string(select) + "\r" + from + "\r" +
         "INNER JOIN TabPohybyZbozi pz on pz.ID=p.IdPolozky\r"
         "INNER JOIN TabPohybyZbozi pzK on pzK.ID=pz.IDPrikaz and pz.TypVyrobnihoDokladu=7 \r"
         "INNER JOIN TabParPolKontr ppk on ppk.IDPolozka=CASE WHEN pzK.TypVyrobnihoDokladu IN (7,8) THEN pzK.IDPrikaz ELSE pzK.ID END\r"
         "INNER JOIN TabStavSkladu ss on ss.ID=pz.IDZboSklad\r"
         "INNER JOIN TabKmenZbozi kz on kz.ID=ss.IDKmenZbozi\r" +
         podminka + hodnoty;
  // clang-format on
}

// clang-format off
// Pallets without boxes, pallets with boxes, boxes; each ends with the document ID.
constexpr const char* kPodminkaVolne =
    "WHERE NOT EXISTS(SELECT * FROM Tabx_NorvKrabice WHERE IdPalety=p.ID)\r"
    "      AND pz.IDDoklad=";
constexpr const char* kPodminkaPaletySKrabicemi =
    "WHERE EXISTS(SELECT * FROM Tabx_NorvKrabice WHERE IdPalety=p.ID)\r"
    "      AND pz.IDDoklad=";
constexpr const char* kPodminkaKrabice =
    "WHERE pz.IDDoklad=";

constexpr const char* kFromPalety = "from Tabx_NorvPalety p";
constexpr const char* kFromKrabice = "from Tabx_NorvKrabice p";

// Placeholders, in this order where present: document ID (%d), customer part number (%s,
// Unicode literal or NULL), quantity per package (%s, the host's exact number), description
// (%s, Unicode literal or NULL), pallet ID (%d). A part number or description is matched NULL
// to NULL as well as by value ("%1:s", "%3:s" repeat the literal): a pallet or box whose
// description or contract line part number is NULL belongs to its group like any other.

// Loose pallets: articles, groups of packages per article, labels per group.
const std::string kSqlVolneArtikly = Dotaz(
    "select ppk.ExtCisloZbozi,CisloZbozi=MAX(kz.CisloZbozi),Mnozstvi=MAX(pz.Mnozstvi),RegCis=MAX(kz.RegCis)",
    kFromPalety, kPodminkaVolne,
    "%d\r"
    "GROUP BY ppk.ExtCisloZbozi");
const std::string kSqlVolneArtiklyTyp3 = Dotaz(
    "select ppk.ExtCisloZbozi,CisloZbozi=MAX(kz.CisloZbozi),Mnozstvi=MAX(pz.Mnozstvi),RegCis=MAX(kz.Nazev2)",
    kFromPalety, kPodminkaVolne,
    "%d\r"
    "GROUP BY ppk.ExtCisloZbozi");
const std::string kSqlVolneSkupiny = Dotaz(
    "select p.Popis, p.Mnozstvo, pocet=Count(*)",
    kFromPalety, kPodminkaVolne,
    "%d AND (ppk.ExtCisloZbozi=%s OR (ppk.ExtCisloZbozi IS NULL AND %1:s IS NULL)) \r"
    "GROUP BY p.Popis, p.Mnozstvo");
const std::string kSqlVolneSkupinyTyp3 = Dotaz(
    "select p.Popis , p.Mnozstvo, pocet=Count(*), nazev2=max(kz.Nazev2)",
    kFromPalety, kPodminkaVolne,
    "%d AND (ppk.ExtCisloZbozi=%s OR (ppk.ExtCisloZbozi IS NULL AND %1:s IS NULL)) \r"
    "GROUP BY p.Popis, p.Mnozstvo");
const std::string kSqlVolneStitky = Dotaz(
    "select p.PoradoveCisloRok",
    kFromPalety, kPodminkaVolne,
    "%d AND (ppk.ExtCisloZbozi=%s OR (ppk.ExtCisloZbozi IS NULL AND %1:s IS NULL)) AND p.Mnozstvo=%s AND (p.Popis=%s OR (p.Popis IS NULL AND %3:s IS NULL))");

// Pallets that carry boxes.
const std::string kSqlPaletySKrabicemi = Dotaz(
    "select p.ID, p.Popis, p.PoradoveCisloRok, p.Mnozstvo, Mixed=CASE WHEN MIN(kz.ID)<>MAX(kz.ID) THEN 1 ELSE 0 END  ",
    kFromPalety, kPodminkaPaletySKrabicemi,
    "%d \r"
    "GROUP BY p.ID, P.Popis, p.PoradoveCisloRok, p.Mnozstvo");
const std::string kSqlPaletySKrabicemiTyp3 = Dotaz(
    "select p.ID, p.Popis, p.PoradoveCisloRok, p.Mnozstvo, Mixed=CASE WHEN MIN(kz.ID)<>MAX(kz.ID) THEN 1 ELSE 0 END, nazev2=max(kz.Nazev2)  ",
    kFromPalety, kPodminkaPaletySKrabicemi,
    "%d \r"
    "GROUP BY p.ID, P.Popis, p.PoradoveCisloRok, p.Mnozstvo");

// Boxes of one pallet: articles, groups of boxes per article, labels per group.
const std::string kSqlKrabiceArtikly = Dotaz(
    "select ppk.ExtCisloZbozi,CisloZbozi=MAX(kz.CisloZbozi),Mnozstvi=SUM(p.Mnozstvo), RegCis=MAX(kz.RegCis), Nazev2 = MAX(kz.Nazev2)",
    kFromKrabice, kPodminkaKrabice,
    "%d\r"
    "      AND p.IDPalety=%d\r"
    "GROUP BY ppk.ExtCisloZbozi");
const std::string kSqlKrabiceArtiklyTyp3 = Dotaz(
    "select ppk.ExtCisloZbozi,CisloZbozi=MAX(kz.CisloZbozi),Mnozstvi=SUM(p.Mnozstvo), RegCis=MAX(kz.Nazev2)",
    kFromKrabice, kPodminkaKrabice,
    "%d\r"
    "      AND p.IDPalety=%d\r"
    "GROUP BY ppk.ExtCisloZbozi");
const std::string kSqlKrabiceSkupiny = Dotaz(
    "select p.Popis, p.Mnozstvo, pocet=Count(*)",
    kFromKrabice, kPodminkaKrabice,
    "%d AND (ppk.ExtCisloZbozi=%s OR (ppk.ExtCisloZbozi IS NULL AND %1:s IS NULL)) \r"
    "      AND p.IDPalety=%d\r"
    "GROUP BY p.Popis, p.Mnozstvo");
const std::string kSqlKrabiceSkupinyTyp3 = Dotaz(
    "select p.Popis, p.Mnozstvo, pocet=Count(*), nazev2=max(kz.Nazev2)",
    kFromKrabice, kPodminkaKrabice,
    "%d AND (ppk.ExtCisloZbozi=%s OR (ppk.ExtCisloZbozi IS NULL AND %1:s IS NULL)) \r"
    "      AND p.IDPalety=%d\r"
    "GROUP BY p.Popis, p.Mnozstvo");
const std::string kSqlKrabiceStitky = Dotaz(
    "select p.PoradoveCisloRok",
    kFromKrabice, kPodminkaKrabice,
    "%d AND (ppk.ExtCisloZbozi=%s OR (ppk.ExtCisloZbozi IS NULL AND %1:s IS NULL)) AND p.Mnozstvo=%s AND (p.Popis=%s OR (p.Popis IS NULL AND %3:s IS NULL))\r"
    "      AND p.IDPalety=%d\r");
// clang-format on

std::string Text(const ZaQuery& q, const char* sloupec) {
  return q.Field(sloupec).ToStr();
}

// A text column's value as an SQL literal: NULL for Null, else a Unicode literal.
std::string TextProSQL(const ZaQuery& q, const char* sloupec) {
  const Variant hodnota = q.Field(sloupec);
  return hodnota.IsNull() ? std::string("NULL") : plgQuotedStrN(hodnota.ToStr());
}

// One message's packaging segments: the document, the hierarchy counter and the variant.
class TBaleni {
public:
  TBaleni(const Zalmor& zalmor, const ZaQuery& hlavicka, bool typ3, TEdiZprava& zprava)
      : zalmor_(zalmor), idDokladu_(hlavicka.Field("IDDoklad").AsInt64()),
        cisloKontraktu_(Text(hlavicka, "ExtCisloKontraktu")), typ3_(typ3), zprava_(zprava) {}

  // Pallets without boxes, one CPS per customer part number.
  void VolnePalety() {
    for (ZaQuery a = otevri(typ3_ ? kSqlVolneArtiklyTyp3 : kSqlVolneArtikly, {idDokladu_});
         !a.Eof(); a.Next()) {
      cps("4");
      const std::string cislo = TextProSQL(a, "ExtCisloZbozi");
      for (ZaQuery g = otevri(typ3_ ? kSqlVolneSkupinyTyp3 : kSqlVolneSkupiny, {idDokladu_, cislo});
           !g.Eof(); g.Next()) {
        skupina(g);
        for (ZaQuery l =
                 otevri(kSqlVolneStitky, {idDokladu_, cislo, MnozstviProSQL(g.Field("Mnozstvo")),
                                          TextProSQL(g, "Popis")});
             !l.Eof(); l.Next()) {
          zprava_.Pridej("PCI+17");
          zprava_.Pridej("GIR+3+999999999+%s+UN+1J", {Text(l, "PoradoveCisloRok")});
        }
      }
      artikl(a);
    }
  }

  // Types 1 and 4: each pallet that carries boxes, then its boxes.
  void PaletySKrabicemi() {
    for (ZaQuery p = otevri(kSqlPaletySKrabicemi, {idDokladu_}); !p.Eof(); p.Next()) {
      paleta(p, "Popis");
      krabice(p.Field("ID").AsInt64(), Text(p, "PoradoveCisloRok"));
    }
  }

  // Type 3: the boxes of every pallet, then all those pallets.
  void KrabiceAPaletyNakonec() {
    for (ZaQuery p = otevri(kSqlPaletySKrabicemi, {idDokladu_}); !p.Eof(); p.Next()) {
      krabice(p.Field("ID").AsInt64(), Text(p, "PoradoveCisloRok"));
    }
    for (ZaQuery p = otevri(kSqlPaletySKrabicemiTyp3, {idDokladu_}); !p.Eof(); p.Next()) {
      paleta(p, "nazev2");
    }
  }

private:
  ZaQuery otevri(const std::string& sql, std::initializer_list<FormatArg> hodnoty) const {
    return zalmor_.OpenSQL(Format(sql, hodnoty));
  }

  void cps(const char* kod) {
    zprava_.Pridej("CPS+%s++%s", {hierarchie_, kod});
    ++hierarchie_;
  }

  // PAC and QTY+52 of one group of packages of the same description and quantity.
  void skupina(const ZaQuery& g) {
    zprava_.Pridej("PAC+%s++%s",
                   {CeleCisloNaText(g.Field("Pocet")), Text(g, typ3_ ? "nazev2" : "Popis")});
    zprava_.Pridej("QTY+52:%s:PCE", {CeleCisloNaText(g.Field("Mnozstvo"))});
  }

  // LIN, PIA, QTY+12 and RFF+ON of one customer part number.
  void artikl(const ZaQuery& a) {
    zprava_.Pridej("LIN+++%s:IN", {Text(a, "ExtCisloZbozi")});
    zprava_.Pridej("PIA+1+%s:SA", {Text(a, typ3_ ? "RegCis" : "CisloZbozi")});
    zprava_.Pridej("QTY+12:%s:PCE", {MnozstviNaText(a.Field("Mnozstvi"))});
    zprava_.Pridej("RFF+ON:%s", {cisloKontraktu_});
  }

  // The pallet's own CPS, PAC and label; 5J for a pallet of several stock cards, else 6J.
  void paleta(const ZaQuery& p, const char* sloupecPopisu) {
    cps("3");
    zprava_.Pridej("PAC+1++%s", {Text(p, sloupecPopisu)});
    zprava_.Pridej("PCI+17");
    const Variant mixed = p.Field("Mixed");
    const bool smisena = !mixed.IsNullOrEmpty() && mixed.AsInt64() == 1;
    zprava_.Pridej("GIR+3+999999999+%s+UN+%s",
                   {Text(p, "PoradoveCisloRok"), smisena ? "5J" : "6J"});
  }

  // The boxes of one pallet, one CPS per customer part number; each box label names the
  // pallet's label too.
  void krabice(std::int64_t idPalety, const std::string& stitekPalety) {
    for (ZaQuery b =
             otevri(typ3_ ? kSqlKrabiceArtiklyTyp3 : kSqlKrabiceArtikly, {idDokladu_, idPalety});
         !b.Eof(); b.Next()) {
      cps("1");
      const std::string cislo = TextProSQL(b, "ExtCisloZbozi");
      for (ZaQuery g = otevri(typ3_ ? kSqlKrabiceSkupinyTyp3 : kSqlKrabiceSkupiny,
                              {idDokladu_, cislo, idPalety});
           !g.Eof(); g.Next()) {
        skupina(g);
        for (ZaQuery l =
                 otevri(kSqlKrabiceStitky, {idDokladu_, cislo, MnozstviProSQL(g.Field("Mnozstvo")),
                                            TextProSQL(g, "Popis"), idPalety});
             !l.Eof(); l.Next()) {
          zprava_.Pridej("PCI+17");
          zprava_.Pridej("RFF+AAT:%s", {stitekPalety});
          zprava_.Pridej("GIR+3+999999999+%s+UN+1J", {Text(l, "PoradoveCisloRok")});
        }
      }
      artikl(b);
    }
  }

  const Zalmor& zalmor_;
  std::int64_t idDokladu_;
  std::string cisloKontraktu_;
  bool typ3_;
  TEdiZprava& zprava_;
  int hierarchie_ = 1;
};

} // namespace

void plgDesadvD96A(const Zalmor& zalmor, const ZaQuery& hlavicka, int typExportu,
                   TEdiZprava& zprava) {
  if (typExportu != 1 && typExportu != 3 && typExportu != 4) {
    throw Exception(Format("Typ exportu %d není varianta DESADV D.96A.", {typExportu}));
  }
  if (typExportu == 4) {
    zprava.Pridej("DTM+11:%s:203",
                  {DatumYYYYMMDDHHNN(hlavicka.Field("DatumRealizace").AsDateTime())});
  }
  zprava.Pridej("MEA+AAX+AAD+KGM:%s", {FormatCislo(hlavicka.Field("_HrubaHmotnost"), 0)});
  zprava.Pridej("NAD+CN+%s::92++", {Text(hlavicka, "ExtMistoUrceni")});
  zprava.Pridej("NAD+SE+%s::92++%s",
                {Text(hlavicka, "ExtCisloVlastOrg"), TextUNOA(hlavicka.Field("JmenoVlastniOrg"))});

  TBaleni baleni(zalmor, hlavicka, typExportu == 3, zprava);
  baleni.VolnePalety();
  if (typExportu == 3) {
    baleni.KrabiceAPaletyNakonec();
  } else {
    baleni.PaletySKrabicemi();
  }
}

} // namespace plg
