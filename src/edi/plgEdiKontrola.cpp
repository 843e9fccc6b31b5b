/*
 * Checks an EDIFACT interchange text against the DESADV D.96A/D.97A tables and returns findings
 * sorted by segment number. Rozdel cuts the text into segments using the UNA delimiters if
 * present. TKontrola::Obalka then checks UNB and UNZ, splits the segments into UNH…UNT messages
 * and passes each to Zprava. Zprava walks a message through the segment table with
 * TPruchodTabulkou, marks its segments for checking and records their line or package context.
 * Only after that does KontrolujPrvky check each marked segment's elements and components against
 * the directory, so this order of calls matters. In strict mode, repertoire findings are added and
 * the forms in kDohodnuteTvary are no longer suppressed.
 */
#include "edi/plgEdiKontrola.h"

#include "data/plgFormat.h"
#include "edi/plgEdiAdresarZprav.h"
#include "platform/utf8.h"

#include <algorithm>
#include <cstdio>
#include <span>

namespace plg {

namespace {

// ---- Texts of the findings ----
constexpr const char* kPrilisDlouhy = "%s je delší než %d znaků";
constexpr const char* kJinaDelka = "%s nemá předepsaných %d znaků";
constexpr const char* kChybiUdaj = "Chybí povinný údaj: %s";
constexpr const char* kNeniCislo = "%s není číslo";
constexpr const char* kMnohoCislic = "%s má víc než %d číslic";
constexpr const char* kNeniPismeno = "%s smí obsahovat jen písmena";
constexpr const char* kUdajNavic = "Segment %s má víc údajů, než adresář %s uvádí";
constexpr const char* kPoradi = "Segment %s je ve zprávě na místě, kde ho adresář %s nepřipouští";
constexpr const char* kChybiSegment = "Ve zprávě chybí povinný segment %s";
constexpr const char* kOpakovani = "Segment %s se ve zprávě opakuje víckrát, než je přípustné (%d)";
constexpr const char* kMimoRepertoar = "%s obsahuje znak %s, který znaková sada %s nemá";
constexpr const char* kNeniUnb = "Soubor nezačíná segmentem UNB";
constexpr const char* kChybiUnz = "Soubor nekončí segmentem UNZ";
constexpr const char* kZaUnz = "Za segmentem UNZ je další segment %s";
constexpr const char* kMimoZpravu = "Segment %s stojí mimo zprávu (UNH až UNT)";
constexpr const char* kNeukoncenySegment = "Poslední segment není ukončen znakem \"%s\"";
constexpr const char* kZadnaZprava = "Soubor neobsahuje žádnou zprávu (UNH)";
constexpr const char* kNeniDesadv = "Zpráva %s není DESADV D.96A ani D.97A";
constexpr const char* kPocetSegmentu = "UNT uvádí %s segmentů, zpráva jich má %d";
constexpr const char* kReferenceUnt = "UNT uvádí číslo zprávy %s, UNH %s";
constexpr const char* kPocetZprav = "UNZ uvádí %s zpráv, soubor jich má %d";
constexpr const char* kReferenceUnz = "UNZ uvádí referenci %s, UNB %s";
constexpr const char* kPozice = " (pozice %d)";
constexpr const char* kBaleni = " (balení %d)";

// What an element means to the user: segment, qualifier ("" = any), element, component (0 =
// simple element). The qualifier is the first component of the first element, in MEA the
// first component of the second (the measured dimension).
struct PopisUdaje {
  std::string_view segment;
  std::string_view kvalifikator;
  int prvek;
  int slozka;
  const char* popis;
};

// PopisProUzivatele takes the first match, and an empty qualifier matches any. For
// "MEA+PD+AAD+KGM:125" the qualifier is "AAD", and element 3 component 2 ("125") is described as
// gross weight.
constexpr PopisUdaje kPopisy[] = {
    {"UNB", "", 2, 1, "Identifikátor dodavatele"},
    {"UNB", "", 3, 1, "Identifikátor odběratele"},
    {"UNB", "", 4, 1, "Datum vytvoření souboru"},
    {"UNB", "", 4, 2, "Čas vytvoření souboru"},
    {"UNB", "", 5, 0, "Číslo dokladu"},
    {"UNH", "", 1, 0, "Číslo dokladu"},
    {"BGM", "", 2, 0, "Číslo dokladu"},
    {"UNT", "", 2, 0, "Číslo dokladu"},
    {"UNZ", "", 2, 0, "Číslo dokladu"},
    {"DTM", "", 1, 2, "Datum"},
    {"MEA", "AAC", 3, 2, "Hmotnost netto"},
    {"MEA", "N", 3, 2, "Hmotnost netto"},
    {"MEA", "AAD", 3, 2, "Hmotnost brutto"},
    {"MEA", "G", 3, 2, "Hmotnost brutto"},
    {"MEA", "ABJ", 3, 2, "Objem"},
    {"RFF", "ON", 1, 2, "Číslo kontraktu zákazníka"},
    {"RFF", "CN", 1, 2, "Reference dopravce"},
    {"RFF", "AAT", 1, 2, "Štítek palety"},
    {"NAD", "SU", 2, 1, "Číslo dodavatele u zákazníka"},
    {"NAD", "SE", 2, 1, "Číslo dodavatele u zákazníka"},
    {"NAD", "ST", 2, 1, "Místo určení"},
    {"NAD", "CN", 2, 1, "Místo určení"},
    {"NAD", "SE", 4, 1, "Název vlastní organizace"},
    {"LOC", "", 2, 1, "Místo vykládky"},
    {"TDT", "", 3, 1, "Kód dopravy"},
    {"TDT", "", 5, 1, "Kód přepravce"},
    {"CPS", "", 1, 0, "Číslo úrovně balení"},
    {"PAC", "", 1, 0, "Počet balení"},
    {"PAC", "", 3, 1, "Popis balení"},
    {"QTY", "52", 1, 2, "Množství v balení"},
    {"QTY", "12", 1, 2, "Dodané množství"},
    {"GIR", "", 3, 1, "Číslo štítku"},
    {"LIN", "", 1, 0, "Číslo řádku"},
    {"LIN", "", 3, 1, "Kód zboží zákazníka"},
    {"PIA", "", 2, 1, "Číslo zboží"},
};

// A form a profile writes by its agreement with the partners, though the directory wants it
// otherwise: reported by the strict check only.
struct DohodnutyTvar {
  EdiAdresar adresar;
  std::string_view segment;
  int prvek;
  TEdiNalez::Druh druh;
};

// Looked up by Dohodnuty with the message's directory, segment, element position and kind of
// finding.
constexpr DohodnutyTvar kDohodnuteTvary[] = {
    // Version 1.0 of D.97A writes TDT+++mode++carrier: no transport stage qualifier (8051).
    {EdiAdresar::D97A, "TDT", 1, TEdiNalez::Druh::ChybiUdaj},
};

// ---- The interchange cut into segments ----

struct Oddelovace {
  // The ISO 9735 default delimiters, used when the text does not start with UNA.
  char slozka = ':';
  char prvek = '+';
  char uvolneni = '?';
  char konec = '\'';
};

struct Segment {
  int cislo = 0; // from 1
  // Every component in order, values without release; [0] is the tag. Element p holds the
  // components from zacatky[p] to the next element's first.
  std::vector<std::string> slozky;
  // For "LIN+1++4711:IN", slozky is [LIN, 1, "", 4711, IN] and zacatky is [0, 1, 2, 3]. Prvek(3)
  // is then [4711, IN] and Hodnota(3, 2) is "IN".
  std::vector<std::size_t> zacatky;
  std::string_view Tag() const { return slozky.front(); }
  // Counts the tag as element 0, so the number of written elements is one less.
  std::size_t PocetPrvku() const { return zacatky.size(); }
  std::span<const std::string> Prvek(std::size_t prvek) const {
    // A position past the written elements yields an empty span, which Hodnota and Prazdne treat
    // as an empty value.
    if (prvek >= zacatky.size()) {
      return {};
    }
    const std::size_t konec = prvek + 1 < zacatky.size() ? zacatky[prvek + 1] : slozky.size();
    return std::span<const std::string>(slozky).subspan(zacatky[prvek], konec - zacatky[prvek]);
  }
  // The component's value, empty when not there; positions from 1, prvek 0 is the tag.
  const std::string& Hodnota(std::size_t prvek, std::size_t slozka) const {
    // A static empty string, so the reference returned stays valid for the caller.
    static const std::string prazdna;
    const std::span<const std::string> hodnoty = Prvek(prvek);
    if (slozka == 0 || slozka > hodnoty.size()) {
      return prazdna;
    }
    return hodnoty[slozka - 1];
  }
};

// Segments of the text; `neukonceny` tells whether text other than line breaks follows the
// last terminator.
std::vector<Segment> Rozdel(std::string_view text, Oddelovace& o, bool& neukonceny) {
  std::size_t i = 0;
  // Characters 3, 4, 6 and 8 of the UNA string are taken. Positions 5 and 7 are not used here.
  if (text.starts_with("UNA") && text.size() >= 9) {
    o.slozka = text[3];
    o.prvek = text[4];
    o.uvolneni = text[6];
    o.konec = text[8];
    i = 9;
  }
  std::vector<Segment> segmenty;
  neukonceny = false;
  while (true) {
    // Line breaks are skipped only between segments. Inside a segment they are kept as data.
    while (i < text.size() && (text[i] == '\r' || text[i] == '\n')) {
      ++i;
    }
    if (i >= text.size()) {
      return segmenty;
    }
    Segment s;
    s.cislo = static_cast<int>(segmenty.size()) + 1;
    s.slozky.reserve(16);
    s.zacatky.reserve(8);
    s.zacatky.push_back(0);
    s.slozky.emplace_back();
    bool ukonceny = false;
    // The four delimiters that interrupt a run of ordinary characters, rebuilt for each segment.
    const char zvlastni[] = {o.uvolneni, o.konec, o.prvek, o.slozka};
    const std::string_view zvlastniZnaky(zvlastni, sizeof zvlastni);
    while (i < text.size()) {
      // A run of ordinary characters at once.
      const std::size_t dalsi = std::min(text.find_first_of(zvlastniZnaky, i), text.size());
      s.slozky.back().append(text.substr(i, dalsi - i));
      i = dalsi;
      if (i >= text.size()) {
        break;
      }
      const char c = text[i];
      if (c == o.uvolneni) {
        // A release character at the very end of the text is kept as itself. The ++i below then
        // moves past the end, and the segment counts as unterminated.
        if (i + 1 < text.size()) {
          ++i;
        }
        s.slozky.back() += text[i];
      } else if (c == o.konec) {
        // Moves past the terminator here, because the break skips the ++i at the end of the loop.
        ++i;
        ukonceny = true;
        break;
      } else if (c == o.prvek) {
        // An element separator records where the new element's components begin.
        s.zacatky.push_back(s.slozky.size());
        s.slozky.emplace_back();
      } else {
        // A component separator adds a component to the same element, so zacatky stays unchanged.
        s.slozky.emplace_back();
      }
      ++i;
    }
    segmenty.push_back(std::move(s));
    // An unterminated segment can only be the last one, so splitting stops and the caller is told.
    if (!ukonceny) {
      neukonceny = true;
      return segmenty;
    }
  }
}

// ---- The walk through the segment table ----

class TPruchodTabulkou {
public:
  // The root level starts at entry 0 with 0 occurrences, so Chybejici still counts its first entry
  // as missing until it is seen.
  explicit TPruchodTabulkou(const EdiSkupina& koren) { urovne_.push_back({&koren, 0, 0}); }

  struct Krok {
    bool nalezen = false;
    std::vector<std::string_view> chybejici; // mandatory segments passed over
    const EdiPolozkaTabulky* prekrocena = nullptr;
  };

  // Moves to the next entry for the segment: a later entry of the current group, a repetition
  // of the current entry, or an entry of an enclosing group. Nothing moves when the table has
  // no place for it there.
  Krok Dalsi(std::string_view tag) {
    Krok krok;
    // Searches from the innermost open group outward, and in each group only from the current
    // entry onward, so the walk never moves back.
    for (std::size_t hloubka = urovne_.size(); hloubka-- > 0;) {
      const Uroven& u = urovne_[hloubka];
      const auto& polozky = u.skupina->polozky;
      for (std::size_t p = u.pozice; p < polozky.size(); ++p) {
        // A group's trigger starts the group's next repetition, one level up.
        if (polozky[p].tag != tag || (hloubka > 0 && p == 0)) {
          continue;
        }
        krok.nalezen = true;
        // Levels deeper than the match are closed, and their remaining mandatory entries are
        // reported as missing.
        for (std::size_t h = urovne_.size() - 1; h > hloubka; --h) {
          Chybejici(urovne_[h], urovne_[h].skupina->polozky.size(), krok.chybejici);
        }
        urovne_.resize(hloubka + 1);
        Uroven& cil = urovne_.back();
        // Mandatory entries skipped between the current entry and the match are reported missing.
        Chybejici(cil, p, krok.chybejici);
        // Matching the current entry again counts as a repetition. A later entry starts over at 1.
        cil.pocet = p == cil.pozice ? cil.pocet + 1 : 1;
        cil.pozice = p;
        // A repetition past the limit is still accepted and only flagged, so the walk goes on.
        if (cil.pocet > polozky[p].opakovani) {
          krok.prekrocena = &polozky[p];
        }
        if (polozky[p].skupina != nullptr) {
          // The trigger segment has just been counted, so the new group level starts at its entry
          // 0 with one occurrence.
          urovne_.push_back({polozky[p].skupina, 0, 1});
        }
        return krok;
      }
    }
    return krok;
  }

  // The mandatory segments still missing when the message ends.
  std::vector<std::string_view> Konec() const {
    // Closes every open level from the innermost outward, reporting each mandatory entry not yet
    // seen.
    std::vector<std::string_view> chybejici;
    for (std::size_t h = urovne_.size(); h-- > 0;) {
      Chybejici(urovne_[h], urovne_[h].skupina->polozky.size(), chybejici);
    }
    return chybejici;
  }

  bool VeSkupine(std::string_view nazev) const {
    // Zprava asks for SG15 before SG10 because SG15 sits inside SG10 and both are open within a
    // line group.
    return std::any_of(urovne_.begin(), urovne_.end(),
                       [nazev](const Uroven& u) { return u.skupina->nazev == nazev; });
  }

private:
  struct Uroven {
    const EdiSkupina* skupina;
    std::size_t pozice; // the current entry
    int pocet;          // its occurrences so far
  };

  static void Chybejici(const Uroven& u, std::size_t konec, std::vector<std::string_view>& out) {
    for (std::size_t p = u.pozice; p < konec; ++p) {
      // The current entry is missing only if it has never been seen. Every later mandatory entry
      // up to konec is missing.
      if ((p != u.pozice || u.pocet == 0) && u.skupina->polozky[p].stav == EdiStav::M) {
        out.push_back(u.skupina->polozky[p].tag);
      }
    }
  }

  std::vector<Uroven> urovne_;
};

// ---- The check ----

bool JeCislice(char c) {
  return c >= '0' && c <= '9';
}

// A numeric value: an optional minus, digits, at most one decimal mark ("." or ",") between
// digits. `cislic` gets the count of digits (sign and mark are not counted).
bool JeCislo(std::string_view hodnota, int& cislic) {
  // "-12,5" passes with 3 digits. "12.", ",5", "-" and "1.2.3" fail.
  cislic = 0;
  std::size_t i = hodnota.starts_with('-') ? 1 : 0;
  bool carka = false;
  bool cisliceZaCarkou = true;
  for (; i < hodnota.size(); ++i) {
    const char c = hodnota[i];
    if (JeCislice(c)) {
      ++cislic;
      cisliceZaCarkou = true;
    } else if ((c == '.' || c == ',') && !carka && cislic > 0) {
      carka = true;
      cisliceZaCarkou = false;
    } else {
      return false;
    }
  }
  return cislic > 0 && cisliceZaCarkou;
}

std::string ZnakProText(char32_t znak) {
  // Control characters, C0 and C1, and DEL are shown as a code point, for example U+0009. Other
  // characters are quoted.
  if (znak < 32 || znak == 127 || (znak >= 128 && znak < 160)) {
    char kod[16];
    std::snprintf(kod, sizeof kod, "U+%04X", static_cast<unsigned>(znak));
    return kod;
  }
  std::string text = "\"";
  utf8::Pridej(text, znak);
  return text + "\"";
}

// The item a segment belongs to, for the user: the line item or the packing sequence.
struct Kontext {
  const char* vzor = nullptr; // kPozice or kBaleni
  int cislo = 0;
  std::string Text() const { return vzor == nullptr ? std::string() : Format(vzor, {cislo}); }
};

class TKontrola {
public:
  TKontrola(bool prisne) : prisne_(prisne) {}

  std::vector<TEdiNalez> Proved(std::string_view text) {
    Oddelovace o;
    bool neukonceny = false;
    segmenty_ = Rozdel(text, o, neukonceny);
    // Empty text, or text with only line breaks, gives this single finding and nothing else.
    if (segmenty_.empty()) {
      Pridej(TEdiNalez::Druh::Obalka, 0, kZadnaZprava, {});
      return std::move(nalezy_);
    }
    // An unterminated last segment is still split and checked like any other segment.
    if (neukonceny) {
      Pridej(TEdiNalez::Druh::Obalka, segmenty_.back().cislo, kNeukoncenySegment,
             {std::string(1, o.konec)});
    }
    kontexty_.assign(segmenty_.size(), Kontext());
    kontrolovat_.assign(segmenty_.size(), false);
    // The syntax identifier, such as "UNOA", comes from UNB S001. Without UNB it is empty, so no
    // character is outside the repertoire.
    syntax_ = segmenty_.front().Tag() == "UNB" ? segmenty_.front().Hodnota(1, 1) : "";
    Obalka();
    for (std::size_t i = 0; i < segmenty_.size(); ++i) {
      if (kontrolovat_[i]) {
        KontrolujPrvky(segmenty_[i], kontexty_[i]);
      }
    }
    // The sort is stable, so findings keep their order within a segment. Interchange-wide findings
    // (segment 0) come first.
    std::stable_sort(nalezy_.begin(), nalezy_.end(),
                     [](const TEdiNalez& a, const TEdiNalez& b) { return a.segment < b.segment; });
    return std::move(nalezy_);
  }

private:
  void Pridej(TEdiNalez::Druh druh, int segment, const char* vzor,
              std::initializer_list<FormatArg> hodnoty, const Kontext& kontext = {}) {
    TEdiNalez n;
    n.druh = druh;
    n.segment = segment;
    // Segment 0 means the whole interchange and carries no tag. Other numbers start at 1, hence
    // the -1.
    if (segment > 0) {
      n.tag = std::string(segmenty_[static_cast<std::size_t>(segment) - 1].Tag());
    }
    n.text = Format(vzor, hodnoty) + kontext.Text();
    nalezy_.push_back(std::move(n));
  }

  // UNB first, UNZ last, each UNH ... UNT a message walked through its segment table, the
  // counts and references of UNT and UNZ.
  void Obalka() {
    const std::size_t n = segmenty_.size();
    if (segmenty_.front().Tag() != "UNB") {
      Pridej(TEdiNalez::Druh::Obalka, 1, kNeniUnb, {});
    } else {
      kontrolovat_.front() = true;
    }
    std::size_t konecObalky = n;
    // The first UNZ ends the envelope. Only the first segment after it is reported.
    for (std::size_t i = 0; i < n; ++i) {
      if (segmenty_[i].Tag() == "UNZ") {
        konecObalky = i;
        break;
      }
    }
    if (konecObalky == n) {
      Pridej(TEdiNalez::Druh::Obalka, segmenty_.back().cislo, kChybiUnz, {});
    } else if (konecObalky + 1 < n) {
      Pridej(TEdiNalez::Druh::Obalka, segmenty_[konecObalky + 1].cislo, kZaUnz,
             {std::string(segmenty_[konecObalky + 1].Tag())});
    }
    int zprav = 0;
    std::size_t i = segmenty_.front().Tag() == "UNB" ? 1 : 0;
    while (i < konecObalky) {
      if (segmenty_[i].Tag() != "UNH") {
        Pridej(TEdiNalez::Druh::Obalka, segmenty_[i].cislo, kMimoZpravu,
               {std::string(segmenty_[i].Tag())});
        ++i;
        continue;
      }
      // A message runs to the next UNT, which it includes, or to the next UNH or the UNZ, which it
      // does not. A message without UNT then has UNT reported as missing by the walk's Konec.
      std::size_t konec = i + 1;
      while (konec < konecObalky && segmenty_[konec].Tag() != "UNT" &&
             segmenty_[konec].Tag() != "UNH") {
        ++konec;
      }
      if (konec < konecObalky && segmenty_[konec].Tag() == "UNT") {
        ++konec;
      }
      Zprava(i, konec);
      ++zprav;
      i = konec;
    }
    if (zprav == 0) {
      Pridej(TEdiNalez::Druh::Obalka, 0, kZadnaZprava, {});
    }
    if (konecObalky < n) {
      kontrolovat_[konecObalky] = true;
      const Segment& unz = segmenty_[konecObalky];
      // The counts are compared as text, so "01" does not match a count of 1.
      if (unz.Hodnota(1, 1) != std::to_string(zprav)) {
        Pridej(TEdiNalez::Druh::Obalka, unz.cislo, kPocetZprav, {unz.Hodnota(1, 1), zprav});
      }
      if (segmenty_.front().Tag() == "UNB" &&
          unz.Hodnota(2, 1) != segmenty_.front().Hodnota(5, 1)) {
        Pridej(TEdiNalez::Druh::Obalka, unz.cislo, kReferenceUnz,
               {unz.Hodnota(2, 1), segmenty_.front().Hodnota(5, 1)});
      }
    }
  }

  // One message, segments [zacatek, konec): UNH first, UNT last when there is one.
  void Zprava(std::size_t zacatek, std::size_t konec) {
    const Segment& unh = segmenty_[zacatek];
    const std::string& typ = unh.Hodnota(2, 1);
    const std::string& verze = unh.Hodnota(2, 2);
    const std::string& vydani = unh.Hodnota(2, 3);
    // Only UN DESADV with version D and release 96A or 97A is walked. Other messages are reported
    // once, and their segments are never marked for element checks.
    if (typ != "DESADV" || verze != "D" || (vydani != "96A" && vydani != "97A") ||
        unh.Hodnota(2, 4) != "UN") {
      Pridej(TEdiNalez::Druh::Obalka, unh.cislo, kNeniDesadv,
             {typ + ":" + verze + ":" + vydani + ":" + unh.Hodnota(2, 4)});
      return;
    }
    adresar_ = vydani == "96A" ? EdiAdresar::D96A : EdiAdresar::D97A;
    znamyAdresar_ = true;
    // Marks the whole message, including segments the walk rejects. KontrolujPrvky skips those
    // whose tag has no definition.
    std::fill(kontrolovat_.begin() + static_cast<std::ptrdiff_t>(zacatek),
              kontrolovat_.begin() + static_cast<std::ptrdiff_t>(konec), true);
    const char* nazevAdresare = plgNazevAdresare(adresar_);
    TPruchodTabulkou pruchod(plgTabulkaDesadv(adresar_));
    int polozka = 0;
    int baleni = 0;
    for (std::size_t i = zacatek; i < konec; ++i) {
      const Segment& s = segmenty_[i];
      const std::string tag(s.Tag());
      const TPruchodTabulkou::Krok krok = pruchod.Dalsi(tag);
      if (!krok.nalezen) {
        Pridej(TEdiNalez::Druh::Poradi, s.cislo, kPoradi, {tag, nazevAdresare});
        continue;
      }
      // Counted only for segments the walk accepted, so a misplaced LIN does not move the line
      // numbers.
      polozka += tag == "LIN" ? 1 : 0;
      baleni += tag == "CPS" ? 1 : 0;
      // The LIN or CPS that opens a group already has its group open here, so it gets its own
      // number.
      if (pruchod.VeSkupine("SG15")) {
        kontexty_[i] = {kPozice, polozka};
      } else if (pruchod.VeSkupine("SG10")) {
        kontexty_[i] = {kBaleni, baleni};
      }
      // Missing segments are reported at the segment that showed they were skipped.
      for (std::string_view chybi : krok.chybejici) {
        Pridej(TEdiNalez::Druh::ChybiSegment, s.cislo, kChybiSegment, {std::string(chybi)});
      }
      if (krok.prekrocena != nullptr) {
        Pridej(TEdiNalez::Druh::Opakovani, s.cislo, kOpakovani, {tag, krok.prekrocena->opakovani},
               kontexty_[i]);
      }
    }
    const int posledni = segmenty_[konec - 1].cislo;
    for (std::string_view chybi : pruchod.Konec()) {
      Pridej(TEdiNalez::Druh::ChybiSegment, posledni, kChybiSegment, {std::string(chybi)});
    }
    const Segment& unt = segmenty_[konec - 1];
    if (unt.Tag() == "UNT") {
      // Includes UNH and UNT themselves, as UNT 0074 counts them.
      const int pocet = static_cast<int>(konec - zacatek);
      if (unt.Hodnota(1, 1) != std::to_string(pocet)) {
        Pridej(TEdiNalez::Druh::Obalka, unt.cislo, kPocetSegmentu, {unt.Hodnota(1, 1), pocet});
      }
      if (unt.Hodnota(2, 1) != unh.Hodnota(1, 1)) {
        Pridej(TEdiNalez::Druh::Obalka, unt.cislo, kReferenceUnt,
               {unt.Hodnota(2, 1), unh.Hodnota(1, 1)});
      }
    }
  }

  static std::string Kvalifikator(const Segment& s) {
    // MEA's qualifier is the measured dimension in element 2. Other segments use the first
    // component of element 1.
    return s.Tag() == "MEA" ? s.Hodnota(2, 1) : s.Hodnota(1, 1);
  }

  static std::string PopisProUzivatele(const Segment& s, int prvek, int slozka,
                                       std::string_view udaj) {
    const std::string kvalifikator = Kvalifikator(s);
    for (const PopisUdaje& p : kPopisy) {
      if (p.segment == s.Tag() && p.prvek == prvek && p.slozka == slozka &&
          (p.kvalifikator.empty() || p.kvalifikator == kvalifikator)) {
        return p.popis;
      }
    }
    // The fallback names the element or component tag and the segment tag.
    return Format("Údaj %s segmentu %s", {std::string(udaj), std::string(s.Tag())});
  }

  bool Dohodnuty(const Segment& s, int prvek, TEdiNalez::Druh druh) const {
    // Strict mode, or the lack of any DESADV message, leaves nothing suppressed.
    if (prisne_ || !znamyAdresar_) {
      return false;
    }
    return std::any_of(std::begin(kDohodnuteTvary), std::end(kDohodnuteTvary),
                       [&](const DohodnutyTvar& t) {
                         return t.adresar == adresar_ && t.segment == s.Tag() && t.prvek == prvek &&
                                t.druh == druh;
                       });
  }

  // A finding about one element or component of the segment: `udaj` is the element's tag,
  // with the component's after "/".
  void NalezUdaje(TEdiNalez::Druh druh, const Segment& s, int prvek, int slozka, std::string udaj,
                  const std::string& text, const Kontext& kontext) {
    // Agreed forms are dropped before anything is recorded, so they appear in no count or sort.
    if (Dohodnuty(s, prvek, druh)) {
      return;
    }
    TEdiNalez n;
    n.druh = druh;
    n.segment = s.cislo;
    n.tag = std::string(s.Tag());
    n.prvek = prvek;
    n.slozka = slozka;
    n.udaj = std::move(udaj);
    n.text = text + kontext.Text();
    nalezy_.push_back(std::move(n));
  }

  // One value against its status and format; `slozeny` is the composite's tag (empty for a
  // simple element), `def` the simple element's definition.
  void KontrolujHodnotu(const Segment& s, int prvek, int slozka, std::string_view slozeny,
                        const EdiJednoduchyPrvek& def, std::string_view hodnota,
                        const Kontext& kontext) {
    const auto nalez = [&](TEdiNalez::Druh druh, const char* vzor,
                           std::initializer_list<FormatArg> dalsi) {
      // udaj is the element's tag for a simple element, "C506/1154" for a component, and the
      // composite's own tag when the composite as a whole is reported.
      std::string udaj = std::string(slozeny.empty() ? def.tag : slozeny);
      if (!slozeny.empty() && slozka > 0) {
        udaj += "/" + std::string(def.tag);
      }
      const std::string popis = PopisProUzivatele(s, prvek, slozka, def.tag);
      std::string text;
      if (dalsi.size() == 0) {
        text = Format(vzor, {popis});
      } else if (dalsi.size() == 1) {
        text = Format(vzor, {popis, *dalsi.begin()});
      } else {
        text = Format(vzor, {popis, *dalsi.begin(), *(dalsi.begin() + 1)});
      }
      NalezUdaje(druh, s, prvek, slozka, std::move(udaj), text, kontext);
    };
    const EdiFormat& format = def.format;
    if (hodnota.empty()) {
      // Both M and R report an empty value. Any other check is skipped for an empty value.
      if (def.stav != EdiStav::C) {
        nalez(TEdiNalez::Druh::ChybiUdaj, kChybiUdaj, {});
      }
      return;
    }
    int delka = 0;
    if (format.znaky == EdiZnaky::Numericky) {
      // A numeric length counts digits only, so "-12,5" has length 3.
      if (!JeCislo(hodnota, delka)) {
        nalez(TEdiNalez::Druh::NeniCislo, kNeniCislo, {});
        return;
      }
    } else {
      delka = utf8::PocetZnaku(hodnota);
      // Alpha values are flagged only for digits. Punctuation is not checked here.
      if (format.znaky == EdiZnaky::Alfa &&
          std::any_of(hodnota.begin(), hodnota.end(), JeCislice)) {
        nalez(TEdiNalez::Druh::NeniPismeno, kNeniPismeno, {});
      }
    }
    // Only one length finding is made: a fixed length takes precedence. A "n6" date "2405" gives
    // JinaDelka with 6.
    if (format.pevna && delka != format.delka) {
      nalez(TEdiNalez::Druh::JinaDelka, kJinaDelka, {format.delka});
    } else if (delka > format.delka && format.znaky == EdiZnaky::Numericky) {
      nalez(TEdiNalez::Druh::MnohoCislic, kMnohoCislic, {format.delka});
    } else if (delka > format.delka) {
      nalez(TEdiNalez::Druh::PrilisDlouhy, kPrilisDlouhy, {format.delka});
    }
    if (prisne_) {
      // Only the first character outside the repertoire is reported, once per value.
      for (std::size_t i = 0; i < hodnota.size();) {
        const char32_t znak = utf8::Dalsi(hodnota, i);
        if (!plgZnakVRepertoaru(syntax_, znak)) {
          nalez(TEdiNalez::Druh::MimoRepertoar, kMimoRepertoar, {ZnakProText(znak), syntax_});
          break;
        }
      }
    }
  }

  static bool Prazdne(std::span<const std::string> hodnoty, std::size_t od = 0) {
    // od must not exceed the span size. The callers pass 1 only when there are at least two
    // values.
    return std::all_of(hodnoty.begin() + static_cast<std::ptrdiff_t>(od), hodnoty.end(),
                       [](const std::string& h) { return h.empty(); });
  }

  void KontrolujPrvky(const Segment& s, const Kontext& kontext) {
    const EdiSegment* def = plgSegmentAdresare(adresar_, s.Tag());
    if (def == nullptr) {
      return; // a segment the table does not hold has been reported by the walk
    }
    const auto navic = [&](int prvek, int slozka, std::string udaj) {
      const char* nazevAdresare = znamyAdresar_ ? plgNazevAdresare(adresar_) : "UN/EDIFACT";
      NalezUdaje(TEdiNalez::Druh::UdajNavic, s, prvek, slozka, std::move(udaj),
                 Format(kUdajNavic, {std::string(s.Tag()), nazevAdresare}), kontext);
    };
    // Positions beyond the written ones count as empty: a mandatory one is reported too.
    const std::size_t pocet = std::max(s.PocetPrvku() - 1, def->prvky.size());
    for (std::size_t p = 1; p <= pocet; ++p) {
      const std::span<const std::string> hodnoty = s.Prvek(p);
      const int prvek = static_cast<int>(p);
      if (p > def->prvky.size()) {
        // An element beyond the definition is reported once, at component 0, if it has any value.
        if (!Prazdne(hodnoty)) {
          navic(prvek, 0, {});
        }
        continue;
      }
      const EdiPrvek& e = def->prvky[p - 1];
      if (!e.JeSlozeny()) {
        const EdiJednoduchyPrvek jednoduchy{e.tag, e.stav, e.format};
        KontrolujHodnotu(s, prvek, 0, {}, jednoduchy, hodnoty.empty() ? "" : hodnoty.front(),
                         kontext);
        // A simple element with a second non-empty component is reported once at component 2,
        // whichever later component carries the value.
        if (hodnoty.size() > 1 && !Prazdne(hodnoty, 1)) {
          navic(prvek, 2, std::string(e.tag));
        }
        continue;
      }
      if (Prazdne(hodnoty)) {
        // An empty mandatory composite is reported once as a whole. The empty definition format is
        // never checked because the value is empty.
        if (e.stav != EdiStav::C) {
          KontrolujHodnotu(s, prvek, 0, e.tag, {e.tag, e.stav, {}}, {}, kontext);
        }
        continue;
      }
      // Missing trailing components are checked as empty against their status. Non-empty
      // components past the definition are reported as extra.
      for (std::size_t c = 0; c < std::max(hodnoty.size(), e.slozky.size()); ++c) {
        const int slozka = static_cast<int>(c) + 1;
        const std::string_view hodnota = c < hodnoty.size() ? hodnoty[c] : std::string_view();
        if (c < e.slozky.size()) {
          KontrolujHodnotu(s, prvek, slozka, e.tag, e.slozky[c], hodnota, kontext);
        } else if (!hodnota.empty()) {
          navic(prvek, slozka, std::string(e.tag));
        }
      }
    }
  }

  bool prisne_;
  std::vector<Segment> segmenty_;
  std::vector<Kontext> kontexty_;
  // Set only by Obalka and Zprava, and read by Proved after they are done.
  std::vector<bool> kontrolovat_; // the envelope and the segments of DESADV messages
  std::vector<TEdiNalez> nalezy_;
  std::string syntax_;
  // Each DESADV message sets this in turn. The element checks, which run after all messages, see
  // the last message's value.
  EdiAdresar adresar_ = EdiAdresar::D96A;
  bool znamyAdresar_ = false;
};

} // namespace

std::string TEdiNalez::Umisteni() const {
  if (segment == 0) {
    return "interchange";
  }
  // For example "segment 12 RFF, element 1:2 C506/1154".
  std::string text = "segment " + std::to_string(segment) + " " + tag;
  if (prvek > 0) {
    text += ", element " + std::to_string(prvek);
    if (slozka > 0) {
      text += ":" + std::to_string(slozka);
    }
    if (!udaj.empty()) {
      text += " " + udaj;
    }
  }
  return text;
}

std::vector<TEdiNalez> plgZkontrolujDesadv(std::string_view text, bool prisne) {
  // A new TKontrola for each call, so no findings or state carry over between calls.
  return TKontrola(prisne).Proved(text);
}

} // namespace plg
