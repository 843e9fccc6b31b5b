// The comparison of triggers, indexes, stored procedures and user functions.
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

// Table triggers of the tables in the IN list. The first column (table name + trigger name) is the
// match key, then the module text, the disabled flag and the bare trigger name. The two NOT LIKE
// lines take prefix/suffix pairs, so triggers named 'et_' + table + … or 'et_ntf_' + table + … are
// left out here.
constexpr std::string_view kDotazTriggery =
    "SELECT o2.name + sys.objects.name,\r"
    "sys.sql_modules.definition,\r"
    "OBJECTPROPERTY(sys.objects.object_id,'ExecIsTriggerDisabled'),\r"
    "sys.objects.name\r"
    "FROM sys.objects\r"
    "JOIN sys.sql_modules ON sys.objects.object_id = sys.sql_modules.object_id\r"
    "JOIN sys.objects o2 ON o2.object_id = sys.objects.parent_object_id\r"
    "AND sys.objects.type='TR'\r"
    "AND o2.name IN(%s)\r"
    "AND sys.objects.name NOT LIKE %s+o2.name+%s \r"
    "AND sys.objects.name NOT LIKE %s+o2.name+%s ";
// The counterpart for external triggers: the same columns, but only triggers named 'et_' + table +
// …. nacti then keeps only the rows whose name is declared as external.
constexpr std::string_view kDotazExterniTriggery =
    "SELECT o2.name + sys.objects.name,\r"
    "sys.sql_modules.definition,\r"
    "OBJECTPROPERTY(sys.objects.object_id,'ExecIsTriggerDisabled'),\r"
    "sys.objects.name\r"
    "FROM sys.objects\r"
    "JOIN sys.sql_modules ON sys.objects.object_id = sys.sql_modules.object_id\r"
    "JOIN sys.objects o2 ON o2.object_id = sys.objects.parent_object_id\r"
    "AND sys.objects.type='TR'\r"
    "AND o2.name IN(%s)\r"
    "AND sys.objects.name LIKE %s+o2.name+%s ";
// Indexes other than the heap (index_id 0) and statistics whose name starts with I, on objects
// matching the LIKE pattern. Columns 5 to 12 give key columns 1 to 8 through INDEX_COL. Columns 13
// and 14 carry object_id and index_id for kDotazIncluded. The doubled %% gives a literal percent
// sign in the Format template.
constexpr std::string_view kDotazIndexy = "SELECT name\r"
                                          ",OBJECT_NAME(object_id)\r"
                                          ",INDEXPROPERTY(object_id,name,'IsClustered')\r"
                                          ",INDEXPROPERTY(object_id,name,'IsUnique')\r"
                                          ",ISNULL(filter_definition,'')\r"
                                          ",INDEX_COL(OBJECT_NAME(object_id),index_id,1)\r"
                                          ",INDEX_COL(OBJECT_NAME(object_id),index_id,2)\r"
                                          ",INDEX_COL(OBJECT_NAME(object_id),index_id,3)\r"
                                          ",INDEX_COL(OBJECT_NAME(object_id),index_id,4)\r"
                                          ",INDEX_COL(OBJECT_NAME(object_id),index_id,5)\r"
                                          ",INDEX_COL(OBJECT_NAME(object_id),index_id,6)\r"
                                          ",INDEX_COL(OBJECT_NAME(object_id),index_id,7)\r"
                                          ",INDEX_COL(OBJECT_NAME(object_id),index_id,8)\r"
                                          ",object_id\r"
                                          ",index_id\r"
                                          "FROM sys.indexes\r"
                                          "WHERE\r"
                                          "index_id > 0\r"
                                          "AND INDEXPROPERTY(object_id,name,'IsStatistics') = 0\r"
                                          "AND name LIKE N'I%%'\r"
                                          "AND OBJECT_NAME(object_id) LIKE %s";
// The included columns of one index, in index_column_id order, selected by the object_id and
// index_id text read from kDotazIndexy.
constexpr std::string_view kDotazIncluded = "SELECT COL_NAME(object_id, column_id)\r"
                                            "FROM sys.index_columns\r"
                                            "WHERE object_id = %s\r"
                                            "AND index_id = %s\r"
                                            "AND is_included_column = 1\r"
                                            "ORDER BY index_column_id";
// Stored procedures named in the IN list, with their module text.
constexpr std::string_view kDotazProcedury = "SELECT sys.objects.name,\r"
                                             "sys.sql_modules.definition\r"
                                             "FROM sys.objects\r"
                                             "JOIN sys.sql_modules ON sys.objects.object_id = "
                                             "sys.sql_modules.object_id\r"
                                             "WHERE sys.objects.type = 'P'\r"
                                             "AND sys.objects.name IN(%s)";

} // namespace

// ---- Triggers ----

bool Tx::KrokTriggery() {
  // One trigger, declared or found. Jmeno pairs the two sides and is compared with SameText, so
  // its case does not matter.
  struct Trigger {
    std::string Jmeno; // key: table + trigger name
    std::string Tabulka;
    std::string Nazev;
    std::string Text;
    int Vypnuty = 0;
  };
  std::vector<Trigger> dekl;
  // Reads the table from the word after " ON " and the trigger name from the word after "TRIGGER",
  // both without schema, and builds the key from them.
  auto pridejZdroj = [&](const std::string& zdroj) {
    Trigger t;
    t.Tabulka = BezSchematu(SlovoZa(zdroj, " ON "));
    t.Nazev = BezSchematu(SlovoZa(zdroj, "TRIGGER"));
    t.Jmeno = UpperCase(t.Tabulka) + t.Nazev;
    t.Text = zdroj;
    dekl.push_back(std::move(t));
  };
  // Table triggers: each definition text may hold several CREATE TRIGGER statements.
  const auto tabulky = plgTabulkyDatabaze(FLegislativa, FAktDB, FTestDB);
  // Positions come from the upper-cased copy and cut the original text. For "CREATE TRIGGER A ON T
  // … CREATE TRIGGER B ON T …" the starts are 0 and k, so the pieces are [0,k) and [k,end). Any
  // text before the first CREATE TRIGGER is dropped.
  for (const auto& [jmeno, cislo] : tabulky) {
    const std::string& definice = plgTabulkaDef(cislo)->DefiniceTriggeru;
    if (Trim(definice).empty()) {
      continue;
    }
    const std::string velky = UpperCase(definice);
    std::vector<std::size_t> zacatky;
    for (std::size_t pos = velky.find("CREATE TRIGGER"); pos != std::string::npos;
         pos = velky.find("CREATE TRIGGER", pos + 1)) {
      zacatky.push_back(pos);
    }
    for (std::size_t i = 0; i < zacatky.size(); ++i) {
      const std::size_t konec = i + 1 < zacatky.size() ? zacatky[i + 1] : definice.size();
      const std::string zdroj = TrimRight(definice.substr(zacatky[i], konec - zacatky[i]));
      // Each trigger name goes through plgKontrolaJmenaTriggeru before it is recorded.
      plgKontrolaJmenaTriggeru(BezSchematu(SlovoZa(zdroj, "TRIGGER")));
      pridejZdroj(zdroj);
    }
  }
  std::vector<std::string> externiTabulky;
  std::vector<std::string> externiJmena;
  // External triggers are compared only when the compared database is the current one.
  if (SameText(FTestDB, FAktDB)) {
    // Walks plgExterniTrigger(1), (2), … and stops at the first null.
    for (int i = 1; const TplgExterniTrigger* t = plgExterniTrigger(i); ++i) {
      if (!PlatiProLegislativu(t->Legislativa, FLegislativa)) {
        continue;
      }
      pridejZdroj(Trim(t->TriggerSkript));
      // dekl.back() is the trigger just added. Its upper-cased name later filters the external
      // rows read from the database.
      externiJmena.push_back(UpperCase(dekl.back().Nazev));
      // Each table enters the IN list once, with names compared case-insensitively.
      if (std::none_of(externiTabulky.begin(), externiTabulky.end(),
                       [&](const std::string& s) { return SameText(s, t->JmenoTabulky); })) {
        externiTabulky.push_back(t->JmenoTabulky);
      }
    }
  }
  std::vector<Trigger> db;
  // The table is the key minus the trigger name at its end: key "TABTRG1" with name "TRG1" gives
  // "TAB". std::min keeps substr in range when the name is longer than the key.
  auto nacti = [&](const std::string& dotaz, bool externi) {
    for (ZaQuery q = FZalmor.OpenSQL(dotaz); !q.Eof(); q.Next()) {
      Trigger t;
      t.Jmeno = Text(q, 0);
      t.Text = OdCreate(Text(q, 1));
      t.Vypnuty = Cislo(q, 2);
      t.Nazev = Text(q, 3);
      t.Tabulka = t.Jmeno.substr(0, t.Jmeno.size() - std::min(t.Jmeno.size(), t.Nazev.size()));
      Zpravy();
      // An 'et_' trigger not declared as external is skipped. It is then never reported as
      // surplus.
      if (externi && std::find(externiJmena.begin(), externiJmena.end(), UpperCase(t.Nazev)) ==
                         externiJmena.end()) {
        continue;
      }
      db.push_back(std::move(t));
    }
  };
  // With no tables the IN list would be empty, so the query is not run.
  if (!tabulky.empty()) {
    nacti(Format(kDotazTriggery, {plgTabWhere(tabulky), plgQuotedStrN("et_"), plgQuotedStrN("%"),
                                  plgQuotedStrN("et_ntf_"), plgQuotedStrN("%")}),
          false);
  }
  if (!externiTabulky.empty()) {
    std::string where;
    for (const std::string& t : externiTabulky) {
      where += (where.empty() ? "" : ",") + plgQuotedStrN(t);
    }
    nacti(Format(kDotazExterniTriggery, {where, plgQuotedStrN("et_"), plgQuotedStrN("%")}), true);
  }
  // Nothing declared and nothing found: there is nothing to compare.
  if (dekl.empty() && db.empty()) {
    return true;
  }
  Setrid(dekl);
  Setrid(db);
  // Change-tree node label: kTagTrigger followed by the trigger name.
  auto uzel = [](const Trigger& t) { return std::string(kTagTrigger) + t.Nazev; };
  TplgPruchod p;
  p.databazeNejdriv = true;
  p.shoda = [&](std::size_t d, std::size_t b) { return SameText(dekl[d].Jmeno, db[b].Jmeno); };
  p.naShodu = [&](std::size_t d, std::size_t b) {
    const Trigger& t = dekl[d];
    // Texts are compared in their TextKPorovnani form. On a difference, the leading six characters
    // ("CREATE") become "ALTER": "CREATE TRIGGER X ON T" turns into "ALTER TRIGGER X ON T". The
    // statement is appended to the tail.
    if (TextKPorovnani(t.Text) != TextKPorovnani(db[b].Text)) {
      PridejDoSL_Tab(t.Tabulka, uzel(t), plgHlaska(161), Format("ALTER%s", {t.Text.substr(6)}), 2);
    }
    // A disabled trigger in the database is enabled again, queued before the tail.
    if (db[b].Vypnuty == 1) {
      PridejDoSL_Tab(
          t.Tabulka, uzel(t), plgHlaska(160),
          Format("ALTER TABLE %s ENABLE TRIGGER %s", {t.Tabulka, plgJmenoDDL(db[b].Nazev)}), 0);
    }
  };
  // A declared trigger with no counterpart is created from its full text, appended to the tail.
  p.chybi = [&](std::size_t d) {
    PridejDoSL_Tab(dekl[d].Tabulka, uzel(dekl[d]), plgHlaska(158), dekl[d].Text, 2);
  };
  // A trigger found but not declared is dropped, queued after the head so it goes ahead of the
  // creates and alters at the tail.
  p.prebyva = [&](std::size_t b) {
    PridejDoSL_Tab(db[b].Tabulka, uzel(db[b]), plgHlaska(159),
                   Format("DROP TRIGGER %s", {plgJmenoDDL(db[b].Nazev)}), 1);
  };
  p.Projdi(dekl.size(), db.size());
  return true;
}

// ---- Indexes ----

bool Tx::KrokIndexy() {
  const auto tabulky = plgTabulkyDatabaze(FLegislativa, FAktDB, FTestDB);
  // No tables of this database: no indexes to compare.
  if (tabulky.empty()) {
    return true;
  }
  struct Index {
    std::string Tabulka;
    TIndexKontrola I;
  };
  std::vector<Index> db;
  {
    // Keeps object_id and index_id as text. Included columns are queried only after the whole
    // index result has been read, one query per index.
    struct Radek {
      Index index;
      std::string objekt, cislo;
    };
    std::vector<Radek> radky;
    // Only indexes on objects whose name starts with the plugin table prefix.
    const std::string prefix = plgKonfigurace().PluginPrefixTabulek() + "%";
    for (ZaQuery q = FZalmor.OpenSQL(Format(kDotazIndexy, {plgQuotedStrN(prefix)})); !q.Eof();
         q.Next()) {
      Radek r;
      r.index.Tabulka = Text(q, 1);
      r.index.I.Jmeno = Text(q, 0);
      r.index.I.Clustered = Cislo(q, 2) == 1;
      r.index.I.Unique = Cislo(q, 3) == 1;
      r.index.I.Where = Text(q, 4);
      // Fields 5 to 12 are key positions 1 to 8. Null or empty ones are skipped, so a two-column
      // index yields "A,B".
      for (int i = 5; i < 13; ++i) {
        if (!q.Field(i).IsNullOrEmpty()) {
          r.index.I.Atributy += (r.index.I.Atributy.empty() ? "" : ",") + Text(q, i);
        }
      }
      r.objekt = Text(q, 13);
      r.cislo = Text(q, 14);
      radky.push_back(std::move(r));
      Zpravy();
    }
    for (Radek& r : radky) {
      std::vector<std::string> included;
      for (ZaQuery q = FZalmor.OpenSQL(Format(kDotazIncluded, {r.objekt, r.cislo})); !q.Eof();
           q.Next()) {
        included.push_back(Text(q, 0));
      }
      r.index.I.Included = SpojSeznam(included);
      db.push_back(std::move(r.index));
    }
  }
  // An index over a column that changes is dropped first and, when declared, created again.
  std::erase_if(db, [&](const Index& i) {
    // Key columns, included columns and the filter text are all checked. A dropped index leaves
    // db, so its declared counterpart finds no match below and is created again with message 17.
    if (!ZavisiNaMenenemSloupci(i.Tabulka, i.I.Atributy + "," + i.I.Included, i.I.Where)) {
      return false;
    }
    PridejDoSL_Tab(i.Tabulka, i.I.Jmeno, plgHlaska(16),
                   Format("DROP INDEX %s.%s", {plgJmenoDDL(i.Tabulka), plgJmenoDDL(i.I.Jmeno)}), 1);
    return true;
  });
  std::vector<Index> dekl;
  for (const auto& [jmeno, cislo] : tabulky) {
    for (const TplgConstraintTabulky& c : plgTabulkaDef(cislo)->Constraints) {
      // Clustered and unique come from the constraint type, so a declared index is never both.
      if (c.Typ == coIndex || c.Typ == coIndexClustered || c.Typ == coIndexUnique) {
        dekl.push_back({jmeno,
                        {c.JmenoSys, c.Atributy, c.Included, c.Where, c.Typ == coIndexClustered,
                         c.Typ == coIndexUnique}});
      }
    }
  }
  // Both lists are grouped by table with the same Mensi order, which lets the loop below move one
  // pointer j forward only.
  auto podleTabulky = [](const Index& a, const Index& b) { return Mensi(a.Tabulka, b.Tabulka); };
  std::stable_sort(db.begin(), db.end(), podleTabulky);
  std::stable_sort(dekl.begin(), dekl.end(), podleTabulky);
  // Builds "[pred]CREATE [UNIQUE ]CLUSTERED|NONCLUSTERED INDEX name ON table(cols)[ INCLUDE (…)]
  // [WHERE …]" and appends it to the tail. A unique nonclustered IX on T(A,B) gives "CREATE UNIQUE
  // NONCLUSTERED INDEX IX ON T(A,B) ".
  auto vytvor = [&](const Index& d, const std::string& pred, TplgTxt zprava) {
    const TIndexKontrola& i = d.I;
    const std::string druh =
        std::string(i.Unique ? "UNIQUE " : "") + (i.Clustered ? "CLUSTERED" : "NONCLUSTERED");
    PridejDoSL_Tab(
        d.Tabulka, i.Jmeno, plgHlaska(zprava),
        Format("%sCREATE %s INDEX %s ON %s(%s)%s %s",
               {pred, druh, i.Jmeno, d.Tabulka, i.Atributy,
                i.Included.empty() ? std::string() : Format(" INCLUDE (%s)", {i.Included}),
                i.Where.empty() ? std::string() : "WHERE " + i.Where}),
        2);
  };
  // Key columns match when equal after removing spaces and ignoring case, with order kept: "A, B"
  // matches "a,b" but not "B,A".
  auto stejneSloupce = [](const std::string& a, const std::string& b) {
    return SameText(BezZnaku(a, " "), BezZnaku(b, " "));
  };
  std::size_t j = 0;
  for (const Index& d : dekl) {
    while (j < db.size() && Mensi(db[j].Tabulka, d.Tabulka)) {
      ++j;
    }
    // The first database index on the same table with the same key columns pairs with the declared
    // one, whatever its name.
    std::size_t nalez = db.size();
    for (std::size_t l = j; l < db.size() && SameText(db[l].Tabulka, d.Tabulka); ++l) {
      if (stejneSloupce(db[l].I.Atributy, d.I.Atributy)) {
        nalez = l;
        break;
      }
    }
    // No index over these columns exists: create it.
    if (nalez == db.size()) {
      vytvor(d, "", 17);
      continue;
    }
    const Index& n = db[nalez];
    // A matched index under another name is renamed with sp_rename 'table.old' → new name. Queued
    // before the tail, the rename runs ahead of any drop/create at the tail, which already uses
    // the new name.
    if (!SameText(n.I.Jmeno, d.I.Jmeno)) {
      PridejDoSL_Tab(d.Tabulka, d.I.Jmeno, plgHlaska(162),
                     Format("EXEC sp_rename %s, %s, 'INDEX' ",
                            {plgQuotedStrN(plgJmenoDDL(d.Tabulka) + "." + plgJmenoDDL(n.I.Jmeno)),
                             plgQuotedStrN(d.I.Jmeno)}),
                     0);
    }
    // Clustered or unique flag, included columns (in any order) or filter (in the server's
    // stored form) changed: the index is dropped and created again.
    auto mnozina = [](const std::string& seznam) {
      // Included columns as a sorted, upper-cased set without empty items, so "B,A" equals "a,b".
      std::vector<std::string> s = RozdelSeznam(UpperCase(seznam));
      std::erase(s, std::string());
      std::sort(s.begin(), s.end());
      return s;
    };
    // When either filter is empty, they match only if both are empty. Otherwise they are compared
    // in the server's stored form.
    const bool stejnyFiltr = Trim(n.I.Where).empty() || Trim(d.I.Where).empty()
                                 ? Trim(n.I.Where).empty() == Trim(d.I.Where).empty()
                                 : plgStejneVyrazy(n.I.Where, d.I.Where, VerzeServeru());
    if (n.I.Clustered != d.I.Clustered || n.I.Unique != d.I.Unique ||
        mnozina(n.I.Included) != mnozina(d.I.Included) || !stejnyFiltr) {
      vytvor(d, Format("DROP INDEX %s.%s", {d.Tabulka, d.I.Jmeno}) + "\r\n", 16);
    }
    // The paired index is removed so no later declared index can pair with it again. Database
    // indexes left unmatched get no change in this step.
    db.erase(db.begin() + static_cast<std::ptrdiff_t>(nalez));
  }
  return true;
}

// ---- Procedures and functions ----

bool Tx::KrokProceduryFunkce(bool funkce) {
  // No declared procedures or functions: nothing to query.
  std::vector<Modul> dekl = DeklarovaneModuly(funkce, FLegislativa, FAktDB, FTestDB);
  if (dekl.empty()) {
    return true;
  }
  std::string where;
  for (const Modul& m : dekl) {
    where += (where.empty() ? "" : ",") + plgQuotedStrN(m.Nazev);
  }
  std::vector<Modul> db;
  for (ZaQuery q = FZalmor.OpenSQL(Format(funkce ? kDotazFunkce : kDotazProcedury, {where}));
       !q.Eof(); q.Next()) {
    const std::string nazev = Text(q, 0);
    // The database key is "DBO." + name in upper case. The text goes through OdCreate before it is
    // compared.
    db.push_back({UpperCase("dbo." + nazev), nazev, OdCreate(Text(q, 1))});
    Zpravy();
  }
  Setrid(dekl);
  Setrid(db);
  TplgPruchod p;
  p.databazeNejdriv = true;
  // Modules found but not declared are ignored, and prebyva below does nothing. The query only
  // asks for declared names anyway.
  p.prebyvajiciIgnorovat = true;
  p.shoda = [&](std::size_t d, std::size_t b) { return SameText(dekl[d].Jmeno, db[b].Jmeno); };
  p.naShodu = [&](std::size_t d, std::size_t b) {
    // On a difference, the first seven characters ("CREATE ") become "ALTER ": "CREATE PROCEDURE
    // P" gives "ALTER PROCEDURE P". std::min keeps substr valid on short text.
    if (TextKPorovnani(dekl[d].Text) != TextKPorovnani(db[b].Text)) {
      PridejDoSL_UProc(dekl[d].Jmeno, plgHlaska(funkce ? 157 : 154),
                       "ALTER " +
                           dekl[d].Text.substr(std::min<std::size_t>(7, dekl[d].Text.size())));
    }
  };
  // A missing module is created, followed by a second change granting ALL to PUBLIC whose message
  // carries kTagPrava.
  p.chybi = [&](std::size_t d) {
    PridejDoSL_UProc(dekl[d].Jmeno, plgHlaska(funkce ? 155 : 152), dekl[d].Text);
    PridejDoSL_UProc(dekl[d].Jmeno, std::string(kTagPrava) + plgHlaska(funkce ? 156 : 153),
                     Format("GRANT ALL ON %s TO PUBLIC", {dekl[d].Jmeno}));
  };
  p.prebyva = [](std::size_t) {};
  p.Projdi(dekl.size(), db.size());
  return true;
}

bool Tx::KrokProcedury() {
  return KrokProceduryFunkce(false);
}

bool Tx::KrokFunkce() {
  return KrokProceduryFunkce(true);
}

} // namespace plg
