/*
 * Reads a table's column definitions from the server's system catalog into a TplgTabulkaDef and
 * keeps them in a cache keyed case-insensitively by table name until plgZapomenDefiniceTabulek
 * clears it. Display names of columns and their conversion lists come from zalmor.
 * TplgAkceZalmorPrehledu uses these definitions for the browse table: CreateTab stores its name
 * and registers the New and Edit actions. Each action runs the inherited editing code through
 * SDefinici, which puts the cached definition in place under tZadna and afterwards restores the
 * previous definition.
 */
#include "actions/plgAkceTab.h"

#include "data/PomFunk.h"
#include "data/plgFormat.h"
#include "platform/scopeguard.h"

#include <map>

namespace plg {

namespace {

// The placeholder is the quoted table name; computed columns are skipped, and each row gives a
// column's name, type, identity flag, nullability, precision, scale and default text.
constexpr const char* kDefiniceTabulky = "SELECT\r"
                                         "col.name,\r"
                                         "t.name,\r"
                                         "COLUMNPROPERTY(o1.id, col.name, 'IsIdentity'),\r"
                                         "col.isnullable,\r"
                                         "col.prec,\r"
                                         "col.scale,\r"
                                         "sc.text\r"
                                         "FROM syscolumns col\r"
                                         "JOIN sysobjects o1 ON o1.id = col.id\r"
                                         "JOIN systypes t ON t.xusertype = col.xusertype\r"
                                         "LEFT JOIN syscomments sc ON sc.ID = col.cdefault\r"
                                         "WHERE col.iscomputed = 0 and o1.xtype = 'U' AND "
                                         "o1.name = %s";

// Upper-cased copies are compared, so "Osoby" and "OSOBY" are one key.
struct BezRozliseniVelikosti {
  bool operator()(const std::string& a, const std::string& b) const {
    return UpperCase(a) < UpperCase(b);
  }
};

// The cached definitions, keyed by table name.
std::map<std::string, std::unique_ptr<TplgZalmorTabulkaItem>, BezRozliseniVelikosti>& Cache() {
  static std::map<std::string, std::unique_ptr<TplgZalmorTabulkaItem>, BezRozliseniVelikosti> cache;
  return cache;
}

int CisloNeboNula(const Variant& v) {
  return v.IsNullOrEmpty() ? 0 : v.AsInteger();
}

} // namespace

TplgZalmorTabulkaItem* NactiDefiniciTabulky(const Zalmor& zalmor, const std::string& tabulka) {
  auto& cache = Cache();
  // A table that is not found is never cached, so the next call queries it again.
  if (auto it = cache.find(tabulka); it != cache.end()) {
    return it->second.get();
  }
  ZaQuery q = zalmor.OpenSQL(Format(kDefiniceTabulky, {plgQuotedStrN(tabulka)}));
  if (q.Eof()) {
    return nullptr;
  }
  auto item = std::make_unique<TplgZalmorTabulkaItem>();
  TplgTabulkaDef& def = item->FTabDef;
  def.JmenoSys = tabulka;
  def.Jmeno = zalmor.GetTableName(tabulka);
  for (; !q.Eof(); q.Next()) {
    TplgAtributTabulky a;
    a.JmenoSys = q.Field(0).ToStr();
    const std::string tabSloupec = tabulka + "." + a.JmenoSys;
    a.JmenoVerejne = zalmor.GetColumnName(tabSloupec);
    std::string typ = q.Field(1).ToStr();
    // The identity flag turns a type name such as "int" into "int IDENTITY" before the type is
    // resolved.
    if (CisloNeboNula(q.Field(2)) == 1) {
      typ += " IDENTITY";
    }
    const int presnost = CisloNeboNula(q.Field(4));
    const int meritko = CisloNeboNula(q.Field(5));
    a.Typ = plgTypAtributuZSQL(typ, presnost, presnost, meritko);
    switch (a.Typ) {
    case taBinary:
    case taVarChar:
    case taChar:
    case taNVarChar:
    case taNChar:
      // For text and binary types the precision holds the length, so varchar(50) gives 50.
      a.Delka = static_cast<std::int16_t>(presnost);
      break;
    default:
      break;
    }
    a.NULL_ = CisloNeboNula(q.Field(3)) == 1 ? nNULL : nNOTNULL;
    a.ServerDEFAULT = q.Field(6).ToStr();
    a.Verejny = vFalse;
    a.Konverze = zalmor.GetColumnConversion(tabSloupec);
    a.ZalmorAttr = tabSloupec;
    def.Atributy.push_back(std::move(a));
  }
  TplgZalmorTabulkaItem* vysledek = item.get();
  // The map owns the item, so the returned pointer stays valid until plgZapomenDefiniceTabulek
  // clears the cache.
  cache.emplace(tabulka, std::move(item));
  return vysledek;
}

void plgZapomenDefiniceTabulek() {
  Cache().clear();
}

template <typename F>
void TplgAkceZalmorPrehledu::SDefinici(F akce) {
  TplgZalmorTabulkaItem* item = NactiDefiniciTabulky(FZalmor, FTabName);
  if (item == nullptr) {
    return;
  }
  // The stack of tZadna: the previous definition comes back however the action ends.
  TplgTabulkaDef* predchozi = plgNastavTabulkuDef(tZadna, &item->FTabDef);
  ScopeGuard obnov([this, predchozi] {
    plgNastavTabulkuDef(tZadna, predchozi);
    // The sorted attributes are rebuilt for the restored definition.
    FSetrideneAtributy = plgSetrideneAtributy(FTabulka);
  });
  FTabulka = tZadna;
  FSetrideneAtributy = plgSetrideneAtributy(tZadna);
  akce();
}

void TplgAkceZalmorPrehledu::ActionNew() {
  SDefinici([this] { TplgAkcePrehledu::ActionNew(); });
}

void TplgAkceZalmorPrehledu::ActionEdit() {
  SDefinici([this] { TplgAkcePrehledu::ActionEdit(); });
}

void TplgAkceZalmorPrehledu::CreateTab(const TplgExtAkceDef& AExtAkceDef) {
  TplgAkcePrehledu::CreateTab(AExtAkceDef);
  FTabName = FZalmor.GetBrowseTable();
  // Each action is added only when the definition supplies its GUID.
  if (!AExtAkceDef.GUID_ActionNew.empty()) {
    PridejAkci(
        "ActionNew", 11, [this] { ActionNew(); }, AExtAkceDef.GUID_ActionNew, 10, plgHotKeyNovy,
        kzpNikdy, "", false, 0, true);
  }
  if (!AExtAkceDef.GUID_ActionEdit.empty()) {
    PridejAkci(
        "ActionEdit", 12, [this] { ActionEdit(); }, AExtAkceDef.GUID_ActionEdit, 10,
        plgHotKeyOprava, kzpNikdy, "", false, 0, true);
  }
}

std::string TplgAkceZalmorPrehledu::NazevTridy() const {
  return FTrida != nullptr ? TplgAkcePrehledu::NazevTridy() : std::string("TplgAkceZalmorPrehledu");
}

} // namespace plg
