/*
 * Compares the columns and tables that the definitions declare for one database with what the
 * server's catalogue (sysobjects, syscolumns, systypes, syscomments) holds, and turns each
 * difference into an SQL script. Free functions handle whole tables: they find the missing ones
 * with the functions their expressions call, and list extension columns whose type differs, which
 * is only reported. Tx collects column changes per table: KrokAtributy reads the catalogue table
 * by table, Kontrola handles each existing column, SetTabulka adds the declared columns Kontrola
 * never met, and Konec hands everything to the alteration window. The scripts go into one ordered
 * list whose start and end blocks are counted, so a drop can run before the add it makes room for.
 */
#include "install/plgPorovnani.h"

#include "data/PomFunk.h"
#include "data/plgFormat.h"
#include "definition/plgKonfigBase.h"
#include "definition/plgKontrola.h"
#include "install/plgPorovnaniPomoc.h"
#include "install/plgSkriptyInstalace.h"
#include "install/plgTabulky.h"
#include "ui/uiToolkit.h"

#include <algorithm>
#include <cctype>
#include <functional>

namespace plg {

using namespace porovnani;

namespace {

// Yields which of the listed names already exist as user tables; the list is never empty, because
// callers return before querying with no names.
constexpr std::string_view kDotazTabulky =
    "SELECT name FROM sysobjects WHERE name IN(%s) AND xtype='U'";
// Rows come ordered by table name, which KrokAtributy relies on to meet each table's columns in
// one run.
constexpr std::string_view kDotazSloupce =
    "SELECT sysobjects.name,\r"
    "syscolumns.name,\r"
    "systypes.name,\r"
    "COLUMNPROPERTY(sysobjects.id,syscolumns.name,'IsIdentity'),\r"
    "syscolumns.isnullable,\r"
    "syscolumns.prec,\r"
    "syscolumns.xprec,\r"
    "syscolumns.scale,\r"
    "syscolumns.collation\r"
    "FROM sysobjects\r"
    "JOIN syscolumns ON sysobjects.id=syscolumns.id\r"
    "JOIN systypes ON syscolumns.xusertype=systypes.xusertype\r"
    "WHERE syscolumns.iscomputed=0 and sysobjects.xtype='U' AND sysobjects.name IN(%s)\r"
    "ORDER BY sysobjects.name";
// The expression text comes in two 2000-character pieces, each followed by '|' that KrokAtributy
// strips before joining them.
constexpr std::string_view kDotazPocitane =
    "SELECT sysobjects.name,\r"
    "syscolumns.name,\r"
    "systypes.name,\r"
    "COLUMNPROPERTY(sysobjects.id,syscolumns.name,'IsIdentity'),\r"
    "syscolumns.isnullable,\r"
    "syscolumns.prec,\r"
    "syscolumns.xprec,\r"
    "syscolumns.scale,\r"
    "substring(text,    1,2000) + '|',\r"
    "substring(text, 2001,2000) + '|'\r"
    "FROM sysobjects\r"
    "JOIN syscolumns ON sysobjects.id=syscolumns.id\r"
    "JOIN systypes ON syscolumns.xusertype=systypes.xusertype\r"
    "JOIN syscomments ON syscolumns.id=syscomments.id AND syscolumns.colid=syscomments.number\r"
    "WHERE syscolumns.iscomputed=1 and sysobjects.xtype='U' AND sysobjects.name IN(%s)\r"
    "ORDER BY sysobjects.name";

} // namespace

// ---- Tables of a database ----

std::vector<std::pair<std::string, int>>
plgTabulkyDatabaze(int legislativa, const std::string& aktDB, const std::string& testDB) {
  std::vector<std::pair<std::string, int>> tabulky;
  // Tables are numbered from 1; the result keeps definition order, each name paired with its
  // number for later lookups.
  for (int i = 1; i < plgPocetTabulek(); ++i) {
    const TplgTabulkaDef* t = plgTabulkaDef(i);
    if (!TabulkaVDatabazi(t, legislativa, "", "", false)) {
      continue;
    }
    // A table with no database of its own lives in aktDB: with aktDB "Main" and testDB "main" it
    // is included, since the names compare without case.
    if (SameText(t->Databaze.empty() ? aktDB : t->Databaze, testDB)) {
      tabulky.emplace_back(t->JmenoSys, i);
    }
  }
  return tabulky;
}

std::string plgTabWhere(const std::vector<std::pair<std::string, int>>& tabulky) {
  std::string text;
  for (const auto& [jmeno, cislo] : tabulky) {
    // Two tables give "q(A),q(B)", q being plgQuotedStrN; an empty input gives an empty string,
    // which would make an invalid IN().
    text += (text.empty() ? "" : ",") + plgQuotedStrN(jmeno);
  }
  return text;
}

bool plgKrokChybejiciTabulky(const Zalmor& zalmor, int legislativa, const std::string& aktDB,
                             const std::string& testDB, bool ticha) {
  std::vector<std::pair<std::string, int>> tabulky = plgTabulkyDatabaze(legislativa, aktDB, testDB);
  if (tabulky.empty()) {
    return true;
  }
  for (ZaQuery q = zalmor.OpenSQL(Format(kDotazTabulky, {plgTabWhere(tabulky)})); !q.Eof();
       q.Next()) {
    const std::string jmeno = Text(q, 0);
    // Every table found in the catalogue is dropped from the list, so what stays after the loop is
    // exactly the missing tables.
    std::erase_if(tabulky, [&](const auto& t) { return SameText(t.first, jmeno); });
    Zpravy();
  }
  if (tabulky.empty()) {
    return true;
  }
  std::vector<std::string> jmena;
  std::vector<std::string> prikazy;
  // The functions the new tables' expressions call come first.
  std::vector<std::string> vyrazy;
  for (const auto& [jmeno, cislo] : tabulky) {
    const std::vector<std::string> v = VyrazyTabulky(*plgTabulkaDef(cislo));
    vyrazy.insert(vyrazy.end(), v.begin(), v.end());
  }
  // Functions called by the new tables' expressions and absent from the database are created, each
  // with its rights, before any CREATE TABLE that could use them.
  for (const Modul& f : ChybejiciVolaneFunkce(zalmor, legislativa, aktDB, testDB, vyrazy)) {
    prikazy.push_back(f.Text);
    prikazy.push_back(Format("GRANT ALL ON %s TO PUBLIC", {f.Jmeno}));
  }
  for (const auto& [jmeno, cislo] : tabulky) {
    jmena.push_back(jmeno);
    prikazy.push_back(plgCreateTable(cislo));
  }
  // The after-create scripts follow all CREATE TABLE commands, so each of them can refer to any of
  // the new tables.
  for (const auto& [jmeno, cislo] : tabulky) {
    const std::string& po = plgTabulkaDef(cislo)->AfterCreateTable;
    if (!po.empty()) {
      prikazy.push_back(po);
    }
  }
  // All names and commands go to the alteration window at once, in the order built above.
  return AlterChybejiciTabulky(zalmor, jmena, prikazy, ticha);
}

// ---- Extension columns of another type ----

std::vector<std::string> plgJineTypyExtAtributu(const Zalmor& zalmor, int legislativa) {
  constexpr std::string_view kJinyTyp =
      "Ext.atribut %s.%s má v databázi typ %s, deklarován je %s (typ se nemění)";
  constexpr std::string_view kPriponaExt = "_EXT";
  std::vector<const TplgExterniAtribut*> atributy;
  std::string where;
  // The loop runs until plgExterniAtribut returns null; user-defined attributes and those of
  // another legislation are not checked.
  for (int i = 1; const TplgExterniAtribut* a = plgExterniAtribut(i); ++i) {
    if (a->TypExtAtr == eaUserDef || !PlatiProLegislativu(a->Legislativa, legislativa)) {
      continue;
    }
    const std::string tabulka = plgQuotedStrN(a->JmenoTabulky + std::string(kPriponaExt));
    // Several attributes share one extension table, so each table name enters the IN() list once.
    if (std::none_of(atributy.begin(), atributy.end(), [&](const TplgExterniAtribut* b) {
          return SameText(b->JmenoTabulky, a->JmenoTabulky);
        })) {
      where += (where.empty() ? "" : ",") + tabulka;
    }
    atributy.push_back(a);
  }
  std::vector<std::string> zpravy;
  if (atributy.empty()) {
    return zpravy;
  }
  // The found type drops its trailing NULL or NOT NULL before being compared with the declared
  // full type.
  auto bezNull = [](std::string typ) {
    for (std::string_view konec : {" NOT NULL", " NULL"}) {
      if (typ.ends_with(konec)) {
        typ.resize(typ.size() - konec.size());
        break;
      }
    }
    return typ;
  };
  for (ZaQuery q = zalmor.OpenSQL(Format(kDotazSloupce, {where})); !q.Eof(); q.Next()) {
    const std::string tabulka = Text(q, 0);
    const std::string sloupec = Text(q, 1);
    // Each catalogue row is matched against every collected attribute, so a row can produce
    // several messages when attributes repeat a table and column.
    for (const TplgExterniAtribut* a : atributy) {
      if (!SameText(a->JmenoTabulky + std::string(kPriponaExt), tabulka) ||
          !SameText(a->JmenoSys, sloupec)) {
        continue;
      }
      const std::string nalezeny = bezNull(plgTypSloupceText(
          UpperCase(Text(q, 2)), Cislo(q, 3) == 1, Cislo(q, 5), Cislo(q, 6), Cislo(q, 7), true));
      const std::string deklarovany = UpperCase(plgTypExtAtributu(*a).Plny);
      if (nalezeny != deklarovany) {
        zpravy.push_back(Format(kJinyTyp, {a->JmenoTabulky, a->JmenoSys, nalezeny, deklarovany}));
      }
    }
    Zpravy();
  }
  return zpravy;
}

// ---- Auxiliary classes ----

TPomConstraintFKObject::TPomConstraintFKObject(std::string ATabulka, const std::string& AAtributy,
                                               int ABlokovano, std::string AVlastniTabulka)
    : FTabulka(std::move(ATabulka)), FAtributy(StringReplace(Trim(AAtributy), " ", ",")),
      FBlokovano(ABlokovano), FVlastniTabulka(std::move(AVlastniTabulka)) {}

// ---- Collector ----

std::string Tx::Zabal(const std::string& sql) const {
  // Without database switching the script is used as is; with it, "USE [db]" runs first and the
  // script goes through EXEC, any "]" in the name doubled (db "a]b" gives "USE [a]]b]").
  if (!FPrepinat || sql.empty()) {
    return sql;
  }
  return Format("%s\rEXEC(%s)",
                {"USE [" + StringReplace(FTestDB, "]", "]]") + "]", plgQuotedStrN(sql)});
}

// XSL holds IndexZacatek scripts at its start and IndexKonec at its end. With [S, M1, M2, K] and
// both counts 1, placement 0 goes after M2, placement 1 before M1, placement 2 after K and grows
// the end block, and any other value goes before S and grows the start block.
void Tx::Vloz(const std::string& sql, int pridat) {
  const auto pocet = static_cast<int>(XSL.size());
  switch (pridat) {
  case 0:
    XSL.insert(XSL.begin() + (pocet - IndexKonec), sql);
    break;
  case 1:
    XSL.insert(XSL.begin() + IndexZacatek, sql);
    break;
  case 2:
    XSL.push_back(sql);
    ++IndexKonec;
    break;
  default:
    XSL.insert(XSL.begin(), sql);
    ++IndexZacatek;
    break;
  }
}

// An empty script still records the description, so a change can be listed without anything
// running; table and attribute entries are grouped by name without regard to case.
void Tx::PridejDoSL_Tab(const std::string& ATab, const std::string& AAtr, const std::string& AText,
                        const std::string& ASQL, int Pridat) {
  const std::string sql = Zabal(ASQL);
  if (!sql.empty()) {
    Vloz(sql, Pridat);
  }
  auto tab = std::find_if(FSL_Tab.begin(), FSL_Tab.end(),
                          [&](const TplgTabulkaZmeny& t) { return SameText(t.Tabulka, ATab); });
  if (tab == FSL_Tab.end()) {
    FSL_Tab.push_back({ATab, {}});
    tab = FSL_Tab.end() - 1;
  }
  auto atr = std::find_if(tab->Atributy.begin(), tab->Atributy.end(),
                          [&](const TplgAtributZmeny& a) { return SameText(a.Atribut, AAtr); });
  if (atr == tab->Atributy.end()) {
    tab->Atributy.push_back({AAtr, {}});
    atr = tab->Atributy.end() - 1;
  }
  atr->Popisy.push_back({AText, sql});
}

// Procedure scripts are appended to the list as it stands and recorded under their procedure.
void Tx::PridejDoSL_UProc(const std::string& AUProc, const std::string& AText,
                          const std::string& ASQL) {
  const std::string sql = Zabal(ASQL);
  if (!sql.empty()) {
    XSL.push_back(sql);
  }
  auto proc = std::find_if(FSL_UProc.begin(), FSL_UProc.end(), [&](const TplgProceduraZmeny& p) {
    return SameText(p.Procedura, AUProc);
  });
  if (proc == FSL_UProc.end()) {
    FSL_UProc.push_back({AUProc, {}});
    proc = FSL_UProc.end() - 1;
  }
  proc->Popisy.push_back({AText, sql});
}

// When nothing was collected the alteration window is not shown and the step succeeds; otherwise
// the window's result is returned.
bool Tx::Konec(bool ticha) {
  if (XSL.empty()) {
    return true;
  }
  return AlterZmenyStruktury(FZalmor, FSL_Tab, FSL_UProc, XSL, ticha);
}

// True when a column already recorded as changed in this database and table appears either in the
// comma-separated list or among the tokens of the expression text.
bool Tx::ZavisiNaMenenemSloupci(const std::string& tabulka, const std::string& sloupce,
                                const std::string& text) const {
  const std::vector<std::string> seznam = RozdelSeznam(UpperCase(sloupce));
  const Tokeny tokeny = Tokenizuj(text);
  return std::any_of(FMeneneSloupce.begin(), FMeneneSloupce.end(), [&](const MenenySloupec& m) {
    if (!SameText(m.Databaze, FTestDB) || !SameText(m.Tabulka, tabulka)) {
      return false;
    }
    const std::string sloupec = UpperCase(m.Sloupec);
    return std::find(seznam.begin(), seznam.end(), sloupec) != seznam.end() ||
           std::find(tokeny.begin(), tokeny.end(), sloupec) != tokeny.end();
  });
}

// The key joins database and function name upper-cased, so a function called by several columns of
// one database is created only once.
void Tx::FunkcePredem(const std::string& vyraz) {
  if (Trim(vyraz).empty()) {
    return;
  }
  for (const Modul& f : ChybejiciVolaneFunkce(FZalmor, FLegislativa, FAktDB, FTestDB, {vyraz})) {
    const std::string klic = UpperCase(FTestDB + "." + f.Jmeno);
    if (std::find(FFunkcePredem.begin(), FFunkcePredem.end(), klic) != FFunkcePredem.end()) {
      continue;
    }
    FFunkcePredem.push_back(klic);
    // Placement at the very beginning puts the newest first: the rights, then the function.
    const std::string prava = Zabal(Format("GRANT ALL ON %s TO PUBLIC", {f.Jmeno}));
    const std::string vytvor = Zabal(f.Text);
    Vloz(prava, 3);
    Vloz(vytvor, 3);
    FSL_UProc.push_back(
        {f.Jmeno, {{plgHlaska(155), vytvor}, {std::string(kTagPrava) + plgHlaska(156), prava}}});
  }
}

// ---- Columns ----

std::string Tx::SkriptPridaniSloupce(const TplgTabulkaDef& t, const TplgAtributTabulky& a) {
  // With a server default the constraint gets its derived name, recorded in PridavaneDefaultySL.
  std::string sql =
      Format("ALTER TABLE %s ADD %s %s", {t.JmenoSys, a.JmenoSys, plgTypSloupceText(a)});
  if (!Trim(a.ServerDEFAULT).empty()) {
    const std::string jmeno = plgJmenoOmezeni(coDefault, t.JmenoSys, a.JmenoSys);
    sql = Format("%s CONSTRAINT %s DEFAULT %s", {sql, jmeno, a.ServerDEFAULT});
    PridavaneDefaultySL.push_back(jmeno);
  } else if (a.NULL_ == nNOTNULL && plgDefTypu(a.Typ).X != ptaIdentity) {
    const std::string jmeno =
        plgZkracenyNazev(Format("%s%s%s%s%s%s", {"DF", "__", t.JmenoSys, "__", "__", "ZalmorPom"}));
    const int trida = plgTridaTypu(a.Typ);
    if (trida == 1 || trida == 2) {
      sql = Format("%s CONSTRAINT %s DEFAULT 0\rALTER TABLE %s DROP CONSTRAINT %1:s",
                   {sql, jmeno, t.JmenoSys});
    } else if (trida == 3) {
      sql = Format("%s CONSTRAINT %s DEFAULT ''\rALTER TABLE %s DROP CONSTRAINT %1:s",
                   {sql, jmeno, t.JmenoSys});
    }
  }
  return sql;
}

// Functions the default calls are created first; the add goes at placement 0, after the drops that
// precede it.
void Tx::PridejSloupec(const TplgTabulkaDef& t, const TplgAtributTabulky& a) {
  FunkcePredem(a.ServerDEFAULT);
  PridejDoSL_Tab(t.JmenoSys, a.JmenoSys, plgHlaska(142), SkriptPridaniSloupce(t, a), 0);
}

// Switching tables adds every column of the previous table that Kontrola never marked: computed
// ones at the very end of the list, plain ones at placement 0; foreign-object and taBlbe
// attributes are skipped. The same table again does nothing, so the marks are kept, and the last
// table is flushed only by a switch to tZadna.
void Tx::SetTabulka(TplgTabulka ATabulka) {
  if (ATabulka == FTabulka) {
    return;
  }
  if (const TplgTabulkaDef* t = plgTabulkaDef(FTabulka)) {
    for (std::size_t i = 0; i < t->Atributy.size(); ++i) {
      const TplgAtributTabulky& a = t->Atributy[i];
      if ((i < FPole.size() && FPole[i]) || (a.DalsiVlastnosti & daCiziObjekt) != 0 ||
          a.Typ == taBlbe) {
        continue;
      }
      if (!Trim(a.Pocitany).empty()) {
        FunkcePredem(a.Pocitany);
        PridejDoSL_Tab(t->JmenoSys, a.JmenoSys, plgHlaska(141),
                       Format("ALTER TABLE %s ADD %s AS %s", {t->JmenoSys, a.JmenoSys, a.Pocitany}),
                       2);
      } else {
        PridejSloupec(*t, a);
      }
    }
  }
  FTabulka = ATabulka;
  const TplgTabulkaDef* novy = plgTabulkaDef(FTabulka);
  // The marks are reset to one false entry per attribute of the new table, none when it has no
  // definition.
  FPole.assign(novy == nullptr ? 0 : novy->Atributy.size(), false);
}

namespace {

// ALTER COLUMN gives a text column the database's default collation unless it names one: the
// column keeps the collation it has. The name comes from the catalogue, so only a plain one
// (letters, digits, underscores, as every collation of the server is named) is used.
std::string SKolaci(const std::string& typ, const std::string& kolace) {
  // With typ "VARCHAR(20) NOT NULL" and collation "X_CI_AS" the result is "VARCHAR(20) COLLATE
  // X_CI_AS NOT NULL"; an empty or unusual name leaves the type untouched.
  if (kolace.empty() || !std::all_of(kolace.begin(), kolace.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
      })) {
    return typ;
  }
  for (const std::string_view nul : {" NOT NULL", " NULL"}) {
    if (typ.ends_with(nul)) {
      return typ.substr(0, typ.size() - nul.size()) + " COLLATE " + kolace + std::string(nul);
    }
  }
  return typ + " COLLATE " + kolace;
}

} // namespace

// Handles one catalogue column of the current table; a column without a matching plain definition
// is dropped at placement 1 unless a foreign-object attribute claims its name.
void Tx::Kontrola(const std::string& COLUMN_NAME, const std::string& DATA_TYPE, bool AutoIncrement,
                  bool IS_NULLABLE, int CHARACTER_OCTET_LENGTH, int NUMERIC_PRECISION,
                  int NUMERIC_SCALE, const std::string& COMPUTED, const std::string& COLLATION) {
  const TplgTabulkaDef* t = plgTabulkaDef(FTabulka);
  if (t == nullptr) {
    return;
  }
  std::size_t i = 0;
  for (; i < t->Atributy.size(); ++i) {
    const TplgAtributTabulky& a = t->Atributy[i];
    if ((a.DalsiVlastnosti & daCiziObjekt) == 0 && SameText(a.JmenoSys, COLUMN_NAME)) {
      break;
    }
  }
  if (i == t->Atributy.size()) {
    // A column of a foreign object belongs to someone else: its data are not ours to drop.
    if (std::any_of(t->Atributy.begin(), t->Atributy.end(), [&](const TplgAtributTabulky& a) {
          return (a.DalsiVlastnosti & daCiziObjekt) != 0 && SameText(a.JmenoSys, COLUMN_NAME);
        })) {
      return;
    }
    // Dropped after what depends on it (the later steps drop that at the same placement,
    // which puts it first); a computed column, met after the plain ones, before them.
    FMeneneSloupce.push_back({FTestDB, t->JmenoSys, COLUMN_NAME});
    PridejDoSL_Tab(t->JmenoSys, COLUMN_NAME, plgHlaska(146),
                   Format("ALTER TABLE %s DROP COLUMN %s", {t->JmenoSys, plgJmenoDDL(COLUMN_NAME)}),
                   1);
    return;
  }
  const TplgAtributTabulky& a = t->Atributy[i];
  const std::string typDB =
      plgTypSloupceText(UpperCase(DATA_TYPE), AutoIncrement, CHARACTER_OCTET_LENGTH,
                        NUMERIC_PRECISION, NUMERIC_SCALE, IS_NULLABLE);
  const std::string typDef = plgTypSloupceText(a);
  // Both not computed counts as equal; one computed and the other not, or two expressions the
  // server version's comparison finds different, do not.
  const bool stejneVyrazy = COMPUTED.empty() && Trim(a.Pocitany).empty()
                                ? true
                                : !COMPUTED.empty() && !Trim(a.Pocitany).empty() &&
                                      plgStejneVyrazy(COMPUTED, a.Pocitany, VerzeServeru());
  if (stejneVyrazy) {
    if (typDB != typDef && Trim(a.Pocitany).empty()) {
      // ALTER COLUMN keeps an identity and cannot make one: the type text goes without it,
      // and a change of the identity alone is only listed. The constraints and indexes over
      // the column are dropped before and created again after it (the later steps).
      const std::string bezIdentity = StringReplace(typDef, " IDENTITY(1,1)", "");
      // "INT IDENTITY(1,1) NOT NULL" against "INT NOT NULL" differs only by the identity: listed
      // with an empty script and not recorded as changed.
      const bool jenIdentita = StringReplace(typDB, " IDENTITY(1,1)", "") == bezIdentity;
      if (!jenIdentita) {
        FMeneneSloupce.push_back({FTestDB, t->JmenoSys, a.JmenoSys});
      }
      PridejDoSL_Tab(t->JmenoSys, a.JmenoSys, Format("%s -> %s", {typDB, typDef}),
                     jenIdentita
                         ? std::string()
                         : Format("ALTER TABLE %s ALTER COLUMN %s %s",
                                  {t->JmenoSys, a.JmenoSys, SKolaci(bezIdentity, COLLATION)}),
                     0);
    } else if (!Trim(a.Pocitany).empty() && ZavisiNaMenenemSloupci(t->JmenoSys, "", COMPUTED)) {
      // A computed column over a column whose type changes stops the ALTER COLUMN: it is
      // dropped before and added again after it, with what depends on it (the later steps).
      FMeneneSloupce.push_back({FTestDB, t->JmenoSys, a.JmenoSys});
      PridejDoSL_Tab(t->JmenoSys, a.JmenoSys, Format(plgHlaska(143), {a.JmenoSys, a.JmenoSys}),
                     Format("ALTER TABLE %s DROP COLUMN %s", {t->JmenoSys, a.JmenoSys}), 1);
      FunkcePredem(a.Pocitany);
      PridejDoSL_Tab(t->JmenoSys, a.JmenoSys, Format(plgHlaska(144), {a.JmenoSys, a.JmenoSys}),
                     Format("ALTER TABLE %s ADD %s AS %s", {t->JmenoSys, a.JmenoSys, a.Pocitany}),
                     2);
    }
  } else {
    // A change between plain and computed, or of the expression, drops the column at placement 1
    // and adds it again later.
    const std::string drop = Format("ALTER TABLE %s DROP COLUMN %s", {t->JmenoSys, a.JmenoSys});
    FMeneneSloupce.push_back({FTestDB, t->JmenoSys, a.JmenoSys});
    PridejDoSL_Tab(t->JmenoSys, a.JmenoSys, Format(plgHlaska(143), {a.JmenoSys, a.JmenoSys}), drop,
                   1);
    if (!Trim(a.Pocitany).empty()) {
      FunkcePredem(a.Pocitany);
      PridejDoSL_Tab(t->JmenoSys, a.JmenoSys, Format(plgHlaska(144), {a.JmenoSys, a.JmenoSys}),
                     Format("ALTER TABLE %s ADD %s AS %s", {t->JmenoSys, a.JmenoSys, a.Pocitany}),
                     2);
      // The previous expression goes into the list as an SQL comment, so running it changes
      // nothing.
      PridejDoSL_Tab(
          t->JmenoSys, a.JmenoSys, Format(plgHlaska(145), {a.JmenoSys, a.JmenoSys}),
          Format("/* ALTER TABLE %s ADD %s AS %s */", {t->JmenoSys, a.JmenoSys, COMPUTED}), 2);
    } else {
      // Added back before the constraints over it are created again.
      FunkcePredem(a.ServerDEFAULT);
      PridejDoSL_Tab(t->JmenoSys, a.JmenoSys, Format(plgHlaska(144), {a.JmenoSys, a.JmenoSys}),
                     SkriptPridaniSloupce(*t, a), 0);
    }
  }
  // The mark keeps SetTabulka from adding this column again when the table changes.
  if (i < FPole.size()) {
    FPole[i] = true;
  }
}

// Tables absent from the database give no catalogue rows and get nothing here;
// plgKrokChybejiciTabulky creates them.
bool Tx::KrokAtributy() {
  const auto tabulky = plgTabulkyDatabaze(FLegislativa, FAktDB, FTestDB);
  if (tabulky.empty()) {
    return true;
  }
  const std::string where = plgTabWhere(tabulky);
  struct Radek {
    std::string tabulka, sloupec, typ;
    bool identita, nullable;
    int prec, xprec, scale;
    std::string vyraz, kolace;
  };
  // Reads all rows of one query into memory first; plain rows keep their collation, computed rows
  // their joined expression.
  auto nacti = [&](std::string_view dotaz, bool pocitane) {
    std::vector<Radek> radky;
    for (ZaQuery q = FZalmor.OpenSQL(Format(dotaz, {where})); !q.Eof(); q.Next()) {
      Radek r{Text(q, 0),  Text(q, 1),  Text(q, 2), Cislo(q, 3) == 1, Cislo(q, 4) == 1, Cislo(q, 5),
              Cislo(q, 6), Cislo(q, 7), {}};
      if (pocitane) {
        auto kus = [](std::string s) {
          if (!s.empty() && s.back() == '|') {
            s.pop_back();
          }
          return s;
        };
        r.vyraz = kus(Text(q, 8)) + kus(Text(q, 9));
      } else {
        r.kolace = Text(q, 8);
      }
      radky.push_back(std::move(r));
      Zpravy();
    }
    return radky;
  };
  const std::vector<Radek> obycejne = nacti(kDotazSloupce, false);
  std::vector<Radek> pocitane = nacti(kDotazPocitane, true);
  auto predejPocitane = [&](const std::string& tabulka) {
    for (auto it = pocitane.begin(); it != pocitane.end();) {
      if (SameText(it->tabulka, tabulka)) {
        Kontrola(it->sloupec, it->typ, it->identita, it->nullable, it->prec, it->xprec, it->scale,
                 it->vyraz.empty() ? " " : it->vyraz);
        it = pocitane.erase(it);
      } else {
        ++it;
      }
    }
  };
  std::string posledni;
  bool prvni = true;
  for (const Radek& r : obycejne) {
    // When the table name changes, the previous table's computed columns are handed over after its
    // plain ones, then SetTabulka switches and adds the previous table's missing columns.
    if (prvni || !SameText(r.tabulka, posledni)) {
      if (!prvni) {
        predejPocitane(posledni);
      }
      prvni = false;
      posledni = r.tabulka;
      SetTabulka(plgNajdiTabulku(r.tabulka));
    }
    Kontrola(r.sloupec, r.typ, r.identita, r.nullable, r.prec, r.xprec, r.scale, "", r.kolace);
  }
  if (!prvni) {
    predejPocitane(posledni);
  }
  // The switch to tZadna flushes the missing columns of the last table read.
  SetTabulka(tZadna);
  return true;
}

} // namespace plg
