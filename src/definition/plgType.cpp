/*
 * Implements the definition model declared alongside: it picks which declarations are in use,
 * answers index accessors and name lookups over them, maps SQL type names to column types, and
 * completes table definitions before use. Module state holds an optional substitute set of
 * declarations and a flag recording that completion ran; plgPouzijDefinice swaps the set and
 * clears the flag, and the parameterless plgDoplnDefiniceTabulek completes whatever plgDefinice
 * returns at most once. Completion walks tables in index order, pulls in the predecessor's
 * columns, fills predefined-kind defaults and then runs the checks. The last section serializes
 * browse columns into the separator-joined text the host stores.
 */
#include "definition/plgType.h"

#include "data/PomFunk.h"
#include "data/plgFormat.h"
#include "definition/plgKontrola.h"
#include "i18n/plgHlasky.h"
#include "platform/fatal.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace plg {

// ---- Module state ----

namespace {

// Which declarations are in use and whether they were completed.
struct TStavDefinic {
  TplgDefinice* definice = nullptr; // nullptr = this plugin's
  // Set once completion has run for the current declarations; cleared whenever plgPouzijDefinice
  // swaps them.
  bool doplneno = false;
};

// A function-local static is built on its first call, so the state exists whenever any function
// here first needs it.
TStavDefinic& Stav() {
  static TStavDefinic stav;
  return stav;
}

} // namespace

TplgDefinice& plgDefinice() {
  TStavDefinic& s = Stav();
  return s.definice != nullptr ? *s.definice : plgDefinicePluginu();
}

TplgDefinice plgPrazdneDefinice() {
  TplgDefinice d;
  // Each kind gets exactly its reserved index 0: a nullptr slot for tables, casks and browses and
  // one default record for the rest, so accessors used from 1 and lookups skipping 0 see nothing
  // declared.
  d.Tabulky = {nullptr};
  d.Soudky = {nullptr};
  d.Browsy = {nullptr};
  d.ExtAkce.resize(1);
  d.ExtAtributy.resize(1);
  d.ExtTriggery.resize(1);
  d.Vztahy.resize(1);
  d.ZmenoveSkripty.resize(1);
  d.UlozeneProcedury.resize(1);
  d.UzivatelskeFunkce.resize(1);
  d.Controllery.resize(1);
  return d;
}

void plgPouzijDefinice(TplgDefinice* definice) {
  Stav().definice = definice;
  // Clearing the flag makes the next parameterless plgDoplnDefiniceTabulek complete the new set
  // instead of returning early.
  Stav().doplneno = false;
}

// ---- Legislation sets ----

TplgMnozinaLegislativa::TplgMnozinaLegislativa(std::initializer_list<int> cisla) {
  for (int c : cisla) {
    // Numbers outside 0..255 are dropped silently: {1, 300} holds only 1, and {300} stays empty,
    // which PlatiPro treats as applying to every legislation.
    if (c >= 0 && c < 256) {
      bity_.set(static_cast<std::size_t>(c));
    }
  }
}

bool TplgMnozinaLegislativa::Obsahuje(int legislativa) const {
  // The range test comes first because bitset::test throws std::out_of_range for positions past
  // 255.
  return legislativa >= 0 && legislativa < 256 && bity_.test(static_cast<std::size_t>(legislativa));
}

// ---- Companion tables ----

namespace {

// Rows are in enumeration order: plgDefTypu indexes the array by enum value and plgTypAtributuZSQL
// returns SelfIdent of the matching row, so a new type needs a row at the same position. Only
// NUMERIC rows carry precision and scale; the others have 0, 0.
constexpr std::array<TplgDefTypu, plgPocetTypuAtributu> kDefTypu{{
    {taBlbe, "", ptaZadny, 0, 0},
    {taInt, "INT", ptaZadny, 0, 0},
    {taIdentity, "INT", ptaIdentity, 0, 0},
    {taInt64, "BIGINT", ptaZadny, 0, 0},
    {taIdentity64, "BIGINT", ptaIdentity, 0, 0},
    {taSmallInt, "SMALLINT", ptaZadny, 0, 0},
    {taByte, "TINYINT", ptaZadny, 0, 0},
    {taBoolean, "BIT", ptaZadny, 0, 0},
    {taVarChar, "VARCHAR", ptaZadny, 0, 0},
    {taChar, "CHAR", ptaZadny, 0, 0},
    {taText, "TEXT", ptaZadny, 0, 0},
    {taNVarChar, "NVARCHAR", ptaZadny, 0, 0},
    {taNChar, "NCHAR", ptaZadny, 0, 0},
    {taNText, "NTEXT", ptaZadny, 0, 0},
    {taBinary, "BINARY", ptaZadny, 0, 0},
    {taVarBinary, "VARBINARY", ptaZadny, 0, 0},
    {taImage, "IMAGE", ptaZadny, 0, 0},
    {taDateTime, "DATETIME", ptaZadny, 0, 0},
    {taTime, "TIME", ptaZadny, 0, 0},
    {taNumeric_4_2, "NUMERIC", ptaZadny, 4, 2},
    {taNumeric_5_2, "NUMERIC", ptaZadny, 5, 2},
    {taNumeric_7_2, "NUMERIC", ptaZadny, 7, 2},
    {taNumeric_9_2, "NUMERIC", ptaZadny, 9, 2},
    {taNumeric_15_0, "NUMERIC", ptaZadny, 15, 0},
    {taNumeric_19_2, "NUMERIC", ptaZadny, 19, 2},
    {taNumeric_19_6, "NUMERIC", ptaZadny, 19, 6},
    {taNumeric_20_6, "NUMERIC", ptaZadny, 20, 6},
    {taNumeric_28_0, "NUMERIC", ptaZadny, 28, 0},
    {taFloat, "FLOAT", ptaZadny, 0, 0},
}};

// Builds a column with only names, message number, type and length set; every other field keeps
// its default, so each kind below starts from a fresh record.
TplgAtributTabulky Druh(std::string jmeno, std::string verejne, TplgTxt verejneTxt,
                        TplgTypAtributu typ, std::int16_t delka) {
  TplgAtributTabulky a;
  a.JmenoSys = std::move(jmeno);
  a.JmenoVerejne = std::move(verejne);
  a.JmenoVerejneTxt = verejneTxt;
  a.Typ = typ;
  a.Delka = delka;
  return a;
}

std::vector<TplgUzivatelskeAtributyDef> VytvorUzivatelskeAtributy() {
  std::vector<TplgUzivatelskeAtributyDef> v;
  // Entries are pushed in enumeration order because plgUzivatelskyAtributDef reads them with
  // at(utyp); index 0 is the empty kind.
  v.push_back({plg_utaZadny, {}});

  TplgAtributTabulky a = Druh("ID", "", 73, taIdentity, 0);
  a.JmenoVerejneZkrTxt = 74;
  a.PK_UQ = puPrimaryKey;
  a.Vyzadovany = vTrue;
  a.Verejny = vFalse;
  v.push_back({plg_utaSystemoveCislo, a});
  // Reuses the ID record unchanged except for the type, so the 64-bit system number shares name,
  // key, message numbers and flags.
  a.Typ = taIdentity64;
  v.push_back({plg_utaSystemoveCislo64, a});

  a = Druh("Autor", "", 75, taNVarChar, 128);
  a.ServerDEFAULT = "SUSER_SNAME()";
  a.Verejny = vTrue;
  a.SirkaSloupce = 15;
  v.push_back({plg_utaAutor, a});

  a = Druh("DatPorizeni", "", 76, taDateTime, 0);
  a.ServerDEFAULT = "GETDATE()";
  a.Verejny = vTrue;
  a.SirkaSloupce = 20;
  v.push_back({plg_utaDatPorizeni, a});

  a = Druh("Zmenil", "", 77, taNVarChar, 128);
  a.NULL_ = nNULL;
  a.Verejny = vTrue;
  a.SirkaSloupce = 20;
  v.push_back({plg_utaZmenil, a});

  a = Druh("DatZmeny", "", 78, taDateTime, 0);
  a.NULL_ = nNULL;
  a.Verejny = vTrue;
  a.SirkaSloupce = 20;
  v.push_back({plg_utaDatZmeny, a});

  a = Druh("BlokovaniEditoru", "", 79, taSmallInt, 0);
  a.NULL_ = nNULL;
  a.Vyzadovany = vTrue;
  a.Verejny = vFalse;
  v.push_back({plg_utaBlokovaniEditoru, a});

  a = Druh("GUID", "GUID", 0, taBinary, 16);
  a.Verejny = vFalse;
  v.push_back({plg_utaGUID, a});

  // A kind with an empty JmenoSys supplies only type and properties; the name has to come from the
  // column itself.
  a = Druh("", "", 0, taNumeric_5_2, 0);
  a.NULL_ = nNULL;
  a.ForeignKey = "TabDPH(Sazba)";
  a.Verejny = vTrue;
  v.push_back({plg_utaSazbaDPH, a});

  a = Druh("", "", 0, taNumeric_19_6, 0);
  a.ServerDEFAULT = "0.0";
  a.Verejny = vTrue;
  a.MaskaDisplay = "#,##0.00";
  a.Sumovat = true;
  v.push_back({plg_utaCena, a});

  a = Druh("Mena", "Měna", 0, taNVarChar, 3);
  a.ForeignKey = "TabKodMen(Kod)";
  a.Verejny = vTrue;
  v.push_back({plg_utaMena, a});

  a = Druh("TextChyby", "Text chyby", 0, taNVarChar, 255);
  a.ServerDEFAULT = "''";
  a.Verejny = vTrue;
  a.SirkaSloupce = 30;
  v.push_back({plg_utaTextChyby, a});

  a = Druh("ImpSoubor", "Importní soubor", 0, taNVarChar, 255);
  a.ServerDEFAULT = "''";
  a.Verejny = vTrue;
  a.SirkaSloupce = 30;
  v.push_back({plg_utaImpSoubor, a});

  a = Druh("SkupZbo", "", 0, taNVarChar, 3);
  a.Verejny = vTrue;
  a.ZalmorAttr = "TabKmenZbozi.SkupZbo";
  v.push_back({plg_utaSkupZbo, a});

  a = Druh("RegCis", "", 0, taNVarChar, 30);
  a.Verejny = vTrue;
  a.ZalmorAttr = "TabKmenZbozi.RegCis";
  v.push_back({plg_utaRegCis, a});
  return v;
}

template <typename T>
T* Prvek(std::vector<T>& pole, int index) {
  // Negative and too-large indexes both give nullptr instead of reading outside the vector.
  if (index < 0 || static_cast<std::size_t>(index) >= pole.size()) {
    return nullptr;
  }
  return &pole[static_cast<std::size_t>(index)];
}

template <typename T>
T* Ukazatel(std::vector<T*>& pole, int index) {
  T** p = Prvek(pole, index);
  // nullptr both for an index outside the vector and for a slot that holds nullptr.
  return p == nullptr ? nullptr : *p;
}

std::vector<std::string> Radky(std::string_view text) {
  std::vector<std::string> radky;
  std::size_t zacatek = 0;
  // Splits on CR, LF or CRLF. Looping while zacatek <= size keeps a last line without a break;
  // text ending in a break yields one trailing empty line, dropped below. Example: "a\r\nb\n"
  // gives "a", "b", "" and returns {"a", "b"}; empty text returns an empty vector.
  while (zacatek <= text.size()) {
    std::size_t konec = text.find_first_of("\r\n", zacatek);
    if (konec == std::string_view::npos) {
      konec = text.size();
    }
    radky.emplace_back(text.substr(zacatek, konec - zacatek));
    // A CR directly followed by LF is one break, so CRLF produces no empty line in between.
    if (konec < text.size() && text[konec] == '\r' && konec + 1 < text.size() &&
        text[konec + 1] == '\n') {
      ++konec;
    }
    zacatek = konec + 1;
  }
  if (!radky.empty() && radky.back().empty()) {
    radky.pop_back();
  }
  return radky;
}

// Every occurrence of `co` (ignoring case) replaced by `cim`.
std::string NahradBezOhleduNaVelikost(const std::string& text, const std::string& co,
                                      const std::string& cim) {
  if (co.empty()) {
    return text;
  }
  const std::string velky = UpperCase(text);
  const std::string hledany = UpperCase(co);
  if (velky.size() != text.size()) {
    // Letter case changed the byte length; fall back to a character-exact search.
    return StringReplace(text, co, cim);
  }
  // Positions found in the upper-cased copy are valid in the original only because both have the
  // same length, checked above. Example: text "a.X+A.Y", co "A.", cim "B." gives "B.X+B.Y".
  std::string vysledek;
  std::size_t od = 0;
  for (std::size_t pos = velky.find(hledany); pos != std::string::npos;
       pos = velky.find(hledany, od)) {
    vysledek.append(text, od, pos - od);
    vysledek += cim;
    // Searching resumes after the replaced match, so matches never overlap and inserted text is
    // not searched again.
    od = pos + hledany.size();
  }
  vysledek.append(text, od, std::string::npos);
  return vysledek;
}

} // namespace

const TplgDefTypu& plgDefTypu(TplgTypAtributu typ) {
  // at() throws std::out_of_range for a value outside the enumeration instead of reading past the
  // table.
  return kDefTypu.at(static_cast<std::size_t>(typ));
}

std::string_view plgPodtypText(TplgPodtypAtributu podtyp) {
  return podtyp == ptaIdentity ? "IDENTITY" : "";
}

std::string_view plgNULLText(TplgNULL n) {
  switch (n) {
  case nNOTNULL:
    return "NOT NULL";
  case nNULL:
    return "NULL";
  default:
    return "!chyba!";
  }
}

std::string_view plgPrefixConstraintu(TplgConstraint typ) {
  static constexpr std::array<std::string_view, 9> kPrefixy{"!chyba!", "PK", "UQ", "CK", "FK",
                                                            "DF",      "IX", "IC", "IU"};
  // Prefixes are in TplgConstraint order; at() throws for values past coIndexUnique.
  return kPrefixy.at(static_cast<std::size_t>(typ));
}

int plgTridaTypu(TplgTypAtributu typ) {
  // The ranges rely on enumeration order: class 1 spans taInt to taBoolean, so identities and
  // 64-bit, small and byte integers count as integers; class 3 spans taVarChar to taNText, TEXT
  // types included. Anything unmatched, taBlbe included, gives 0.
  if (typ >= taInt && typ <= taBoolean) {
    return 1;
  }
  if (typ >= taNumeric_4_2 && typ <= taFloat) {
    return 2;
  }
  if (typ >= taVarChar && typ <= taNText) {
    return 3;
  }
  if (typ == taDateTime || typ == taTime) {
    return 4;
  }
  if (typ == taBinary || typ == taImage) {
    return 5;
  }
  return 0;
}

bool plgLzeSumovat(TplgTypAtributu typ) {
  const int trida = plgTridaTypu(typ);
  // Example: taIdentity is class 1 and summable, taBoolean is class 1 but excluded, taNumeric_19_2
  // is class 2 and summable.
  return (trida == 1 || trida == 2) && typ != taBoolean;
}

bool plgTypMaDelku(TplgTypAtributu typ) {
  switch (typ) {
  case taVarChar:
  case taChar:
  case taNVarChar:
  case taNChar:
  case taBinary:
  case taVarBinary:
  case taTime:
    return true;
  default:
    return false;
  }
}

const TplgUzivatelskeAtributyDef& plgUzivatelskyAtributDef(TplgUzivatelskyTypAtributu utyp) {
  static const std::vector<TplgUzivatelskeAtributyDef> kDruhy = VytvorUzivatelskeAtributy();
  return kDruhy.at(static_cast<std::size_t>(utyp));
}

bool plgJeValidniIdentifikator(std::string_view text) {
  // Only ASCII letters, digits and '_' pass, so any byte of a multi-byte character fails.
  if (text.empty() || (text[0] >= '0' && text[0] <= '9')) {
    return false;
  }
  return std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  });
}

// ---- Accessors ----

TplgVztahDef* plgVztahDef(int index) {
  return Prvek(plgDefinice().Vztahy, index);
}
TplgExtAkceDef* plgExtAkceDef(int index) {
  return Prvek(plgDefinice().ExtAkce, index);
}
TplgExterniAtribut* plgExterniAtribut(int index) {
  return Prvek(plgDefinice().ExtAtributy, index);
}
TplgExterniTrigger* plgExterniTrigger(int index) {
  return Prvek(plgDefinice().ExtTriggery, index);
}
TplgZmenovySkript* plgZmenovySkript(int index) {
  return Prvek(plgDefinice().ZmenoveSkripty, index);
}
TplgUlozenaProcedura* plgUlozenaProcedura(int index) {
  return Prvek(plgDefinice().UlozeneProcedury, index);
}
TplgUzivatelskaFunkce* plgUzivatelskaFunkce(int index) {
  return Prvek(plgDefinice().UzivatelskeFunkce, index);
}
TplgEditorControllerDef* plgEditorControllerDef(int index) {
  return Prvek(plgDefinice().Controllery, index);
}

int plgPocetTabulek() {
  // At least 1, so an empty vector still reports the "none" member.
  return std::max<int>(1, static_cast<int>(plgDefinice().Tabulky.size()));
}
int plgPocetSoudku() {
  return std::max<int>(1, static_cast<int>(plgDefinice().Soudky.size()));
}
int plgPocetBrowsu() {
  return std::max<int>(1, static_cast<int>(plgDefinice().Browsy.size()));
}

TplgTabulkaDef* plgTabulkaDef(TplgTabulka tabulka) {
  return Ukazatel(plgDefinice().Tabulky, tabulka);
}
TplgSoudekDef* plgSoudekDef(TplgSoudek soudek) {
  return Ukazatel(plgDefinice().Soudky, soudek);
}
TplgVychoziNastaveniBrowse* plgBrowseDef(TplgBrowse browse) {
  return Ukazatel(plgDefinice().Browsy, browse);
}

TplgTabulkaDef* plgNastavTabulkuDef(TplgTabulka tabulka, TplgTabulkaDef* definice) {
  auto& tabulky = plgDefinice().Tabulky;
  // Negative indexes are refused; a larger index grows the vector with nullptr slots, so tables
  // can be registered in any order.
  if (tabulka < 0) {
    return nullptr;
  }
  if (static_cast<std::size_t>(tabulka) >= tabulky.size()) {
    tabulky.resize(static_cast<std::size_t>(tabulka) + 1, nullptr);
  }
  // Returns the replaced pointer (nullptr for a new slot); nothing here deletes it, so the caller
  // decides its fate.
  return std::exchange(tabulky[static_cast<std::size_t>(tabulka)], definice);
}

std::string plgJmenoTabulky(TplgTabulka tabulka) {
  const TplgTabulkaDef* t = plgTabulkaDef(tabulka);
  return t == nullptr ? std::string() : t->JmenoSys;
}

// ---- Lookups ----

TplgTabulka plgNajdiTabulku(std::string_view jmeno) {
  // A blank or whitespace-only name never matches, even a table whose JmenoSys is empty.
  if (Trim(jmeno).empty()) {
    return tZadna;
  }
  const auto& tabulky = plgDefinice().Tabulky;
  // Starts at 1 to skip the reserved slot; with duplicate names the lowest index wins.
  for (std::size_t i = 1; i < tabulky.size(); ++i) {
    if (tabulky[i] != nullptr && SameText(tabulky[i]->JmenoSys, jmeno)) {
      return static_cast<TplgTabulka>(i);
    }
  }
  return tZadna;
}

TplgBrowse plgNajdiBrowsePodleView(std::string_view jmenoView) {
  if (Trim(jmenoView).empty()) {
    return bZadny;
  }
  const auto& browsy = plgDefinice().Browsy;
  // Same rules as plgNajdiTabulku: slot 0 skipped, first match wins.
  for (std::size_t i = 1; i < browsy.size(); ++i) {
    if (browsy[i] != nullptr && SameText(browsy[i]->JmenoView, jmenoView)) {
      return static_cast<TplgBrowse>(i);
    }
  }
  return bZadny;
}

TplgAtributTabulky* plgNajdiAtribut(TplgTabulka tabulka, std::string_view jmenoSys) {
  TplgTabulkaDef* t = plgTabulkaDef(tabulka);
  if (t == nullptr) {
    return nullptr;
  }
  // Returns a pointer into Atributy, valid only while that vector is not resized; with duplicate
  // names the first column wins.
  for (auto& a : t->Atributy) {
    if (SameText(a.JmenoSys, jmenoSys)) {
      return &a;
    }
  }
  return nullptr;
}

TplgAtributTabulky* plgNajdiAtribut(std::string_view tabulkaTeckaAtribut) {
  // Splits at the first point: "TabA.B.C" looks for column "B.C" in TabA. An unknown table gives
  // tZadna, whose slot normally holds nullptr, so the result is then nullptr.
  const std::size_t tecka = tabulkaTeckaAtribut.find('.');
  if (tecka == std::string_view::npos) {
    return nullptr;
  }
  return plgNajdiAtribut(plgNajdiTabulku(tabulkaTeckaAtribut.substr(0, tecka)),
                         tabulkaTeckaAtribut.substr(tecka + 1));
}

TplgSetrideneAtributy plgSetrideneAtributy(TplgTabulka tabulka) {
  TplgSetrideneAtributy seznam;
  if (TplgTabulkaDef* t = plgTabulkaDef(tabulka)) {
    for (auto& a : t->Atributy) {
      // The pairs point into the table's Atributy, so the list goes stale once that vector
      // changes.
      seznam.emplace_back(a.JmenoSys, &a);
    }
  }
  // stable_sort keeps names differing only in case in declaration order; keys are upper-cased on
  // each comparison.
  std::stable_sort(seznam.begin(), seznam.end(), [](const auto& x, const auto& y) {
    return UpperCase(x.first) < UpperCase(y.first);
  });
  return seznam;
}

// ---- SQL types ----

TplgTypAtributu plgTypAtributuZSQL(std::string_view typ, int delka, int presnost, int meritko) {
  const std::string t = Trim(typ);
  // The identity rows share their T with the plain integer rows, so the loop below would always
  // stop at taInt or taInt64; the combined names are mapped here instead.
  if (SameText(t, "BIGINT IDENTITY")) {
    return taIdentity64;
  }
  if (SameText(t, "INT IDENTITY")) {
    return taIdentity;
  }
  // A length of -1 maps NVARCHAR and VARCHAR to taNText and taText instead of the length-bound
  // types.
  if (delka == -1) {
    if (SameText(t, "NVARCHAR")) {
      return taNText;
    }
    if (SameText(t, "VARCHAR")) {
      return taText;
    }
  }
  // Starts at taInt, skipping the empty taBlbe row; NUMERIC rows match only with equal precision
  // and scale. Example: ("NUMERIC", 0, 19, 6) gives taNumeric_19_6, ("NUMERIC", 0, 10, 3) falls
  // through to taNumeric_20_6, and an unknown name gives taBlbe.
  for (int i = taInt; i < plgPocetTypuAtributu; ++i) {
    const TplgDefTypu& d = kDefTypu[static_cast<std::size_t>(i)];
    if (!SameText(d.T, t)) {
      continue;
    }
    if (d.T == "NUMERIC" && (d.P != presnost || d.S != meritko)) {
      continue;
    }
    return d.SelfIdent;
  }
  return SameText(t, "NUMERIC") ? taNumeric_20_6 : taBlbe;
}

// ---- Completion ----

namespace {

bool JeVSeznamu(const std::vector<std::string>& seznam, std::string_view jmeno) {
  // Entries are trimmed, so spaces around a name in VyjmuteAttrPredka still exclude it.
  return std::any_of(seznam.begin(), seznam.end(),
                     [&](const std::string& s) { return SameText(Trim(s), jmeno); });
}

void DedeniTabulky(TplgDefinice& definice, TplgTabulka index, TplgTabulkaDef& tabulka) {
  // The predecessor must have a lower index: completion runs in index order, so its columns are
  // already completed, kinds applied and UTyp reset, when they are copied here.
  if (tabulka.Predek > index) {
    plgUkonciSChybou(
        Format("Tabulka %s je definovana drive nez jeji predchudce. !", {tabulka.JmenoSys}));
  }
  if (tabulka.Predek == index) {
    plgUkonciSChybou(Format("Tabulka %s ma predchudce sama sebe. !", {tabulka.JmenoSys}));
  }
  // A predecessor index without a definition leaves the table unchanged.
  const TplgTabulkaDef* predek = Ukazatel(definice.Tabulky, static_cast<int>(tabulka.Predek));
  if (predek == nullptr) {
    return;
  }
  const std::vector<std::string> vyjmute = Radky(tabulka.VyjmuteAttrPredka);
  // Own columns come first and inherited ones follow in the predecessor's order, which is also how
  // poradi numbers them for the checks.
  std::vector<TplgAtributTabulky> nove = tabulka.Atributy;
  for (const TplgAtributTabulky& zdedeny : predek->Atributy) {
    if (JeVSeznamu(vyjmute, zdedeny.JmenoSys)) {
      continue;
    }
    // A predecessor's ID or BlokovaniEditoru column must be listed in VyjmuteAttrPredka; taking it
    // over is reported as an error.
    if (SameText(zdedeny.JmenoSys, "ID") || SameText(zdedeny.JmenoSys, "BlokovaniEditoru")) {
      plgUkonciSChybou(Format("Nelze převzít atribut %s (dědící tabulka %s)!",
                              {zdedeny.JmenoSys, tabulka.JmenoSys}));
    }
    TplgAtributTabulky a = zdedeny;
    // Without dtDedicVazby the copy loses its key, foreign key and check, so the derived table
    // does not repeat the predecessor's constraints.
    if ((tabulka.DalsiVlastnosti & dtDedicVazby) == 0) {
      a.PK_UQ = puNic;
      a.ForeignKey.clear();
      a.CHECK.clear();
    }
    if (!a.Pocitany.empty()) {
      // References qualified by the predecessor move to the derived table ignoring case: with
      // "TabA" and "TabB", "taba.Cena*2" becomes "TabB.Cena*2".
      a.Pocitany =
          NahradBezOhleduNaVelikost(a.Pocitany, predek->JmenoSys + ".", tabulka.JmenoSys + ".");
    }
    nove.push_back(std::move(a));
  }
  tabulka.Atributy = std::move(nove);
}

template <typename T>
void Doplnit(T& pole, const T& vychozi) {
  // Fills only when the field equals its value-initialized form: empty string, 0, false or the
  // first enum member (taBlbe, nNic, puNic, vDefault). So a column that sets Sumovat to false
  // still takes true from its kind.
  if (pole == T{}) {
    pole = vychozi;
  }
}

// A translatable text and its message number are taken over as a pair: a column that gives
// its own text keeps it, also when the language changes.
void DoplnitText(std::string& text, TplgTxt& txt, const std::string& vychoziText,
                 TplgTxt vychoziTxt) {
  if (text.empty() && txt == 0) {
    text = vychoziText;
    txt = vychoziTxt;
  }
}

void DoplnitZDruhu(TplgAtributTabulky& a) {
  // Example: a plg_utaCena column with a name and no type gets taNumeric_19_6, default "0.0", mask
  // "#,##0.00" and Sumovat.
  const TplgAtributTabulky& d = plgUzivatelskyAtributDef(a.UTyp).A;
  Doplnit(a.JmenoSys, d.JmenoSys);
  DoplnitText(a.JmenoVerejne, a.JmenoVerejneTxt, d.JmenoVerejne, d.JmenoVerejneTxt);
  DoplnitText(a.JmenoVerejneZkr, a.JmenoVerejneZkrTxt, d.JmenoVerejneZkr, d.JmenoVerejneZkrTxt);
  Doplnit(a.Typ, d.Typ);
  Doplnit(a.Delka, d.Delka);
  Doplnit(a.Pocitany, d.Pocitany);
  Doplnit(a.NULL_, d.NULL_);
  Doplnit(a.PK_UQ, d.PK_UQ);
  Doplnit(a.ForeignKey, d.ForeignKey);
  Doplnit(a.ServerDEFAULT, d.ServerDEFAULT);
  if (a.CHECK.empty() && !d.CHECK.empty()) {
    // JmenoSys is filled above, so the kind's CHECK format receives the final column name.
    a.CHECK = Format(d.CHECK, {a.JmenoSys});
  }
  Doplnit(a.Vyzadovany, d.Vyzadovany);
  Doplnit(a.Verejny, d.Verejny);
  DoplnitText(a.Konverze, a.KonverzeTxt, d.Konverze, d.KonverzeTxt);
  Doplnit(a.SirkaSloupce, d.SirkaSloupce);
  Doplnit(a.MaskaDisplay, d.MaskaDisplay);
  Doplnit(a.Sumovat, d.Sumovat);
  DoplnitText(a.Hint, a.HintTxt, d.Hint, d.HintTxt);
  Doplnit(a.DalsiVlastnosti, d.DalsiVlastnosti);
  Doplnit(a.ZalmorAttr, d.ZalmorAttr);
  // Reset so a repeated completion of the same declarations, or a copy inherited by a derived
  // table, does not apply the kind again.
  a.UTyp = plg_utaZadny;
}

} // namespace

void plgDoplnDefiniceTabulek(TplgDefinice& definice) {
  for (std::size_t i = 1; i < definice.Tabulky.size(); ++i) {
    TplgTabulkaDef* tabulka = definice.Tabulky[i];
    if (tabulka == nullptr) {
      continue;
    }
    // Inheritance runs before the loop so inherited columns get the same defaults and checks.
    if (tabulka->Predek != tZadna) {
      DedeniTabulky(definice, static_cast<TplgTabulka>(i), *tabulka);
    }
    int poradi = 0;
    for (TplgAtributTabulky& a : tabulka->Atributy) {
      ++poradi;
      if (a.UTyp != plg_utaZadny) {
        DoplnitZDruhu(a);
      }
      // Fallbacks for what neither column nor kind set: NOT NULL, and false for Vyzadovany and
      // Verejny.
      if (a.NULL_ == nNic) {
        a.NULL_ = nNOTNULL;
      }
      if (a.Vyzadovany == vDefault) {
        a.Vyzadovany = vFalse;
      }
      if (a.Verejny == vDefault) {
        a.Verejny = vFalse;
      }
      // poradi is the 1-based position of the column, inherited ones included.
      plgKontrolaAtributu(*tabulka, a, poradi);
    }
    plgKontrolaTabulky(*tabulka, static_cast<int>(i));
  }
}

void plgDoplnDefiniceTabulek() {
  TStavDefinic& s = Stav();
  if (s.doplneno) {
    return;
  }
  // The flag is set before completing, so a call reached again during completion returns at once,
  // and a completion that stops partway is not retried.
  s.doplneno = true;
  plgDoplnDefiniceTabulek(plgDefinice());
}

// ---- Conversion lists ----

std::string plgKonverzeText(std::string_view konverze, bool jeNull, std::string_view hodnota) {
  // A null value looks up the "NULL" key instead of its own text.
  const std::string_view hledana = jeNull ? std::string_view("NULL") : hodnota;
  for (const std::string& radek : Radky(konverze)) {
    const std::size_t rovnitko = radek.find('=');
    if (rovnitko == std::string::npos) {
      continue;
    }
    // The split is at the first '=', so the shown text may itself contain '='; the key is compared
    // ignoring case but untrimmed. Example: "0=Ne\r1=Ano" with "1" gives "Ano", with "2" gives
    // "2".
    if (SameText(std::string_view(radek).substr(0, rovnitko), hledana)) {
      return radek.substr(rovnitko + 1);
    }
  }
  return jeNull ? plgHlaska(7) : std::string(hodnota);
}

std::vector<std::string> plgKonverzeTexty(std::string_view konverze) {
  std::vector<std::string> texty;
  for (const std::string& radek : Radky(konverze)) {
    // Lines without '=' are skipped just as plgKonverzeText skips them, so both see the same
    // entries.
    if (const std::size_t rovnitko = radek.find('='); rovnitko != std::string::npos) {
      texty.push_back(radek.substr(rovnitko + 1));
    }
  }
  return texty;
}

// ---- View attribute definition ----

namespace {

constexpr char kOddelovac = '\x01';
constexpr std::string_view kKonecRadku = "\x02";

std::string Bool01(bool b) {
  return b ? "1" : "0";
}

int CtiCislo(std::string_view text) {
  int cislo = 0;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), cislo);
  // The whole text must parse: "12" gives 12, while "12a", "" or an out-of-range number give 0.
  if (ec != std::errc() || ptr != text.data() + text.size()) {
    return 0;
  }
  return cislo;
}

bool CtiBool(std::string_view text) {
  // Only "1" is true; "true" or "" read as false.
  return text == "1";
}

std::string ZpetKonceRadku(std::string_view text) {
  return StringReplace(text, kKonecRadku, "\r\n");
}

} // namespace

std::string T_OP_DefiniceAtributu::Zakoduj() const {
  // The array order is the encoded order: Dekoduj reads indexes 0 to 23 in this same sequence, so
  // a new value must take the same position in both.
  const std::string hodnoty[] = {JmenoSys,
                                 VerejnyNazev,
                                 VerejnyNazevZkr,
                                 std::to_string(Sirka),
                                 Maska,
                                 Bool01(Verejny),
                                 Bool01(Sumovat),
                                 Bool01(ProTisk),
                                 std::to_string(ZobrazeniPoradi),
                                 Bool01(Klic),
                                 Bool01(Vyzadovany),
                                 NahradKonceRadku(Konverze, kKonecRadku),
                                 ZalmorAttr,
                                 std::to_string(SysFiltr),
                                 std::to_string(TrideniPoradi),
                                 std::to_string(TrideniTyp),
                                 Bool01(JeToObrazek),
                                 Bool01(ProcPruh),
                                 Bool01(Barva),
                                 Bool01(Stav),
                                 Skupina,
                                 NahradKonceRadku(Bublina, kKonecRadku),
                                 Bool01(JeToRTF),
                                 Bool01(JeToHyperLink)};
  std::string text;
  for (const std::string& h : hodnoty) {
    // Compares addresses so the separator goes only between values, never before the first or
    // after the last.
    if (&h != &hodnoty[0]) {
      text += kOddelovac;
    }
    text += h;
  }
  return text;
}

void T_OP_DefiniceAtributu::Dekoduj(std::string_view text) {
  std::vector<std::string_view> h;
  std::size_t od = 0;
  while (true) {
    const std::size_t pos = text.find(kOddelovac, od);
    // Every separator ends a field, so empty text gives one empty field and adjacent separators
    // give empty fields.
    h.push_back(text.substr(od, pos == std::string_view::npos ? std::string_view::npos : pos - od));
    if (pos == std::string_view::npos) {
      break;
    }
    od = pos + 1;
  }
  // Pads missing trailing fields with empty views and drops any past the 24th, so the indexes
  // below are always valid.
  h.resize(24);
  // Every encoded field is assigned, so none of its previous values survive decoding.
  JmenoSys = h[0];
  VerejnyNazev = h[1];
  VerejnyNazevZkr = h[2];
  Sirka = CtiCislo(h[3]);
  Maska = h[4];
  Verejny = CtiBool(h[5]);
  Sumovat = CtiBool(h[6]);
  ProTisk = CtiBool(h[7]);
  ZobrazeniPoradi = CtiCislo(h[8]);
  Klic = CtiBool(h[9]);
  Vyzadovany = CtiBool(h[10]);
  Konverze = ZpetKonceRadku(h[11]);
  ZalmorAttr = h[12];
  SysFiltr = CtiCislo(h[13]);
  TrideniPoradi = CtiCislo(h[14]);
  TrideniTyp = CtiCislo(h[15]);
  JeToObrazek = CtiBool(h[16]);
  ProcPruh = CtiBool(h[17]);
  Barva = CtiBool(h[18]);
  Stav = CtiBool(h[19]);
  Skupina = h[20];
  Bublina = ZpetKonceRadku(h[21]);
  JeToRTF = CtiBool(h[22]);
  JeToHyperLink = CtiBool(h[23]);
}

std::string plgZakodujDefiniceAtributu(const std::vector<T_OP_DefiniceAtributu>& definice) {
  std::string text;
  for (std::size_t i = 0; i < definice.size(); ++i) {
    // A carriage return goes only between records, none trailing; an empty vector gives an empty
    // string.
    if (i > 0) {
      text += '\r';
    }
    text += definice[i].Zakoduj();
  }
  return text;
}

} // namespace plg
