// Record editor forms of the simulated host: what the server does with the statements of a
// plugin's record editor. A record is read by its ID, changed by an UPDATE of listed columns,
// added by an INSERT that returns SCOPE_IDENTITY(), deleted by a batch that may refuse a
// record whose editor lock is held; the editor's remembered window bounds live in the host
// table TabVelikostEditOkna; a host table's columns come from the old catalogue views
// (syscolumns, sysobjects, systypes, syscomments).
#include "sim/SimForms.h"
#include "sim/SimRewrite.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <map>
#include <regex>
#include <utility>

namespace zsim {

namespace {

using Params = FormParams;

// A bare identifier; names in brackets or quotes do not match, so the matchers below decline such
// statements.
const std::string kIdent = R"([A-Za-z_][A-Za-z0-9_]*)";

// One value of a column list as the server reads it: bound as a parameter, or a function of
// the server.
struct Hodnota {
  // When set, text holds SQLite SQL (sim_getdate(), sim_login()); otherwise value is bound as a
  // parameter.
  bool funkce = false; // text holds SQLite SQL (sim_getdate(), sim_login())
  std::string text;
  Variant value;
  // How the server typed the value (text, int, numeric, float), handed to CheckColumnValue with
  // the value.
  ValueSource source = ValueSource::Text;
  // Set only by readNumber, for the column check.
  std::string constant; // a number as written
};

// A number constant at `at` as the server types it: digits are int while they fit, else
// numeric (up to 38 digits), with a decimal point numeric, with an exponent float. Moves `at`
// past it; false when no number stands there.
bool readNumber(const std::string& s, std::size_t& at, Hodnota& h) {
  // The scan runs on a local index; `at` moves only when a number was read.
  std::size_t i = at;
  const auto digits = [&] {
    const std::size_t from = i;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])) != 0) {
      ++i;
    }
    return i - from;
  };
  // A leading minus belongs to the constant; a lone "-" leaves no digits, so the result is false
  // with `at` unchanged.
  if (i < s.size() && s[i] == '-') {
    ++i;
  }
  std::size_t count = digits();
  if (count == 0) {
    return false;
  }
  bool point = false;
  // A point counts only with a digit after it, so "5." stops before the point. count covers the
  // digits on both sides: "12.345" has 5.
  if (i + 1 < s.size() && s[i] == '.' && std::isdigit(static_cast<unsigned char>(s[i + 1]))) {
    ++i;
    count += digits();
    point = true;
  }
  bool exponent = false;
  // An exponent needs digits: in "1e" or "1e+" the scan goes back to the 'e', and the number ends
  // before it.
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    const std::size_t mark = i++;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
      ++i;
    }
    exponent = digits() > 0;
    if (!exponent) {
      i = mark;
    }
  }
  const std::string text = s.substr(at, i - at);
  h.constant = text;
  // An exponent makes a float whatever its digits; a value out of double range, e.g. "1e400",
  // fails with 168, the message leaving out a minus sign.
  if (exponent) {
    double v = 0;
    const auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || p != text.data() + text.size() || !std::isfinite(v)) {
      throw SimError("The floating point value '" + text.substr(text.starts_with("-") ? 1 : 0) +
                         "' is out of the range of computer representation (8 bytes).",
                     168);
    }
    h.value = Variant(v);
    h.source = ValueSource::Float;
  } else if (count > 38) {
    throw SimError("The number '" + text.substr(text.starts_with("-") ? 1 : 0) +
                       "' is out of the range for numeric representation (maximum precision 38).",
                   1007);
  } else {
    // Digits without a point that fit 64 bits are kept as an integer; outside the 32-bit range the
    // server types them numeric, e.g. 3000000000. Digits past 64 bits fail the integer parse and
    // go the double way as numeric.
    std::int64_t whole = 0;
    const auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), whole);
    if (!point && ec == std::errc() && p == text.data() + text.size()) {
      h.value = Variant(whole);
      h.source = whole >= INT32_MIN && whole <= INT32_MAX ? ValueSource::Int : ValueSource::Numeric;
    } else {
      // The server reads the point whatever the client machine's locale.
      double v = 0;
      std::from_chars(text.data(), text.data() + text.size(), v);
      h.value = Variant(v);
      h.source = ValueSource::Numeric;
    }
  }
  // Only here does `at` move, past the whole constant including any exponent.
  at = i;
  return true;
}

// The declared types of a table's columns, by upper-case name.
std::map<std::string, std::string> declaredTypes(SimConnection& db, const std::string& table) {
  // Keys are upper case so lookups ignore how the statement spells the column; a table SQLite does
  // not know gives an empty map, and then no value is checked.
  std::map<std::string, std::string> types;
  for (const auto& row :
       db.Query("SELECT name, type FROM pragma_table_info(?1)", {Variant(table)}, "TT").rows) {
    std::string name = row[0].ToStr();
    for (char& c : name) {
      c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    types[name] = row[1].ToStr();
  }
  return types;
}

// Refuses a value the column's type cannot hold, as the server does before it stores it.
void checkValue(const std::map<std::string, std::string>& types, std::string column,
                const Hodnota& h) {
  for (char& c : column) {
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  const auto it = types.find(column);
  // Server functions are not checked, nor are columns the table does not declare.
  if (!h.funkce && it != types.end()) {
    CheckColumnValue(it->second, h.value, h.source, h.constant);
  }
}

// `word` must be written in upper case: only the text's characters are raised before comparing.
// Running past the end of `s` is a mismatch.
bool startsWithNoCase(const std::string& s, std::size_t at, const char* word) {
  for (std::size_t i = 0; word[i] != 0; ++i) {
    if (at + i >= s.size() || std::toupper(static_cast<unsigned char>(s[at + i])) !=
                                  static_cast<unsigned char>(word[i])) {
      return false;
    }
  }
  return true;
}

// A literal or server function at `at`; moves `at` past it. Throws on anything else.
Hodnota readValue(const std::string& s, std::size_t& at) {
  Hodnota h;
  // `from` is the opening quote; a doubled quote is skipped as part of the text, and the scan
  // stops at the first single quote or the end. Without a closing quote it fails with 105, quoting
  // the rest of the text.
  auto quoted = [&](std::size_t from) {
    std::size_t i = from + 1;
    for (; i < s.size(); ++i) {
      if (s[i] == '\'') {
        if (i + 1 < s.size() && s[i + 1] == '\'') {
          ++i;
          continue;
        }
        break;
      }
    }
    const std::string out = UnquoteN(s.substr(from + 1, i - from - 1));
    if (i >= s.size()) {
      throw SimError("Unclosed quotation mark after the character string '" + out + "'.", 105);
    }
    at = i + 1;
    return out;
  };
  // N'…': the quote after the N opens the string.
  if (startsWithNoCase(s, at, "N'")) {
    h.value = Variant(quoted(at + 1));
  } else if (at < s.size() && s[at] == '\'') {
    // A plain string in the form yyyymmdd with an optional time becomes "yyyy-mm-dd hh:nn:ss.zzz",
    // midnight when no time is given and ".000" added to a time without milliseconds; any other
    // text is kept as it is.
    const std::string text = quoted(at);
    // 'yyyymmdd hh:nn:ss.zzz' is a date as the server reads it.
    static const std::regex datum(R"((\d{4})(\d{2})(\d{2})(?: (\d{2}:\d{2}:\d{2}(?:\.\d{3})?))?)");
    std::smatch m;
    if (std::regex_match(text, m, datum)) {
      const std::string cas = m[4].matched ? m[4].str() : "00:00:00.000";
      h.value = Variant(m[1].str() + "-" + m[2].str() + "-" + m[3].str() + " " +
                        (cas.size() == 8 ? cas + ".000" : cas));
    } else {
      h.value = Variant(text);
    }
  } else if (startsWithNoCase(s, at, "NULL")) {
    h.value = Variant::Null();
    at += 4;
  } else if (startsWithNoCase(s, at, "GETDATE()")) {
    h.funkce = true;
    h.text = "sim_getdate()";
    at += 9;
  } else if (startsWithNoCase(s, at, "SUSER_SNAME()")) {
    h.funkce = true;
    h.text = "sim_login()";
    at += 13;
  } else if (startsWithNoCase(s, at, "0X")) {
    std::size_t i = at + 2;
    std::vector<std::uint8_t> bytes;
    while (i + 1 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i])) &&
           std::isxdigit(static_cast<unsigned char>(s[i + 1]))) {
      bytes.push_back(static_cast<std::uint8_t>(std::stoi(s.substr(i, 2), nullptr, 16)));
      i += 2;
    }
    h.value = Variant::Bytes(std::move(bytes));
    at = i;
  } else if (!readNumber(s, at, h)) {
    throw SimError("Incorrect syntax near '" + s.substr(at, 20) + "'.", 102);
  }
  return h;
}

// Only spaces are skipped; the normalized text has no other blanks between values.
void skipBlanks(const std::string& s, std::size_t& at) {
  while (at < s.size() && s[at] == ' ') {
    ++at;
  }
}

// A function is written into the SQL; a value is appended and numbered by its position, so the
// third value bound is "?3". Callers must add values in the order of their placeholders in the
// SQL.
std::string sqlOf(const Hodnota& h, std::vector<Variant>& params) {
  if (h.funkce) {
    return h.text;
  }
  params.push_back(h.value);
  return "?" + std::to_string(params.size());
}

// One search condition on a column as the server evaluates it: "c=n", "c IS NULL",
// "c IS NOT NULL", or such conditions joined by OR in parentheses. SQLite text of it, or
// empty when the text is none of these.
std::string columnCondition(const std::string& text) {
  // Group 1 is the column, group 2 a number to compare with, group 3 present for IS NOT NULL.
  static const std::regex simple("^(" + kIdent + R"()(?:=(-?[0-9]+)| IS (NOT )?NULL)$)",
                                 std::regex::icase);
  const auto one = [](const std::string& part) -> std::string {
    std::smatch m;
    if (!std::regex_match(part, m, simple)) {
      return {};
    }
    const std::string column = "\"" + m[1].str() + "\"";
    if (m[2].matched) {
      // The number is written into the SQL through ToInt, not bound.
      return column + "=" + std::to_string(ToInt(m[2].str()));
    }
    return column + (m[3].matched ? " IS NOT NULL" : " IS NULL");
  };
  // Without outer parentheses the text must be one simple condition. With them, the inside is
  // split on " OR " in any case, and one part that is not simple empties the whole result, e.g.
  // "(a=1 OR b IS NULL)" gives "(\"a\"=1 OR \"b\" IS NULL)".
  if (text.size() < 2 || text.front() != '(' || text.back() != ')') {
    return one(text);
  }
  std::string out;
  const std::string inner = text.substr(1, text.size() - 2);
  static const std::regex orWord(" OR ", std::regex::icase);
  for (std::sregex_token_iterator it(inner.begin(), inner.end(), orWord, -1), end; it != end;
       ++it) {
    const std::string sql = one(it->str());
    if (sql.empty()) {
      return {};
    }
    out += (out.empty() ? "(" : " OR ") + sql;
  }
  return out + ")";
}

// "UPDATE T SET a=v, b=w WHERE ID=n [AND condition]", optionally followed by "SELECT n",
// "SELECT @@ROWCOUNT" or "IF @@ROWCOUNT<>0 SELECT n" (the count of rows the UPDATE matched,
// as the server keeps it for the next statement).
bool runUpdate(SimConnection& db, const std::string& normalized, SimResult& result) {
  static const std::regex head("^UPDATE (" + kIdent + ") SET ");
  // Groups: 1 the ID, 2 the extra condition, 3 the SELECT's number or @@ROWCOUNT, 4 to 6 the IF
  // test's operator, limit and the number it selects.
  static const std::regex tail(
      R"(^ ?WHERE ID=(-?[0-9]+)(?: AND (\(.*\)|[A-Za-z_][A-Za-z0-9_]*(?:=-?[0-9]+| IS (?:NOT )?NULL)))?)"
      R"((?: SELECT (-?[0-9]+| ?@@ROWCOUNT)| IF @@ROWCOUNT ?(=|<>|>) ?([0-9]+) SELECT (-?[0-9]+))?$)",
      std::regex::icase);
  std::smatch m;
  if (!std::regex_search(normalized, m, head, std::regex_constants::match_continuous)) {
    return false;
  }
  const std::string table = m[1].str();
  std::size_t at = m[0].length();
  std::string sets;
  std::vector<Variant> params;
  // Types are read before the SET list so each value is checked as it is read, and a bad one
  // throws before any SQL runs.
  const auto types = declaredTypes(db, table);
  static const std::regex column("^(" + kIdent + ")=");
  // Reads "name=value" pairs; a comma continues the list, and anything else ends it, the rest then
  // having to match the tail.
  for (;;) {
    std::smatch c;
    const std::string rest = normalized.substr(at);
    if (!std::regex_search(rest, c, column, std::regex_constants::match_continuous)) {
      return false;
    }
    at += c[0].length();
    const Hodnota h = readValue(normalized, at);
    checkValue(types, c[1].str(), h);
    sets += (sets.empty() ? "" : ", ") + c[1].str() + "=" + sqlOf(h, params);
    skipBlanks(normalized, at);
    if (at < normalized.size() && normalized[at] == ',') {
      ++at;
      skipBlanks(normalized, at);
      continue;
    }
    break;
  }
  std::smatch t;
  const std::string rest = normalized.substr(at);
  if (!std::regex_match(rest, t, tail)) {
    return false;
  }
  // The ID is numbered after the SET values, e.g. after two bound values it is ?3.
  std::string where = "ID=?" + std::to_string(params.size() + 1);
  params.push_back(Variant(static_cast<std::int64_t>(ToInt(t[1].str()))));
  if (t[2].matched) {
    const std::string condition = columnCondition(t[2].str());
    if (condition.empty()) {
      return false;
    }
    where += " AND " + condition;
  }
  db.Query("UPDATE \"" + table + "\" SET " + sets + " WHERE " + where, params);
  // SQLite's count of rows the UPDATE changed stands for the server's @@ROWCOUNT.
  const std::int64_t rowCount = db.Changes();
  result = SimResult{};
  if (t[3].matched) {
    const std::string what = t[3].str();
    // "SELECT n" returns n whatever the count; "SELECT @@ROWCOUNT" returns the count.
    result = SingleValue(Variant(
        what.find('@') != std::string::npos ? rowCount : static_cast<std::int64_t>(ToInt(what))));
  } else if (t[4].matched) {
    const std::int64_t limit = ToInt(t[5].str());
    const std::string op = t[4].str();
    // "=" and ">" compare as written; any other operator the pattern allows is "<>". E.g. "IF
    // @@ROWCOUNT<>0 SELECT 5" returns 5 after one row changed, and an empty result after none.
    const bool holds = op == "="   ? rowCount == limit
                       : op == ">" ? rowCount > limit
                                   : rowCount != limit;
    if (holds) {
      result = SingleValue(Variant(static_cast<std::int64_t>(ToInt(t[6].str()))));
    }
  }
  return true;
}

// "INSERT T(a,b)VALUES(v,w) SELECT SCOPE_IDENTITY()".
bool runInsert(SimConnection& db, const std::string& normalized, SimResult& result) {
  // The column list may hold only names, commas and blanks; the first value follows "VALUES(".
  static const std::regex head("^INSERT (" + kIdent + R"() ?\(([A-Za-z0-9_, ]+)\) ?VALUES ?\()");
  std::smatch m;
  if (!std::regex_search(normalized, m, head, std::regex_constants::match_continuous)) {
    return false;
  }
  std::size_t at = m[0].length();
  std::vector<Variant> params;
  std::string values;
  const auto types = declaredTypes(db, m[1].str());
  std::vector<std::string> columns;
  const std::string list = m[2].str();
  // Splits the list on commas and trims each name; `from <= size` takes the last name too, so "a,
  // b" gives "a" and "b".
  for (std::size_t from = 0; from <= list.size();) {
    const std::size_t comma = std::min(list.find(',', from), list.size());
    std::string name = list.substr(from, comma - from);
    name.erase(0, name.find_first_not_of(' '));
    name.erase(name.find_last_not_of(' ') + 1);
    columns.push_back(name);
    from = comma + 1;
  }
  // Values are read up to the first one not followed by a comma; a value past the listed columns
  // is not checked here.
  for (std::size_t position = 0;; ++position) {
    skipBlanks(normalized, at);
    const Hodnota h = readValue(normalized, at);
    if (position < columns.size()) {
      checkValue(types, columns[position], h);
    }
    values += (values.empty() ? "" : ",") + sqlOf(h, params);
    skipBlanks(normalized, at);
    if (at < normalized.size() && normalized[at] == ',') {
      ++at;
      continue;
    }
    break;
  }
  // Anything other than exactly this ending declines the statement; the values read so far were
  // only parsed and checked, nothing run.
  if (normalized.substr(at) != ") SELECT SCOPE_IDENTITY()") {
    return false;
  }
  db.Query("INSERT INTO \"" + m[1].str() + "\"(" + m[2].str() + ") VALUES(" + values + ")", params);
  // The rowid of the row just inserted on this connection stands for SCOPE_IDENTITY().
  result = db.Query("SELECT last_insert_rowid()", {}, "I");
  return true;
}

// The delete batch, with or without the test of the editor lock.
bool runDelete(SimConnection& db, const std::string& normalized, SimResult& result) {
  // Groups: 1 the ID, 2 the table of the lock test, 3 the RAISERROR message, 4 the table the
  // DELETE names; tables 2 and 4 are matched separately.
  static const std::regex batch(
      "^DECLARE @ID INT SET @ID = (-?[0-9]+) (?:IF EXISTS\\(SELECT\\*FROM (" + kIdent +
      ") WHERE ID=@ID AND BlokovaniEditoru IS NOT NULL\\) BEGIN RAISERROR\\(N'((?:[^']|'')*)', "
      "16, 1\\) RETURN END )?DELETE (" +
      kIdent + ") WHERE ID=@ID$");
  std::smatch m;
  if (!std::regex_match(normalized, m, batch)) {
    return false;
  }
  const Variant id(static_cast<std::int64_t>(ToInt(m[1].str())));
  if (m[2].matched) {
    const SimResult locked = db.Query(
        "SELECT 1 FROM \"" + m[2].str() + "\" WHERE ID=?1 AND BlokovaniEditoru IS NOT NULL", {id});
    // A held lock raises the message, its doubled quotes undone, as number 50000, and nothing is
    // deleted.
    if (!locked.rows.empty()) {
      throw SimError(UnquoteN(m[3].str()), 50000);
    }
  }
  db.Query("DELETE FROM \"" + m[4].str() + "\" WHERE ID=?1", {id});
  result = SimResult{};
  return true;
}

// "SELECT a,b FROM T WHERE ID=n": the record of an editor.
bool runRecord(SimConnection& db, const std::string& normalized, SimResult& result) {
  // The column list has no blanks and is passed to SQLite as written; only the table name is
  // quoted.
  static const std::regex select("^SELECT (" + kIdent + "(?:," + kIdent + ")*) FROM (" + kIdent +
                                 ") WHERE ID=(-?[0-9]+)$");
  std::smatch m;
  if (!std::regex_match(normalized, m, select)) {
    return false;
  }
  result = db.Query("SELECT " + m[1].str() + " FROM \"" + m[2].str() + "\" WHERE ID=?1",
                    {Variant(static_cast<std::int64_t>(ToInt(m[3].str())))});
  return true;
}

// The columns of a table as the old catalogue views give them: name, type name, identity,
// nullable, precision, scale, default text; computed columns left out.
SimResult catalogueColumns(SimConnection& db, const Params& p) {
  // p[0] is the table's name.
  const std::string table = UnquoteN(p[0]);
  SimResult out;
  // Both the column's and the type's name appear under "name", as the catalogue query's col.name
  // and t.name do.
  out.columns = {"name", "name", "IsIdentity", "isnullable", "prec", "scale", "text"};
  const SimResult info = db.Query("SELECT name, type, \"notnull\", dflt_value, pk, hidden FROM "
                                  "pragma_table_xinfo(?1)",
                                  {Variant(table)}, "TTITIT");
  static const std::regex typ(
      R"(^\s*([A-Za-z_]+)\s*(?:\(\s*(MAX|-?[0-9]+)\s*(?:,\s*([0-9]+))?\s*\))?)", std::regex::icase);
  for (const auto& r : info.rows) {
    // A nonzero hidden flag marks generated and hidden columns; they are left out as the query's
    // iscomputed = 0 leaves computed columns out.
    if (r[5].ToStr() != "0") {
      continue; // computed
    }
    std::string declared = r[1].ToStr();
    std::smatch m;
    // A declared type the pattern cannot read, an empty one for instance, reports as sql_variant
    // with no precision or scale.
    std::string name = "sql_variant";
    Variant prec = Variant::Null(), scale = Variant::Null();
    if (std::regex_search(declared, m, typ)) {
      name = m[1].str();
      for (char& c : name) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      }
      if (m[2].matched) {
        const std::string len = m[2].str();
        // MAX gives -1, as the server reports a max length; e.g. "NVARCHAR(MAX)" gives prec -1,
        // and "NUMERIC(10,2)" prec 10 and scale 2.
        prec = Variant(len == "MAX" || len == "max" ? -1 : std::stoi(len));
      }
      if (m[3].matched) {
        scale = Variant(std::stoi(m[3].str()));
      }
    }
    // Only a key column declared INTEGER counts as identity, judged before the name becomes int.
    const bool identity = r[4].ToStr() == "1" && name == "integer";
    if (name == "integer") {
      name = "int";
    }
    // An int with no length reports precision 10 and scale 0.
    if (name == "int" && prec.IsNull()) {
      prec = Variant(10);
      scale = Variant(0);
    }
    // isnullable is 0 for NOT NULL and identity columns; a default is wrapped in parentheses, e.g.
    // "0" becomes "(0)", and none gives NULL.
    out.rows.push_back(
        {r[0], Variant(name), Variant(identity ? 1 : 0),
         Variant(r[2].ToStr() == "1" || identity ? 0 : 1), prec, scale,
         r[3].IsNullOrEmpty() ? Variant::Null() : Variant("(" + r[3].ToStr() + ")")});
  }
  return out;
}

} // namespace

void AddEditorForms(FormCatalogue& forms) {
  forms.Add("EditorWindowBoundsRead",
            "SELECT FormLeft,FormTop,FormWidth,FormHeight,Maximized\r"
            "FROM TabVelikostEditOkna\r"
            "WHERE LoginName = SUSER_SNAME() AND FormIdent = {N}",
            [](SimConnection& db, const Params& p) {
              // The row of the current login and form; no row gives an empty result.
              return db.Query("SELECT FormLeft,FormTop,FormWidth,FormHeight,Maximized FROM "
                              "TabVelikostEditOkna WHERE LoginName=sim_login() AND FormIdent=?1",
                              {Variant(UnquoteN(p[0]))}, "IIIII");
            });
  // p[0] is the form, p[1]..p[4] the bounds and p[5] Maximized of the UPDATE; the INSERT repeats
  // them from p[6]. Only the first six are used, so both branches come to one delete then insert.
  forms.Add("EditorWindowBoundsWrite",
            "IF EXISTS(SELECT*FROM TabVelikostEditOkna\r"
            "WHERE LoginName = SUSER_SNAME() AND FormIdent = {N})\r"
            "UPDATE TabVelikostEditOkna SET\r"
            "FormLeft={X},\rFormTop={X},\rFormWidth={X},\rFormHeight={X},\rMaximized={I}\r"
            "WHERE LoginName = SUSER_SNAME() AND FormIdent = {N}\r"
            "ELSE\r"
            "INSERT TabVelikostEditOkna(\r"
            "FormIdent, FormLeft, FormTop, FormWidth, FormHeight, Maximized)\r"
            "VALUES({N},{X},{X},{X},{X},{I})",
            [](SimConnection& db, const Params& p) {
              // The text NULL binds as null, any other text as an integer; Maximized goes through
              // the same path.
              auto num = [](const std::string& t) {
                return t == "NULL" ? Variant::Null() : Variant(static_cast<std::int64_t>(ToInt(t)));
              };
              const Variant ident(UnquoteN(p[0]));
              // Removing the existing row first makes the insert stand for both the UPDATE and the
              // INSERT branch.
              db.Query("DELETE FROM TabVelikostEditOkna WHERE LoginName=sim_login() AND "
                       "FormIdent=?1",
                       {ident});
              db.Query("INSERT INTO TabVelikostEditOkna(LoginName, FormIdent, FormLeft, FormTop, "
                       "FormWidth, FormHeight, Maximized) VALUES(sim_login(),?1,?2,?3,?4,?5,?6)",
                       {ident, num(p[1]), num(p[2]), num(p[3]), num(p[4]), num(p[5])});
              return SimResult{};
            });
  forms.Add("EditorWindowBoundsForget",
            "DELETE FROM TabVelikostEditOkna\r"
            "WHERE LoginName = SUSER_SNAME() AND FormIdent = {N}",
            [](SimConnection& db, const Params& p) {
              db.Query("DELETE FROM TabVelikostEditOkna WHERE LoginName=sim_login() AND "
                       "FormIdent=?1",
                       {Variant(UnquoteN(p[0]))});
              return SimResult{};
            });
  forms.Add("CatalogueColumnsOld",
            "SELECT\r"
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
            "WHERE col.iscomputed = 0 and o1.xtype = 'U' AND o1.name = {N}",
            catalogueColumns);
  // Matchers get the whole normalized statement and return false to decline it.
  forms.AddMatcher("EditorRecordRead", runRecord);
  forms.AddMatcher("EditorRecordUpdate", runUpdate);
  forms.AddMatcher("EditorRecordInsert", runInsert);
  forms.AddMatcher("EditorRecordDelete", runDelete);
}

} // namespace zsim
