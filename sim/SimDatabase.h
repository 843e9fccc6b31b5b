// The simulated host database: one SQLite file holding the host tables with the host's table
// and column names, and a connection to it per host instance (temporary tables such as
// #OznaceneDoklady live per connection, as on the real server).
//
// Values leave the database as the VARIANT kinds a SQL Server host hands out: INT columns as
// VT_I4, NUMERIC columns as VT_DECIMAL (scale 6, the scale of the host's quantity and weight
// columns), DATETIME columns as VT_DATE, texts as VT_BSTR, BIT as VT_BOOL, NULL as VT_NULL.
// Inside SQLite numerics are REAL, datetimes are text "yyyy-mm-dd hh:nn:ss.zzz".
#pragma once

#include "hostapi/Variant.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

struct sqlite3;

namespace zsim {

using plg::Variant;

// A failure the host reports to the plugin: the text becomes the description of the thread's
// error object. The number is the server's error number (50000 for a raised user error).
class SimError : public std::runtime_error {
public:
  explicit SimError(const std::string& text, int number = 50000)
      : std::runtime_error(text), number_(number) {}
  int Number() const { return number_; }

private:
  int number_;
};

// How a result column is handed out.
enum class ColKind {
  Auto,    // by the column's declared type, else by the stored value
  Int,     // VT_I4
  Numeric, // VT_DECIMAL, scale 6
  Date,    // VT_DATE
  Text,    // VT_BSTR
  Bool,    // VT_BOOL
};

struct SimResult {
  std::vector<std::string> columns;
  std::vector<std::vector<Variant>> rows;

  // Index of a column by name, ignoring case; -1 when absent.
  int ColumnIndex(const std::string& name) const;
};

// A host database file. Create/Open check the file; Temporary makes a fresh file that is
// removed when the last reference goes.
class SimDatabase {
public:
  // A new database with the host schema; fails when the file exists and `replace` is false.
  static std::shared_ptr<SimDatabase> Create(const std::filesystem::path& path,
                                             bool replace = false);
  // An existing database; fails with a clear text for a missing file or a file that is not a
  // simulated host database.
  static std::shared_ptr<SimDatabase> Open(const std::filesystem::path& path);
  // A fresh database in a temporary file.
  static std::shared_ptr<SimDatabase> Temporary();

  ~SimDatabase();
  SimDatabase(const SimDatabase&) = delete;
  SimDatabase& operator=(const SimDatabase&) = delete;

  const std::filesystem::path& Path() const { return path_; }

  // Text of the marker row every simulated host database carries.
  static constexpr const char* kFormat = "zalmor-sim host database 1";

private:
  SimDatabase(std::filesystem::path path, bool temporary)
      : path_(std::move(path)), temporary_(temporary) {}

  std::filesystem::path path_;
  bool temporary_ = false;
};

// Who and when the connection is: the values behind SUSER_SNAME(), DB_NAME(), the
// configuration database and GETDATE().
struct SimSession {
  std::string login = "zalmor";
  std::string databaseName = "ZalmorDemo";
  // Further databases of the server that USE may switch to (they share the host database's
  // tables here); USE changes databaseName.
  std::vector<std::string> otherDatabases;
  std::string configDatabase = "ZalmorKonfig";
  // GETDATE(): this value when set, else the machine's local time.
  std::optional<plg::TDateTime> now;
  // SET options as the batches of this connection left them (upper-case name -> ON); an
  // option never set is at the server's default. A SET in a batch outlives the batch.
  std::map<std::string, bool> setOptions;
  // The server's product version by year (2008 ... 2022), where its behaviour differs.
  int serverVersion = 2019;
  // Whether names compare case-sensitively, as the server's collations say: per database
  // (upper-case name) and "" for the server's own (variables, labels, cursors); read from
  // the database file once per connection.
  std::optional<std::map<std::string, bool>> caseSensitive;
  // The server transaction the connection has open: @@TRANCOUNT, and whether an error doomed
  // it (XACT_STATE() -1). It outlives the batch that opened it (see SimTransaction.h).
  int tranCount = 0;
  bool uncommittable = false;
};

// One connection to a host database.
class SimConnection {
public:
  explicit SimConnection(std::shared_ptr<SimDatabase> database);
  ~SimConnection();
  SimConnection(SimConnection&& other) noexcept;
  SimConnection& operator=(SimConnection&&) = delete;
  SimConnection(const SimConnection&) = delete;
  SimConnection& operator=(const SimConnection&) = delete;

  SimSession& Session() { return *session_; }
  const SimSession& Session() const { return *session_; }
  const std::shared_ptr<SimDatabase>& Database() const { return database_; }

  // Runs SQLite statements (one or more). Throws SimError with SQLite's message.
  void Exec(const std::string& sql);
  // Runs one SQLite query with bound parameters (?1, ?2, ...); `kinds` gives the handing-out
  // of each column (missing entries are Auto).
  SimResult Query(const std::string& sql, const std::vector<Variant>& params = {},
                  const std::string& kinds = {});
  // Inserts one row: column names and values. Texts, numbers, dates (Variant::Date) and Null.
  void Insert(const std::string& table, const std::vector<std::pair<std::string, Variant>>& row);
  // Undoes the work since the savepoint and ends it. An error that ended the whole
  // transaction (a trigger's RAISE(ROLLBACK), a full disk) took the savepoint with it: then
  // there is nothing left to undo.
  void RollbackToSavepoint(const std::string& name);
  // Rows changed by the last statement.
  int Changes() const;
  // Whether a table (main or temporary) exists, ignoring case.
  bool TableExists(const std::string& table, bool temporary = false);

  // Current GETDATE() value as stored text.
  std::string NowText() const;

  sqlite3* Handle() const { return db_; }

  // Whether names (of tables, columns, constraints, modules) and the texts of columns
  // declared NOCASE compare to the letter, as in a database with a case-sensitive
  // collation; a connection starts as the database file says.
  bool NamesCaseSensitive() const { return namesCaseSensitive_; }
  void SetNamesCaseSensitive(bool caseSensitive);

private:
  std::shared_ptr<SimDatabase> database_;
  std::unique_ptr<SimSession> session_;
  sqlite3* db_ = nullptr;
  bool namesCaseSensitive_ = false;
};

// Date-time text of the database <-> OLE date.
std::string DateToText(plg::TDateTime value);
std::optional<plg::TDateTime> TextToDate(const std::string& text);

// The type of a value as the server's conversion messages name it: an integer constant that
// fits int, a decimal constant (or an integer beyond int), a float constant (with an exponent),
// a character string.
enum class ValueSource { Int, Numeric, Float, Text };

// Refuses a value the server cannot store in a column of the declared type (INT, SMALLINT,
// TINYINT, BIGINT, NUMERIC(p,s), MONEY, FLOAT, REAL, DATETIME) with the server's error and
// number, instead of a wrapped or rounded number: 220 and 232 for integer types, 8115
// arithmetic overflow, 242 for a date out of the datetime range. `constant` is the number as
// the statement wrote it, when it did: a decimal's digits are then counted exactly.
void CheckColumnValue(const std::string& declaredType, const Variant& value, ValueSource source,
                      const std::string& constant = {});

// Column kind letters for SimConnection::Query: I Int, N Numeric, D Date, T Text, B Bool,
// A Auto.
ColKind KindFromLetter(char letter);

} // namespace zsim
