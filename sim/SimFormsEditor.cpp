// Record editor forms of the simulated host: what the server does with the statements of a
// plugin's record editor. A record is read by its ID, changed by an UPDATE of listed columns,
// added by an INSERT that returns SCOPE_IDENTITY(), deleted by a batch that may refuse a
// record whose editor lock is held; the editor's remembered window bounds live in the host
// table TabVelikostEditOkna; a host table's columns come from the old catalogue views
// (syscolumns, sysobjects, systypes, syscomments).
#include "sim/SimForms.h"
#include "sim/SimRewrite.h"

#include <cctype>
#include <regex>
#include <utility>

namespace zsim {

namespace {

using Params = FormParams;

const std::string kIdent = R"([A-Za-z_][A-Za-z0-9_]*)";

// One value of a column list as the server reads it: bound as a parameter, or a function of
// the server.
struct Hodnota {
  bool funkce = false; // text holds SQLite SQL (sim_getdate(), sim_login())
  std::string text;
  Variant value;
};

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
  if (startsWithNoCase(s, at, "N'")) {
    h.value = Variant(quoted(at + 1));
  } else if (at < s.size() && s[at] == '\'') {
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
  } else {
    static const std::regex cislo(R"(^-?[0-9]+(\.[0-9]+)?)");
    std::smatch m;
    const std::string rest = s.substr(at);
    if (!std::regex_search(rest, m, cislo)) {
      throw SimError("Incorrect syntax near '" + rest.substr(0, 20) + "'.", 102);
    }
    h.value = m[1].matched ? Variant(std::stod(m[0].str()))
                           : Variant(static_cast<std::int64_t>(std::stoll(m[0].str())));
    at += m[0].length();
  }
  return h;
}

void skipBlanks(const std::string& s, std::size_t& at) {
  while (at < s.size() && s[at] == ' ') {
    ++at;
  }
}

std::string sqlOf(const Hodnota& h, std::vector<Variant>& params) {
  if (h.funkce) {
    return h.text;
  }
  params.push_back(h.value);
  return "?" + std::to_string(params.size());
}

// "UPDATE T SET a=v, b=w WHERE ID=n" optionally followed by "SELECT n".
bool runUpdate(SimConnection& db, const std::string& normalized, SimResult& result) {
  static const std::regex head("^UPDATE (" + kIdent + ") SET ");
  static const std::regex tail(R"(^ ?WHERE ID=(-?[0-9]+)(?: SELECT (-?[0-9]+))?$)");
  std::smatch m;
  if (!std::regex_search(normalized, m, head)) {
    return false;
  }
  const std::string table = m[1].str();
  std::size_t at = m[0].length();
  std::string sets;
  std::vector<Variant> params;
  static const std::regex column("^(" + kIdent + ")=");
  for (;;) {
    std::smatch c;
    const std::string rest = normalized.substr(at);
    if (!std::regex_search(rest, c, column)) {
      return false;
    }
    at += c[0].length();
    const Hodnota h = readValue(normalized, at);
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
  params.push_back(Variant(static_cast<std::int64_t>(ToInt(t[1].str()))));
  db.Query("UPDATE \"" + table + "\" SET " + sets + " WHERE ID=?" + std::to_string(params.size()),
           params);
  result = t[2].matched ? SingleValue(Variant(static_cast<std::int64_t>(ToInt(t[2].str()))))
                        : SimResult{};
  return true;
}

// "INSERT T(a,b)VALUES(v,w) SELECT SCOPE_IDENTITY()".
bool runInsert(SimConnection& db, const std::string& normalized, SimResult& result) {
  static const std::regex head("^INSERT (" + kIdent + R"() ?\(([A-Za-z0-9_, ]+)\) ?VALUES ?\()");
  std::smatch m;
  if (!std::regex_search(normalized, m, head)) {
    return false;
  }
  std::size_t at = m[0].length();
  std::vector<Variant> params;
  std::string values;
  for (;;) {
    skipBlanks(normalized, at);
    const Hodnota h = readValue(normalized, at);
    values += (values.empty() ? "" : ",") + sqlOf(h, params);
    skipBlanks(normalized, at);
    if (at < normalized.size() && normalized[at] == ',') {
      ++at;
      continue;
    }
    break;
  }
  if (normalized.substr(at) != ") SELECT SCOPE_IDENTITY()") {
    return false;
  }
  db.Query("INSERT INTO \"" + m[1].str() + "\"(" + m[2].str() + ") VALUES(" + values + ")", params);
  result = db.Query("SELECT last_insert_rowid()", {}, "I");
  return true;
}

// The delete batch, with or without the test of the editor lock.
bool runDelete(SimConnection& db, const std::string& normalized, SimResult& result) {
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
  const std::string table = UnquoteN(p[0]);
  SimResult out;
  out.columns = {"name", "name", "IsIdentity", "isnullable", "prec", "scale", "text"};
  const SimResult info = db.Query("SELECT name, type, \"notnull\", dflt_value, pk, hidden FROM "
                                  "pragma_table_xinfo(?1)",
                                  {Variant(table)}, "TTITIT");
  static const std::regex typ(
      R"(^\s*([A-Za-z_]+)\s*(?:\(\s*(MAX|-?[0-9]+)\s*(?:,\s*([0-9]+))?\s*\))?)", std::regex::icase);
  for (const auto& r : info.rows) {
    if (r[5].ToStr() != "0") {
      continue; // computed
    }
    std::string declared = r[1].ToStr();
    std::smatch m;
    std::string name = "sql_variant";
    Variant prec = Variant::Null(), scale = Variant::Null();
    if (std::regex_search(declared, m, typ)) {
      name = m[1].str();
      for (char& c : name) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      }
      if (m[2].matched) {
        const std::string len = m[2].str();
        prec = Variant(len == "MAX" || len == "max" ? -1 : std::stoi(len));
      }
      if (m[3].matched) {
        scale = Variant(std::stoi(m[3].str()));
      }
    }
    const bool identity = r[4].ToStr() == "1" && name == "integer";
    if (name == "integer") {
      name = "int";
    }
    if (name == "int" && prec.IsNull()) {
      prec = Variant(10);
      scale = Variant(0);
    }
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
              return db.Query("SELECT FormLeft,FormTop,FormWidth,FormHeight,Maximized FROM "
                              "TabVelikostEditOkna WHERE LoginName=sim_login() AND FormIdent=?1",
                              {Variant(UnquoteN(p[0]))}, "IIIII");
            });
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
              auto num = [](const std::string& t) {
                return t == "NULL" ? Variant::Null() : Variant(static_cast<std::int64_t>(ToInt(t)));
              };
              const Variant ident(UnquoteN(p[0]));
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
  forms.AddMatcher("EditorRecordRead", runRecord);
  forms.AddMatcher("EditorRecordUpdate", runUpdate);
  forms.AddMatcher("EditorRecordInsert", runInsert);
  forms.AddMatcher("EditorRecordDelete", runDelete);
}

} // namespace zsim
