/*
 * Wraps SQLite for the simulated host. It creates, checks and removes database files, opens
 * connections, runs statement texts with bound parameters and turns each stored cell into a host
 * Variant. It also refuses values that a declared column type cannot hold, using the server's
 * messages and error numbers. In Query, each statement is prepared in turn, its parameters go
 * through bind, and each result cell goes through toVariant as its kind letter asks. SimDatabase
 * holds only a path and a temporary flag, and every SimConnection opens its own handle to that
 * path. Each connection owns the SimSession that its registered SQL functions and NowText read.
 */
#include "sim/SimDatabase.h"

#include "sim/SimSchema.h"
#include "sim/SimText.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <unistd.h>

namespace zsim {

namespace {

// Case-insensitive equality that folds each byte with tolower. The lengths must match first, so
// "Id" equals "ID" but "ID " does not.
bool sameText(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// OK, DONE and ROW all count as success, so the same check wraps both prepare and step codes. The
// message comes from the connection when there is one, else from the generic text for the code,
// and `what` prefixes it.
void check(sqlite3* db, int rc, const std::string& what = {}) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
    std::string msg = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    throw SimError(what.empty() ? msg : what + ": " + msg);
  }
}

// GETDATE() of the connection's session.
void sqlGetDate(sqlite3_context* ctx, int, sqlite3_value**) {
  // The session pointer is the user data that the SimConnection constructor registered with
  // sim_getdate.
  const auto* session = static_cast<const SimSession*>(sqlite3_user_data(ctx));
  const plg::TDateTime now = session->now ? *session->now : plg::Now();
  // Same text format as stored dates, so comparisons with date columns are plain text comparisons
  // that also follow time order.
  const std::string text = DateToText(now);
  // SQLITE_TRANSIENT makes SQLite copy the text, because `text` is destroyed when the function
  // returns.
  sqlite3_result_text(ctx, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

void sqlLogin(sqlite3_context* ctx, int, sqlite3_value**) {
  // sim_login: the session's login, copied by SQLite for the same reason.
  const auto* session = static_cast<const SimSession*>(sqlite3_user_data(ctx));
  sqlite3_result_text(ctx, session->login.c_str(), static_cast<int>(session->login.size()),
                      SQLITE_TRANSIENT);
}

sqlite3* openFile(const std::filesystem::path& path, int flags) {
  sqlite3* db = nullptr;
  // sqlite3_open_v2 may hand back a handle even when it fails, so the failure path below closes it
  // before throwing.
  const int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
  if (rc != SQLITE_OK) {
    std::string msg = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_close(db);
    throw SimError("Cannot open host database " + path.string() + ": " + msg);
  }
  // Waits up to 5000 ms for a lock held by another connection to the same file instead of failing
  // at once as busy.
  sqlite3_busy_timeout(db, 5000);
  return db;
}

void execRaw(sqlite3* db, const std::string& sql) {
  char* err = nullptr;
  // sqlite3_exec runs every statement of the text in turn. Its error text is allocated by SQLite
  // and is freed before the exception is thrown.
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
  if (rc != SQLITE_OK) {
    std::string msg = err != nullptr ? err : sqlite3_errstr(rc);
    sqlite3_free(err);
    throw SimError(msg);
  }
}

// The whole schema and the sim_Info marker row that Open checks are written in one transaction. On
// failure, closing the handle with the transaction still open rolls it back.
void createSchema(const std::filesystem::path& path) {
  sqlite3* db = openFile(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  try {
    execRaw(db, "BEGIN");
    execRaw(db, SchemaSql());
    execRaw(db, "CREATE TABLE sim_Info(Klic TEXT PRIMARY KEY, Hodnota TEXT);"
                "INSERT INTO sim_Info VALUES('format','" +
                    std::string(SimDatabase::kFormat) + "')");
    execRaw(db, "COMMIT");
  } catch (...) {
    sqlite3_close(db);
    throw;
  }
  sqlite3_close(db);
}

// A stored number as the host's decimal of scale 6. A number the decimal cannot hold is no
// value of a numeric column: it fails instead of wrapping.
Variant numericFromDouble(double v) {
  // Scaled to millionths and rounded; 12.3456789 gives 12345679. The magnitude is stored and the
  // sign is carried separately.
  const double scaled = std::round(std::fabs(v) * 1e6);
  // The bound is the first value a uint64 cannot hold. The negated comparison also sends NaN to
  // the error.
  if (!(scaled < 18446744073709551616.0)) {
    throw SimError("Arithmetic overflow error converting float to data type numeric.", 8115);
  }
  // A value that rounds to zero is never marked negative, so -0.0000001 becomes plain zero.
  return Variant::Decimal(static_cast<std::uint64_t>(scaled), 6, v < 0 && scaled != 0);
}

// One stored value handed out as `kind`.
Variant toVariant(sqlite3_stmt* st, int col, ColKind kind) {
  // This is the storage class of this row's cell, not the column's type. NULL comes out as Null
  // whatever kind is asked.
  const int type = sqlite3_column_type(st, col);
  if (type == SQLITE_NULL) {
    return Variant::Null();
  }
  // Auto goes by the result column's declared type. Expressions have no declared type, so they
  // keep Auto and are handed out by storage class below.
  if (kind == ColKind::Auto) {
    const char* decl = sqlite3_column_decltype(st, col);
    const std::string d = decl != nullptr ? AsciiUpper(decl) : std::string();
    if (d.starts_with("INT") || d.starts_with("SMALLINT") || d.starts_with("TINYINT")) {
      kind = ColKind::Int;
    } else if (d.starts_with("NUMERIC") || d.starts_with("DECIMAL") || d.starts_with("MONEY")) {
      kind = ColKind::Numeric;
    } else if (d.starts_with("DATETIME") || d.starts_with("DATE")) {
      kind = ColKind::Date;
    } else if (d.starts_with("BIT")) {
      kind = ColKind::Bool;
    } else if (d.find("CHAR") != std::string::npos || d.find("TEXT") != std::string::npos) {
      kind = ColKind::Text;
    }
  }
  switch (kind) {
  case ColKind::Int:
    // A REAL in an integer column, such as the result of arithmetic, is cut toward zero by the
    // cast: 3.9 gives 3. NaN fails the range test too.
    if (type == SQLITE_FLOAT) {
      // SQLite would saturate a number beyond the integers; the server has none such.
      const double v = sqlite3_column_double(st, col);
      if (!(std::fabs(v) < 9223372036854775808.0)) {
        throw SimError("Arithmetic overflow error converting expression to data type int.", 8115);
      }
      return Variant(static_cast<std::int64_t>(v));
    }
    if (type == SQLITE_INTEGER) {
      return Variant(static_cast<std::int64_t>(sqlite3_column_int64(st, col)));
    }
    // Each break falls through to the storage-class handling below. For example, Numeric asked of
    // a text cell comes back as text.
    break;
  case ColKind::Numeric:
    // Integers also go through double, so 5 becomes the decimal 5.000000.
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
      return numericFromDouble(sqlite3_column_double(st, col));
    }
    break;
  case ColKind::Date:
    // Dates are parsed from the stored text. A text that does not parse or that names an invalid
    // date falls through and comes back as text.
    if (type == SQLITE_TEXT) {
      const std::string text = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
      if (auto date = TextToDate(text)) {
        return Variant::Date(*date);
      }
    }
    break;
  case ColKind::Bool:
    // Bool is only made from integer storage; any nonzero value is true.
    if (type == SQLITE_INTEGER) {
      return Variant(sqlite3_column_int64(st, col) != 0);
    }
    break;
  case ColKind::Text:
  case ColKind::Auto:
    break;
  }
  // Fallback by storage class. Text turns an integer into its decimal digits, while a REAL stays a
  // double even when Text is asked.
  switch (type) {
  case SQLITE_INTEGER:
    if (kind == ColKind::Text) {
      return Variant(std::to_string(sqlite3_column_int64(st, col)));
    }
    return Variant(static_cast<std::int64_t>(sqlite3_column_int64(st, col)));
  case SQLITE_FLOAT:
    return Variant(sqlite3_column_double(st, col));
  case SQLITE_BLOB: {
    // The blob pointer is fetched before its byte count, so the count describes the buffer that
    // was returned.
    const auto* p = static_cast<const std::uint8_t*>(sqlite3_column_blob(st, col));
    return Variant::Bytes(std::vector<std::uint8_t>(p, p + sqlite3_column_bytes(st, col)));
  }
  default:
    // The length comes from the byte count rather than from the terminating NUL, so embedded NUL
    // bytes survive.
    return Variant(std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, col)),
                               static_cast<std::size_t>(sqlite3_column_bytes(st, col))));
  }
}

// Booleans bind as 0 or 1. Double, Currency and Decimal all bind as REAL, so exactness is limited
// to a double. Dates bind as DateToText text so they compare with stored dates. Empty and Null
// bind NULL.
void bind(sqlite3* db, sqlite3_stmt* st, int index, const Variant& v) {
  int rc = SQLITE_OK;
  switch (v.GetKind()) {
  case Variant::Kind::Empty:
  case Variant::Kind::Null:
    rc = sqlite3_bind_null(st, index);
    break;
  case Variant::Kind::Integer:
  case Variant::Kind::Boolean:
    rc = sqlite3_bind_int64(st, index, v.AsInt64());
    break;
  case Variant::Kind::Double:
  case Variant::Kind::Currency:
  case Variant::Kind::Decimal:
    rc = sqlite3_bind_double(st, index, v.AsDouble());
    break;
  case Variant::Kind::Date: {
    const std::string text = DateToText(v.AsDateTime());
    rc =
        sqlite3_bind_text(st, index, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    break;
  }
  case Variant::Kind::Text: {
    const std::string text = v.AsString();
    rc =
        sqlite3_bind_text(st, index, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    break;
  }
  case Variant::Kind::Bytes: {
    const auto bytes = v.AsBytes();
    rc = sqlite3_bind_blob(st, index, bytes.data(), static_cast<int>(bytes.size()),
                           SQLITE_TRANSIENT);
    break;
  }
  }
  // A binding error, such as an index beyond the placeholders, is thrown with the connection's
  // message.
  check(db, rc);
}

} // namespace

// Linear search; when two columns differ only in case, the first one wins.
int SimResult::ColumnIndex(const std::string& name) const {
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (sameText(columns[i], name)) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

namespace {

// The declared type's name and its arguments: "NUMERIC(19,6)" gives numeric, 19, 6.
struct DeclaredType {
  std::string name;
  int precision = -1;
  int scale = -1;
};

// Skips leading blanks, collects the letters lower-cased, then reads "(p , s" with sscanf, where
// format blanks match any whitespace. "VARCHAR(50)" gives varchar, 50, -1 and "MONEY" gives money,
// -1, -1.
DeclaredType parseDeclared(const std::string& declared) {
  DeclaredType t;
  std::size_t i = 0;
  while (i < declared.size() && std::isspace(static_cast<unsigned char>(declared[i])) != 0) {
    ++i;
  }
  while (i < declared.size() && std::isalpha(static_cast<unsigned char>(declared[i])) != 0) {
    t.name += static_cast<char>(std::tolower(static_cast<unsigned char>(declared[i++])));
  }
  // With fewer than two numbers read, the scale is reset so a half-read never leaves a value. The
  // precision keeps whatever was read: "NUMERIC(10)" gives precision 10 and scale -1.
  if (std::sscanf(declared.c_str() + i, " (%d , %d", &t.precision, &t.scale) < 2) {
    t.scale = -1;
  }
  return t;
}

// A Text source is reported as varchar.
std::string typeText(ValueSource source) {
  switch (source) {
  case ValueSource::Int:
    return "int";
  case ValueSource::Numeric:
    return "numeric";
  case ValueSource::Float:
    return "float";
  case ValueSource::Text:
    break;
  }
  return "varchar";
}

// Always throws, with error number 8115.
[[noreturn]] void overflow(const std::string& from, const std::string& to) {
  throw SimError("Arithmetic overflow error converting " + from + " to data type " + to + ".",
                 8115);
}

} // namespace

// Whether a decimal constant ("-123.4567"), rounded to `scale` decimals, needs more than
// `wholeDigits` digits before the point.
bool constantOverflows(const std::string& constant, int wholeDigits, int scale) {
  // The sign does not change the digit count, so a leading minus is dropped.
  std::string digits = constant.substr(constant.starts_with("-") ? 1 : 0);
  const std::size_t point = std::min(digits.find('.'), digits.size());
  std::string whole = digits.substr(0, point);
  const std::string fraction = point < digits.size() ? digits.substr(point + 1) : std::string();
  // Leading zeros are stripped, so "007.5" counts one whole digit and "0.5" counts none.
  whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size()));
  const int count = static_cast<int>(whole.size());
  // Fewer whole digits than allowed never overflows and more always does; "1234.5" against 3 whole
  // digits overflows.
  if (count != wholeDigits) {
    return count > wholeDigits;
  }
  // As many digits as allowed: rounding overflows when they and the kept decimals are all
  // nines and the first dropped decimal is 5 or more.
  const std::string kept = fraction.substr(0, static_cast<std::size_t>(scale));
  const bool nines = whole.find_first_not_of('9') == std::string::npos &&
                     kept.find_first_not_of('9') == std::string::npos &&
                     static_cast<int>(kept.size()) == scale;
  return nines && fraction.size() > static_cast<std::size_t>(scale) &&
         fraction[static_cast<std::size_t>(scale)] >= '5';
}

// Goes by the parsed type name, and a type not handled here accepts any value. Date columns are
// checked only on text values. Every other check looks only at Integer, Double, Decimal and
// Currency values, so text, booleans and nulls pass.
void CheckColumnValue(const std::string& declaredType, const Variant& value, ValueSource source,
                      const std::string& constant) {
  const DeclaredType t = parseDeclared(declaredType);
  const Variant::Kind kind = value.GetKind();
  if (t.name == "datetime" || t.name == "smalldatetime") {
    // A stored date text "yyyy-mm-dd hh:nn:ss.zzz"; the server's datetime starts in 1753.
    int year = 0;
    // "%d-" reads the year before the first dash, so a text starting "1752-" fails with 242.
    if (kind == Variant::Kind::Text && std::sscanf(value.AsString().c_str(), "%d-", &year) == 1 &&
        (year < 1753 || year > 9999)) {
      throw SimError("The conversion of a varchar data type to a datetime data type resulted in "
                     "an out-of-range value.",
                     242);
    }
    return;
  }
  if (kind != Variant::Kind::Integer && kind != Variant::Kind::Double &&
      kind != Variant::Kind::Decimal && kind != Variant::Kind::Currency) {
    return;
  }
  // Integers are compared exactly in int64; every other kind is compared as a double.
  const bool whole = kind == Variant::Kind::Integer;
  const std::int64_t i = whole ? value.AsInt64() : 0;
  const double d = whole ? static_cast<double>(i) : value.AsDouble();
  struct Range {
    const char* name;
    std::int64_t low, high;
  };
  // The bounds are inclusive. bigint spans all of int64, so an Integer value never fails it.
  static const Range kIntegers[] = {{"tinyint", 0, 255},
                                    {"smallint", -32768, 32767},
                                    {"int", INT32_MIN, INT32_MAX},
                                    {"integer", INT32_MIN, INT32_MAX},
                                    {"bigint", INT64_MIN, INT64_MAX}};
  for (const Range& r : kIntegers) {
    if (t.name != r.name) {
      continue;
    }
    // The type "integer" is named "int" in messages.
    const std::string to = t.name == "integer" ? "int" : t.name;
    if (whole) {
      if (i < r.low || i > r.high) {
        // Only an integer constant that fits int gets error 220 with its value; other sources get
        // the generic 8115.
        if (source == ValueSource::Int) {
          throw SimError("Arithmetic overflow error for data type " + to +
                             ", value = " + std::to_string(i) + ".",
                         220);
        }
        overflow("expression", to);
      }
      return;
    }
    // A float or decimal loses its fraction on the way into an integer type.
    const double cut = std::trunc(d);
    if (!(cut >= static_cast<double>(r.low) && cut < static_cast<double>(r.high) + 1.0)) {
      if (source == ValueSource::Float) {
        char text[512];
        // %f prints six decimals, so 300.5 gives "300.500000". The buffer holds the longest %f of
        // any finite double.
        std::snprintf(text, sizeof text, "%f", d);
        throw SimError("Arithmetic overflow error for type " + to + ", value = " + text + ".", 232);
      }
      overflow("expression", to);
    }
    return;
  }
  if (t.name == "numeric" || t.name == "decimal") {
    // A bare NUMERIC defaults to precision 18 and scale 0.
    const int precision = t.precision > 0 ? t.precision : 18;
    const int scale = t.scale >= 0 ? t.scale : 0;
    // Rounded to the scale, the number has to keep within precision - scale whole digits.
    const double rounded = std::round(d * std::pow(10.0, scale)) / std::pow(10.0, scale);
    // The written digits are counted when the statement gave them, so double rounding cannot
    // decide the case. NUMERIC(5,2) allows 3 whole digits: "999.994" passes and "999.995" fails,
    // although the double 999.995 may round either way.
    const bool exact = !constant.empty() && source != ValueSource::Float;
    if (exact ? constantOverflows(constant, precision - scale, scale)
              : !(std::fabs(rounded) < std::pow(10.0, precision - scale))) {
      // A Text source is reported as a numeric conversion.
      overflow(typeText(source == ValueSource::Text ? ValueSource::Numeric : source), "numeric");
    }
    return;
  }
  // The money check is the open bound of the money range; the negated test also rejects NaN.
  if (t.name == "money" && !(std::fabs(d) < 922337203685477.5808)) {
    overflow("expression", "money");
  }
  if (t.name == "float" && !std::isfinite(d)) {
    overflow("expression", "float");
  }
  // REAL rejects values beyond FLT_MAX; NaN fails too, because the comparison is false.
  if (t.name == "real" && !(std::fabs(d) <= static_cast<double>(FLT_MAX))) {
    overflow("expression", "real");
  }
}

// Any letter not listed, including 'A', gives Auto. Query uses 'A' for columns beyond the end of
// its kinds text.
ColKind KindFromLetter(char letter) {
  switch (letter) {
  case 'I':
    return ColKind::Int;
  case 'N':
    return ColKind::Numeric;
  case 'D':
    return ColKind::Date;
  case 'T':
    return ColKind::Text;
  case 'B':
    return ColKind::Bool;
  default:
    return ColKind::Auto;
  }
}

// The zero-padded fields make the text sort in time order. TextToDate parses the same layout back.
std::string DateToText(plg::TDateTime value) {
  const plg::DateParts p = plg::DecodeDateTime(value);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d", p.year, p.month, p.day,
                p.hour, p.minute, p.second, p.millisecond);
  return buf;
}

// The time fields are preset to zero, so a date-only text means midnight. At least year, month and
// day are needed. A date that EncodeDateTime rejects, such as month 13, gives no value.
std::optional<plg::TDateTime> TextToDate(const std::string& text) {
  plg::DateParts p;
  p.hour = p.minute = p.second = p.millisecond = 0;
  int n = std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d.%3d", &p.year, &p.month, &p.day,
                      &p.hour, &p.minute, &p.second, &p.millisecond);
  if (n < 3) {
    return std::nullopt;
  }
  try {
    return plg::EncodeDateTime(p);
  } catch (...) {
    return std::nullopt;
  }
}

// ---- SimDatabase ----------------------------------------------------------------------------

std::shared_ptr<SimDatabase> SimDatabase::Create(const std::filesystem::path& path, bool replace) {
  // An existing file is removed only when replace is set; otherwise creation fails before anything
  // is touched.
  if (std::filesystem::exists(path)) {
    if (!replace) {
      throw SimError("The file " + path.string() + " exists already");
    }
    std::filesystem::remove(path);
  }
  createSchema(path);
  // Not temporary, so the file outlives the object.
  return std::shared_ptr<SimDatabase>(new SimDatabase(path, false));
}

std::shared_ptr<SimDatabase> SimDatabase::Open(const std::filesystem::path& path) {
  if (!std::filesystem::is_regular_file(path)) {
    throw SimError("Host database " + path.string() + " does not exist");
  }
  // The check is read-only. When there is no sim_Info table the prepare fails and `ours` stays
  // false. The handle is closed afterwards, because each connection opens its own.
  sqlite3* db = openFile(path, SQLITE_OPEN_READONLY);
  bool ours = false;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT Hodnota FROM sim_Info WHERE Klic='format'", -1, &st,
                         nullptr) == SQLITE_OK &&
      sqlite3_step(st) == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    ours = text != nullptr && std::string(text) == kFormat;
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  if (!ours) {
    throw SimError(path.string() + " is not a zalmor-sim host database");
  }
  return std::shared_ptr<SimDatabase>(new SimDatabase(path, false));
}

std::shared_ptr<SimDatabase> SimDatabase::Temporary() {
  static std::atomic<unsigned> counter{0};
  // The process id, steady-clock ticks and a process-wide counter together name the file, so two
  // calls in the same tick still differ.
  const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() /
      ("zalmor-sim-" + std::to_string(::getpid()) + "-" + std::to_string(stamp) + "-" +
       std::to_string(counter++) + ".db");
  createSchema(path);
  return std::shared_ptr<SimDatabase>(new SimDatabase(path, true));
}

// The temporary file and its rollback journal are removed. Errors go into `ec`, so the destructor
// does not throw. Connections hold the shared_ptr, so this runs only after the last one is gone.
SimDatabase::~SimDatabase() {
  if (temporary_) {
    std::error_code ec;
    std::filesystem::remove(path_, ec);
    std::filesystem::remove(path_.string() + "-journal", ec);
  }
}

// ---- SimConnection --------------------------------------------------------------------------

SimConnection::SimConnection(std::shared_ptr<SimDatabase> database)
    : database_(std::move(database)), session_(std::make_unique<SimSession>()) {
  // Opens read-write without CREATE, so the file must already exist. The session lives on the
  // heap, so the pointer registered below stays valid when the connection is moved.
  db_ = openFile(database_->Path(), SQLITE_OPEN_READWRITE);
  sqlite3_create_function(db_, "sim_getdate", 0, SQLITE_UTF8, session_.get(), sqlGetDate, nullptr,
                          nullptr);
  sqlite3_create_function(db_, "sim_login", 0, SQLITE_UTF8, session_.get(), sqlLogin, nullptr,
                          nullptr);
  // SQLite stops waiting for writes to reach the disk: writing is faster, but a crash may lose
  // recent changes.
  execRaw(db_, "PRAGMA synchronous=OFF");
  // The database counts as case-sensitive when any sim_kat_kolace row with a non-empty db has a
  // nonzero cs. No table, no rows or NULL leave it insensitive, with the built-in NOCASE still in
  // place.
  if (TableExists("sim_kat_kolace")) {
    const SimResult cs = Query("SELECT MAX(cs) FROM sim_kat_kolace WHERE db<>''", {}, "I");
    SetNamesCaseSensitive(!cs.rows.empty() && !cs.rows[0][0].IsNullOrEmpty() &&
                          cs.rows[0][0].AsInteger() != 0);
  }
}

namespace {

// A byte-wise comparison over the common prefix, then the shorter string first: "ab" < "abc" and
// "A" < "a".
int compareToTheLetter(void*, int n1, const void* a, int n2, const void* b) {
  const int common = std::min(n1, n2);
  const int c = std::memcmp(a, b, static_cast<std::size_t>(common));
  return c != 0 ? c : n1 - n2;
}

// SQLite's own NOCASE: ASCII letters folded.
int compareIgnoringCase(void*, int n1, const void* a, int n2, const void* b) {
  // sqlite3_strnicmp folds only ASCII letters; other bytes compare as they are.
  const int c =
      sqlite3_strnicmp(static_cast<const char*>(a), static_cast<const char*>(b), std::min(n1, n2));
  return c != 0 ? c : n1 - n2;
}

} // namespace

// Registering under the name NOCASE replaces the comparison for NOCASE columns and COLLATE NOCASE
// on this handle. This includes TableExists's name lookup, which then matches only the exact case.
void SimConnection::SetNamesCaseSensitive(bool caseSensitive) {
  // Columns declared NOCASE then compare to the letter, as in a case-sensitive database.
  sqlite3_create_collation(db_, "NOCASE", SQLITE_UTF8, nullptr,
                           caseSensitive ? compareToTheLetter : compareIgnoringCase);
  namesCaseSensitive_ = caseSensitive;
}

SimConnection::~SimConnection() {
  if (db_ != nullptr) {
    // sqlite3_close_v2 defers the close until open statements are finalized. A moved-from
    // connection holds null and closes nothing.
    sqlite3_close_v2(db_);
  }
}

// The other handle is nulled, so the moved-from destructor leaves this handle open.
SimConnection::SimConnection(SimConnection&& other) noexcept
    : database_(std::move(other.database_)), session_(std::move(other.session_)),
      db_(std::exchange(other.db_, nullptr)), namesCaseSensitive_(other.namesCaseSensitive_) {}

void SimConnection::Exec(const std::string& sql) {
  execRaw(db_, sql);
}

SimResult SimConnection::Query(const std::string& sql, const std::vector<Variant>& params,
                               const std::string& kinds) {
  SimResult result;
  const char* tail = sql.c_str();
  const char* end = tail + sql.size();
  // Every statement of the text runs; the last one with columns gives the result.
  while (tail < end) {
    sqlite3_stmt* st = nullptr;
    // Prepare moves `tail` past the statement just compiled. A remainder holding only blanks or
    // comments gives a null statement, which ends the loop.
    check(db_, sqlite3_prepare_v2(db_, tail, static_cast<int>(end - tail), &st, &tail));
    if (st == nullptr) {
      break;
    }
    const int nparams = sqlite3_bind_parameter_count(st);
    // Binds up to the smaller of the placeholder count and params.size(). Unbound placeholders
    // stay NULL, extra values are ignored, and the same params are applied to every statement of
    // the text.
    for (int i = 1; i <= nparams && i <= static_cast<int>(params.size()); ++i) {
      try {
        bind(db_, st, i, params[static_cast<std::size_t>(i - 1)]);
      } catch (...) {
        sqlite3_finalize(st);
        throw;
      }
    }
    const int ncols = sqlite3_column_count(st);
    SimResult current;
    for (int c = 0; c < ncols; ++c) {
      current.columns.emplace_back(sqlite3_column_name(st, c));
    }
    int rc = SQLITE_OK;
    try {
      while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        std::vector<Variant> row;
        row.reserve(static_cast<std::size_t>(ncols));
        for (int c = 0; c < ncols; ++c) {
          // Kind letters go by column position.
          const char letter = static_cast<std::size_t>(c) < kinds.size() ? kinds[c] : 'A';
          row.push_back(toVariant(st, c, KindFromLetter(letter)));
        }
        current.rows.push_back(std::move(row));
      }
    } catch (...) {
      // A value the server could not hand out ends the query.
      sqlite3_finalize(st);
      throw;
    }
    sqlite3_finalize(st);
    // A step error is checked only after finalizing, so the statement is freed on every path.
    check(db_, rc);
    // Statements without columns, such as INSERT or CREATE, leave the result alone. "INSERT ...;
    // SELECT ..." returns the SELECT's rows, and a text with no columned statement returns an
    // empty result.
    if (ncols > 0) {
      result = std::move(current);
    }
  }
  return result;
}

void SimConnection::Insert(const std::string& table,
                           const std::vector<std::pair<std::string, Variant>>& row) {
  // Identifiers are double-quoted and the placeholders are numbered to match params: two columns
  // give INSERT INTO "T"("A","B") VALUES(?1,?2).
  std::string sql = "INSERT INTO \"" + table + "\"(";
  std::string values;
  std::vector<Variant> params;
  for (std::size_t i = 0; i < row.size(); ++i) {
    sql += (i ? "," : "") + ("\"" + row[i].first + "\"");
    values += (i ? ",?" : "?") + std::to_string(i + 1);
    params.push_back(row[i].second);
  }
  sql += ") VALUES(" + values + ")";
  Query(sql, params);
}

void SimConnection::RollbackToSavepoint(const std::string& name) {
  // Autocommit means no transaction is open, so the savepoint is already gone.
  if (sqlite3_get_autocommit(db_) != 0) {
    return;
  }
  // ROLLBACK TO undoes the work but keeps the savepoint on the stack; RELEASE then removes it.
  execRaw(db_, "ROLLBACK TO " + name);
  execRaw(db_, "RELEASE " + name);
}

int SimConnection::Changes() const {
  // sqlite3_changes counts the rows directly changed by the most recent INSERT, UPDATE or DELETE
  // on this handle.
  return sqlite3_changes(db_);
}

bool SimConnection::TableExists(const std::string& table, bool temporary) {
  // Temporary tables are listed in sqlite_temp_master, which is separate for each connection.
  const std::string master = temporary ? "sqlite_temp_master" : "sqlite_master";
  SimResult r = Query("SELECT 1 FROM " + master + " WHERE type='table' AND name=?1 COLLATE NOCASE",
                      {Variant(table)});
  return !r.rows.empty();
}

std::string SimConnection::NowText() const {
  // The same value that sim_getdate returns inside SQL.
  return DateToText(session_->now ? *session_->now : plg::Now());
}

} // namespace zsim
