#include "sim/SimCatalogStore.h"

#include "sim/SimCatalog.h"
#include "sim/SimExpression.h"
#include "sim/SimText.h"

#include <algorithm>
#include <map>
#include <regex>
#include <sstream>

namespace zsim::catalog {

// ---- names -------------------------------------------------------------------------------------

bool Same(const std::string& a, const std::string& b) {
  return AsciiUpper(a) == AsciiUpper(b);
}

bool SameName(SimConnection& db, const std::string& a, const std::string& b) {
  // The exact comparison is used only when the connection's flag says names are case sensitive;
  // SetCollations sets that flag from the database's collation.
  return db.NamesCaseSensitive() ? a == b : Same(a, b);
}

std::string Trim(const std::string& s) {
  // Only space, tab, CR and LF count as blanks; a string made only of them gives an empty result.
  const std::size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) {
    return {};
  }
  const std::size_t e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

std::string Bare(std::string name) {
  name = Trim(name);
  // Strips at most one "dbo." or "[dbo]." prefix and then one outer bracket pair: "[dbo].[Zbozi]"
  // becomes "[Zbozi]" and then "Zbozi". Other schema names are kept as written.
  if (AsciiUpper(name).starts_with("DBO.")) {
    name = name.substr(4);
  }
  if (AsciiUpper(name).starts_with("[DBO].")) {
    name = name.substr(6);
  }
  if (name.size() >= 2 && name.front() == '[' && name.back() == ']') {
    name = name.substr(1, name.size() - 2);
  }
  return name;
}

// Tracks the parenthesis depth and whether a quote is open, so separators inside either stay in
// the part. "a, CONVERT(int, b), 'x,y'" splits into "a", "CONVERT(int, b)" and "'x,y'". A doubled
// quote closes and reopens the literal, so it needs no special case.
std::vector<std::string> SplitTopLevel(const std::string& text, char sep) {
  std::vector<std::string> parts;
  int depth = 0;
  bool literal = false;
  std::string cur;
  for (char c : text) {
    if (literal) {
      cur += c;
      if (c == '\'') {
        literal = false;
      }
      continue;
    }
    // The quote itself falls through and is kept in the part.
    if (c == '\'') {
      literal = true;
    } else if (c == '(') {
      ++depth;
    } else if (c == ')') {
      --depth;
    } else if (c == sep && depth == 0) {
      parts.push_back(Trim(cur));
      cur.clear();
      continue;
    }
    cur += c;
  }
  // A blank trailing part is dropped, so "a," gives one part, while "a,,b" keeps an empty middle
  // part.
  if (!Trim(cur).empty()) {
    parts.push_back(Trim(cur));
  }
  return parts;
}

std::string JoinNames(const std::vector<std::string>& names) {
  std::string s;
  for (const std::string& n : names) {
    s += (s.empty() ? "" : ",") + n;
  }
  return s;
}

std::vector<std::string> NameList(const std::string& text) {
  std::vector<std::string> names;
  for (const std::string& p : SplitTopLevel(text, ',')) {
    names.push_back(Bare(p));
  }
  return names;
}

// Dynamic programming: m[i][j] holds whether the first i characters of the text match the first j
// of the pattern. A % either matches nothing (m[i][j-1]) or takes one more character (m[i-1][j]),
// and _ takes any one character. There are no bracket classes or escapes, so '[' matches only
// itself. For "ZBOZI" and "Z%I", the cell m[5][3] comes out true. Memory grows as text length
// times pattern length.
bool Like(const std::string& text, const std::string& pattern) {
  const std::string t = AsciiUpper(text);
  const std::string p = AsciiUpper(pattern);
  std::vector<std::vector<bool>> m(t.size() + 1, std::vector<bool>(p.size() + 1, false));
  m[0][0] = true;
  for (std::size_t j = 1; j <= p.size(); ++j) {
    // Only a run of leading % can match empty text.
    m[0][j] = m[0][j - 1] && p[j - 1] == '%';
  }
  for (std::size_t i = 1; i <= t.size(); ++i) {
    for (std::size_t j = 1; j <= p.size(); ++j) {
      if (p[j - 1] == '%') {
        m[i][j] = m[i][j - 1] || m[i - 1][j];
      } else {
        m[i][j] = m[i - 1][j - 1] && (p[j - 1] == '_' || p[j - 1] == t[i - 1]);
      }
    }
  }
  return m[t.size()][p.size()];
}

// ---- databases and objects ---------------------------------------------------------------------

void EnsureCatalogue(SimConnection& db) {
  // The name columns use SQLite's NOCASE collation, so equality tests written in SQL (nazev=?2,
  // tabulka=?2) ignore ASCII case whatever SameName would say.
  db.Exec("CREATE TABLE IF NOT EXISTS sim_kat_databaze(nazev TEXT COLLATE NOCASE PRIMARY KEY, "
          "domov INT);"
          "CREATE TABLE IF NOT EXISTS sim_kat_objekty(id INTEGER PRIMARY KEY, db TEXT COLLATE "
          "NOCASE, nazev TEXT COLLATE NOCASE, typ TEXT, rodic TEXT COLLATE NOCASE, text TEXT, "
          "vypnuto INT DEFAULT 0, sloupce TEXT, cizi_tabulka TEXT, cizi_sloupce TEXT);"
          "CREATE TABLE IF NOT EXISTS sim_kat_sloupce(db TEXT COLLATE NOCASE, tabulka TEXT "
          "COLLATE NOCASE, nazev TEXT COLLATE NOCASE, poradi INT, typ TEXT, delka INT, presnost "
          "INT, meritko INT, identita INT, nullable INT, vypocet TEXT);"
          "CREATE TABLE IF NOT EXISTS sim_kat_indexy(db TEXT COLLATE NOCASE, tabulka TEXT "
          "COLLATE NOCASE, nazev TEXT COLLATE NOCASE, index_id INT, sloupce TEXT, included TEXT, "
          "filtr TEXT, clustered INT, unikatni INT)");
  // The clustered index a PRIMARY KEY or UNIQUE constraint made (files of older simulators
  // lack the column).
  if (db.Query("SELECT 1 FROM pragma_table_info('sim_kat_objekty') WHERE name='klastr'")
          .rows.empty()) {
    db.Exec("ALTER TABLE sim_kat_objekty ADD COLUMN klastr INT DEFAULT 0");
  }
  // The collation of a text column (files of older simulators lack the column).
  if (db.Query("SELECT 1 FROM pragma_table_info('sim_kat_sloupce') WHERE name='kolace'")
          .rows.empty()) {
    db.Exec("ALTER TABLE sim_kat_sloupce ADD COLUMN kolace TEXT");
  }
}

std::string CurrentDatabase(SimConnection& db) {
  // The session's databaseName is the current database; UseDatabase sets it, and CatalogText
  // changes it for a while.
  return db.Session().databaseName;
}

std::string HomeDatabase(SimConnection& db) {
  // The row with domov=1 is written by the first UseDatabase. Until then there is no such row, and
  // the current database counts as home.
  const SimResult r = db.Query("SELECT nazev FROM sim_kat_databaze WHERE domov=1");
  return r.rows.empty() ? CurrentDatabase(db) : r.rows[0][0].ToStr();
}

// The SQLite table holding a plugin table's rows.
std::string PhysicalTable(SimConnection& db, const std::string& table) {
  // In the home database, table Zbozi lives in "[Zbozi]"; in database Archiv it lives in
  // "[Archiv$Zbozi]". The database names are compared ignoring case.
  const std::string name =
      Same(CurrentDatabase(db), HomeDatabase(db)) ? table : CurrentDatabase(db) + "$" + table;
  return "[" + name + "]";
}

Variant Text(const std::string& s) {
  return Variant(s);
}

std::vector<Object> Objects(SimConnection& db, const std::string& where,
                            const std::vector<Variant>& params) {
  // The current database is always ?1, so a caller's condition numbers its own parameters from ?2.
  std::vector<Variant> all{Text(CurrentDatabase(db))};
  all.insert(all.end(), params.begin(), params.end());
  const SimResult r =
      db.Query("SELECT id, nazev, typ, rodic, text, vypnuto, sloupce, "
               "cizi_tabulka, cizi_sloupce FROM sim_kat_objekty WHERE db=?1" +
                   (where.empty() ? std::string() : " AND " + where) + " ORDER BY id",
               all, "ITTTTITTT");
  std::vector<Object> out;
  for (const auto& row : r.rows) {
    // NULL and empty values both become empty strings. The struct is filled in its field order
    // (columns, refTable, refColumns, then disabled), which differs from the SELECT order. A NULL
    // vypnuto counts as 0.
    auto s = [&](std::size_t i) { return row[i].IsNullOrEmpty() ? std::string() : row[i].ToStr(); };
    out.push_back({row[0].AsInteger(), s(1), s(2), s(3), s(4), s(6), s(7), s(8),
                   row[5].IsNullOrEmpty() ? 0 : static_cast<int>(row[5].AsInteger())});
  }
  return out;
}

std::optional<Object> FindObject(SimConnection& db, const std::string& name) {
  // The name is matched by SQLite's NOCASE on nazev; when several rows match, the first by id is
  // returned.
  auto o = Objects(db, "nazev=?2", {Text(name)});
  if (o.empty()) {
    return std::nullopt;
  }
  return o.front();
}

bool HasTable(SimConnection& db, const std::string& table) {
  // Adopting first lets a host table the catalogue has not described yet count as present.
  Adopt(db, table);
  return !Objects(db, "typ='U' AND nazev=?2", {Text(table)}).empty();
}

void RequireTable(SimConnection& db, const std::string& table) {
  if (!HasTable(db, table)) {
    throw SimError("Invalid object name '" + table + "'.", 208);
  }
}

namespace {

// Triggers of the host database are also the server's sys.triggers that the host's own
// trigger scripts read and switch (sim_Triggery); their state lives there.
bool hostTriggers(SimConnection& db) {
  // Holds only in the home database, and only when that file already has a sim_Triggery table.
  return Same(CurrentDatabase(db), HomeDatabase(db)) && db.TableExists("sim_Triggery");
}

} // namespace

int TriggerDisabled(SimConnection& db, const Object& o) {
  if (hostTriggers(db)) {
    // Looks the trigger up by both its name and its table. With no row found, the state stored in
    // the catalogue is used.
    const SimResult r = db.Query("SELECT is_disabled FROM sim_Triggery WHERE Triger=?1 AND "
                                 "Tabulka=?2",
                                 {Text(o.name), Text(o.parent)}, "I");
    if (!r.rows.empty()) {
      return static_cast<int>(r.rows[0][0].AsInteger());
    }
  }
  return o.disabled;
}

void MirrorTrigger(SimConnection& db, const std::string& table, const std::string& name,
                   std::optional<bool> disabled) {
  if (!hostTriggers(db)) {
    return;
  }
  // A nullopt removes rows by trigger name alone, for any table; a value writes the row for this
  // table.
  if (!disabled) {
    db.Query("DELETE FROM sim_Triggery WHERE Triger=?1", {Text(name)});
  } else {
    db.Query("INSERT OR REPLACE INTO sim_Triggery(Tabulka, Triger, is_disabled) VALUES(?1, ?2, ?3)",
             {Text(table), Text(name), Variant(*disabled ? 1 : 0)});
  }
}

void AddObject(SimConnection& db, const Object& o) {
  // A name must be unique across every object type of the database, so a constraint named like an
  // existing table fails with 2714. For constraint types, the server's second message line is
  // appended.
  if (FindObject(db, o.name)) {
    const bool constraint =
        o.type == "PK" || o.type == "UQ" || o.type == "C" || o.type == "D" || o.type == "F";
    throw SimError("There is already an object named '" + o.name + "' in the database." +
                       (constraint ? kConstraintNotCreated : ""),
                   2714);
  }
  // The id is left out so SQLite assigns the next rowid, which keeps Objects in creation order;
  // klastr keeps its default of 0.
  db.Query("INSERT INTO sim_kat_objekty(db, nazev, typ, rodic, text, vypnuto, sloupce, "
           "cizi_tabulka, cizi_sloupce) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)",
           {Text(CurrentDatabase(db)), Text(o.name), Text(o.type), Text(o.parent), Text(o.text),
            Variant(o.disabled), Text(o.columns), Text(o.refTable), Text(o.refColumns)});
}

std::vector<Column> Columns(SimConnection& db, const std::string& table) {
  // The order is poradi, which InsertColumn assigns as the table's highest value plus one.
  const SimResult r = db.Query("SELECT nazev, typ, delka, presnost, meritko, identita, nullable, "
                               "vypocet, kolace FROM sim_kat_sloupce WHERE db=?1 AND tabulka=?2 "
                               "ORDER BY poradi",
                               {Text(CurrentDatabase(db)), Text(table)}, "TTIIIIITT");
  std::vector<Column> out;
  for (const auto& row : r.rows) {
    Column c;
    c.name = row[0].ToStr();
    c.type = row[1].ToStr();
    c.length = static_cast<int>(row[2].AsInteger());
    c.precision = static_cast<int>(row[3].AsInteger());
    c.scale = static_cast<int>(row[4].AsInteger());
    c.identity = row[5].AsInteger() != 0;
    c.nullable = row[6].AsInteger() != 0;
    c.computed = row[7].IsNullOrEmpty() ? std::string() : row[7].ToStr();
    c.collation = row[8].IsNullOrEmpty() ? std::string() : row[8].ToStr();
    out.push_back(c);
  }
  return out;
}

std::optional<Column> FindColumn(SimConnection& db, const std::string& table,
                                 const std::string& column) {
  // A linear scan that honours SameName, whereas the table name was matched in SQL by NOCASE.
  for (const Column& c : Columns(db, table)) {
    if (SameName(db, c.name, column)) {
      return c;
    }
  }
  return std::nullopt;
}

std::int64_t RowCount(SimConnection& db, const std::string& table) {
  // COUNT(*) always yields exactly one row, so rows[0] exists.
  return db.Query("SELECT COUNT(*) FROM " + PhysicalTable(db, table), {}, "I")
      .rows[0][0]
      .AsInteger();
}

// Parses "NVARCHAR(50) NOT NULL IDENTITY(1,1) CONSTRAINT n DEFAULT x" into the column.
void ParseColumnType(const std::string& def, Column& c) {
  // Anchored at the start by match_continuous: a word, then optionally "(n)", "(MAX)" or "(p,s)".
  // "NVARCHAR(50) NOT NULL" gives the type "nvarchar", the argument "50" and the rest " NOT NULL".
  static const std::regex typeRe(
      R"(^\s*([A-Za-z]+)\s*(?:\(\s*(MAX|-?[0-9]+)\s*(?:,\s*([0-9]+)\s*)?\))?)", std::regex::icase);
  std::smatch m;
  if (!std::regex_search(def, m, typeRe, std::regex_constants::match_continuous)) {
    throw SimError("Incorrect syntax near '" + def + "'.", 102);
  }
  c.type = AsciiLower(m[1].str());
  const std::string arg = m[2].str();
  std::string rest = def.substr(static_cast<std::size_t>(m.length(0)));
  if (c.type == "numeric" || c.type == "decimal") {
    // numeric or decimal without arguments gets precision 18 and scale 0; "decimal(10,2)" gives 10
    // and 2. A char or binary type gets length 1 when none is given and -1 for MAX. Other types
    // drop their argument.
    c.precision = arg.empty() ? 18 : std::stoi(arg);
    c.scale = m[3].matched ? std::stoi(m[3].str()) : 0;
  } else if (c.type.find("char") != std::string::npos ||
             c.type.find("binary") != std::string::npos) {
    c.length = arg.empty() ? 1 : (AsciiUpper(arg) == "MAX" ? -1 : std::stoi(arg));
  }
  // The first DEFAULT whose expression runs to the end on one line.
  static const std::regex defaultRe(R"(\s*(?:CONSTRAINT\s+(\S+)\s+)?DEFAULT\s+)",
                                    std::regex::icase);
  std::smatch d;
  // Tries each DEFAULT match in turn, starting one character past the previous match;
  // match_prev_avail lets later searches look back before `from`. Cutting `rest` to the prefix
  // keeps the default expression out of the COLLATE and NULL checks below. "INT NOT NULL
  // CONSTRAINT DF_x DEFAULT 0" gives the name DF_x, the expression "0" and the rest " NOT NULL".
  for (auto from = rest.cbegin();
       std::regex_search(from, rest.cend(), d, defaultRe,
                         from == rest.cbegin() ? std::regex_constants::match_default
                                               : std::regex_constants::match_prev_avail);
       from = d[0].first + 1) {
    if (std::find_if(d[0].second, rest.cend(), [](char ch) { return ch == '\r' || ch == '\n'; }) ==
        rest.cend()) {
      c.defaultName = d[1].matched ? d[1].str() : std::string();
      c.defaultExpr = Trim(std::string(d[0].second, rest.cend()));
      rest = d.prefix().str();
      break;
    }
  }
  static const std::regex collateRe(R"(\bCOLLATE\s+([A-Za-z0-9_]+))", std::regex::icase);
  // The COLLATE clause is cut out of `rest` once it has been captured.
  if (std::smatch k; std::regex_search(rest, k, collateRe)) {
    c.collation = k[1].str();
    rest = k.prefix().str() + k.suffix().str();
  }
  const std::string u = AsciiUpper(rest);
  // IDENTITY makes a column not nullable by default, but the next check makes any column nullable
  // that says NULL without NOT NULL. "INT IDENTITY(1,1)" is not nullable; "INT IDENTITY NULL" is
  // nullable.
  c.identity = u.find("IDENTITY") != std::string::npos;
  c.nullable = u.find("NOT NULL") == std::string::npos && !c.identity;
  if (u.find("NOT NULL") == std::string::npos && u.find("NULL") != std::string::npos) {
    c.nullable = true;
  }
}

// What syscolumns says of a type: (prec, xprec, scale).
std::array<int, 3> TypePrecision(const Column& c) {
  const std::string& t = c.type;
  // Computed columns skip the length branch. InsertColumn stores them as numeric(38,6), so they
  // yield (38, 38, 6). A MAX column reports -1, and unlisted types report zeros.
  if (c.computed.empty() &&
      (t.find("char") != std::string::npos || t.find("binary") != std::string::npos)) {
    return {c.length, 0, 0};
  }
  if (t == "numeric" || t == "decimal") {
    return {c.precision, c.precision, c.scale};
  }
  if (t == "int") {
    return {10, 10, 0};
  }
  if (t == "bigint") {
    return {19, 19, 0};
  }
  if (t == "smallint") {
    return {5, 5, 0};
  }
  if (t == "tinyint") {
    return {3, 3, 0};
  }
  if (t == "bit") {
    return {1, 1, 0};
  }
  if (t == "datetime") {
    return {23, 23, 3};
  }
  if (t == "float") {
    return {53, 53, 0};
  }
  return {0, 0, 0};
}

std::string SqliteType(const Column& c) {
  std::string t = AsciiUpper(c.type);
  // A length takes precedence over a precision, and only positive values are written. So MAX (-1)
  // gives a bare "NVARCHAR", and "int" gives "INT" because the parser sets no precision for it.
  if (c.length > 0) {
    t += "(" + std::to_string(c.length) + ")";
  } else if (c.precision > 0) {
    t += "(" + std::to_string(c.precision) + "," + std::to_string(c.scale) + ")";
  }
  return t;
}

namespace {

bool textType(const std::string& type) {
  return type == "char" || type == "varchar" || type == "nchar" || type == "nvarchar" ||
         type == "text" || type == "ntext";
}

} // namespace

// The collation a text column gets: the one its definition names, else the database's
// default (an ALTER COLUMN without COLLATE too); other columns have none.
Variant ColumnCollation(SimConnection& db, const Column& c) {
  // Computed columns get no collation even when their type is textual.
  if (!c.computed.empty() || !textType(c.type)) {
    return Variant::Null();
  }
  return Text(c.collation.empty() ? DatabaseCollation(db) : c.collation);
}

void InsertColumn(SimConnection& db, const std::string& table, const Column& c) {
  // Numbers columns from 1 for a table's first column; gaps left by removed columns are not
  // reused.
  const SimResult r = db.Query("SELECT COALESCE(MAX(poradi),0)+1 FROM sim_kat_sloupce WHERE "
                               "db=?1 AND tabulka=?2",
                               {Text(CurrentDatabase(db)), Text(table)}, "I");
  std::string type = c.type;
  // A computed column is stored as numeric(38,6) whatever its expression yields, and Columns gives
  // it back that way.
  if (!c.computed.empty()) {
    type = "numeric";
  }
  db.Query("INSERT INTO sim_kat_sloupce(db, tabulka, nazev, poradi, typ, delka, presnost, meritko, "
           "identita, nullable, vypocet, kolace) VALUES(?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12)",
           {Text(CurrentDatabase(db)), Text(table), Text(c.name), r.rows[0][0], Text(type),
            Variant(c.length), Variant(c.computed.empty() ? c.precision : 38),
            Variant(c.computed.empty() ? c.scale : 6), Variant(c.identity ? 1 : 0),
            Variant(c.nullable ? 1 : 0), c.computed.empty() ? Variant::Null() : Text(c.computed),
            ColumnCollation(db, c)});
}

// A table of the host database that the catalogue does not describe yet (a host table, or one
// made by other means): the server knows every table, so it is described from its columns.
void Adopt(SimConnection& db, const std::string& table) {
  // Returns without doing anything outside the home database, for an empty name, for the
  // simulator's own sim_ tables, for a table already described, and for a name SQLite has no table
  // of.
  if (!Same(CurrentDatabase(db), HomeDatabase(db)) || table.empty() ||
      AsciiUpper(table).starts_with("SIM_") ||
      !Objects(db, "typ='U' AND nazev=?2", {Text(table)}).empty() || !db.TableExists(table)) {
    return;
  }
  const SimResult info = db.Query("SELECT name, type, \"notnull\", pk FROM pragma_table_info(?1)",
                                  {Text(table)}, "TTII");
  AddObject(db, {0, table, "U", "", "", "", "", "", 0});
  for (const auto& row : info.rows) {
    Column c;
    c.name = row[0].ToStr();
    // An empty declared type becomes INT. An INTEGER column with pk 1 becomes INT NOT NULL with
    // identity; any other type text goes through the same parser as CREATE TABLE definitions.
    std::string type = row[1].IsNullOrEmpty() ? std::string("INT") : row[1].ToStr();
    const bool rowid = AsciiUpper(type) == "INTEGER" && row[3].AsInteger() == 1;
    if (AsciiUpper(type) == "INTEGER") {
      type = "INT";
    }
    ParseColumnType(type + (row[2].AsInteger() != 0 || rowid ? " NOT NULL" : " NULL"), c);
    c.identity = rowid;
    InsertColumn(db, table, c);
  }
}

void AdoptAll(SimConnection& db, const std::vector<std::string>& tables) {
  for (const std::string& t : tables) {
    Adopt(db, t);
  }
}

std::vector<Dependent> Dependents(SimConnection& db, const std::string& table,
                                  const std::string& column) {
  std::vector<Dependent> out;
  // True when any listed name equals the column under SameName.
  auto uses = [&](const std::vector<std::string>& used) {
    return std::any_of(used.begin(), used.end(),
                       [&](const std::string& u) { return SameName(db, u, column); });
  };
  auto message = [&](const char* what, const std::string& name) {
    return std::string("The ") + what + " '" + name + "' is dependent on column '" + column + "'.";
  };
  // For the table's own non-trigger objects, a check constraint counts by the columns its
  // expression reads; the others count by their stored column list.
  for (const Object& o : Objects(db, "rodic=?2 AND typ<>'TR'", {Text(table)})) {
    if (uses(o.type == "C" ? ExpressionColumns(o.text) : NameList(o.columns))) {
      out.push_back({o.type, message("object", o.name)});
    }
  }
  for (const Object& f : Objects(db, "typ='F' AND cizi_tabulka=?2", {Text(table)})) {
    // Covers foreign keys of other tables only; cizi_tabulka has no NOCASE collation, so its SQL
    // match is case-exact.
    if (!SameName(db, f.parent, table) && uses(NameList(f.refColumns))) {
      out.push_back({"FREF", message("object", f.name)});
    }
  }
  for (const Column& c : Columns(db, table)) {
    if (!c.computed.empty() && uses(ExpressionColumns(c.computed))) {
      out.push_back({"COMPUTED", message("column", c.name)});
    }
  }
  const SimResult idx = db.Query("SELECT nazev, sloupce, included FROM sim_kat_indexy WHERE db=?1 "
                                 "AND tabulka=?2 ORDER BY index_id",
                                 {Text(CurrentDatabase(db)), Text(table)}, "TTT");
  for (const auto& row : idx.rows) {
    // An index depends on the column through its key columns or its INCLUDE columns.
    auto used = NameList(row[1].ToStr());
    const auto inc = NameList(row[2].IsNullOrEmpty() ? std::string() : row[2].ToStr());
    used.insert(used.end(), inc.begin(), inc.end());
    if (uses(used)) {
      out.push_back({"INDEX", message("index", row[0].ToStr())});
    }
  }
  return out;
}

void UseDatabase(SimConnection& db, const std::string& name) {
  const std::string target = Bare(name);
  const std::string from = CurrentDatabase(db);
  // The first USE records the database the connection is in as home, so HomeDatabase stays fixed
  // afterwards.
  if (db.Query("SELECT 1 FROM sim_kat_databaze WHERE domov=1").rows.empty()) {
    db.Query("INSERT OR REPLACE INTO sim_kat_databaze(nazev, domov) VALUES(?1, 1)", {Text(from)});
  }
  const auto& further = db.Session().otherDatabases;
  const bool known = std::any_of(further.begin(), further.end(),
                                 [&](const std::string& d) { return Same(d, target); });
  // The target is accepted when it is the current database, the home database, one listed in the
  // session's otherDatabases, or one already in sim_kat_databaze. Names are compared ignoring
  // case, and the target is not added to sim_kat_databaze.
  if (!Same(target, from) && !Same(target, HomeDatabase(db)) && !known &&
      db.Query("SELECT 1 FROM sim_kat_databaze WHERE nazev=?1", {Text(target)}).rows.empty()) {
    throw SimError("Database '" + target +
                       "' does not exist. Make sure that the name is entered correctly.",
                   911);
  }
  db.Session().databaseName = target;
}

} // namespace zsim::catalog

namespace zsim {

using namespace catalog;

namespace {

const std::map<std::string, bool>& collations(SimConnection& db) {
  // Built once per session from sim_kat_kolace, keyed by the upper-cased database name, with ''
  // standing for the server. It is empty when that table does not exist.
  auto& cached = db.Session().caseSensitive;
  if (!cached) {
    cached.emplace();
    if (db.TableExists("sim_kat_kolace")) {
      for (const auto& row : db.Query("SELECT db, cs FROM sim_kat_kolace", {}, "TI").rows) {
        (*cached)[AsciiUpper(row[0].ToStr())] = row[1].AsInteger() != 0;
      }
    }
  }
  return *cached;
}

} // namespace

void SetCollations(SimConnection& db, bool databaseCaseSensitive, bool serverCaseSensitive) {
  db.Exec("CREATE TABLE IF NOT EXISTS sim_kat_kolace(db TEXT PRIMARY KEY, cs INT)");
  // Writes two rows, one for the current database and one for the server (''). The cache is then
  // dropped so the next read reloads it, and name comparison follows the database's setting.
  db.Query("INSERT OR REPLACE INTO sim_kat_kolace(db, cs) VALUES(?1, ?2), ('', ?3)",
           {Text(AsciiUpper(CurrentDatabase(db))), Variant(databaseCaseSensitive ? 1 : 0),
            Variant(serverCaseSensitive ? 1 : 0)});
  db.Session().caseSensitive.reset();
  db.SetNamesCaseSensitive(databaseCaseSensitive);
}

bool ServerCaseSensitive(SimConnection& db) {
  const auto& all = collations(db);
  const auto it = all.find("");
  // A missing entry means case-insensitive.
  return it != all.end() && it->second;
}

std::string DatabaseCollation(SimConnection& db) {
  const auto& all = collations(db);
  const auto it = all.find(AsciiUpper(CurrentDatabase(db)));
  // Gives one of just two collations, chosen by the database's stored flag; a database with no row
  // gets Czech_CI_AS.
  return it != all.end() && it->second ? "Czech_CS_AS" : "Czech_CI_AS";
}

std::string CatalogText(SimConnection& db) {
  EnsureCatalogue(db);
  std::ostringstream out;
  const std::string was = CurrentDatabase(db);
  // Databases appear only when they have objects or indexes; column rows alone do not list a
  // database.
  const SimResult dbs = db.Query("SELECT DISTINCT db FROM sim_kat_objekty UNION SELECT DISTINCT db "
                                 "FROM sim_kat_indexy ORDER BY 1",
                                 {}, "T");
  for (const auto& dbRow : dbs.rows) {
    // Switching the session's database scopes Objects, Columns and the index query to each
    // database in turn; the old name is restored after the loop.
    db.Session().databaseName = dbRow[0].ToStr();
    out << "Database " << CurrentDatabase(db) << "\n";
    for (const Object& table : Objects(db, "typ='U'")) {
      out << "  Table " << table.name << "\n";
      for (const Column& c : Columns(db, table.name)) {
        out << "    " << c.name << " ";
        if (!c.computed.empty()) {
          out << "AS " << c.computed;
        } else {
          Column shown = c;
          out << SqliteType(shown) << (c.identity ? " IDENTITY" : "")
              << (c.nullable ? " NULL" : " NOT NULL");
        }
        out << "\n";
      }
      // Lists constraints and other non-trigger objects under their table, each with its column
      // list, text, referenced table and disabled flag where present.
      for (const Object& o : Objects(db, "rodic=?2 AND typ<>'TR'", {Text(table.name)})) {
        out << "    " << o.type << " " << o.name;
        if (!o.columns.empty()) {
          out << " (" << o.columns << ")";
        }
        if (!o.text.empty()) {
          out << " " << o.text;
        }
        if (o.type == "F") {
          out << " REFERENCES " << o.refTable << " (" << o.refColumns << ")";
        }
        out << (o.disabled != 0 ? " disabled" : "") << "\n";
      }
      const SimResult idx = db.Query("SELECT nazev, sloupce, included, filtr, clustered, unikatni "
                                     "FROM sim_kat_indexy WHERE db=?1 AND tabulka=?2 ORDER BY "
                                     "index_id",
                                     {Text(CurrentDatabase(db)), Text(table.name)}, "TTTTII");
      for (const auto& row : idx.rows) {
        out << "    INDEX " << row[0].ToStr() << " (" << row[1].ToStr() << ")";
        // An empty INCLUDE list is omitted, the same as a NULL one.
        if (!row[2].IsNullOrEmpty() && !row[2].ToStr().empty()) {
          out << " INCLUDE (" << row[2].ToStr() << ")";
        }
        if (!row[3].IsNullOrEmpty()) {
          out << " WHERE " << row[3].ToStr();
        }
        out << (row[4].AsInteger() != 0 ? " clustered" : "")
            << (row[5].AsInteger() != 0 ? " unique" : "") << "\n";
      }
    }
    // A trigger's disabled state comes from TriggerDisabled, so for the home database it can come
    // from sim_Triggery rather than the catalogue.
    for (const Object& o : Objects(db, "typ IN ('TR','P','FN')")) {
      out << "  "
          << (o.type == "TR"  ? "Trigger "
              : o.type == "P" ? "Procedure "
                              : "Function ")
          << o.name << (o.parent.empty() ? "" : " ON " + o.parent)
          << (TriggerDisabled(db, o) != 0 ? " disabled" : "") << "\n";
    }
  }
  db.Session().databaseName = was;
  return out.str();
}

} // namespace zsim
