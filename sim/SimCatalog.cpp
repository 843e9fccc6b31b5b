#include "sim/SimCatalog.h"

#include "sim/SimPatterns.h"
#include "sim/SimRouter.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>

namespace zsim {

namespace {

// ---- text helpers ----------------------------------------------------------------------------

std::string upper(std::string s) {
  for (char& c : s) {
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return s;
}

std::string lower(std::string s) {
  for (char& c : s) {
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return s;
}

bool same(const std::string& a, const std::string& b) {
  return upper(a) == upper(b);
}

// Names of objects compare as the database's collation says.
bool sameName(SimConnection& db, const std::string& a, const std::string& b) {
  return db.NamesCaseSensitive() ? a == b : same(a, b);
}

std::string trim(const std::string& s) {
  const std::size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) {
    return {};
  }
  const std::size_t e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

// A name as written: brackets and the dbo schema removed.
std::string bare(std::string name) {
  name = trim(name);
  if (upper(name).starts_with("DBO.")) {
    name = name.substr(4);
  }
  if (upper(name).starts_with("[DBO].")) {
    name = name.substr(6);
  }
  if (name.size() >= 2 && name.front() == '[' && name.back() == ']') {
    name = name.substr(1, name.size() - 2);
  }
  return name;
}

std::vector<std::string> splitTopLevel(const std::string& text, char sep) {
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
    if (c == '\'') {
      literal = true;
    } else if (c == '(') {
      ++depth;
    } else if (c == ')') {
      --depth;
    } else if (c == sep && depth == 0) {
      parts.push_back(trim(cur));
      cur.clear();
      continue;
    }
    cur += c;
  }
  if (!trim(cur).empty()) {
    parts.push_back(trim(cur));
  }
  return parts;
}

std::string joinNames(const std::vector<std::string>& names) {
  std::string s;
  for (const std::string& n : names) {
    s += (s.empty() ? "" : ",") + n;
  }
  return s;
}

std::vector<std::string> nameList(const std::string& text) {
  std::vector<std::string> names;
  for (const std::string& p : splitTopLevel(text, ',')) {
    names.push_back(bare(p));
  }
  return names;
}

// SQL LIKE with % and _, ignoring case.
bool like(const std::string& text, const std::string& pattern) {
  const std::string t = upper(text);
  const std::string p = upper(pattern);
  std::vector<std::vector<bool>> m(t.size() + 1, std::vector<bool>(p.size() + 1, false));
  m[0][0] = true;
  for (std::size_t j = 1; j <= p.size(); ++j) {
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

} // namespace

namespace {

// ---- catalogue storage -----------------------------------------------------------------------

void ensureCatalogue(SimConnection& db) {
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
}

std::string current(SimConnection& db) {
  return db.Session().databaseName;
}

std::string home(SimConnection& db) {
  const SimResult r = db.Query("SELECT nazev FROM sim_kat_databaze WHERE domov=1");
  return r.rows.empty() ? current(db) : r.rows[0][0].ToStr();
}

// The SQLite table holding a plugin table's rows.
std::string physical(SimConnection& db, const std::string& table) {
  const std::string name = same(current(db), home(db)) ? table : current(db) + "$" + table;
  return "[" + name + "]";
}

Variant text(const std::string& s) {
  return Variant(s);
}

struct Object {
  std::int64_t id = 0;
  std::string name, type, parent, text, columns, refTable, refColumns;
  int disabled = 0;
};

std::vector<Object> objects(SimConnection& db, const std::string& where,
                            const std::vector<Variant>& params = {}) {
  std::vector<Variant> all{text(current(db))};
  all.insert(all.end(), params.begin(), params.end());
  const SimResult r =
      db.Query("SELECT id, nazev, typ, rodic, text, vypnuto, sloupce, "
               "cizi_tabulka, cizi_sloupce FROM sim_kat_objekty WHERE db=?1" +
                   (where.empty() ? std::string() : " AND " + where) + " ORDER BY id",
               all, "ITTTTITTT");
  std::vector<Object> out;
  for (const auto& row : r.rows) {
    auto s = [&](std::size_t i) { return row[i].IsNullOrEmpty() ? std::string() : row[i].ToStr(); };
    out.push_back({row[0].AsInteger(), s(1), s(2), s(3), s(4), s(6), s(7), s(8),
                   row[5].IsNullOrEmpty() ? 0 : static_cast<int>(row[5].AsInteger())});
  }
  return out;
}

std::optional<Object> findObject(SimConnection& db, const std::string& name) {
  auto o = objects(db, "nazev=?2", {text(name)});
  if (o.empty()) {
    return std::nullopt;
  }
  return o.front();
}

void adopt(SimConnection& db, const std::string& table);

bool tableExists(SimConnection& db, const std::string& table) {
  adopt(db, table);
  return !objects(db, "typ='U' AND nazev=?2", {text(table)}).empty();
}

void requireTable(SimConnection& db, const std::string& table) {
  if (!tableExists(db, table)) {
    throw SimError("Invalid object name '" + table + "'.", 208);
  }
}

// Triggers of the host database are also the server's sys.triggers that the host's own
// trigger scripts read and switch (sim_Triggery); their state lives there.
bool hostTriggers(SimConnection& db) {
  return same(current(db), home(db)) && db.TableExists("sim_Triggery");
}

int triggerDisabled(SimConnection& db, const Object& o) {
  if (hostTriggers(db)) {
    const SimResult r = db.Query("SELECT is_disabled FROM sim_Triggery WHERE Triger=?1 AND "
                                 "Tabulka=?2",
                                 {text(o.name), text(o.parent)}, "I");
    if (!r.rows.empty()) {
      return static_cast<int>(r.rows[0][0].AsInteger());
    }
  }
  return o.disabled;
}

void mirrorTrigger(SimConnection& db, const std::string& table, const std::string& name,
                   std::optional<bool> disabled) {
  if (!hostTriggers(db)) {
    return;
  }
  if (!disabled) {
    db.Query("DELETE FROM sim_Triggery WHERE Triger=?1", {text(name)});
  } else {
    db.Query("INSERT OR REPLACE INTO sim_Triggery(Tabulka, Triger, is_disabled) VALUES(?1, ?2, ?3)",
             {text(table), text(name), Variant(*disabled ? 1 : 0)});
  }
}

// The server's closing message of a constraint it could not create.
constexpr const char* kConstraintNotCreated =
    "\nCould not create constraint or index. See previous "
    "errors.";

void addObject(SimConnection& db, const Object& o) {
  if (findObject(db, o.name)) {
    const bool constraint =
        o.type == "PK" || o.type == "UQ" || o.type == "C" || o.type == "D" || o.type == "F";
    throw SimError("There is already an object named '" + o.name + "' in the database." +
                       (constraint ? kConstraintNotCreated : ""),
                   2714);
  }
  db.Query("INSERT INTO sim_kat_objekty(db, nazev, typ, rodic, text, vypnuto, sloupce, "
           "cizi_tabulka, cizi_sloupce) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)",
           {text(current(db)), text(o.name), text(o.type), text(o.parent), text(o.text),
            Variant(o.disabled), text(o.columns), text(o.refTable), text(o.refColumns)});
}

struct Column {
  std::string name, type;
  int length = 0, precision = 0, scale = 0;
  bool identity = false, nullable = true;
  std::string computed;
  std::string defaultName, defaultExpr;
};

std::vector<Column> columns(SimConnection& db, const std::string& table) {
  const SimResult r = db.Query("SELECT nazev, typ, delka, presnost, meritko, identita, nullable, "
                               "vypocet FROM sim_kat_sloupce WHERE db=?1 AND tabulka=?2 ORDER BY "
                               "poradi",
                               {text(current(db)), text(table)}, "TTIIIIIT");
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
    out.push_back(c);
  }
  return out;
}

std::optional<Column> findColumn(SimConnection& db, const std::string& table,
                                 const std::string& column) {
  for (const Column& c : columns(db, table)) {
    if (sameName(db, c.name, column)) {
      return c;
    }
  }
  return std::nullopt;
}

// The server's stored form of an expression over the columns of `table`.
std::string storedForm(SimConnection& db, const std::string& table, const std::string& expression) {
  ExpressionContext context;
  context.serverVersion = db.Session().serverVersion;
  context.columnType = [&db, table](const std::string& column) {
    const auto c = findColumn(db, table, column);
    return c ? c->type : std::string();
  };
  return ServerExpression(expression, context);
}

std::int64_t rowCount(SimConnection& db, const std::string& table) {
  return db.Query("SELECT COUNT(*) FROM " + physical(db, table), {}, "I").rows[0][0].AsInteger();
}

// Parses "NVARCHAR(50) NOT NULL IDENTITY(1,1) CONSTRAINT n DEFAULT x" into the column.
void parseColumnType(const std::string& def, Column& c) {
  static const std::regex typeRe(
      R"(^\s*([A-Za-z]+)\s*(?:\(\s*(MAX|-?[0-9]+)\s*(?:,\s*([0-9]+)\s*)?\))?)", std::regex::icase);
  std::smatch m;
  if (!std::regex_search(def, m, typeRe, std::regex_constants::match_continuous)) {
    throw SimError("Incorrect syntax near '" + def + "'.", 102);
  }
  c.type = lower(m[1].str());
  const std::string arg = m[2].str();
  std::string rest = def.substr(static_cast<std::size_t>(m.length(0)));
  if (c.type == "numeric" || c.type == "decimal") {
    c.precision = arg.empty() ? 18 : std::stoi(arg);
    c.scale = m[3].matched ? std::stoi(m[3].str()) : 0;
  } else if (c.type.find("char") != std::string::npos ||
             c.type.find("binary") != std::string::npos) {
    c.length = arg.empty() ? 1 : (upper(arg) == "MAX" ? -1 : std::stoi(arg));
  }
  // The first DEFAULT whose expression runs to the end on one line.
  static const std::regex defaultRe(R"(\s*(?:CONSTRAINT\s+(\S+)\s+)?DEFAULT\s+)",
                                    std::regex::icase);
  std::smatch d;
  for (auto from = rest.cbegin();
       std::regex_search(from, rest.cend(), d, defaultRe,
                         from == rest.cbegin() ? std::regex_constants::match_default
                                               : std::regex_constants::match_prev_avail);
       from = d[0].first + 1) {
    if (std::find_if(d[0].second, rest.cend(), [](char ch) { return ch == '\r' || ch == '\n'; }) ==
        rest.cend()) {
      c.defaultName = d[1].matched ? d[1].str() : std::string();
      c.defaultExpr = trim(std::string(d[0].second, rest.cend()));
      rest = d.prefix().str();
      break;
    }
  }
  const std::string u = upper(rest);
  c.identity = u.find("IDENTITY") != std::string::npos;
  c.nullable = u.find("NOT NULL") == std::string::npos && !c.identity;
  if (u.find("NOT NULL") == std::string::npos && u.find("NULL") != std::string::npos) {
    c.nullable = true;
  }
}

// What syscolumns says of a type: (prec, xprec, scale).
std::array<int, 3> typePrecision(const Column& c) {
  const std::string& t = c.type;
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

std::string sqliteType(const Column& c) {
  std::string t = upper(c.type);
  if (c.length > 0) {
    t += "(" + std::to_string(c.length) + ")";
  } else if (c.precision > 0) {
    t += "(" + std::to_string(c.precision) + "," + std::to_string(c.scale) + ")";
  }
  return t;
}

// The value a default gives existing rows.
Variant defaultValue(SimConnection& db, const std::string& stored) {
  std::string e = stored;
  while (e.size() >= 2 && e.front() == '(' && e.back() == ')') {
    e = e.substr(1, e.size() - 2);
  }
  if (e == "getdate()") {
    return Variant(db.NowText());
  }
  if (e == "suser_sname()") {
    return Variant(db.Session().login);
  }
  if (!e.empty() && (e.front() == '\'' || e.front() == 'N')) {
    const std::size_t q = e.find('\'');
    return Variant(UnquoteN(e.substr(q + 1, e.size() - q - 2)));
  }
  try {
    return Variant(std::stod(e));
  } catch (...) {
    return Variant::Null();
  }
}

void insertColumn(SimConnection& db, const std::string& table, const Column& c) {
  const SimResult r = db.Query("SELECT COALESCE(MAX(poradi),0)+1 FROM sim_kat_sloupce WHERE "
                               "db=?1 AND tabulka=?2",
                               {text(current(db)), text(table)}, "I");
  std::string type = c.type;
  if (!c.computed.empty()) {
    type = "numeric";
  }
  db.Query("INSERT INTO sim_kat_sloupce(db, tabulka, nazev, poradi, typ, delka, presnost, meritko, "
           "identita, nullable, vypocet) VALUES(?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11)",
           {text(current(db)), text(table), text(c.name), r.rows[0][0], text(type),
            Variant(c.length), Variant(c.computed.empty() ? c.precision : 38),
            Variant(c.computed.empty() ? c.scale : 6), Variant(c.identity ? 1 : 0),
            Variant(c.nullable ? 1 : 0), c.computed.empty() ? Variant::Null() : text(c.computed)});
}

// A table of the host database that the catalogue does not describe yet (a host table, or one
// made by other means): the server knows every table, so it is described from its columns.
void adopt(SimConnection& db, const std::string& table) {
  if (!same(current(db), home(db)) || table.empty() || upper(table).starts_with("SIM_") ||
      !objects(db, "typ='U' AND nazev=?2", {text(table)}).empty() || !db.TableExists(table)) {
    return;
  }
  const SimResult info = db.Query("SELECT name, type, \"notnull\", pk FROM pragma_table_info(?1)",
                                  {text(table)}, "TTII");
  addObject(db, {0, table, "U", "", "", "", "", "", 0});
  for (const auto& row : info.rows) {
    Column c;
    c.name = row[0].ToStr();
    std::string type = row[1].IsNullOrEmpty() ? std::string("INT") : row[1].ToStr();
    const bool rowid = upper(type) == "INTEGER" && row[3].AsInteger() == 1;
    if (upper(type) == "INTEGER") {
      type = "INT";
    }
    parseColumnType(type + (row[2].AsInteger() != 0 || rowid ? " NOT NULL" : " NULL"), c);
    c.identity = rowid;
    insertColumn(db, table, c);
  }
}

void adoptAll(SimConnection& db, const std::vector<std::string>& tables) {
  for (const std::string& t : tables) {
    adopt(db, t);
  }
}

// ---- constraints -----------------------------------------------------------------------------

// The name of the SQLite trigger that gives a column of a table its default.
std::string defaultTrigger(const std::string& physicalTable, const std::string& column) {
  return "[sim_default$" + physicalTable.substr(1, physicalTable.size() - 2) + "$" + column + "]";
}

// The server writes a column's default into a new row that leaves the column out. Rows the
// plugin inserts leave out the columns it has no value for, so here a NOT NULL column (where
// a NULL could not come in any other way) of a table this catalogue made gets its default
// after an insert that left it empty. Constant, GETDATE() and SUSER_SNAME() defaults.
void fillDefault(SimConnection& db, const std::string& table, const std::string& column,
                 const std::string& stored) {
  const std::optional<Column> c = findColumn(db, table, column);
  const std::string t = physical(db, table);
  if (!c || c->nullable ||
      db.Query("SELECT 1 FROM pragma_table_info(?1) WHERE name='sim_rid'",
               {text(t.substr(1, t.size() - 2))})
          .rows.empty()) {
    return;
  }
  std::string e = stored;
  while (e.size() >= 2 && e.front() == '(' && e.back() == ')') {
    e = e.substr(1, e.size() - 2);
  }
  // A number: digits, perhaps a sign in front and decimals behind a point.
  const auto number = [](const std::string& x) {
    const auto digits = [&](std::size_t from) {
      std::size_t to = from;
      while (to < x.size() && std::isdigit(static_cast<unsigned char>(x[to])) != 0) {
        ++to;
      }
      return to > from ? to : std::string::npos;
    };
    std::size_t at = digits(x.starts_with("-") ? 1 : 0);
    if (at != std::string::npos && at < x.size() && x[at] == '.') {
      at = digits(at + 1);
    }
    return at == x.size();
  };
  // One literal: its quotes inside doubled.
  const auto quoted = [](const std::string& x) {
    const std::size_t open = x.starts_with("N'") ? 1 : 0;
    if (x.size() < open + 2 || x[open] != '\'' || x.back() != '\'') {
      return false;
    }
    for (std::size_t i = open + 1; i + 1 < x.size(); ++i) {
      if (x[i] == '\'' && (i + 2 >= x.size() || x[++i] != '\'')) {
        return false;
      }
    }
    return true;
  };
  std::string value;
  if (e == "getdate()") {
    value = "sim_getdate()";
  } else if (e == "suser_sname()") {
    value = "sim_login()";
  } else if (number(e) || quoted(e)) {
    value = e.front() == 'N' ? e.substr(1) : e;
  } else {
    return;
  }
  db.Exec("CREATE TRIGGER " + defaultTrigger(t, column) + " AFTER INSERT ON " + t + " WHEN NEW.[" +
          column + "] IS NULL BEGIN UPDATE " + t + " SET [" + column + "]=" + value +
          " WHERE sim_rid=NEW.sim_rid; END");
}

void addDefault(SimConnection& db, const std::string& table, const std::string& name,
                const std::string& expr, const std::string& column) {
  const auto c = findColumn(db, table, column);
  if (!c) {
    throw SimError("Invalid column name '" + column + "'.", 207);
  }
  if (c->identity) {
    throw SimError("Defaults cannot be created on columns with an IDENTITY attribute. Table '" +
                       table + "', column '" + c->name + "'." + kConstraintNotCreated,
                   1754);
  }
  if (!objects(db, "typ='D' AND rodic=?2 AND sloupce=?3", {text(table), text(column)}).empty()) {
    throw SimError("Column already has a DEFAULT bound to it.", 1781);
  }
  const std::string form = storedForm(db, table, expr);
  addObject(db, {0, name, "D", table, form, column, "", "", 0});
  fillDefault(db, table, column, form);
}

void checkRows(SimConnection& db, const Object& o, bool onAlter) {
  if (!onAlter) {
    return;
  }
  const std::string table = o.parent;
  const std::string phys = physical(db, table);
  auto conflict = [&](const std::string& kind, const std::string& inTable,
                      const std::string& column) {
    throw SimError("The ALTER TABLE statement conflicted with the " + kind + " constraint \"" +
                       o.name + "\". The conflict occurred in database \"" + current(db) +
                       "\", table \"dbo." + inTable + "\", column '" + column + "'.",
                   547);
  };
  if (o.type == "C") {
    // A check SQLite cannot evaluate (one calling a user function) is not tried on the rows.
    const auto condition = SqliteExpression(o.text);
    if (!condition) {
      return;
    }
    const auto n = db.Query("SELECT COUNT(*) FROM " + phys + " WHERE NOT " + *condition, {}, "I");
    if (n.rows[0][0].AsInteger() > 0) {
      const auto cols = ExpressionColumns(o.text);
      conflict("CHECK", table, cols.empty() ? std::string() : cols.front());
    }
  } else if (o.type == "PK" || o.type == "UQ") {
    std::string cols;
    for (const std::string& c : nameList(o.columns)) {
      cols += (cols.empty() ? "" : ",") + ("[" + c + "]");
    }
    const auto n = db.Query("SELECT COUNT(*) FROM (SELECT 1 FROM " + phys + " GROUP BY " + cols +
                                " HAVING COUNT(*) > 1)",
                            {}, "I");
    if (n.rows[0][0].AsInteger() > 0) {
      throw SimError("The CREATE UNIQUE INDEX statement terminated because a duplicate key was "
                     "found for the object name 'dbo." +
                         table + "' and the index name '" + o.name + "'.",
                     1505);
    }
  } else if (o.type == "F" && tableExists(db, o.refTable)) {
    const std::string col = nameList(o.columns).front();
    const std::string ref = nameList(o.refColumns).front();
    const auto n =
        db.Query("SELECT COUNT(*) FROM " + phys + " WHERE [" + col + "] IS NOT NULL " + "AND [" +
                     col + "] NOT IN (SELECT [" + ref + "] FROM " + physical(db, o.refTable) + ")",
                 {}, "I");
    if (n.rows[0][0].AsInteger() > 0) {
      conflict("FOREIGN KEY", o.refTable, ref);
    }
  }
}

// The name of the table's clustered index (an index or a key constraint's), empty when none.
std::string clusteredIndex(SimConnection& db, const std::string& table) {
  for (const Object& k :
       objects(db, "typ IN ('PK','UQ') AND rodic=?2 AND klastr=1", {text(table)})) {
    return k.name;
  }
  const SimResult idx = db.Query("SELECT nazev FROM sim_kat_indexy WHERE db=?1 AND tabulka=?2 AND "
                                 "clustered=1",
                                 {text(current(db)), text(table)}, "T");
  return idx.rows.empty() ? std::string() : idx.rows[0][0].ToStr();
}

std::string moreThanOneClustered(const std::string& table, const std::string& existing) {
  return "Cannot create more than one clustered index on table 'dbo." + table +
         "'. Drop the existing clustered index '" + existing + "' before creating another.";
}

// "CONSTRAINT n PRIMARY KEY(..)" and its kin, after the word CONSTRAINT.
void addTableConstraint(SimConnection& db, const std::string& table, const std::string& def,
                        bool onAlter) {
  static const std::regex re(
      R"(^CONSTRAINT\s+(\S+)\s+(PRIMARY\s+KEY|UNIQUE|CHECK|FOREIGN\s+KEY|DEFAULT)\s*(CLUSTERED|NONCLUSTERED)?\s*)",
      std::regex::icase);
  std::smatch m;
  std::string tail;
  if (!MatchHead(def, re, m, tail)) {
    throw SimError("Incorrect syntax near '" + def + "'.", 102);
  }
  const std::string name = bare(m[1].str());
  const std::string kind = upper(std::regex_replace(m[2].str(), std::regex(R"(\s+)"), " "));
  std::string rest = trim(tail);
  bool clustered = false;
  auto inParens = [](const std::string& s) {
    const std::size_t a = s.find('(');
    const std::size_t b = s.rfind(')');
    return a == std::string::npos || b == std::string::npos ? s : s.substr(a + 1, b - a - 1);
  };
  Object o{0, name, "", table, "", "", "", "", 0};
  if (kind == "DEFAULT") {
    // "value FOR column": the last word is the column, the word before it FOR.
    const auto blank = [](char ch) { return std::isspace(static_cast<unsigned char>(ch)) != 0; };
    const auto columnAt = std::find_if(rest.crbegin(), rest.crend(), blank).base();
    const std::string head(rest.cbegin(), columnAt);
    const std::string before = trim(head);
    if (columnAt == rest.cbegin() || before.size() < 4 || !blank(head[before.size()]) ||
        upper(before.substr(before.size() - 3)) != "FOR" || !blank(before[before.size() - 4])) {
      throw SimError("Incorrect syntax near 'DEFAULT'.", 102);
    }
    addDefault(db, table, name, trim(before.substr(0, before.size() - 4)),
               bare(std::string(columnAt, rest.cend())));
    return;
  }
  if (kind == "PRIMARY KEY" || kind == "UNIQUE") {
    o.type = kind == "UNIQUE" ? "UQ" : "PK";
    const auto cols = nameList(inParens(rest));
    for (const std::string& c : cols) {
      if (!findColumn(db, table, c)) {
        throw SimError("Column name '" + c + "' does not exist in the target table or view.", 1911);
      }
    }
    o.columns = joinNames(cols);
    if (o.type == "PK" && !objects(db, "typ='PK' AND rodic=?2", {text(table)}).empty()) {
      throw SimError("Table '" + table + "' already has a primary key defined on it." +
                         kConstraintNotCreated,
                     1779);
    }
    // A primary key is the table's clustered index unless told otherwise or the table has
    // one already; a unique key only when told.
    const std::string existing = clusteredIndex(db, table);
    clustered =
        same(m[3].str(), "CLUSTERED") || (o.type == "PK" && !m[3].matched && existing.empty());
    if (clustered && !existing.empty()) {
      throw SimError(moreThanOneClustered(table, existing) + kConstraintNotCreated, 1902);
    }
  } else if (kind == "CHECK") {
    o.type = "C";
    o.text = storedForm(db, table, inParens(rest));
    for (const std::string& c : ExpressionColumns(o.text)) {
      if (!findColumn(db, table, c)) {
        throw SimError("Invalid column name '" + c + "'.", 207);
      }
    }
  } else {
    static const std::regex fkRe(R"(^\(([^)]*)\)\s*REFERENCES\s+(\S+?)\s*\(([^)]*)\)$)",
                                 std::regex::icase);
    std::smatch f;
    if (!std::regex_match(rest, f, fkRe)) {
      throw SimError("Incorrect syntax near 'FOREIGN KEY'.", 102);
    }
    o.type = "F";
    o.columns = joinNames(nameList(f[1].str()));
    o.refTable = bare(f[2].str());
    o.refColumns = joinNames(nameList(f[3].str()));
    if (tableExists(db, o.refTable)) {
      bool keyed = false;
      for (const Object& k : objects(db, "typ IN ('PK','UQ') AND rodic=?2", {text(o.refTable)})) {
        keyed = keyed || sameName(db, k.columns, o.refColumns);
      }
      if (!keyed) {
        throw SimError("There are no primary or candidate keys in the referenced table '" +
                           o.refTable +
                           "' that match the referencing column list in the "
                           "foreign key '" +
                           name + "'.",
                       1776);
      }
    } else if (!db.TableExists(o.refTable)) {
      throw SimError("Foreign key '" + name + "' references invalid table '" + o.refTable + "'.",
                     1767);
    }
  }
  checkRows(db, o, onAlter);
  addObject(db, o);
  if (clustered) {
    db.Query("UPDATE sim_kat_objekty SET klastr=1 WHERE db=?1 AND nazev=?2",
             {text(current(db)), text(o.name)});
  }
}

// ---- tables ----------------------------------------------------------------------------------

// The server numbers an identity column itself: a row inserted without its value gets the
// next number (here the row's own number, which grows the same way), and rows already there
// get theirs when the column is added. Only the tables this catalogue made carry that number.
void numberIdentity(SimConnection& db, const std::string& table, const std::string& column,
                    bool rows) {
  const std::string t = physical(db, table);
  const std::string nazev = t.substr(1, t.size() - 2);
  if (db.Query("SELECT 1 FROM pragma_table_info(?1) WHERE name='sim_rid'", {text(nazev)})
          .rows.empty()) {
    return;
  }
  db.Exec("CREATE TRIGGER [sim_identity$" + nazev + "$" + column + "] AFTER INSERT ON " + t +
          " WHEN NEW.[" + column + "] IS NULL BEGIN UPDATE " + t + " SET [" + column +
          "]=NEW.sim_rid WHERE sim_rid=NEW.sim_rid; END");
  if (rows) {
    db.Exec("UPDATE " + t + " SET [" + column + "]=sim_rid");
  }
}

void addColumn(SimConnection& db, const std::string& table, const std::string& def, bool onAlter) {
  static const std::regex nameRe(R"(^(\[[^\]]+\]|[A-Za-z_@#][A-Za-z0-9_@#$]*)\s+)");
  std::smatch m;
  std::string tail;
  if (!MatchHead(def, nameRe, m, tail)) {
    throw SimError("Incorrect syntax near '" + def + "'.", 102);
  }
  Column c;
  c.name = bare(m[1].str());
  const std::string rest = trim(tail);
  if (findColumn(db, table, c.name)) {
    throw SimError("Column names in each table must be unique. Column name '" + c.name +
                       "' in table '" + table + "' is specified more than once.",
                   2705);
  }
  if (upper(rest).starts_with("AS ")) {
    c.computed = storedForm(db, table, rest.substr(3));
    // A user function the expression calls ([dbo].[fn](..)) must exist.
    static const std::regex call(R"(\[([^\]]+)\]\.\[([^\]]+)\]\()");
    for (auto it = std::sregex_iterator(c.computed.begin(), c.computed.end(), call);
         it != std::sregex_iterator(); ++it) {
      const std::string fn = (*it)[2].str();
      if (objects(db, "typ='FN' AND nazev=?2", {text(fn)}).empty()) {
        throw SimError("Cannot find either column \"" + (*it)[1].str() +
                           "\" or the user-defined function or aggregate \"" + (*it)[1].str() +
                           "." + fn + "\", or the name is ambiguous.",
                       4121);
      }
    }
    for (const std::string& used : ExpressionColumns(c.computed)) {
      if (!findColumn(db, table, used)) {
        throw SimError("Invalid column name '" + used + "'.", 207);
      }
    }
    insertColumn(db, table, c);
    return;
  }
  parseColumnType(rest, c);
  const bool rows = onAlter && rowCount(db, table) > 0;
  if (rows && !c.nullable && c.defaultExpr.empty() && !c.identity) {
    throw SimError(
        "ALTER TABLE only allows columns to be added that can contain nulls, or have a DEFAULT "
        "definition specified, or the column being added is an identity or timestamp column, or "
        "alternatively if none of the previous conditions are satisfied the table must be empty "
        "to allow addition of this column. Column '" +
            c.name + "' cannot be added to non-empty table '" + table +
            "' because it does not satisfy these conditions.",
        4901);
  }
  insertColumn(db, table, c);
  db.Exec("ALTER TABLE " + physical(db, table) + " ADD COLUMN [" + c.name + "] " + sqliteType(c));
  if (c.identity) {
    numberIdentity(db, table, c.name, rows);
  }
  if (!c.defaultExpr.empty()) {
    const std::string name =
        c.defaultName.empty() ? "DF__" + table + "__" + c.name + "__sim" : c.defaultName;
    addDefault(db, table, name, c.defaultExpr, c.name);
    if (rows) {
      db.Query("UPDATE " + physical(db, table) + " SET [" + c.name + "]=?1",
               {defaultValue(db, storedForm(db, table, c.defaultExpr))});
    }
  }
}

void createTable(SimConnection& db, const std::string& sql) {
  const std::size_t open = sql.find('(');
  const std::size_t close = sql.rfind(')');
  if (open == std::string::npos || close == std::string::npos || close < open) {
    throw SimError("Incorrect syntax near 'TABLE'.", 102);
  }
  const std::string table = bare(trim(sql.substr(12, open - 12)));
  if (tableExists(db, table) || findObject(db, table)) {
    throw SimError("There is already an object named '" + table + "' in the database.", 2714);
  }
  addObject(db, {0, table, "U", "", "", "", "", "", 0});
  db.Exec("CREATE TABLE " + physical(db, table) + "(sim_rid INTEGER PRIMARY KEY)");
  std::vector<std::string> constraints;
  for (const std::string& item : splitTopLevel(sql.substr(open + 1, close - open - 1), ',')) {
    if (upper(item).starts_with("CONSTRAINT ")) {
      constraints.push_back(item);
    } else {
      addColumn(db, table, item, false);
    }
  }
  for (const std::string& c : constraints) {
    addTableConstraint(db, table, c, false);
  }
}

void dropConstraint(SimConnection& db, const std::string& table, const std::string& name) {
  const auto o = objects(db, "nazev=?2 AND rodic=?3 AND typ IN ('PK','UQ','C','D','F')",
                         {text(name), text(table)});
  if (o.empty()) {
    throw SimError("'" + name +
                       "' is not a constraint.\nCould not drop constraint. See previous "
                       "errors.",
                   3728);
  }
  if (o.front().type == "PK" || o.front().type == "UQ") {
    for (const Object& f : objects(db, "typ='F' AND cizi_tabulka=?2", {text(table)})) {
      if (sameName(db, f.refColumns, o.front().columns)) {
        throw SimError("The constraint '" + o.front().name + "' is being referenced by table '" +
                           f.parent + "', foreign key constraint '" + f.name +
                           "'.\nCould not drop constraint. See previous errors.",
                       3725);
      }
    }
  }
  db.Query("DELETE FROM sim_kat_objekty WHERE id=?1", {Variant(o.front().id)});
  if (o.front().type == "D") {
    db.Exec("DROP TRIGGER IF EXISTS " + defaultTrigger(physical(db, table), o.front().columns));
  }
}

// A dependent of a column: what kind it is (an object type of sim_kat_objekty, "FREF" a
// foreign key of another table referencing it, "COMPUTED" a computed column, "INDEX") and
// the server's 5074 message naming it.
struct Dependent {
  std::string kind, message;
};

std::vector<Dependent> dependents(SimConnection& db, const std::string& table,
                                  const std::string& column) {
  std::vector<Dependent> out;
  auto uses = [&](const std::vector<std::string>& used) {
    return std::any_of(used.begin(), used.end(),
                       [&](const std::string& u) { return sameName(db, u, column); });
  };
  auto message = [&](const char* what, const std::string& name) {
    return std::string("The ") + what + " '" + name + "' is dependent on column '" + column + "'.";
  };
  for (const Object& o : objects(db, "rodic=?2 AND typ<>'TR'", {text(table)})) {
    if (uses(o.type == "C" ? ExpressionColumns(o.text) : nameList(o.columns))) {
      out.push_back({o.type, message("object", o.name)});
    }
  }
  for (const Object& f : objects(db, "typ='F' AND cizi_tabulka=?2", {text(table)})) {
    if (!sameName(db, f.parent, table) && uses(nameList(f.refColumns))) {
      out.push_back({"FREF", message("object", f.name)});
    }
  }
  for (const Column& c : columns(db, table)) {
    if (!c.computed.empty() && uses(ExpressionColumns(c.computed))) {
      out.push_back({"COMPUTED", message("column", c.name)});
    }
  }
  const SimResult idx = db.Query("SELECT nazev, sloupce, included FROM sim_kat_indexy WHERE db=?1 "
                                 "AND tabulka=?2 ORDER BY index_id",
                                 {text(current(db)), text(table)}, "TTT");
  for (const auto& row : idx.rows) {
    auto used = nameList(row[1].ToStr());
    const auto inc = nameList(row[2].IsNullOrEmpty() ? std::string() : row[2].ToStr());
    used.insert(used.end(), inc.begin(), inc.end());
    if (uses(used)) {
      out.push_back({"INDEX", message("index", row[0].ToStr())});
    }
  }
  return out;
}

// The server's refusal of an ALTER TABLE that objects depending on a column stop: one 5074
// message per dependent, then the statement's own.
[[noreturn]] void refuseForDependents(const std::vector<Dependent>& found,
                                      const std::string& statement) {
  std::string text;
  for (const Dependent& d : found) {
    text += d.message + "\n";
  }
  throw SimError(text + statement + " failed because one or more objects access this column.",
                 5074);
}

void dropColumn(SimConnection& db, const std::string& table, const std::string& column) {
  if (!findColumn(db, table, column)) {
    throw SimError("ALTER TABLE DROP COLUMN failed because column '" + column +
                       "' does not exist in table '" + table + "'.",
                   4924);
  }
  if (const auto found = dependents(db, table, column); !found.empty()) {
    refuseForDependents(found, "ALTER TABLE DROP COLUMN " + column);
  }
  const bool stored = findColumn(db, table, column)->computed.empty();
  db.Query("DELETE FROM sim_kat_sloupce WHERE db=?1 AND tabulka=?2 AND nazev=?3",
           {text(current(db)), text(table), text(column)});
  if (stored) {
    db.Exec("ALTER TABLE " + physical(db, table) + " DROP COLUMN [" + column + "]");
  }
}

void alterColumn(SimConnection& db, const std::string& table, const std::string& def) {
  static const std::regex re(R"(^(\S+)\s+)");
  std::smatch m;
  std::string type;
  if (!MatchHead(def, re, m, type)) {
    throw SimError("Incorrect syntax near 'COLUMN'.", 102);
  }
  const std::string column = bare(m[1].str());
  const auto old = findColumn(db, table, column);
  if (!old) {
    throw SimError("Invalid column name '" + column + "'.", 207);
  }
  static const std::regex identity(R"(\bIDENTITY\b)", std::regex::icase);
  if (std::regex_search(type, identity)) {
    throw SimError("Incorrect syntax near the keyword 'IDENTITY'.", 156);
  }
  if (!old->computed.empty()) {
    throw SimError("Cannot alter column '" + old->name + "' because it is 'COMPUTED'.", 4928);
  }
  Column c;
  parseColumnType(type, c);
  // What the server lets an ALTER COLUMN change under its dependents: the length of a
  // variable-length column under a CHECK or UNIQUE constraint, length, precision and scale
  // under a DEFAULT, and the growth of a variable-length column under an index; nothing under
  // a PRIMARY KEY, a FOREIGN KEY either way or a computed column.
  const bool sameType = c.type == old->type;
  const bool variable =
      old->type == "varchar" || old->type == "nvarchar" || old->type == "varbinary";
  const auto size = [](int length) { return length < 0 ? 1 << 30 : length; };
  std::vector<Dependent> stopping;
  for (const Dependent& d : dependents(db, table, column)) {
    const bool allowed =
        (d.kind == "D" && sameType) ||
        ((d.kind == "C" || d.kind == "UQ") && sameType && variable) ||
        (d.kind == "INDEX" && sameType && variable && size(c.length) >= size(old->length));
    if (!allowed) {
      stopping.push_back(d);
    }
  }
  if (!stopping.empty()) {
    refuseForDependents(stopping, "ALTER TABLE ALTER COLUMN " + column);
  }
  if (c.length > 0) {
    const auto n = db.Query("SELECT COUNT(*) FROM " + physical(db, table) + " WHERE LENGTH([" +
                                column + "]) > ?1",
                            {Variant(c.length)}, "I");
    if (n.rows[0][0].AsInteger() > 0) {
      throw SimError("String or binary data would be truncated.", 8152);
    }
  }
  if (!c.nullable) {
    const auto n = db.Query(
        "SELECT COUNT(*) FROM " + physical(db, table) + " WHERE [" + column + "] IS NULL", {}, "I");
    if (n.rows[0][0].AsInteger() > 0) {
      throw SimError("Cannot insert the value NULL into column '" + column + "', table '" +
                         current(db) + ".dbo." + table +
                         "'; column does not allow nulls. UPDATE fails.",
                     515);
    }
  }
  db.Query("UPDATE sim_kat_sloupce SET typ=?4, delka=?5, presnost=?6, meritko=?7, identita=?8, "
           "nullable=?9 WHERE db=?1 AND tabulka=?2 AND nazev=?3",
           {text(current(db)), text(table), text(column), text(c.type), Variant(c.length),
            Variant(c.precision), Variant(c.scale), Variant(old->identity ? 1 : 0),
            Variant(c.nullable ? 1 : 0)});
}

void setConstraintCheck(SimConnection& db, const std::string& table, const std::string& name,
                        bool enable) {
  const auto o =
      objects(db, "nazev=?2 AND rodic=?3 AND typ IN ('C','F')", {text(name), text(table)});
  if (o.empty()) {
    throw SimError("Constraint '" + name + "' does not exist.", 4917);
  }
  if (enable) {
    checkRows(db, o.front(), true);
  }
  db.Query("UPDATE sim_kat_objekty SET vypnuto=?2 WHERE id=?1",
           {Variant(o.front().id), Variant(enable ? 0 : 1)});
}

void setTrigger(SimConnection& db, const std::string& table, const std::string& name, bool enable) {
  const auto o = objects(db, "nazev=?2 AND rodic=?3 AND typ='TR'", {text(bare(name)), text(table)});
  if (o.empty()) {
    throw SimError("Cannot find the object \"" + bare(name) +
                       "\" because it does not exist or you do not have permissions.",
                   1088);
  }
  db.Query("UPDATE sim_kat_objekty SET vypnuto=?2 WHERE id=?1",
           {Variant(o.front().id), Variant(enable ? 0 : 1)});
  mirrorTrigger(db, table, o.front().name, !enable);
}

void alterTable(SimConnection& db, const std::string& stmt) {
  static const std::regex re(R"(^ALTER\s+TABLE\s+(\S+)\s+)", std::regex::icase);
  std::smatch m;
  std::string tail;
  if (!MatchHead(stmt, re, m, tail)) {
    throw SimError("Incorrect syntax near 'TABLE'.", 102);
  }
  const std::string table = bare(m[1].str());
  requireTable(db, table);
  const std::string action = trim(tail);
  const std::string u = upper(action);
  std::smatch a;
  if (u.starts_with("ADD CONSTRAINT ")) {
    addTableConstraint(db, table, trim(action.substr(4)), true);
  } else if (u.starts_with("DROP CONSTRAINT ")) {
    dropConstraint(db, table, bare(action.substr(16)));
  } else if (u.starts_with("DROP COLUMN ")) {
    dropColumn(db, table, bare(action.substr(12)));
  } else if (u.starts_with("ALTER COLUMN ")) {
    alterColumn(db, table, trim(action.substr(13)));
  } else if (u.starts_with("ADD ")) {
    addColumn(db, table, trim(action.substr(4)), true);
  } else if (std::regex_match(
                 action, a,
                 std::regex(R"(^WITH\s+CHECK\s+CHECK\s+CONSTRAINT\s+(\S+)$)", std::regex::icase))) {
    setConstraintCheck(db, table, bare(a[1].str()), true);
  } else if (std::regex_match(action, a,
                              std::regex(R"(^NOCHECK\s+CONSTRAINT\s+(\S+)$)", std::regex::icase))) {
    setConstraintCheck(db, table, bare(a[1].str()), false);
  } else if (std::regex_match(
                 action, a,
                 std::regex(R"(^(ENABLE|DISABLE)\s+TRIGGER\s+(\S+)$)", std::regex::icase))) {
    setTrigger(db, table, a[2].str(), same(a[1].str(), "ENABLE"));
  } else {
    throw SimError("Incorrect syntax near '" + action + "'.", 102);
  }
}

// ---- indexes ---------------------------------------------------------------------------------

void createIndex(SimConnection& db, const std::string& stmt) {
  static const std::regex re(
      R"(^CREATE\s+(UNIQUE\s+)?(CLUSTERED|NONCLUSTERED)?\s*INDEX\s+(\S+)\s+ON\s+([^\s(]+)\s*\(([^)]*)\)\s*(?:INCLUDE\s*\(([^)]*)\))?\s*)",
      std::regex::icase);
  static const std::regex where(R"(^WHERE\s+)", std::regex::icase);
  std::smatch m;
  std::smatch w;
  std::string tail;
  std::string filterText;
  if (!MatchHead(stmt, re, m, tail) || (!tail.empty() && !MatchHead(tail, where, w, filterText))) {
    throw SimError("Incorrect syntax near 'INDEX'.", 102);
  }
  const std::string name = bare(m[3].str());
  const std::string table = bare(m[4].str());
  requireTable(db, table);
  const auto cols = nameList(m[5].str());
  const auto inc = nameList(m[6].str());
  for (const auto* list : {&cols, &inc}) {
    for (const std::string& c : *list) {
      if (!findColumn(db, table, c)) {
        throw SimError("Column name '" + c + "' does not exist in the target table or view.", 1911);
      }
    }
  }
  if (!db.Query("SELECT 1 FROM sim_kat_indexy WHERE db=?1 AND tabulka=?2 AND nazev=?3",
                {text(current(db)), text(table), text(name)})
           .rows.empty()) {
    throw SimError("The operation failed because an index or statistics with name '" + name +
                       "' already exists on table 'dbo." + table + "'.",
                   1913);
  }
  if (same(m[2].str(), "CLUSTERED")) {
    if (const std::string existing = clusteredIndex(db, table); !existing.empty()) {
      throw SimError(moreThanOneClustered(table, existing), 1902);
    }
  }
  const bool unique = m[1].matched;
  if (unique) {
    checkRows(db, {0, name, "UQ", table, "", joinNames(cols), "", "", 0}, true);
  }
  const SimResult id = db.Query("SELECT COALESCE(MAX(index_id),1)+1 FROM sim_kat_indexy WHERE "
                                "db=?1 AND tabulka=?2",
                                {text(current(db)), text(table)}, "I");
  std::string filter = trim(filterText);
  db.Query("INSERT INTO sim_kat_indexy(db, tabulka, nazev, index_id, sloupce, included, filtr, "
           "clustered, unikatni) VALUES(?1,?2,?3,?4,?5,?6,?7,?8,?9)",
           {text(current(db)), text(table), text(name), id.rows[0][0], text(joinNames(cols)),
            text(joinNames(inc)),
            filter.empty() ? Variant::Null() : text(storedForm(db, table, filter)),
            Variant(same(m[2].str(), "CLUSTERED") ? 1 : 0), Variant(unique ? 1 : 0)});
}

void dropIndex(SimConnection& db, const std::string& stmt) {
  static const std::regex re(R"(^DROP\s+INDEX\s+([^\s.]+)\.(\S+)$)", std::regex::icase);
  std::smatch m;
  if (!std::regex_match(stmt, m, re)) {
    throw SimError("Incorrect syntax near 'INDEX'.", 102);
  }
  db.Query("DELETE FROM sim_kat_indexy WHERE db=?1 AND tabulka=?2 AND nazev=?3",
           {text(current(db)), text(bare(m[1].str())), text(bare(m[2].str()))});
  if (db.Changes() == 0) {
    throw SimError("Cannot drop the index '" + m[1].str() + "." + m[2].str() +
                       "', because it does not exist or you do not have permission.",
                   3701);
  }
}

void renameIndex(SimConnection& db, const std::string& normalized) {
  static const std::regex re(
      R"(^EXEC sp_rename N'((?:[^']|'')*)', ?N'((?:[^']|'')*)', ?'INDEX' ?$)", std::regex::icase);
  std::smatch m;
  if (!std::regex_match(normalized, m, re)) {
    throw SimError("Incorrect syntax near 'sp_rename'.", 102);
  }
  const std::string object = UnquoteN(m[1].str());
  const std::size_t dot = object.find('.');
  db.Query("UPDATE sim_kat_indexy SET nazev=?4 WHERE db=?1 AND tabulka=?2 AND nazev=?3",
           {text(current(db)), text(bare(object.substr(0, dot))),
            text(dot == std::string::npos ? std::string() : bare(object.substr(dot + 1))),
            text(UnquoteN(m[2].str()))});
  if (db.Changes() == 0) {
    throw SimError("Either the parameter @objname is ambiguous or the claimed @objtype (INDEX) is "
                   "wrong.",
                   15248);
  }
}

// ---- modules ---------------------------------------------------------------------------------

// CREATE/ALTER TRIGGER, PROCEDURE and FUNCTION: the text is kept as written, from CREATE on.
void module(SimConnection& db, const std::string& sql) {
  static const std::regex re(R"(^(CREATE|ALTER)\s+(TRIGGER|PROCEDURE|PROC|FUNCTION)\s+([^\s(]+))",
                             std::regex::icase);
  std::smatch m;
  std::string rest;
  if (!MatchHead(sql, re, m, rest)) {
    throw SimError("Incorrect syntax near '" + FirstLine(sql) + "'.", 102);
  }
  const bool create = same(m[1].str(), "CREATE");
  const std::string kind = upper(m[2].str());
  const std::string name = bare(m[3].str());
  const std::string stored = create ? sql : "CREATE" + sql.substr(5);
  std::string type = kind == "TRIGGER" ? "TR" : (kind == "FUNCTION" ? "FN" : "P");
  std::string parent;
  if (type == "TR") {
    static const std::regex on(R"(^\s+ON\s+(\S+))", std::regex::icase);
    std::smatch o;
    if (!std::regex_search(rest, o, on, std::regex_constants::match_continuous)) {
      throw SimError("Incorrect syntax near 'TRIGGER'.", 102);
    }
    parent = bare(o[1].str());
    if (!tableExists(db, parent) && !db.TableExists(parent)) {
      throw SimError("Invalid object name '" + parent + "'.", 208);
    }
  }
  const auto existing = objects(db, "nazev=?2 AND typ=?3", {text(name), text(type)});
  if (create) {
    addObject(db, {0, name, type, parent, stored, "", "", "", 0});
    if (type == "TR") {
      mirrorTrigger(db, parent, name, false);
    }
  } else if (existing.empty()) {
    throw SimError("Invalid object name '" + name + "'.", 208);
  } else {
    db.Query("UPDATE sim_kat_objekty SET text=?2 WHERE id=?1",
             {Variant(existing.front().id), text(stored)});
  }
}

void dropTrigger(SimConnection& db, const std::string& name) {
  mirrorTrigger(db, "", bare(name), std::nullopt);
  db.Query("DELETE FROM sim_kat_objekty WHERE db=?1 AND nazev=?2 AND typ='TR'",
           {text(current(db)), text(bare(name))});
  if (db.Changes() == 0) {
    throw SimError("Cannot drop the trigger '" + name +
                       "', because it does not exist or you do not have permission.",
                   3701);
  }
}

// ---- queries ---------------------------------------------------------------------------------

// A catalogue query form: its text with {L} for a list of Unicode literals, {N} for one
// literal and {I} for a number, compared after blanks are collapsed.
std::regex queryPattern(const std::string& tmpl) {
  const std::string norm = NormalizeSql(tmpl);
  std::string re;
  for (std::size_t i = 0; i < norm.size(); ++i) {
    if (norm.compare(i, 3, "{L}") == 0) {
      re += R"(((?:N'(?:[^']|'')*' ?,? ?)+))";
      i += 2;
    } else if (norm.compare(i, 3, "{N}") == 0) {
      re += R"((N'(?:[^']|'')*'))";
      i += 2;
    } else if (norm.compare(i, 3, "{I}") == 0) {
      re += R"((-?[0-9]+))";
      i += 2;
    } else {
      if (std::string(R"(\^$.|?*+()[]{}/)").find(norm[i]) != std::string::npos) {
        re += '\\';
      }
      re += norm[i];
    }
  }
  return std::regex(re, std::regex::icase);
}

std::vector<std::string> literals(const std::string& list) {
  std::vector<std::string> out;
  static const std::regex re(R"(N'((?:[^']|'')*)')");
  for (auto it = std::sregex_iterator(list.begin(), list.end(), re); it != std::sregex_iterator();
       ++it) {
    out.push_back(UnquoteN((*it)[1].str()));
  }
  return out;
}

bool inList(SimConnection& db, const std::vector<std::string>& list, const std::string& name) {
  return std::any_of(list.begin(), list.end(),
                     [&](const std::string& s) { return sameName(db, s, name); });
}

Variant nameOrNull(const std::vector<std::string>& names, std::size_t i) {
  return i < names.size() ? Variant(names[i]) : Variant::Null();
}

std::int64_t tableId(SimConnection& db, const std::string& table) {
  const auto o = objects(db, "typ='U' AND nazev=?2", {text(table)});
  return o.empty() ? 0 : o.front().id;
}

using Query = std::function<SimResult(SimConnection&, const std::smatch&)>;

SimResult columnRows(SimConnection& db, const std::vector<std::string>& tables, bool computed) {
  SimResult r;
  adoptAll(db, tables);
  std::vector<std::string> sorted;
  for (const Object& o : objects(db, "typ='U'")) {
    if (inList(db, tables, o.name)) {
      sorted.push_back(o.name);
    }
  }
  std::sort(sorted.begin(), sorted.end(),
            [](const std::string& a, const std::string& b) { return upper(a) < upper(b); });
  for (const std::string& t : sorted) {
    for (const Column& c : columns(db, t)) {
      if (c.computed.empty() == computed) {
        continue;
      }
      const auto p = typePrecision(c);
      std::vector<Variant> row{text(t),
                               text(c.name),
                               text(c.type),
                               Variant(c.identity ? 1 : 0),
                               Variant(c.nullable ? 1 : 0),
                               Variant(p[0]),
                               Variant(p[1]),
                               Variant(p[2])};
      if (computed) {
        row.push_back(text(c.computed.substr(0, 2000) + "|"));
        row.push_back(text((c.computed.size() > 2000 ? c.computed.substr(2000, 2000) : "") + "|"));
      }
      r.rows.push_back(std::move(row));
    }
  }
  r.columns.assign(r.rows.empty() ? 0 : r.rows.front().size(), "");
  return r;
}

SimResult triggerRows(SimConnection& db, const std::vector<std::string>& tables,
                      const std::vector<std::string>& exclude, bool keepHostNamed) {
  SimResult r;
  for (const Object& o : objects(db, "typ='TR'")) {
    if (!inList(db, tables, o.parent)) {
      continue;
    }
    bool hostNamed = false;
    for (const std::string& prefix : exclude) {
      hostNamed = hostNamed || like(o.name, prefix + o.parent + "%");
    }
    if (hostNamed != keepHostNamed) {
      continue;
    }
    r.rows.push_back(
        {text(o.parent + o.name), text(o.text), Variant(triggerDisabled(db, o)), text(o.name)});
  }
  return r;
}

const std::vector<std::pair<std::regex, Query>>& queries() {
  static const std::vector<std::pair<std::regex, Query>> all = [] {
    std::vector<std::pair<std::regex, Query>> q;
    auto add = [&](const std::string& tmpl, Query handler) {
      q.emplace_back(queryPattern(tmpl), std::move(handler));
    };
    // Tables that exist.
    add("SELECT name FROM sysobjects WHERE name IN({L}) AND xtype='U'",
        [](SimConnection& db, const std::smatch& m) {
          SimResult r;
          const auto names = literals(m[1].str());
          adoptAll(db, names);
          for (const Object& o : objects(db, "typ='U'")) {
            if (inList(db, names, o.name)) {
              r.rows.push_back({text(o.name)});
            }
          }
          return r;
        });
    const std::string columnHead =
        "SELECT sysobjects.name, syscolumns.name, systypes.name, "
        "COLUMNPROPERTY(sysobjects.id,syscolumns.name,'IsIdentity'), syscolumns.isnullable, "
        "syscolumns.prec, syscolumns.xprec, syscolumns.scale";
    add(columnHead + " FROM sysobjects JOIN syscolumns ON sysobjects.id=syscolumns.id JOIN "
                     "systypes ON syscolumns.xusertype=systypes.xusertype WHERE "
                     "syscolumns.iscomputed=0 and sysobjects.xtype='U' AND sysobjects.name "
                     "IN({L}) ORDER BY sysobjects.name",
        [](SimConnection& db, const std::smatch& m) {
          return columnRows(db, literals(m[1].str()), false);
        });
    add(columnHead + ", substring(text, 1,2000) + '|', substring(text, 2001,2000) + '|' FROM "
                     "sysobjects JOIN syscolumns ON sysobjects.id=syscolumns.id JOIN systypes ON "
                     "syscolumns.xusertype=systypes.xusertype JOIN syscomments ON "
                     "syscolumns.id=syscomments.id AND syscolumns.colid=syscomments.number WHERE "
                     "syscolumns.iscomputed=1 and sysobjects.xtype='U' AND sysobjects.name "
                     "IN({L}) ORDER BY sysobjects.name",
        [](SimConnection& db, const std::smatch& m) {
          return columnRows(db, literals(m[1].str()), true);
        });
    // Primary and unique keys.
    add("SELECT sysobjects.name, o2.name FROM sysobjects, sysobjects o2 WHERE sysobjects.xtype "
        "IN('UQ','PK') AND o2.id = sysobjects.parent_obj AND o2.name IN({L})",
        [](SimConnection& db, const std::smatch& m) {
          SimResult r;
          const auto tables = literals(m[1].str());
          for (const Object& o : objects(db, "typ IN ('PK','UQ')")) {
            if (inList(db, tables, o.parent)) {
              r.rows.push_back({text(o.name), text(o.parent)});
            }
          }
          return r;
        });
    // DEFAULT and CHECK constraints with their stored text.
    add("SELECT sysobjects.name, syscomments.text, "
        "OBJECTPROPERTY(sysobjects.id,'CnstIsDisabled'), o2.name FROM "
        "sysobjects,syscomments,sysobjects o2 WHERE sysobjects.id=syscomments.id AND "
        "sysobjects.xtype IN('D','C') AND o2.id=sysobjects.parent_obj AND o2.name IN({L})",
        [](SimConnection& db, const std::smatch& m) {
          SimResult r;
          const auto tables = literals(m[1].str());
          for (const Object& o : objects(db, "typ IN ('D','C')")) {
            if (inList(db, tables, o.parent)) {
              r.rows.push_back({text(o.name), text(o.text), Variant(o.disabled), text(o.parent)});
            }
          }
          return r;
        });
    // Foreign keys with up to sixteen referenced columns.
    std::string fk = "SELECT OBJECTPROPERTY(constid,'CnstIsDisabled'), OBJECT_NAME(constid), "
                     "OBJECT_NAME(rkeyid)";
    for (int i = 1; i <= 16; ++i) {
      fk += ", COL_NAME(rkeyid,rkey" + std::to_string(i) + ")";
    }
    fk += ", OBJECT_NAME(fkeyid) FROM sysreferences JOIN sysobjects ON fkeyid=id WHERE name "
          "IN({L})";
    add(fk, [](SimConnection& db, const std::smatch& m) {
      SimResult r;
      const auto tables = literals(m[1].str());
      for (const Object& o : objects(db, "typ='F'")) {
        if (!inList(db, tables, o.parent)) {
          continue;
        }
        std::vector<Variant> row{Variant(o.disabled), text(o.name), text(o.refTable)};
        const auto cols = nameList(o.refColumns);
        for (std::size_t i = 0; i < 16; ++i) {
          row.push_back(nameOrNull(cols, i));
        }
        row.push_back(text(o.parent));
        r.rows.push_back(std::move(row));
      }
      return r;
    });
    // Triggers of tables, the host's own (et_ and et_ntf_ + table) apart.
    const std::string trigHead =
        "SELECT o2.name + sys.objects.name, sys.sql_modules.definition, "
        "OBJECTPROPERTY(sys.objects.object_id,'ExecIsTriggerDisabled'), sys.objects.name FROM "
        "sys.objects JOIN sys.sql_modules ON sys.objects.object_id = sys.sql_modules.object_id "
        "JOIN sys.objects o2 ON o2.object_id = sys.objects.parent_object_id AND "
        "sys.objects.type='TR' AND o2.name IN({L}) ";
    add(trigHead + "AND sys.objects.name NOT LIKE {N}+o2.name+{N} AND sys.objects.name NOT LIKE "
                   "{N}+o2.name+{N}",
        [](SimConnection& db, const std::smatch& m) {
          return triggerRows(db, literals(m[1].str()),
                             {literals(m[2].str()).front(), literals(m[4].str()).front()}, false);
        });
    add(trigHead + "AND sys.objects.name LIKE {N}+o2.name+{N}",
        [](SimConnection& db, const std::smatch& m) {
          return triggerRows(db, literals(m[1].str()), {literals(m[2].str()).front()}, true);
        });
    // Indexes named I.. of tables with a name prefix.
    std::string ix = "SELECT name ,OBJECT_NAME(object_id) "
                     ",INDEXPROPERTY(object_id,name,'IsClustered') "
                     ",INDEXPROPERTY(object_id,name,'IsUnique') ,ISNULL(filter_definition,'')";
    for (int i = 1; i <= 8; ++i) {
      ix += " ,INDEX_COL(OBJECT_NAME(object_id),index_id," + std::to_string(i) + ")";
    }
    ix += " ,object_id ,index_id FROM sys.indexes WHERE index_id > 0 AND "
          "INDEXPROPERTY(object_id,name,'IsStatistics') = 0 AND name LIKE N'I%' AND "
          "OBJECT_NAME(object_id) LIKE {N}";
    add(ix, [](SimConnection& db, const std::smatch& m) {
      SimResult r;
      const std::string pattern = literals(m[1].str()).front();
      const SimResult idx =
          db.Query("SELECT tabulka, nazev, index_id, sloupce, filtr, clustered, unikatni FROM "
                   "sim_kat_indexy WHERE db=?1 ORDER BY tabulka, index_id",
                   {text(current(db))}, "TTITTII");
      for (const auto& row : idx.rows) {
        const std::string table = row[0].ToStr();
        const std::string name = row[1].ToStr();
        if (!like(name, "I%") || !like(table, pattern)) {
          continue;
        }
        std::vector<Variant> out{text(name), text(table), row[5], row[6],
                                 text(row[4].IsNullOrEmpty() ? std::string() : row[4].ToStr())};
        const auto cols = nameList(row[3].ToStr());
        for (std::size_t i = 0; i < 8; ++i) {
          out.push_back(nameOrNull(cols, i));
        }
        out.push_back(Variant(tableId(db, table)));
        out.push_back(row[2]);
        r.rows.push_back(std::move(out));
      }
      return r;
    });
    add("SELECT COL_NAME(object_id, column_id) FROM sys.index_columns WHERE object_id = {I} AND "
        "index_id = {I} AND is_included_column = 1 ORDER BY index_column_id",
        [](SimConnection& db, const std::smatch& m) {
          SimResult r;
          for (const Object& o : objects(db, "typ='U' AND id=?2", {Variant(ToInt(m[1].str()))})) {
            const SimResult idx =
                db.Query("SELECT included FROM sim_kat_indexy WHERE db=?1 AND "
                         "tabulka=?2 AND index_id=?3",
                         {text(current(db)), text(o.name), Variant(ToInt(m[2].str()))}, "T");
            for (const auto& row : idx.rows) {
              for (const std::string& c :
                   nameList(row[0].IsNullOrEmpty() ? std::string() : row[0].ToStr())) {
                if (!c.empty()) {
                  r.rows.push_back({text(c)});
                }
              }
            }
          }
          return r;
        });
    // The columns of one table with their defaults, for editing its records.
    add("SELECT col.name, t.name, COLUMNPROPERTY(o1.id, col.name, 'IsIdentity'), "
        "col.isnullable, col.prec, col.scale, sc.text FROM syscolumns col JOIN sysobjects o1 ON "
        "o1.id = col.id JOIN systypes t ON t.xusertype = col.xusertype LEFT JOIN syscomments sc "
        "ON sc.ID = col.cdefault WHERE col.iscomputed = 0 and o1.xtype = 'U' AND o1.name = {N}",
        [](SimConnection& db, const std::smatch& m) {
          SimResult r;
          const std::string table = literals(m[1].str()).front();
          adopt(db, table);
          for (const Column& c : columns(db, table)) {
            if (!c.computed.empty()) {
              continue;
            }
            const auto p = typePrecision(c);
            const auto d =
                objects(db, "typ='D' AND rodic=?2 AND sloupce=?3", {text(table), text(c.name)});
            r.rows.push_back({text(c.name), text(c.type), Variant(c.identity ? 1 : 0),
                              Variant(c.nullable ? 1 : 0), Variant(p[0]), Variant(p[2]),
                              d.empty() ? Variant::Null() : text(d.front().text)});
          }
          return r;
        });
    // Stored procedures and functions with their definitions.
    auto modules = [](const std::string& types) {
      return [types](SimConnection& db, const std::smatch& m) {
        SimResult r;
        const auto names = literals(m[1].str());
        for (const Object& o : objects(db, "typ IN (" + types + ")")) {
          if (inList(db, names, o.name)) {
            r.rows.push_back({text(o.name), text(o.text)});
          }
        }
        return r;
      };
    };
    const std::string modHead =
        "SELECT sys.objects.name, sys.sql_modules.definition FROM sys.objects JOIN "
        "sys.sql_modules ON sys.objects.object_id = sys.sql_modules.object_id WHERE ";
    add(modHead + "sys.objects.type = 'P' AND sys.objects.name IN({L})", modules("'P'"));
    add(modHead + "sys.objects.type IN('FN','IF','TF') AND sys.objects.name IN({L})",
        modules("'FN'"));
    return q;
  }();
  return all;
}

void use(SimConnection& db, const std::string& name) {
  const std::string target = bare(name);
  const std::string from = current(db);
  if (db.Query("SELECT 1 FROM sim_kat_databaze WHERE domov=1").rows.empty()) {
    db.Query("INSERT OR REPLACE INTO sim_kat_databaze(nazev, domov) VALUES(?1, 1)", {text(from)});
  }
  const auto& further = db.Session().otherDatabases;
  const bool known = std::any_of(further.begin(), further.end(),
                                 [&](const std::string& d) { return same(d, target); });
  if (!same(target, from) && !same(target, home(db)) && !known &&
      db.Query("SELECT 1 FROM sim_kat_databaze WHERE nazev=?1", {text(target)}).rows.empty()) {
    throw SimError("Database '" + target +
                       "' does not exist. Make sure that the name is entered correctly.",
                   911);
  }
  db.Session().databaseName = target;
}

// Statements of an ALTER TABLE / DROP INDEX batch, one per line that starts one.
std::vector<std::string> splitStatements(const std::string& sql) {
  std::vector<std::string> out;
  std::string cur;
  std::size_t i = 0;
  while (i <= sql.size()) {
    std::size_t end = sql.find_first_of("\r\n", i);
    if (end == std::string::npos) {
      end = sql.size();
    }
    const std::string line = trim(sql.substr(i, end - i));
    const std::string u = upper(line);
    if (u.starts_with("ALTER TABLE ") || u.starts_with("CREATE ") || u.starts_with("DROP INDEX ")) {
      if (!trim(cur).empty()) {
        out.push_back(trim(cur));
      }
      cur = line;
    } else if (!line.empty()) {
      cur += " " + line;
    }
    i = end + 1;
  }
  if (!trim(cur).empty()) {
    out.push_back(trim(cur));
  }
  return out;
}

} // namespace

namespace {

const std::map<std::string, bool>& collations(SimConnection& db) {
  auto& cached = db.Session().caseSensitive;
  if (!cached) {
    cached.emplace();
    if (db.TableExists("sim_kat_kolace")) {
      for (const auto& row : db.Query("SELECT db, cs FROM sim_kat_kolace", {}, "TI").rows) {
        (*cached)[upper(row[0].ToStr())] = row[1].AsInteger() != 0;
      }
    }
  }
  return *cached;
}

} // namespace

void SetCollations(SimConnection& db, bool databaseCaseSensitive, bool serverCaseSensitive) {
  db.Exec("CREATE TABLE IF NOT EXISTS sim_kat_kolace(db TEXT PRIMARY KEY, cs INT)");
  db.Query("INSERT OR REPLACE INTO sim_kat_kolace(db, cs) VALUES(?1, ?2), ('', ?3)",
           {text(upper(current(db))), Variant(databaseCaseSensitive ? 1 : 0),
            Variant(serverCaseSensitive ? 1 : 0)});
  db.Session().caseSensitive.reset();
  db.SetNamesCaseSensitive(databaseCaseSensitive);
}

bool ServerCaseSensitive(SimConnection& db) {
  const auto& all = collations(db);
  const auto it = all.find("");
  return it != all.end() && it->second;
}

bool InHostDatabase(SimConnection& db) {
  ensureCatalogue(db);
  return same(current(db), home(db));
}

bool CatalogProcedure(SimConnection& db, const std::string& name) {
  ensureCatalogue(db);
  return !objects(db, "typ='P' AND nazev=?2", {text(bare(name))}).empty();
}

void AddSimDatabase(SimConnection& db, const std::string& name) {
  ensureCatalogue(db);
  if (db.Query("SELECT 1 FROM sim_kat_databaze WHERE domov=1").rows.empty()) {
    db.Query("INSERT OR REPLACE INTO sim_kat_databaze(nazev, domov) VALUES(?1, 1)",
             {text(current(db))});
  }
  db.Query("INSERT OR IGNORE INTO sim_kat_databaze(nazev, domov) VALUES(?1, 0)", {text(name)});
}

bool RunCatalogStatement(SimConnection& db, const std::string& sql, SimResult& result) {
  const std::string t = trim(sql);
  const std::string u = upper(t.substr(0, 40));
  // USE of a database, then EXEC of a script there (the script's text to the closing "')" at
  // the end).
  static const std::regex useExec(R"(^USE\s+(\[(?:[^\]]|\]\])+\]|\w+)\s*[\r\n]+\s*EXEC\(N')",
                                  std::regex::icase);
  static const std::regex useOnly(R"(^USE\s+(\[(?:[^\]]|\]\])+\]|\w+)$)", std::regex::icase);
  std::smatch m;
  auto catalogue = [&] {
    ensureCatalogue(db);
    result = SimResult{};
  };
  if (std::string script; MatchHead(t, useExec, m, script) && script.ends_with("')")) {
    catalogue();
    use(db, m[1].str());
    result = RunStatement(db, UnquoteN(script.substr(0, script.size() - 2)));
    return true;
  }
  if (std::regex_match(t, m, useOnly)) {
    catalogue();
    use(db, m[1].str());
    return true;
  }
  const bool createTableStmt = u.starts_with("CREATE TABLE ") && t.find('#') == std::string::npos;
  static const std::regex moduleRe(R"(^(CREATE|ALTER)\s+(TRIGGER|PROCEDURE|PROC|FUNCTION)\b)",
                                   std::regex::icase);
  static const std::regex indexRe(R"(^CREATE\s+(UNIQUE\s+)?(NON)?(CLUSTERED\s+)?INDEX\b)");
  const bool moduleStmt = std::regex_search(u, moduleRe);
  const bool alterStmt = u.starts_with("ALTER TABLE ") || u.starts_with("DROP INDEX ");
  const bool indexStmt = std::regex_search(u, indexRe);
  if (createTableStmt) {
    catalogue();
    createTable(db, t);
    return true;
  }
  if (moduleStmt) {
    catalogue();
    module(db, t);
    return true;
  }
  if (alterStmt) {
    catalogue();
    for (const std::string& s : splitStatements(t)) {
      const std::string su = upper(s);
      if (su.starts_with("DROP INDEX ")) {
        dropIndex(db, s);
      } else if (su.starts_with("CREATE ")) {
        createIndex(db, s);
      } else {
        alterTable(db, s);
      }
    }
    return true;
  }
  if (indexStmt) {
    catalogue();
    createIndex(db, t);
    return true;
  }
  if (u.starts_with("DROP TRIGGER ")) {
    catalogue();
    dropTrigger(db, trim(t.substr(13)));
    return true;
  }
  if (!u.starts_with("EXEC") && !u.starts_with("GRANT") && !u.starts_with("SELECT")) {
    return false;
  }
  // Long literals are shelved for the patterns; the forms take their texts through UnquoteN.
  const std::string normalized = ShelveLiterals(NormalizeSql(t));
  if (upper(normalized).starts_with("EXEC SP_RENAME ")) {
    catalogue();
    renameIndex(db, normalized);
    return true;
  }
  static const std::regex grant(R"(^GRANT ALL ON (\S+) TO PUBLIC$)", std::regex::icase);
  if (std::regex_match(normalized, m, grant)) {
    catalogue();
    if (objects(db, "typ IN ('P','FN') AND nazev=?2", {text(bare(m[1].str()))}).empty()) {
      throw SimError("Cannot find the object '" + bare(m[1].str()) +
                         "', because it does not exist or you do not have permission.",
                     15151);
    }
    return true;
  }
  // OBJECT_ID of a table in another database than the host's (the host's own tables are the
  // framework forms').
  static const std::regex objectId(R"(^SELECT OBJECT_ID\((N'(?:[^']|'')*'),'U'\)$)",
                                   std::regex::icase);
  if (std::regex_match(normalized, m, objectId)) {
    ensureCatalogue(db);
    if (same(current(db), home(db))) {
      return false;
    }
    const auto o = objects(db, "typ='U' AND nazev=?2", {text(bare(literals(m[1].str()).front()))});
    result = SingleValue(o.empty() ? Variant::Null() : Variant(o.front().id));
    return true;
  }
  // Catalogue queries read the system views; everything else is another form's.
  if (!upper(normalized).starts_with("SELECT ") ||
      (normalized.find("sysobjects") == std::string::npos &&
       normalized.find("sys.") == std::string::npos)) {
    return false;
  }
  for (const auto& [pattern, handler] : queries()) {
    if (std::regex_match(normalized, m, pattern)) {
      catalogue();
      result = handler(db, m);
      if (result.columns.empty() && !result.rows.empty()) {
        result.columns.assign(result.rows.front().size(), "");
      }
      return true;
    }
  }
  return false;
}

std::string CatalogText(SimConnection& db) {
  ensureCatalogue(db);
  std::ostringstream out;
  const std::string was = current(db);
  const SimResult dbs = db.Query("SELECT DISTINCT db FROM sim_kat_objekty UNION SELECT DISTINCT db "
                                 "FROM sim_kat_indexy ORDER BY 1",
                                 {}, "T");
  for (const auto& dbRow : dbs.rows) {
    db.Session().databaseName = dbRow[0].ToStr();
    out << "Database " << current(db) << "\n";
    for (const Object& table : objects(db, "typ='U'")) {
      out << "  Table " << table.name << "\n";
      for (const Column& c : columns(db, table.name)) {
        out << "    " << c.name << " ";
        if (!c.computed.empty()) {
          out << "AS " << c.computed;
        } else {
          Column shown = c;
          out << sqliteType(shown) << (c.identity ? " IDENTITY" : "")
              << (c.nullable ? " NULL" : " NOT NULL");
        }
        out << "\n";
      }
      for (const Object& o : objects(db, "rodic=?2 AND typ<>'TR'", {text(table.name)})) {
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
                                     {text(current(db)), text(table.name)}, "TTTTII");
      for (const auto& row : idx.rows) {
        out << "    INDEX " << row[0].ToStr() << " (" << row[1].ToStr() << ")";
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
    for (const Object& o : objects(db, "typ IN ('TR','P','FN')")) {
      out << "  "
          << (o.type == "TR"  ? "Trigger "
              : o.type == "P" ? "Procedure "
                              : "Function ")
          << o.name << (o.parent.empty() ? "" : " ON " + o.parent)
          << (triggerDisabled(db, o) != 0 ? " disabled" : "") << "\n";
    }
  }
  db.Session().databaseName = was;
  return out.str();
}

} // namespace zsim
