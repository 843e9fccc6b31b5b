/*
 * Executes the DDL the catalogue accepts. RunCatalogDdl sorts a statement into CREATE TABLE,
 * module, ALTER TABLE or DROP INDEX batch, CREATE INDEX or DROP TRIGGER, and passes it to the
 * matching helper. Each helper checks the statement against the sim_kat_* rows through the store
 * functions and throws SimError with the server's message and number where the server would
 * refuse. Only then does it write the catalogue row and change the SQLite table. Defaults and
 * identity numbers are carried out by SQLite AFTER INSERT triggers keyed on the sim_rid column.
 * Constraints added by ALTER are first tested against the rows already there.
 */
#include "sim/SimCatalogDdl.h"

#include "sim/SimCatalogStore.h"
#include "sim/SimExpression.h"
#include "sim/SimNormalForm.h"
#include "sim/SimPatterns.h"
#include "sim/SimText.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <regex>

namespace zsim::catalog {

namespace {

// ---- constraints -----------------------------------------------------------------------------

// The name of the SQLite trigger that gives a column of a table its default.
std::string defaultTrigger(const std::string& physicalTable, const std::string& column) {
  // Drops the first and last characters of the physical name, its brackets, so the trigger name
  // has a single pair; e.g. [t] and column c give [sim_default$t$c].
  return "[sim_default$" + physicalTable.substr(1, physicalTable.size() - 2) + "$" + column + "]";
}

// The server writes a column's default into a new row that leaves the column out. Rows the
// plugin inserts leave out the columns it has no value for, so here a NOT NULL column (where
// a NULL could not come in any other way) of a table this catalogue made gets its default
// after an insert that left it empty. Constant, GETDATE() and SUSER_SNAME() defaults.
void fillDefault(SimConnection& db, const std::string& table, const std::string& column,
                 const std::string& stored) {
  // Only NOT NULL columns of tables with a sim_rid column get a trigger; the UPDATE finds the row
  // just inserted through sim_rid, which createTable gives every table it makes.
  const std::optional<Column> c = FindColumn(db, table, column);
  const std::string t = PhysicalTable(db, table);
  if (!c || c->nullable ||
      db.Query("SELECT 1 FROM pragma_table_info(?1) WHERE name='sim_rid'",
               {Text(t.substr(1, t.size() - 2))})
          .rows.empty()) {
    return;
  }
  // Defaults that SqliteDefault cannot express as SQLite text get no trigger, and the column is
  // then left as inserted.
  const std::optional<std::string> value = SqliteDefault(stored);
  if (!value) {
    return;
  }
  // Fires only when the inserted value is NULL, so an explicit value is kept; it rewrites just the
  // new row, found by its sim_rid.
  db.Exec("CREATE TRIGGER " + defaultTrigger(t, column) + " AFTER INSERT ON " + t + " WHEN NEW.[" +
          column + "] IS NULL BEGIN UPDATE " + t + " SET [" + column + "]=" + *value +
          " WHERE sim_rid=NEW.sim_rid; END");
}

void addDefault(SimConnection& db, const std::string& table, const std::string& name,
                const std::string& expr, const std::string& column) {
  const auto c = FindColumn(db, table, column);
  if (!c) {
    throw SimError("Invalid column name '" + column + "'.", 207);
  }
  if (c->identity) {
    throw SimError("Defaults cannot be created on columns with an IDENTITY attribute. Table '" +
                       table + "', column '" + c->name + "'." + kConstraintNotCreated,
                   1754);
  }
  // A column's default is found by parent table and column, not by constraint name, so a second
  // default under another name still collides.
  if (!Objects(db, "typ='D' AND rodic=?2 AND sloupce=?3", {Text(table), Text(column)}).empty()) {
    throw SimError("Column already has a DEFAULT bound to it.", 1781);
  }
  // The server's stored form, not the written expression, goes into both the catalogue row and
  // fillDefault, so the trigger is built from the normalised text.
  const std::string form = StoredForm(db, table, expr);
  AddObject(db, {0, name, "D", table, form, column, "", "", 0});
  fillDefault(db, table, column, form);
}

// Tests a constraint about to be added against the existing rows. At CREATE TABLE the table has
// just been made, so callers pass onAlter false and nothing is queried.
void checkRows(SimConnection& db, const Object& o, bool onAlter) {
  if (!onAlter) {
    return;
  }
  const std::string table = o.parent;
  const std::string phys = PhysicalTable(db, table);
  auto conflict = [&](const std::string& kind, const std::string& inTable,
                      const std::string& column) {
    throw SimError("The ALTER TABLE statement conflicted with the " + kind + " constraint \"" +
                       o.name + "\". The conflict occurred in database \"" + CurrentDatabase(db) +
                       "\", table \"dbo." + inTable + "\", column '" + column + "'.",
                   547);
  };
  if (o.type == "C") {
    // A check SQLite cannot evaluate (one calling a user function) is not tried on the rows.
    const auto condition = SqliteExpression(o.text);
    if (!condition) {
      return;
    }
    // Counts the rows the condition rejects. A row where the condition is NULL is not counted,
    // because NOT NULL stays NULL in SQLite's WHERE.
    const auto n = db.Query("SELECT COUNT(*) FROM " + phys + " WHERE NOT " + *condition, {}, "I");
    if (n.rows[0][0].AsInteger() > 0) {
      const auto cols = ExpressionColumns(o.text);
      // The message names the first column the expression uses, or an empty name when it uses
      // none.
      conflict("CHECK", table, cols.empty() ? std::string() : cols.front());
    }
  } else if (o.type == "PK" || o.type == "UQ") {
    std::string cols;
    for (const std::string& c : NameList(o.columns)) {
      cols += (cols.empty() ? "" : ",") + ("[" + c + "]");
    }
    // Groups by the key columns and counts the groups holding more than one row; SQLite groups
    // NULLs together, so two NULL keys also count as a duplicate.
    const auto n = db.Query("SELECT COUNT(*) FROM (SELECT 1 FROM " + phys + " GROUP BY " + cols +
                                " HAVING COUNT(*) > 1)",
                            {}, "I");
    if (n.rows[0][0].AsInteger() > 0) {
      throw SimError("The CREATE UNIQUE INDEX statement terminated because a duplicate key was "
                     "found for the object name 'dbo." +
                         table + "' and the index name '" + o.name + "'.",
                     1505);
    }
  } else if (o.type == "F" && HasTable(db, o.refTable)) {
    const std::string col = NameList(o.columns).front();
    const std::string ref = NameList(o.refColumns).front();
    // Rows whose referencing column is NULL never conflict; any other value must appear in the
    // referenced column.
    const auto n = db.Query("SELECT COUNT(*) FROM " + phys + " WHERE [" + col + "] IS NOT NULL " +
                                "AND [" + col + "] NOT IN (SELECT [" + ref + "] FROM " +
                                PhysicalTable(db, o.refTable) + ")",
                            {}, "I");
    if (n.rows[0][0].AsInteger() > 0) {
      conflict("FOREIGN KEY", o.refTable, ref);
    }
  }
}

// The name of the table's clustered index (an index or a key constraint's), empty when none.
std::string clusteredIndex(SimConnection& db, const std::string& table) {
  // A PK or UQ marked klastr=1 is returned before any index row is looked at.
  for (const Object& k :
       Objects(db, "typ IN ('PK','UQ') AND rodic=?2 AND klastr=1", {Text(table)})) {
    return k.name;
  }
  const SimResult idx = db.Query("SELECT nazev FROM sim_kat_indexy WHERE db=?1 AND tabulka=?2 AND "
                                 "clustered=1",
                                 {Text(CurrentDatabase(db)), Text(table)}, "T");
  return idx.rows.empty() ? std::string() : idx.rows[0][0].ToStr();
}

std::string moreThanOneClustered(const std::string& table, const std::string& existing) {
  return "Cannot create more than one clustered index on table 'dbo." + table +
         "'. Drop the existing clustered index '" + existing + "' before creating another.";
}

// "CONSTRAINT n PRIMARY KEY(..)" and its kin, after the word CONSTRAINT.
void addTableConstraint(SimConnection& db, const std::string& table, const std::string& def,
                        bool onAlter) {
  // Captures the constraint name, the kind and an optional CLUSTERED or NONCLUSTERED; the rest,
  // e.g. "(a, b)" of a key, is left in tail.
  static const std::regex re(
      R"(^CONSTRAINT\s+(\S+)\s+(PRIMARY\s+KEY|UNIQUE|CHECK|FOREIGN\s+KEY|DEFAULT)\s*(CLUSTERED|NONCLUSTERED)?\s*)",
      std::regex::icase);
  std::smatch m;
  std::string tail;
  if (!MatchHead(def, re, m, tail)) {
    throw SimError("Incorrect syntax near '" + def + "'.", 102);
  }
  const std::string name = Bare(m[1].str());
  // Collapses runs of whitespace, so "PRIMARY   KEY" compares as "PRIMARY KEY".
  const std::string kind = AsciiUpper(std::regex_replace(m[2].str(), std::regex(R"(\s+)"), " "));
  std::string rest = Trim(tail);
  bool clustered = false;
  // The text between the first '(' and the last ')', or the whole text when either is missing;
  // e.g. "(a,(b))" gives "a,(b)".
  auto inParens = [](const std::string& s) {
    const std::size_t a = s.find('(');
    const std::size_t b = s.rfind(')');
    return a == std::string::npos || b == std::string::npos ? s : s.substr(a + 1, b - a - 1);
  };
  Object o{0, name, "", table, "", "", "", "", 0};
  if (kind == "DEFAULT") {
    // "value FOR column": the last word is the column, the word before it FOR.
    const auto blank = [](char ch) { return std::isspace(static_cast<unsigned char>(ch)) != 0; };
    // find_if over reverse iterators stops at the last blank; base() turns that into the forward
    // position just after it, where the column name starts.
    const auto columnAt = std::find_if(rest.crbegin(), rest.crend(), blank).base();
    const std::string head(rest.cbegin(), columnAt);
    const std::string before = Trim(head);
    // For rest "0 FOR qty", columnAt points at q, head is "0 FOR " and before is "0 FOR" (size 5).
    // head[5] and before[1] are blanks and before ends in FOR, so the value is "0" and the column
    // qty.
    if (columnAt == rest.cbegin() || before.size() < 4 || !blank(head[before.size()]) ||
        AsciiUpper(before.substr(before.size() - 3)) != "FOR" ||
        !blank(before[before.size() - 4])) {
      throw SimError("Incorrect syntax near 'DEFAULT'.", 102);
    }
    addDefault(db, table, name, Trim(before.substr(0, before.size() - 4)),
               Bare(std::string(columnAt, rest.cend())));
    return;
  }
  if (kind == "PRIMARY KEY" || kind == "UNIQUE") {
    o.type = kind == "UNIQUE" ? "UQ" : "PK";
    const auto cols = NameList(inParens(rest));
    for (const std::string& c : cols) {
      if (!FindColumn(db, table, c)) {
        throw SimError("Column name '" + c + "' does not exist in the target table or view.", 1911);
      }
    }
    o.columns = JoinNames(cols);
    // At most one primary key per table; this is checked after the columns, so an unknown column
    // is reported first.
    if (o.type == "PK" && !Objects(db, "typ='PK' AND rodic=?2", {Text(table)}).empty()) {
      throw SimError("Table '" + table + "' already has a primary key defined on it." +
                         kConstraintNotCreated,
                     1779);
    }
    // A primary key is the table's clustered index unless told otherwise or the table has
    // one already; a unique key only when told.
    const std::string existing = clusteredIndex(db, table);
    clustered =
        Same(m[3].str(), "CLUSTERED") || (o.type == "PK" && !m[3].matched && existing.empty());
    // Only a clustered key can clash here; a nonclustered one sits beside an existing clustered
    // index.
    if (clustered && !existing.empty()) {
      throw SimError(moreThanOneClustered(table, existing) + kConstraintNotCreated, 1902);
    }
  } else if (kind == "CHECK") {
    o.type = "C";
    // The check is stored in normal form first, and its columns are then read from that stored
    // text and checked against the table.
    o.text = StoredForm(db, table, inParens(rest));
    for (const std::string& c : ExpressionColumns(o.text)) {
      if (!FindColumn(db, table, c)) {
        throw SimError("Invalid column name '" + c + "'.", 207);
      }
    }
  } else {
    // One parenthesised column list on each side of REFERENCES; the lazy \S+? lets the table name
    // end before a '(' that follows with no blank.
    static const std::regex fkRe(R"(^\(([^)]*)\)\s*REFERENCES\s+(\S+?)\s*\(([^)]*)\)$)",
                                 std::regex::icase);
    std::smatch f;
    if (!std::regex_match(rest, f, fkRe)) {
      throw SimError("Incorrect syntax near 'FOREIGN KEY'.", 102);
    }
    o.type = "F";
    o.columns = JoinNames(NameList(f[1].str()));
    o.refTable = Bare(f[2].str());
    o.refColumns = JoinNames(NameList(f[3].str()));
    if (HasTable(db, o.refTable)) {
      bool keyed = false;
      // The referenced column list must match, as SameName compares it, the columns of some
      // primary or unique key on that table.
      for (const Object& k : Objects(db, "typ IN ('PK','UQ') AND rodic=?2", {Text(o.refTable)})) {
        keyed = keyed || SameName(db, k.columns, o.refColumns);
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
  // Rows are checked before AddObject, so a refused constraint leaves no catalogue row behind.
  checkRows(db, o, onAlter);
  AddObject(db, o);
  // klastr is set by a separate UPDATE once the row exists, found by current database and
  // constraint name.
  if (clustered) {
    db.Query("UPDATE sim_kat_objekty SET klastr=1 WHERE db=?1 AND nazev=?2",
             {Text(CurrentDatabase(db)), Text(o.name)});
  }
}

// ---- tables ----------------------------------------------------------------------------------

// The server numbers an identity column itself: a row inserted without its value gets the
// next number (here the row's own number, which grows the same way), and rows already there
// get theirs when the column is added. Only the tables this catalogue made carry that number.
void numberIdentity(SimConnection& db, const std::string& table, const std::string& column,
                    bool rows) {
  // sim_rid is an INTEGER PRIMARY KEY, so SQLite numbers new rows itself and the trigger copies
  // that number in; e.g. after rows 1 and 2, a row inserted without the column gets 3.
  const std::string t = PhysicalTable(db, table);
  const std::string nazev = t.substr(1, t.size() - 2);
  if (db.Query("SELECT 1 FROM pragma_table_info(?1) WHERE name='sim_rid'", {Text(nazev)})
          .rows.empty()) {
    return;
  }
  db.Exec("CREATE TRIGGER [sim_identity$" + nazev + "$" + column + "] AFTER INSERT ON " + t +
          " WHEN NEW.[" + column + "] IS NULL BEGIN UPDATE " + t + " SET [" + column +
          "]=NEW.sim_rid WHERE sim_rid=NEW.sim_rid; END");
  // Only when the column was just added to a table with rows; each existing row then takes its own
  // sim_rid.
  if (rows) {
    db.Exec("UPDATE " + t + " SET [" + column + "]=sim_rid");
  }
}

void addColumn(SimConnection& db, const std::string& table, const std::string& def, bool onAlter) {
  // A bracketed name or a plain identifier, followed by whitespace; a name with nothing after it
  // fails with 102.
  static const std::regex nameRe(R"(^(\[[^\]]+\]|[A-Za-z_@#][A-Za-z0-9_@#$]*)\s+)");
  std::smatch m;
  std::string tail;
  if (!MatchHead(def, nameRe, m, tail)) {
    throw SimError("Incorrect syntax near '" + def + "'.", 102);
  }
  Column c;
  c.name = Bare(m[1].str());
  const std::string rest = Trim(tail);
  if (FindColumn(db, table, c.name)) {
    throw SimError("Column names in each table must be unique. Column name '" + c.name +
                       "' in table '" + table + "' is specified more than once.",
                   2705);
  }
  // A computed column is only a catalogue row, with no SQLite column; this is why dropColumn skips
  // the physical drop for it.
  if (AsciiUpper(rest).starts_with("AS ")) {
    c.computed = StoredForm(db, table, rest.substr(3));
    // A user function the expression calls ([dbo].[fn](..)) must exist.
    static const std::regex call(R"(\[([^\]]+)\]\.\[([^\]]+)\]\()");
    // Only calls written as [x].[y]( in the stored text are found; the second part must be a
    // function in the catalogue.
    for (auto it = std::sregex_iterator(c.computed.begin(), c.computed.end(), call);
         it != std::sregex_iterator(); ++it) {
      const std::string fn = (*it)[2].str();
      if (Objects(db, "typ='FN' AND nazev=?2", {Text(fn)}).empty()) {
        throw SimError("Cannot find either column \"" + (*it)[1].str() +
                           "\" or the user-defined function or aggregate \"" + (*it)[1].str() +
                           "." + fn + "\", or the name is ambiguous.",
                       4121);
      }
    }
    for (const std::string& used : ExpressionColumns(c.computed)) {
      if (!FindColumn(db, table, used)) {
        throw SimError("Invalid column name '" + used + "'.", 207);
      }
    }
    InsertColumn(db, table, c);
    return;
  }
  ParseColumnType(rest, c);
  // The rows already present decide the 4901 refusal and whether identity and default values are
  // filled in; with onAlter false, RowCount is not called.
  const bool rows = onAlter && RowCount(db, table) > 0;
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
  // The catalogue row goes in before the physical column, so addDefault's FindColumn sees the new
  // column.
  InsertColumn(db, table, c);
  db.Exec("ALTER TABLE " + PhysicalTable(db, table) + " ADD COLUMN [" + c.name + "] " +
          SqliteType(c));
  if (c.identity) {
    numberIdentity(db, table, c.name, rows);
  }
  if (!c.defaultExpr.empty()) {
    // An unnamed inline default gets a generated name, e.g. DF__Orders__qty__sim for column qty of
    // Orders.
    const std::string name =
        c.defaultName.empty() ? "DF__" + table + "__" + c.name + "__sim" : c.defaultName;
    addDefault(db, table, name, c.defaultExpr, c.name);
    // The trigger acts only on later inserts, so existing rows are given the default's value
    // directly, nullable columns included.
    if (rows) {
      db.Query("UPDATE " + PhysicalTable(db, table) + " SET [" + c.name + "]=?1",
               {DefaultValue(db, StoredForm(db, table, c.defaultExpr))});
    }
  }
}

void createTable(SimConnection& db, const std::string& sql) {
  const std::size_t open = sql.find('(');
  const std::size_t close = sql.rfind(')');
  if (open == std::string::npos || close == std::string::npos || close < open) {
    throw SimError("Incorrect syntax near 'TABLE'.", 102);
  }
  // substr(12) skips "CREATE TABLE", which is 12 characters; the name runs up to the first '('.
  const std::string table = Bare(Trim(sql.substr(12, open - 12)));
  if (HasTable(db, table) || FindObject(db, table)) {
    throw SimError("There is already an object named '" + table + "' in the database.", 2714);
  }
  // The table object and a physical table holding only sim_rid exist before any column; each
  // column is then added with ALTER TABLE ADD COLUMN.
  AddObject(db, {0, table, "U", "", "", "", "", "", 0});
  db.Exec("CREATE TABLE " + PhysicalTable(db, table) + "(sim_rid INTEGER PRIMARY KEY)");
  // Table constraints wait until every column exists, since they may name columns defined after
  // them.
  std::vector<std::string> constraints;
  for (const std::string& item : SplitTopLevel(sql.substr(open + 1, close - open - 1), ',')) {
    if (AsciiUpper(item).starts_with("CONSTRAINT ")) {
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
  const auto o = Objects(db, "nazev=?2 AND rodic=?3 AND typ IN ('PK','UQ','C','D','F')",
                         {Text(name), Text(table)});
  if (o.empty()) {
    throw SimError("'" + name +
                       "' is not a constraint.\nCould not drop constraint. See previous "
                       "errors.",
                   3728);
  }
  // A key cannot be dropped while a foreign key's referenced column list matches its columns.
  if (o.front().type == "PK" || o.front().type == "UQ") {
    for (const Object& f : Objects(db, "typ='F' AND cizi_tabulka=?2", {Text(table)})) {
      if (SameName(db, f.refColumns, o.front().columns)) {
        throw SimError("The constraint '" + o.front().name + "' is being referenced by table '" +
                           f.parent + "', foreign key constraint '" + f.name +
                           "'.\nCould not drop constraint. See previous errors.",
                       3725);
      }
    }
  }
  // The catalogue row is deleted first. For a default, the trigger fillDefault may have made is
  // dropped as well, IF EXISTS because not every default gets one.
  db.Query("DELETE FROM sim_kat_objekty WHERE id=?1", {Variant(o.front().id)});
  if (o.front().type == "D") {
    db.Exec("DROP TRIGGER IF EXISTS " +
            defaultTrigger(PhysicalTable(db, table), o.front().columns));
  }
}

// The server's refusal of an ALTER TABLE that objects depending on a column stop: one 5074
// message per dependent, then the statement's own.
[[noreturn]] void refuseForDependents(const std::vector<Dependent>& found,
                                      const std::string& statement) {
  // E.g. two dependents give two message lines, then "ALTER TABLE DROP COLUMN c failed because
  // ...", all under number 5074.
  std::string text;
  for (const Dependent& d : found) {
    text += d.message + "\n";
  }
  throw SimError(text + statement + " failed because one or more objects access this column.",
                 5074);
}

void dropColumn(SimConnection& db, const std::string& table, const std::string& column) {
  if (!FindColumn(db, table, column)) {
    throw SimError("ALTER TABLE DROP COLUMN failed because column '" + column +
                       "' does not exist in table '" + table + "'.",
                   4924);
  }
  if (const auto found = Dependents(db, table, column); !found.empty()) {
    refuseForDependents(found, "ALTER TABLE DROP COLUMN " + column);
  }
  // Read before the DELETE, since the column can no longer be found afterwards.
  const bool stored = FindColumn(db, table, column)->computed.empty();
  db.Query("DELETE FROM sim_kat_sloupce WHERE db=?1 AND tabulka=?2 AND nazev=?3",
           {Text(CurrentDatabase(db)), Text(table), Text(column)});
  if (stored) {
    db.Exec("ALTER TABLE " + PhysicalTable(db, table) + " DROP COLUMN [" + column + "]");
  }
}

void alterColumn(SimConnection& db, const std::string& table, const std::string& def) {
  // The first word is the column; the rest is the new type text that ParseColumnType reads.
  static const std::regex re(R"(^(\S+)\s+)");
  std::smatch m;
  std::string type;
  if (!MatchHead(def, re, m, type)) {
    throw SimError("Incorrect syntax near 'COLUMN'.", 102);
  }
  const std::string column = Bare(m[1].str());
  const auto old = FindColumn(db, table, column);
  if (!old) {
    throw SimError("Invalid column name '" + column + "'.", 207);
  }
  // IDENTITY cannot be set or changed here; the old identity flag is carried into the UPDATE
  // below.
  static const std::regex identity(R"(\bIDENTITY\b)", std::regex::icase);
  if (std::regex_search(type, identity)) {
    throw SimError("Incorrect syntax near the keyword 'IDENTITY'.", 156);
  }
  if (!old->computed.empty()) {
    throw SimError("Cannot alter column '" + old->name + "' because it is 'COMPUTED'.", 4928);
  }
  Column c;
  ParseColumnType(type, c);
  // What the server lets an ALTER COLUMN change under its dependents: the length of a
  // variable-length column under a CHECK or UNIQUE constraint, length, precision and scale
  // under a DEFAULT, and the growth of a variable-length column under an index; nothing under
  // a PRIMARY KEY, a FOREIGN KEY either way or a computed column.
  const bool sameType = c.type == old->type;
  const bool variable =
      old->type == "varchar" || old->type == "nvarchar" || old->type == "varbinary";
  // A negative length counts as 2^30, larger than any fixed length; e.g. under an index, going
  // from length 50 to a negative length is allowed, and going back is not.
  const auto size = [](int length) { return length < 0 ? 1 << 30 : length; };
  std::vector<Dependent> stopping;
  for (const Dependent& d : Dependents(db, table, column)) {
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
  // Any stored value longer than the new positive length refuses the change with 8152, before
  // anything is written.
  if (c.length > 0) {
    const auto n = db.Query("SELECT COUNT(*) FROM " + PhysicalTable(db, table) + " WHERE LENGTH([" +
                                column + "]) > ?1",
                            {Variant(c.length)}, "I");
    if (n.rows[0][0].AsInteger() > 0) {
      throw SimError("String or binary data would be truncated.", 8152);
    }
  }
  if (!c.nullable) {
    const auto n = db.Query("SELECT COUNT(*) FROM " + PhysicalTable(db, table) + " WHERE [" +
                                column + "] IS NULL",
                            {}, "I");
    if (n.rows[0][0].AsInteger() > 0) {
      throw SimError("Cannot insert the value NULL into column '" + column + "', table '" +
                         CurrentDatabase(db) + ".dbo." + table +
                         "'; column does not allow nulls. UPDATE fails.",
                     515);
    }
  }
  // Only the catalogue row changes; the SQLite column keeps the type it was declared with.
  db.Query("UPDATE sim_kat_sloupce SET typ=?4, delka=?5, presnost=?6, meritko=?7, identita=?8, "
           "nullable=?9, kolace=?10 WHERE db=?1 AND tabulka=?2 AND nazev=?3",
           {Text(CurrentDatabase(db)), Text(table), Text(column), Text(c.type), Variant(c.length),
            Variant(c.precision), Variant(c.scale), Variant(old->identity ? 1 : 0),
            Variant(c.nullable ? 1 : 0), ColumnCollation(db, c)});
}

void setConstraintCheck(SimConnection& db, const std::string& table, const std::string& name,
                        bool enable) {
  const auto o =
      Objects(db, "nazev=?2 AND rodic=?3 AND typ IN ('C','F')", {Text(name), Text(table)});
  if (o.empty()) {
    throw SimError("Constraint '" + name + "' does not exist.", 4917);
  }
  // WITH CHECK tests the existing rows first, so a failure leaves vypnuto as it was; vypnuto is 1
  // while disabled.
  if (enable) {
    checkRows(db, o.front(), true);
  }
  db.Query("UPDATE sim_kat_objekty SET vypnuto=?2 WHERE id=?1",
           {Variant(o.front().id), Variant(enable ? 0 : 1)});
}

void setTrigger(SimConnection& db, const std::string& table, const std::string& name, bool enable) {
  const auto o = Objects(db, "nazev=?2 AND rodic=?3 AND typ='TR'", {Text(Bare(name)), Text(table)});
  if (o.empty()) {
    throw SimError("Cannot find the object \"" + Bare(name) +
                       "\" because it does not exist or you do not have permissions.",
                   1088);
  }
  db.Query("UPDATE sim_kat_objekty SET vypnuto=?2 WHERE id=?1",
           {Variant(o.front().id), Variant(enable ? 0 : 1)});
  // The catalogue state is written first, then MirrorTrigger is told whether the trigger is now
  // disabled.
  MirrorTrigger(db, table, o.front().name, !enable);
}

void alterTable(SimConnection& db, const std::string& stmt) {
  static const std::regex re(R"(^ALTER\s+TABLE\s+(\S+)\s+)", std::regex::icase);
  std::smatch m;
  std::string tail;
  if (!MatchHead(stmt, re, m, tail)) {
    throw SimError("Incorrect syntax near 'TABLE'.", 102);
  }
  const std::string table = Bare(m[1].str());
  RequireTable(db, table);
  const std::string action = Trim(tail);
  const std::string u = AsciiUpper(action);
  std::smatch a;
  // Must be tested before the plain ADD, which would take CONSTRAINT as a column name; substr(4)
  // leaves "CONSTRAINT ...", the form addTableConstraint expects.
  if (u.starts_with("ADD CONSTRAINT ")) {
    addTableConstraint(db, table, Trim(action.substr(4)), true);
  } else if (u.starts_with("DROP CONSTRAINT ")) {
    // The offsets 16, 12 and 13 below are the lengths of "DROP CONSTRAINT ", "DROP COLUMN " and
    // "ALTER COLUMN ".
    dropConstraint(db, table, Bare(action.substr(16)));
  } else if (u.starts_with("DROP COLUMN ")) {
    dropColumn(db, table, Bare(action.substr(12)));
  } else if (u.starts_with("ALTER COLUMN ")) {
    alterColumn(db, table, Trim(action.substr(13)));
  } else if (u.starts_with("ADD ")) {
    addColumn(db, table, Trim(action.substr(4)), true);
  } else if (std::regex_match(
                 action, a,
                 std::regex(R"(^WITH\s+CHECK\s+CHECK\s+CONSTRAINT\s+(\S+)$)", std::regex::icase))) {
    setConstraintCheck(db, table, Bare(a[1].str()), true);
  } else if (std::regex_match(action, a,
                              std::regex(R"(^NOCHECK\s+CONSTRAINT\s+(\S+)$)", std::regex::icase))) {
    setConstraintCheck(db, table, Bare(a[1].str()), false);
  } else if (std::regex_match(
                 action, a,
                 std::regex(R"(^(ENABLE|DISABLE)\s+TRIGGER\s+(\S+)$)", std::regex::icase))) {
    setTrigger(db, table, a[2].str(), Same(a[1].str(), "ENABLE"));
  } else {
    throw SimError("Incorrect syntax near '" + action + "'.", 102);
  }
}

// ---- indexes ---------------------------------------------------------------------------------

void createIndex(SimConnection& db, const std::string& stmt) {
  // Captures name, table, key columns and an optional INCLUDE list; whatever follows must be a
  // WHERE filter, or the statement is a syntax error.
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
  const std::string name = Bare(m[3].str());
  const std::string table = Bare(m[4].str());
  RequireTable(db, table);
  const auto cols = NameList(m[5].str());
  const auto inc = NameList(m[6].str());
  // Key columns are checked first, then included columns.
  for (const auto* list : {&cols, &inc}) {
    for (const std::string& c : *list) {
      if (!FindColumn(db, table, c)) {
        throw SimError("Column name '" + c + "' does not exist in the target table or view.", 1911);
      }
    }
  }
  if (!db.Query("SELECT 1 FROM sim_kat_indexy WHERE db=?1 AND tabulka=?2 AND nazev=?3",
                {Text(CurrentDatabase(db)), Text(table), Text(name)})
           .rows.empty()) {
    throw SimError("The operation failed because an index or statistics with name '" + name +
                       "' already exists on table 'dbo." + table + "'.",
                   1913);
  }
  if (Same(m[2].str(), "CLUSTERED")) {
    if (const std::string existing = clusteredIndex(db, table); !existing.empty()) {
      throw SimError(moreThanOneClustered(table, existing), 1902);
    }
  }
  const bool unique = m[1].matched;
  if (unique) {
    // A unique index is checked against the rows like a UQ constraint, through a temporary Object
    // that is never stored.
    checkRows(db, {0, name, "UQ", table, "", JoinNames(cols), "", "", 0}, true);
  }
  // index_id continues after the table's largest and starts at 2 when there is none; e.g. with
  // indexes 2 and 3 the next is 4.
  const SimResult id = db.Query("SELECT COALESCE(MAX(index_id),1)+1 FROM sim_kat_indexy WHERE "
                                "db=?1 AND tabulka=?2",
                                {Text(CurrentDatabase(db)), Text(table)}, "I");
  std::string filter = Trim(filterText);
  // The filter is stored in the server's normal form, or NULL when there is none.
  db.Query("INSERT INTO sim_kat_indexy(db, tabulka, nazev, index_id, sloupce, included, filtr, "
           "clustered, unikatni) VALUES(?1,?2,?3,?4,?5,?6,?7,?8,?9)",
           {Text(CurrentDatabase(db)), Text(table), Text(name), id.rows[0][0],
            Text(JoinNames(cols)), Text(JoinNames(inc)),
            filter.empty() ? Variant::Null() : Text(StoredForm(db, table, filter)),
            Variant(Same(m[2].str(), "CLUSTERED") ? 1 : 0), Variant(unique ? 1 : 0)});
}

void dropIndex(SimConnection& db, const std::string& stmt) {
  static const std::regex re(R"(^DROP\s+INDEX\s+([^\s.]+)\.(\S+)$)", std::regex::icase);
  std::smatch m;
  if (!std::regex_match(stmt, m, re)) {
    throw SimError("Incorrect syntax near 'INDEX'.", 102);
  }
  db.Query("DELETE FROM sim_kat_indexy WHERE db=?1 AND tabulka=?2 AND nazev=?3",
           {Text(CurrentDatabase(db)), Text(Bare(m[1].str())), Text(Bare(m[2].str()))});
  // Changes() gives the rows the DELETE removed, so 0 means there was no such index on that table.
  if (db.Changes() == 0) {
    throw SimError("Cannot drop the index '" + m[1].str() + "." + m[2].str() +
                       "', because it does not exist or you do not have permission.",
                   3701);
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
  const bool create = Same(m[1].str(), "CREATE");
  const std::string kind = AsciiUpper(m[2].str());
  const std::string name = Bare(m[3].str());
  // ALTER text is stored as CREATE by replacing its first five characters; e.g. "ALTER PROCEDURE
  // p" becomes "CREATE PROCEDURE p".
  const std::string stored = create ? sql : "CREATE" + sql.substr(5);
  std::string type = kind == "TRIGGER" ? "TR" : (kind == "FUNCTION" ? "FN" : "P");
  std::string parent;
  if (type == "TR") {
    static const std::regex on(R"(^\s+ON\s+(\S+))", std::regex::icase);
    std::smatch o;
    // match_continuous makes the ON clause start right after the trigger name.
    if (!std::regex_search(rest, o, on, std::regex_constants::match_continuous)) {
      throw SimError("Incorrect syntax near 'TRIGGER'.", 102);
    }
    parent = Bare(o[1].str());
    // A trigger may sit on a catalogue table or on a table that exists only in SQLite.
    if (!HasTable(db, parent) && !db.TableExists(parent)) {
      throw SimError("Invalid object name '" + parent + "'.", 208);
    }
  }
  const auto existing = Objects(db, "nazev=?2 AND typ=?3", {Text(name), Text(type)});
  if (create) {
    AddObject(db, {0, name, type, parent, stored, "", "", "", 0});
    if (type == "TR") {
      // A new trigger is mirrored as enabled; ALTER keeps the stored parent and rewrites only the
      // text.
      MirrorTrigger(db, parent, name, false);
    }
  } else if (existing.empty()) {
    throw SimError("Invalid object name '" + name + "'.", 208);
  } else {
    db.Query("UPDATE sim_kat_objekty SET text=?2 WHERE id=?1",
             {Variant(existing.front().id), Text(stored)});
  }
}

void dropTrigger(SimConnection& db, const std::string& name) {
  // MirrorTrigger is called with an empty table and no state before the catalogue row is deleted.
  MirrorTrigger(db, "", Bare(name), std::nullopt);
  db.Query("DELETE FROM sim_kat_objekty WHERE db=?1 AND nazev=?2 AND typ='TR'",
           {Text(CurrentDatabase(db)), Text(Bare(name))});
  if (db.Changes() == 0) {
    throw SimError("Cannot drop the trigger '" + name +
                       "', because it does not exist or you do not have permission.",
                   3701);
  }
}

// Statements of an ALTER TABLE / DROP INDEX batch, one per line that starts one.
std::vector<std::string> splitStatements(const std::string& sql) {
  // Lines starting ALTER TABLE, CREATE or DROP INDEX open a new statement; other non-empty lines
  // join the current one after a space. E.g. "ALTER TABLE t\nADD x int\nCREATE INDEX i ON t(x)"
  // gives two statements.
  std::vector<std::string> out;
  std::string cur;
  std::size_t i = 0;
  // <= so the text after the last line break, or the whole text when there is none, is read; the
  // empty line between \r and \n is skipped.
  while (i <= sql.size()) {
    std::size_t end = sql.find_first_of("\r\n", i);
    if (end == std::string::npos) {
      end = sql.size();
    }
    const std::string line = Trim(sql.substr(i, end - i));
    const std::string u = AsciiUpper(line);
    if (u.starts_with("ALTER TABLE ") || u.starts_with("CREATE ") || u.starts_with("DROP INDEX ")) {
      if (!Trim(cur).empty()) {
        out.push_back(Trim(cur));
      }
      cur = line;
    } else if (!line.empty()) {
      cur += " " + line;
    }
    i = end + 1;
  }
  if (!Trim(cur).empty()) {
    out.push_back(Trim(cur));
  }
  return out;
}

} // namespace

bool RunCatalogDdl(SimConnection& db, const std::string& statement) {
  const std::string& t = statement;
  const std::string u = AsciiUpper(t.substr(0, 40));
  // A CREATE TABLE with '#' anywhere in it is not claimed here.
  const bool createTableStmt = u.starts_with("CREATE TABLE ") && t.find('#') == std::string::npos;
  static const std::regex moduleRe(R"(^(CREATE|ALTER)\s+(TRIGGER|PROCEDURE|PROC|FUNCTION)\b)",
                                   std::regex::icase);
  // No icase flag is needed, since this pattern is matched against the uppercased head u.
  static const std::regex indexRe(R"(^CREATE\s+(UNIQUE\s+)?(NON)?(CLUSTERED\s+)?INDEX\b)");
  const bool moduleStmt = std::regex_search(u, moduleRe);
  const bool alterStmt = u.starts_with("ALTER TABLE ") || u.starts_with("DROP INDEX ");
  const bool indexStmt = std::regex_search(u, indexRe);
  if (createTableStmt) {
    EnsureCatalogue(db);
    createTable(db, t);
    return true;
  }
  if (moduleStmt) {
    EnsureCatalogue(db);
    module(db, t);
    return true;
  }
  if (alterStmt) {
    EnsureCatalogue(db);
    // Statements of the batch run in order; one that throws stops the rest.
    for (const std::string& s : splitStatements(t)) {
      const std::string su = AsciiUpper(s);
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
    EnsureCatalogue(db);
    createIndex(db, t);
    return true;
  }
  if (u.starts_with("DROP TRIGGER ")) {
    EnsureCatalogue(db);
    // 13 is the length of "DROP TRIGGER ".
    dropTrigger(db, Trim(t.substr(13)));
    return true;
  }
  return false;
}

void RenameIndex(SimConnection& db, const std::string& normalized) {
  static const std::regex re(
      R"(^EXEC sp_rename N'((?:[^']|'')*)', ?N'((?:[^']|'')*)', ?'INDEX' ?$)", std::regex::icase);
  std::smatch m;
  if (!std::regex_match(normalized, m, re)) {
    throw SimError("Incorrect syntax near 'sp_rename'.", 102);
  }
  const std::string object = UnquoteN(m[1].str());
  const std::size_t dot = object.find('.');
  // The old name splits at its first dot into table and index; with no dot the index name is
  // empty, so no row matches and 15248 is thrown.
  db.Query("UPDATE sim_kat_indexy SET nazev=?4 WHERE db=?1 AND tabulka=?2 AND nazev=?3",
           {Text(CurrentDatabase(db)), Text(Bare(object.substr(0, dot))),
            Text(dot == std::string::npos ? std::string() : Bare(object.substr(dot + 1))),
            Text(UnquoteN(m[2].str()))});
  if (db.Changes() == 0) {
    throw SimError("Either the parameter @objname is ambiguous or the claimed @objtype (INDEX) is "
                   "wrong.",
                   15248);
  }
}

} // namespace zsim::catalog
