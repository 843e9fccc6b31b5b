// The store of the simulated server's catalogue: the objects plugins create, kept in sim_kat_*
// tables of the host database file. Objects (tables, constraints, triggers, procedures and
// functions) in sim_kat_objekty, the columns of tables in sim_kat_sloupce, indexes in
// sim_kat_indexy, the databases USE knows in sim_kat_databaze, the collations in
// sim_kat_kolace. Every lookup is in the connection's current database; names compare as that
// database's collation says. The data of a plugin table lives in a real SQLite table (a table of
// another database than the host's is named "<database>$<table>").
#pragma once

#include "sim/SimDatabase.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zsim::catalog {

// ---- names -------------------------------------------------------------------------------------

// Equal ignoring the case of ASCII letters.
bool Same(const std::string& a, const std::string& b);
// Names of objects compare as the database's collation says.
bool SameName(SimConnection& db, const std::string& a, const std::string& b);
std::string Trim(const std::string& s);
// A name as written: brackets and the dbo schema removed.
std::string Bare(std::string name);
// The parts of `text` between separators outside parentheses and string literals, trimmed.
std::vector<std::string> SplitTopLevel(const std::string& text, char sep);
// Names joined by commas, as the store keeps a list of columns.
std::string JoinNames(const std::vector<std::string>& names);
// A comma-separated list of names, each Bare.
std::vector<std::string> NameList(const std::string& text);
// SQL LIKE with % and _, ignoring case.
bool Like(const std::string& text, const std::string& pattern);

// ---- databases ---------------------------------------------------------------------------------

// Creates the catalogue's tables in the file when they are not there.
void EnsureCatalogue(SimConnection& db);
std::string CurrentDatabase(SimConnection& db);
// The host's own database (the one the connection started in).
std::string HomeDatabase(SimConnection& db);
// Switches the connection to another database the server knows; 911 when it knows none of
// that name.
void UseDatabase(SimConnection& db, const std::string& name);
// The SQLite table holding a plugin table's rows, in brackets.
std::string PhysicalTable(SimConnection& db, const std::string& table);

// ---- objects -----------------------------------------------------------------------------------

Variant Text(const std::string& s);

struct Object {
  std::int64_t id = 0;
  std::string name, type, parent, text, columns, refTable, refColumns;
  int disabled = 0;
};

// The server's closing message of a constraint it could not create.
inline constexpr const char* kConstraintNotCreated =
    "\nCould not create constraint or index. See previous "
    "errors.";

// Objects of the current database matching an SQL condition on sim_kat_objekty, ?1 being the
// database and `params` ?2 onwards; in the order they were created.
std::vector<Object> Objects(SimConnection& db, const std::string& where,
                            const std::vector<Variant>& params = {});
std::optional<Object> FindObject(SimConnection& db, const std::string& name);
// Stores a new object; 2714 when the name is taken.
void AddObject(SimConnection& db, const Object& o);
// Whether the catalogue has the table (a host table it did not know yet is adopted first).
bool HasTable(SimConnection& db, const std::string& table);
// 208 when the catalogue has no such table.
void RequireTable(SimConnection& db, const std::string& table);
// Describes a host table the catalogue does not know yet from its SQLite columns.
void Adopt(SimConnection& db, const std::string& table);
void AdoptAll(SimConnection& db, const std::vector<std::string>& tables);
// Whether a trigger is disabled; the host's own triggers keep their state in sim_Triggery.
int TriggerDisabled(SimConnection& db, const Object& o);
// Writes a trigger's state (nullopt: its removal) into sim_Triggery for the host database.
void MirrorTrigger(SimConnection& db, const std::string& table, const std::string& name,
                   std::optional<bool> disabled);

// ---- columns -----------------------------------------------------------------------------------

struct Column {
  std::string name, type;
  int length = 0, precision = 0, scale = 0;
  bool identity = false, nullable = true;
  std::string computed;
  std::string defaultName, defaultExpr;
  std::string collation; // of a text column; a COLLATE clause, or what the catalogue holds
};

// The table's columns in their order.
std::vector<Column> Columns(SimConnection& db, const std::string& table);
std::optional<Column> FindColumn(SimConnection& db, const std::string& table,
                                 const std::string& column);
// Appends a column to the table's description (not to its SQLite table).
void InsertColumn(SimConnection& db, const std::string& table, const Column& c);
std::int64_t RowCount(SimConnection& db, const std::string& table);
// Parses "NVARCHAR(50) NOT NULL IDENTITY(1,1) CONSTRAINT n DEFAULT x" into the column; 102 for
// text that names no type.
void ParseColumnType(const std::string& def, Column& c);
// What syscolumns says of a type: (prec, xprec, scale).
std::array<int, 3> TypePrecision(const Column& c);
// The column's type as the SQLite table declares it: "NVARCHAR(50)", "NUMERIC(19,6)".
std::string SqliteType(const Column& c);
// The collation a text column gets: the one its definition names, else the database's
// default; NULL for other columns.
Variant ColumnCollation(SimConnection& db, const Column& c);

// ---- dependents --------------------------------------------------------------------------------

// A dependent of a column: what kind it is (an object type of sim_kat_objekty, "FREF" a
// foreign key of another table referencing it, "COMPUTED" a computed column, "INDEX") and
// the server's 5074 message naming it.
struct Dependent {
  std::string kind, message;
};

// What depends on a column of the table: its constraints, foreign keys of other tables
// referencing it, computed columns and indexes naming it.
std::vector<Dependent> Dependents(SimConnection& db, const std::string& table,
                                  const std::string& column);

} // namespace zsim::catalog
