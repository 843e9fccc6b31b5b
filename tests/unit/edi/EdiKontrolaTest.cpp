// The check of DESADV interchanges against their message directory: one clean hand-made
// message per export profile, and a table of single faults, each of which must give exactly
// its one finding.
#include "edi/plgEdiKontrola.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using plg::plgZkontrolujDesadv;
using plg::TEdiNalez;
using Druh = TEdiNalez::Druh;

// Body segments (between DTM+137 and UNT, without terminators) of a clean message per
// export type, as the profiles write them.
std::vector<std::string> Telo(int typ) {
  // Types 0 and 2 are D.97A profiles, and 1, 3 and 4 are D.96A ones (see Vymena). The findings
  // number segments from UNB as 1, so body segment n is segment n + 4.
  switch (typ) {
  case 0:
    // The type 0 body has 23 segments, so with UNH, BGM, DTM and UNT the interchange's UNT reads
    // 27. Its LIN+++B-200 is body segment 20, which is why the first fault case reports segment
    // 24.
    return {"MEA+AAX+AAC+KGM:1235",
            "MEA+AAX+AAD+KGM:1500",
            "MEA+AAX+ABJ+MTQ:2",
            "NAD+SU+SUP42::92",
            "NAD+ST+GATE7::92",
            "LOC+11+RAMPA 3",
            "LOC+11+RAMPA 4",
            "TOD+++EXW",
            "TDT+++30++CZTRANS01",
            "CPS+1++1",
            "PAC+2++EUR",
            "QTY+52:40:PCE",
            "PAC+1++EUR",
            "QTY+52:20:PCE",
            "LIN+++A-100:IN",
            "PIA+1+SK1REG1:SA",
            "QTY+12:100:PCE",
            "RFF+ON:K-2025-01",
            "CPS+2++1",
            "LIN+++B-200:IN",
            "PIA+1+SK1REG2:SA",
            "QTY+12:12.5:PCE",
            "RFF+ON:K-2025-01"};
  // Type 2 has one unloading place and one line, LIN numbered 1 with unit EA, an RFF+CN and a TDT
  // that carries qualifiers.
  case 2:
    return {"MEA+AAX+N+KGM:1235", "MEA+AAX+G+KGM:1500", "RFF+CN:CR-77",    "NAD+SU+SUP42::92",
            "NAD+ST+GATE7::92",   "LOC+11+RAMPA 3",     "TDT+12++3++::92", "CPS+1++1",
            "PAC+2++EUR",         "QTY+52:40:PCE",      "LIN+1++A-100:IN", "QTY+12:80:EA",
            "RFF+ON:K-2025-01"};
  // Type 3 names the goods in PIA and gives its package groups PCI and GIR segments; the box
  // group's RFF+AAT repeats the number 250010 that the last GIR uses.
  case 3:
    return {"MEA+AAX+AAD+KGM:1500",
            "NAD+CN+GATE7::92++",
            "NAD+SE+SUP42::92++VYROBA S.R.O.",
            "CPS+1++4",
            "PAC+2++PALETA",
            "QTY+52:100:PCE",
            "PCI+17",
            "GIR+3+999999999+250001+UN+1J",
            "PCI+17",
            "GIR+3+999999999+250002+UN+1J",
            "LIN+++A-100:IN",
            "PIA+1+NAZEV A:SA",
            "QTY+12:200:PCE",
            "RFF+ON:K-2025-01",
            "CPS+2++1",
            "PAC+4++KRABICE",
            "QTY+52:25:PCE",
            "PCI+17",
            "RFF+AAT:250010",
            "GIR+3+999999999+250011+UN+1J",
            "LIN+++B-200:IN",
            "PIA+1+NAZEV B:SA",
            "QTY+12:100:PCE",
            "RFF+ON:K-2025-01",
            "CPS+3++3",
            "PAC+1++PALETA",
            "PCI+17",
            "GIR+3+999999999+250010+UN+5J"};
  default: { // types 1 and 4 (4 with the despatch date)
    std::vector<std::string> telo = {"MEA+AAX+AAD+KGM:1500",
                                     "NAD+CN+GATE7::92++",
                                     "NAD+SE+SUP42::92++VYROBA S.R.O.",
                                     "CPS+1++4",
                                     "PAC+2++EUR",
                                     "QTY+52:100:PCE",
                                     "PCI+17",
                                     "GIR+3+999999999+250001+UN+1J",
                                     "PCI+17",
                                     "GIR+3+999999999+250002+UN+1J",
                                     "LIN+++A-100:IN",
                                     "PIA+1+SK1REG1:SA",
                                     "QTY+12:200:PCE",
                                     "RFF+ON:K-2025-01",
                                     "CPS+2++3",
                                     "PAC+1++EUR",
                                     "PCI+17",
                                     "GIR+3+999999999+250010+UN+5J",
                                     "CPS+3++1",
                                     "PAC+4++KRABICE",
                                     "QTY+52:25:PCE",
                                     "PCI+17",
                                     "RFF+AAT:250010",
                                     "GIR+3+999999999+250011+UN+1J",
                                     "LIN+++B-200:IN",
                                     "PIA+1+SK1REG2:SA",
                                     "QTY+12:100:PCE",
                                     "RFF+ON:K-2025-01"};
    // Type 4 differs from type 1 only by DTM+11 before the first MEA. This moves every later
    // segment one further, so its UNZ is segment 35.
    if (typ == 4) {
      telo.insert(telo.begin(), "DTM+11:202502031445:203");
    }
    return telo;
  }
  }
}

// The whole interchange of the export type; `zmena` replaces the first segment (UNB to the
// last body segment) that starts with `co`: an empty replacement removes it, and a
// replacement may hold several segments. UNT counts what is there.
std::string Vymena(int typ, const std::string& co = {}, const std::string& zmena = {}) {
  // Syntax level and message version follow the profile: UNOA:2 with D:97A for types 0 and 2,
  // UNOA:3 with D:96A otherwise.
  const bool d97 = typ == 0 || typ == 2;
  // Envelope and body share one list so that a replacement can hit any segment, UNB included.
  std::vector<std::string> segmenty = {
      std::string(d97 ? "UNB+UNOA:2" : "UNB+UNOA:3") + "+KELBAR101+O004501CZ+250203:0905+DL2500123",
      d97 ? "UNH+DL2500123+DESADV:D:97A:UN" : "UNH+DL2500123+DESADV:D:96A:UN",
      "BGM+351+DL2500123+9", "DTM+137:202502030905:203"};
  for (std::string& s : Telo(typ)) {
    segmenty.push_back(std::move(s));
  }
  std::string text;
  // UNT counts itself and every written segment except UNB. UNZ is appended after the loop and is
  // never counted.
  int pocet = 1; // UNT
  // An empty `co` marks the replacement as already done, so the interchange stays as the profile
  // writes it.
  bool nahrazeno = co.empty();
  for (const std::string& s : segmenty) {
    // Only the first segment that starts with `co` is replaced; later matches stay as they are.
    const bool nahradit = !nahrazeno && s.starts_with(co);
    nahrazeno = nahrazeno || nahradit;
    const std::string segment = nahradit ? zmena : s;
    // An empty replacement drops the segment, so every segment after it moves down one number in
    // the findings.
    if (segment.empty()) {
      continue;
    }
    text += segment + "'\r\n";
    // A replacement may join several segments with "'\r\n". Each apostrophe not preceded by "?"
    // ends one of them and adds one to the count. For example, "TDT+++30++CZTRANS01'\r\nTOD+++EXW"
    // adds 2 in all.
    for (std::size_t i = 0; i < segment.size(); ++i) {
      pocet += segment[i] == '\'' && (i == 0 || segment[i - 1] != '?') ? 1 : 0;
    }
    // UNB lies outside the UNH to UNT range, so it adds nothing.
    pocet += segment.starts_with("UNB") ? 0 : 1;
  }
  // UNT and UNZ always carry DL2500123. A replaced UNB reference therefore makes UNZ disagree with
  // UNB, which is the second finding the interchange-reference case expects.
  return text + "UNT+" + std::to_string(pocet) + "+DL2500123'\r\nUNZ+1+DL2500123'\r\n";
}

// The findings, one line each: where, then the words.
std::string Popis(const std::vector<TEdiNalez>& nalezy) {
  std::string text;
  for (const TEdiNalez& n : nalezy) {
    // Each finding is one line, so an empty text means no findings at all.
    text += n.Umisteni() + ": " + n.text + "\n";
  }
  return text;
}

TEST(EdiKontrola, TheMessageOfEveryProfileIsClean) {
  // Every profile's unaltered interchange must pass the one-argument check without a single
  // finding.
  for (int typ : {0, 1, 2, 3, 4}) {
    SCOPED_TRACE(typ);
    EXPECT_EQ(Popis(plgZkontrolujDesadv(Vymena(typ))), "");
  }
}

// One fault case: the profile, the prefix of the segment to replace and its replacement (as Vymena
// takes them), whether the strict check runs, and the exact expected findings.
struct Pripad {
  const char* nazev;
  int typ;
  std::string co, zmena;
  // This is the second argument of plgZkontrolujDesadv. The last two cases that set it expect
  // findings that the plain check does not give for the same text.
  bool prisne;
  std::string nalezy; // as Popis writes them; empty for none
};

TEST(EdiKontrola, EachFaultGivesItsFinding) {
  // Thirty X's bring a value up to or past its length limit. With "1234567890" the part number has
  // 40 characters; with "ČÁST " it has exactly 35, though more bytes.
  const std::string x30(30, 'X');
  const Pripad pripady[] = {
      // Lengths count characters, not bytes, and not the release character.
      {"part number too long", 0, "LIN+++B", "LIN+++" + x30 + "1234567890:IN", false,
       "segment 24 LIN, element 3:1 C212/7140: Kód zboží zákazníka je delší než 35 znaků "
       "(pozice 2)\n"},
      {"35 characters with Czech letters", 0, "LIN+++B", "LIN+++ČÁST " + x30 + ":IN", false, ""},
      {"35 characters with released separators", 3, "LIN+++B",
       "LIN+++A?+B?:C?'D??" + std::string(27, 'X') + ":IN", false, ""},
      {"package type too long", 1, "PAC+4++", "PAC+4++KRABICE 600X400X300", false,
       "segment 24 PAC, element 3:1 C202/7065: Popis balení je delší než 17 znaků (balení 3)\n"},
      {"unloading place too long", 2, "LOC+11", "LOC+11+" + std::string(26, 'R'), false,
       "segment 10 LOC, element 2:1 C517/3225: Místo vykládky je delší než 25 znaků\n"},
      {"interchange reference too long", 4, "UNB",
       "UNB+UNOA:3+KELBAR101+O004501CZ+250203:0905+DL25001234567890", false,
       "segment 1 UNB, element 5 0020: Číslo dokladu je delší než 14 znaků\n"
       "segment 35 UNZ: UNZ uvádí referenci DL2500123, UNB DL25001234567890\n"},
      {"date of preparation of 5 digits", 1, "UNB",
       "UNB+UNOA:3+KELBAR101+O004501CZ+25023:0905+DL2500123", false,
       "segment 1 UNB, element 4:1 S004/0017: Datum vytvoření souboru nemá předepsaných 6 znaků\n"},
      // Mandatory elements, and the values the profiles write with their qualifiers.
      {"empty party identification", 0, "NAD+SU", "NAD+SU+::92", false,
       "segment 8 NAD, element 2:1 C082/3039: Chybí povinný údaj: Číslo dodavatele u "
       "zákazníka\n"},
      {"empty party identification, D.96A", 3, "NAD+SE", "NAD+SE+::92++VYROBA S.R.O.", false,
       "segment 7 NAD, element 2:1 C082/3039: Chybí povinný údaj: Číslo dodavatele u "
       "zákazníka\n"},
      {"empty order number", 1, "RFF+ON", "RFF+ON:", false,
       "segment 18 RFF, element 1:2 C506/1154: Chybí povinný údaj: Číslo kontraktu zákazníka "
       "(pozice 1)\n"},
      {"empty customer part number", 4, "LIN+++A", "LIN+++:IN", false,
       "segment 16 LIN, element 3:1 C212/7140: Chybí povinný údaj: Kód zboží zákazníka (pozice "
       "1)\n"},
      {"empty own part number", 0, "PIA+1+SK1REG2", "PIA+1+:SA", false,
       "segment 25 PIA, element 2:1 C212/7140: Chybí povinný údaj: Číslo zboží (pozice 2)\n"},
      {"empty first identity number", 3, "GIR+3+999999999+250011", "GIR+3++250011+UN+1J", false,
       "segment 24 GIR, element 2 C206: Chybí povinný údaj: Údaj C206 segmentu GIR (balení "
       "2)\n"},
      {"empty quantity", 2, "QTY+12", "QTY+12::EA", false,
       "segment 16 QTY, element 1:2 C186/6060: Chybí povinný údaj: Dodané množství (pozice 1)\n"},
      // Numbers: sign and decimal mark are not counted, an exponent is no number.
      {"quantity in exponent form", 0, "QTY+12:12.5", "QTY+12:1E-06:PCE", false,
       "segment 26 QTY, element 1:2 C186/6060: Dodané množství není číslo (pozice 2)\n"},
      {"quantity with 16 digits", 1, "QTY+12:100", "QTY+12:1234567890.123456:PCE", false,
       "segment 31 QTY, element 1:2 C186/6060: Dodané množství má víc než 15 číslic (pozice "
       "2)\n"},
      {"quantity with 15 digits, sign and mark", 1, "QTY+12:100", "QTY+12:-12345678901234.5:PCE",
       false, ""},
      {"weight with a letter", 3, "MEA", "MEA+AAX+AAD+KGM:15O0", false,
       "segment 5 MEA, element 3:2 C174/6314: Hmotnost brutto není číslo\n"},
      {"number of packages with 9 digits", 0, "PAC+2", "PAC+123456789++EUR", false,
       "segment 15 PAC, element 1 7224: Počet balení má víc než 8 číslic (balení 1)\n"},
      // Segment order and repetition against the segment table.
      {"terms of delivery after the transport", 0, "TOD", "TDT+++30++CZTRANS01'\r\nTOD+++EXW",
       false,
       "segment 13 TOD: Segment TOD je ve zprávě na místě, kde ho adresář D.97A nepřipouští\n"},
      {"line item before its packing sequence", 2, "CPS+1", "LIN+1++A-100:IN'\r\nCPS+1++1", false,
       "segment 12 LIN: Segment LIN je ve zprávě na místě, kde ho adresář D.97A nepřipouští\n"},
      {"another message than DESADV", 1, "UNH", "UNH+DL2500123+ORDERS:D:96A:UN", false,
       "segment 2 UNH: Zpráva ORDERS:D:96A:UN není DESADV D.96A ani D.97A\n"},
      {"no BGM", 4, "BGM", "", false, "segment 3 DTM: Ve zprávě chybí povinný segment BGM\n"},
      {"six measurements", 0, "MEA+AAX+ABJ",
       "MEA+AAX+ABJ+MTQ:2'\r\nMEA+AAX+X+KGM:1'\r\nMEA+AAX+Y+KGM:1'\r\nMEA+AAX+Z+KGM:1", false,
       "segment 10 MEA: Segment MEA se ve zprávě opakuje víckrát, než je přípustné (5)\n"},
      {"element the segment does not have", 2, "LIN+1", "LIN+1++A-100:IN+X", false,
       "segment 15 LIN, element 4: Segment LIN má víc údajů, než adresář D.97A uvádí (pozice "
       "1)\n"},
      // The syntax level and the agreed forms: reported by the strict check only.
      {"lowercase and Czech letters", 1, "NAD+SE", "NAD+SE+SUP42::92++Výroba s.r.o.", false, ""},
      {"lowercase under UNOA, strict", 1, "NAD+SE", "NAD+SE+SUP42::92++VYROBA s.r.o.", true,
       "segment 7 NAD, element 4:1 C080/3036: Název vlastní organizace obsahuje znak \"s\", "
       "který znaková sada UNOA nemá\n"},
      {"transport stage qualifier of version 1.0, strict", 0, "", "", true,
       "segment 13 TDT, element 1 8051: Chybí povinný údaj: Údaj 8051 segmentu TDT\n"},
  };
  // The cases share one loop, so SCOPED_TRACE puts the case's name into any failure message.
  for (const Pripad& p : pripady) {
    SCOPED_TRACE(p.nazev);
    // A mismatch shows every finding with its location, not just the count of findings.
    EXPECT_EQ(Popis(plgZkontrolujDesadv(Vymena(p.typ, p.co, p.zmena), p.prisne)), p.nalezy);
  }
}

} // namespace
