// The comparison of keys, DEFAULT and CHECK constraints and foreign keys.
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

// Names of primary-key and unique constraints with their table, for the tables in the IN list.
constexpr std::string_view kDotazKlice =
    "SELECT sysobjects.name, o2.name FROM sysobjects, sysobjects o2 WHERE sysobjects.xtype "
    "IN('UQ','PK') AND o2.id = sysobjects.parent_obj AND o2.name IN(%s)";
// DEFAULT ('D') and CHECK ('C') constraints, each with its stored text, disabled flag and owning
// table.
constexpr std::string_view kDotazOmezeni = "SELECT sysobjects.name,\r"
                                           "syscomments.text,\r"
                                           "OBJECTPROPERTY(sysobjects.id,'CnstIsDisabled'),\r"
                                           "o2.name\r"
                                           "FROM sysobjects,syscomments,sysobjects o2\r"
                                           "WHERE sysobjects.id=syscomments.id\r"
                                           "AND sysobjects.xtype IN('D','C')\r"
                                           "AND o2.id=sysobjects.parent_obj\r"
                                           "AND o2.name IN(%s)";
// Foreign keys whose referencing table is in the IN list. The columns are the disabled flag,
// constraint name, referenced table, referenced columns 1 to 16 (null when unused) and the
// referencing table.
constexpr std::string_view kDotazCiziKlice = "SELECT OBJECTPROPERTY(constid,'CnstIsDisabled'),\r"
                                             "OBJECT_NAME(constid),\r"
                                             "OBJECT_NAME(rkeyid),\r"
                                             "COL_NAME(rkeyid,rkey1),\r"
                                             "COL_NAME(rkeyid,rkey2),\r"
                                             "COL_NAME(rkeyid,rkey3),\r"
                                             "COL_NAME(rkeyid,rkey4),\r"
                                             "COL_NAME(rkeyid,rkey5),\r"
                                             "COL_NAME(rkeyid,rkey6),\r"
                                             "COL_NAME(rkeyid,rkey7),\r"
                                             "COL_NAME(rkeyid,rkey8),\r"
                                             "COL_NAME(rkeyid,rkey9),\r"
                                             "COL_NAME(rkeyid,rkey10),\r"
                                             "COL_NAME(rkeyid,rkey11),\r"
                                             "COL_NAME(rkeyid,rkey12),\r"
                                             "COL_NAME(rkeyid,rkey13),\r"
                                             "COL_NAME(rkeyid,rkey14),\r"
                                             "COL_NAME(rkeyid,rkey15),\r"
                                             "COL_NAME(rkeyid,rkey16),\r"
                                             "OBJECT_NAME(fkeyid)\r"
                                             "FROM sysreferences\r"
                                             "JOIN sysobjects ON fkeyid=id WHERE name IN(%s)";
// Node name used in the change tree when a constraint's table is empty.
constexpr std::string_view kNeznamaTabulka = "??????";

} // namespace

// ---- Keys and constraints ----

void Tx::ZrusZavisleOmezeni(const std::string& jmeno, const std::string& tabulka) {
  // Drops a constraint that depends on a changing column, queued after the head so it precedes the
  // changes placed before or at the tail.
  PridejDoSL_Tab(
      tabulka, jmeno, plgHlaska(149),
      Format("ALTER TABLE %s DROP CONSTRAINT %s", {plgJmenoDDL(tabulka), plgJmenoDDL(jmeno)}), 1);
}

void Tx::ZrusOmezeni(const std::string& jmeno, const std::string& tabulka) {
  // Without a table no valid DROP can be written, so the change is only listed, with an empty
  // statement.
  if (tabulka.empty()) {
    PridejDoSL_Tab(std::string(kNeznamaTabulka), jmeno, plgHlaska(140), "", 1);
    return;
  }
  PridejDoSL_Tab(
      tabulka, jmeno, plgHlaska(140),
      Format("ALTER TABLE %s DROP CONSTRAINT %s", {plgJmenoDDL(tabulka), plgJmenoDDL(jmeno)}), 1);
}

bool Tx::KrokUnikatniKlice() {
  // No tables of this database: no keys to compare.
  const auto tabulky = plgTabulkyDatabaze(FLegislativa, FAktDB, FTestDB);
  if (tabulky.empty()) {
    return true;
  }
  const auto dekl = DeklarovanaOmezeni(FLegislativa, FAktDB, FTestDB, {coPrimaryKey, coUnique});
  struct Db {
    std::string Jmeno, Tabulka;
  };
  std::vector<Db> db;
  for (ZaQuery q = FZalmor.OpenSQL(Format(kDotazKlice, {plgTabWhere(tabulky)})); !q.Eof();
       q.Next()) {
    // Row: constraint name, owning table.
    db.push_back({Text(q, 0), Text(q, 1)});
    Zpravy();
  }
  // A declared key over a column that changes is dropped first; the walk then finds it
  // missing. Keys not declared are dropped by the walk anyway.
  std::erase_if(db, [&](const Db& o) {
    // Only declared keys are dropped here, and only when their declared columns change. Undeclared
    // ones stay in db for prebyva.
    if (!Deklarovane(dekl, o.Jmeno) ||
        !ZavisiNaMenenemSloupci(o.Tabulka, SloupceOmezeni(dekl, o.Jmeno))) {
      return false;
    }
    ZrusZavisleOmezeni(o.Jmeno, o.Tabulka);
    return true;
  });
  Setrid(db);
  TplgPruchod p;
  // A pair needs the same name and the same table, both compared case-insensitively.
  p.shoda = [&](std::size_t d, std::size_t b) {
    return SameText(dekl[d].Jmeno, db[b].Jmeno) && SameText(dekl[d].Tabulka, db[b].Tabulka);
  };
  // A matched key gets no change; its columns are not compared.
  p.naShodu = [](std::size_t, std::size_t) {};
  p.chybi = [&](std::size_t d) {
    const TplgRozlozeneOmezeni r = Rozloz(dekl[d]);
    std::string sql;
    // The Rozloz prefix picks the statement. Any other prefix leaves sql empty, so the change is
    // only listed.
    if (r.Prefix == "PK") {
      sql = Format("ALTER TABLE %s ADD CONSTRAINT %s PRIMARY KEY (%s)",
                   {r.Tabulka, dekl[d].Jmeno, r.Atributy});
    } else if (r.Prefix == "UQ") {
      sql = Format("ALTER TABLE %s ADD CONSTRAINT %s UNIQUE (%s)",
                   {r.Tabulka, dekl[d].Jmeno, r.Atributy});
    }
    PridejDoSL_Tab(dekl[d].Tabulka, dekl[d].Jmeno, plgHlaska(148), sql, 0);
  };
  // A key that is not declared is dropped through ZrusOmezeni.
  p.prebyva = [&](std::size_t b) { ZrusOmezeni(db[b].Jmeno, db[b].Tabulka); };
  p.Projdi(dekl.size(), db.size());
  return true;
}

bool Tx::KrokIntegritniOmezeni() {
  const auto tabulky = plgTabulkyDatabaze(FLegislativa, FAktDB, FTestDB);
  if (tabulky.empty()) {
    return true;
  }
  const auto dekl = DeklarovanaOmezeni(FLegislativa, FAktDB, FTestDB, {coCheck, coDefault});
  struct Db {
    std::string Jmeno;
    TPomConstraintObject Objekt;
  };
  std::vector<Db> db;
  for (ZaQuery q = FZalmor.OpenSQL(Format(kDotazOmezeni, {plgTabWhere(tabulky)})); !q.Eof();
       q.Next()) {
    // Expression text, disabled flag and owning table of the constraint found.
    db.push_back({Text(q, 0), TPomConstraintObject(Text(q, 1), Cislo(q, 2), Text(q, 3))});
    Zpravy();
  }
  std::erase_if(db, [&](const Db& o) {
    const std::string& tabulka = o.Objekt.GetVlastniTabulka();
    // Like keys, but the stored expression is also searched for a changing column.
    if (!Deklarovane(dekl, o.Jmeno) ||
        !ZavisiNaMenenemSloupci(tabulka, SloupceOmezeni(dekl, o.Jmeno), o.Objekt.GetVyraz())) {
      return false;
    }
    ZrusZavisleOmezeni(o.Jmeno, tabulka);
    return true;
  });
  Setrid(db);
  TplgPruchod p;
  p.shoda = [&](std::size_t d, std::size_t b) {
    // A pair needs the same name and the same owning table.
    return SameText(dekl[d].Jmeno, db[b].Jmeno) &&
           SameText(dekl[d].Tabulka, db[b].Objekt.GetVlastniTabulka());
  };
  p.naShodu = [&](std::size_t d, std::size_t b) {
    const TplgDeklOmezeni& o = dekl[d];
    const std::string& tab = o.Tabulka;
    const std::string& textDB = db[b].Objekt.GetVyraz();
    const TplgRozlozeneOmezeni r = Rozloz(o);
    if (r.Prefix == "DF") {
      // The server stores a default wrapped in parentheses. One pair is stripped: "(0)" gives "0",
      // "((0))" gives "(0)". Text shorter than two characters gives an empty string.
      const std::string vnitrek =
          textDB.size() >= 2 ? textDB.substr(1, textDB.size() - 2) : std::string();
      if (!plgStejneVyrazy(vnitrek, o.Def->Vyraz, VerzeServeru())) {
        // Declared functions the expression calls are queued at the very beginning. The constraint
        // is then dropped and re-added in one statement before the tail. A second change holds the
        // old database expression inside a SQL comment, so running it does nothing.
        FunkcePredem(o.Def->Vyraz);
        PridejDoSL_Tab(
            tab, o.Jmeno, plgHlaska(149),
            Format("ALTER TABLE %s DROP CONSTRAINT %s \rALTER TABLE %s ADD CONSTRAINT "
                   "%s DEFAULT %s FOR %s",
                   {tab, plgJmenoDDL(db[b].Jmeno), tab, o.Jmeno, o.Def->Vyraz, r.Atributy}),
            0);
        PridejDoSL_Tab(tab, o.Jmeno, plgHlaska(150),
                       Format("/* ALTER TABLE %s ADD CONSTRAINT %s DEFAULT %s FOR %s */",
                              {tab, o.Jmeno, textDB, r.Atributy}),
                       0);
      }
    } else if (r.Prefix == "CK") {
      // A CHECK is compared against the database form for its column r.Atributy.
      if (!plgStejnyCheck(o.Def->Vyraz, textDB, r.Atributy, VerzeServeru())) {
        FunkcePredem(o.Def->Vyraz);
        PridejDoSL_Tab(tab, o.Jmeno, plgHlaska(149),
                       Format("ALTER TABLE %s DROP CONSTRAINT %s \rALTER TABLE %s ADD CONSTRAINT "
                              "%s CHECK (%s)",
                              {tab, plgJmenoDDL(db[b].Jmeno), tab, o.Jmeno, o.Def->Vyraz}),
                       0);
        PridejDoSL_Tab(
            tab, o.Jmeno, plgHlaska(150),
            Format("/* ALTER TABLE %s ADD CONSTRAINT %s CHECK (%s) */", {tab, o.Jmeno, textDB}), 0);
      } else if (db[b].Objekt.GetBlokovano() == 1) {
        PridejDoSL_Tab(tab, o.Jmeno, plgHlaska(151),
                       Format("ALTER TABLE %s WITH CHECK CHECK CONSTRAINT %s", {tab, o.Jmeno}), 0);
      }
    }
  };
  p.chybi = [&](std::size_t d) {
    const TplgDeklOmezeni& o = dekl[d];
    const TplgRozlozeneOmezeni r = Rozloz(o);
    // Called before the prefix test, so missing functions are queued even when no statement
    // follows.
    FunkcePredem(o.Def->Vyraz);
    std::string sql;
    if (r.Prefix == "DF") {
      // Defaults named in PridavaneDefaultySL get no statement here.
      if (std::any_of(PridavaneDefaultySL.begin(), PridavaneDefaultySL.end(),
                      [&](const std::string& s) { return SameText(s, o.Jmeno); })) {
        return;
      }
      sql = Format("ALTER TABLE %s ADD CONSTRAINT %s DEFAULT %s FOR %s",
                   {o.Tabulka, o.Jmeno, o.Def->Vyraz, r.Atributy});
    } else if (r.Prefix == "CK") {
      sql =
          Format("ALTER TABLE %s ADD CONSTRAINT %s CHECK (%s)", {o.Tabulka, o.Jmeno, o.Def->Vyraz});
    }
    PridejDoSL_Tab(o.Tabulka, o.Jmeno, plgHlaska(148), sql, 0);
  };
  p.prebyva = [&](std::size_t b) { ZrusOmezeni(db[b].Jmeno, db[b].Objekt.GetVlastniTabulka()); };
  p.Projdi(dekl.size(), db.size());
  return true;
}

bool Tx::KrokCiziKlice() {
  const auto tabulky = plgTabulkyDatabaze(FLegislativa, FAktDB, FTestDB);
  if (tabulky.empty()) {
    return true;
  }
  const auto dekl = DeklarovanaOmezeni(FLegislativa, FAktDB, FTestDB, {coForeignKey});
  struct Db {
    std::string Jmeno;
    TPomConstraintFKObject Objekt;
  };
  std::vector<Db> db;
  for (ZaQuery q = FZalmor.OpenSQL(Format(kDotazCiziKlice, {plgTabWhere(tabulky)})); !q.Eof();
       q.Next()) {
    std::string sloupce;
    // Fields 3 to 18 joined with spaces. Unused positions add empty words, and the object keeps
    // the result as a comma list.
    for (int i = 3; i < 19; ++i) {
      sloupce += (i == 3 ? "" : " ") + Text(q, i);
    }
    db.push_back(
        {Text(q, 1), TPomConstraintFKObject(Text(q, 2), sloupce, Cislo(q, 0), Text(q, 19))});
    Zpravy();
  }
  // A foreign key over a column that changes, on either side, is dropped before the key it
  // refers to.
  std::erase_if(db, [&](const Db& o) {
    const std::string& tabulka = o.Objekt.GetVlastniTabulka();
    // The key is dropped when either its own declared columns or the referenced columns change.
    if (!Deklarovane(dekl, o.Jmeno) ||
        (!ZavisiNaMenenemSloupci(tabulka, SloupceOmezeni(dekl, o.Jmeno)) &&
         !ZavisiNaMenenemSloupci(o.Objekt.GetTabulka(), o.Objekt.GetAtributy()))) {
      return false;
    }
    ZrusZavisleOmezeni(o.Jmeno, tabulka);
    return true;
  });
  Setrid(db);
  // Compares case-insensitively, first as-is, then as sorted lists, so "B,A" matches "a,b".
  auto stejneSloupce = [](std::string a, std::string b) {
    a = UpperCase(a);
    b = UpperCase(b);
    if (a == b) {
      return true;
    }
    std::vector<std::string> sa = RozdelSeznam(a);
    std::vector<std::string> sb = RozdelSeznam(b);
    std::sort(sa.begin(), sa.end());
    std::sort(sb.begin(), sb.end());
    return SpojSeznam(sa) == SpojSeznam(sb);
  };
  TplgPruchod p;
  p.shoda = [&](std::size_t d, std::size_t b) {
    const TPomConstraintFKObject& o = db[b].Objekt;
    // A key whose referenced table or columns differ finds no match.
    return SameText(dekl[d].Jmeno, db[b].Jmeno) &&
           SameText(dekl[d].Tabulka, o.GetVlastniTabulka()) &&
           SameText(dekl[d].Def->CiziTabulka, o.GetTabulka()) &&
           stejneSloupce(dekl[d].Def->CiziAtributy, o.GetAtributy());
  };
  p.naShodu = [&](std::size_t d, std::size_t b) {
    // A matched but disabled foreign key is re-enabled WITH CHECK, queued before the tail.
    if (db[b].Objekt.GetBlokovano() == 1) {
      PridejDoSL_Tab(
          dekl[d].Tabulka, dekl[d].Jmeno, plgHlaska(147),
          Format("ALTER TABLE %s WITH CHECK CHECK CONSTRAINT %s", {dekl[d].Tabulka, dekl[d].Jmeno}),
          0);
    }
  };
  p.chybi = [&](std::size_t d) {
    const TplgRozlozeneOmezeni r = Rozloz(dekl[d]);
    std::string sql;
    // Only the FK prefix yields a statement. Otherwise sql stays empty and the change is only
    // listed.
    if (r.Prefix == "FK") {
      sql = Format("ALTER TABLE %s ADD CONSTRAINT %s FOREIGN KEY (%s) REFERENCES %s (%s)",
                   {r.Tabulka, dekl[d].Jmeno, r.Atributy, dekl[d].Def->CiziTabulka,
                    dekl[d].Def->CiziAtributy});
    }
    PridejDoSL_Tab(dekl[d].Tabulka, dekl[d].Jmeno, plgHlaska(148), sql, 0);
  };
  // A foreign key that is not declared is dropped through ZrusOmezeni.
  p.prebyva = [&](std::size_t b) { ZrusOmezeni(db[b].Jmeno, db[b].Objekt.GetVlastniTabulka()); };
  p.Projdi(dekl.size(), db.size());
  return true;
}

} // namespace plg
