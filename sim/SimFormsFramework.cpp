// Framework forms of the simulated host.
#include "sim/SimCatalog.h"
#include "sim/SimForms.h"
#include "sim/SimGuid.h"
#include "sim/SimRewrite.h"

#include "platform/datetime.h"
#include "platform/exceptions.h"

#include <algorithm>
#include <cctype>
#include <regex>
#include <utility>

namespace zsim {

namespace {

using Params = FormParams;

// Lowers every byte of both copies with std::tolower and then compares them, so the comparison
// ignores the letter case of single-byte letters and leaves the callers' strings unchanged.
bool sameText(std::string a, std::string b) {
  auto low = [](std::string& s) {
    for (char& c : s) {
      c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
  };
  low(a);
  low(b);
  return a == b;
}

// Strips a leading "dbo." written in any letter case. The length test needs more than four bytes,
// so a bare "dbo." comes back as it is and never becomes an empty name.
std::string withoutDbo(const std::string& name) {
  if (name.size() > 4 && sameText(name.substr(0, 4), "dbo.")) {
    return name.substr(4);
  }
  return name;
}

// Removes one pair of enclosing square brackets and turns each doubled "]]" inside them into a
// single "]", so "[a]]b]" gives "a]b". A name without both brackets comes back unchanged.
std::string unbracket(const std::string& name) {
  if (name.size() >= 2 && name.front() == '[' && name.back() == ']') {
    std::string inner = name.substr(1, name.size() - 2);
    std::string out;
    for (std::size_t i = 0; i < inner.size(); ++i) {
      out += inner[i];
      if (inner[i] == ']' && i + 1 < inner.size() && inner[i + 1] == ']') {
        ++i;
      }
    }
    return out;
  }
  return name;
}

// First `n` characters of a UTF-8 text.
std::string leftChars(const std::string& text, std::size_t n) {
  // Counts only lead bytes, because a byte of the form 10xxxxxx continues the previous character.
  // With n = 1 and "čau" (bytes C4 8D 61 75), index 0 raises the count to 1, index 1 is skipped,
  // and at index 2 the cut keeps the two bytes of "č".
  std::size_t chars = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      if (chars == n) {
        return text.substr(0, i);
      }
      ++chars;
    }
  }
  // A text of n characters or fewer comes back whole.
  return text;
}

// These names count as present in the host database without a lookup in sim_Procedury.
constexpr const char* kBuiltinProcedures[] = {"hp_ZapisDoZurnalu", "hp_ExterniTabulka",
                                              "hp_NajdiPrvniVolny"};

// Outside the host database only the catalog decides. Inside it, a built-in name matches in any
// letter case, and any other name needs a row in sim_Procedury.
bool procedureExists(SimConnection& db, const std::string& name) {
  const std::string bare = withoutDbo(name);
  // The host's procedures are in its own database only.
  if (!InHostDatabase(db)) {
    return CatalogProcedure(db, bare);
  }
  for (const char* builtin : kBuiltinProcedures) {
    if (sameText(bare, builtin)) {
      return true;
    }
  }
  return !db.Query("SELECT 1 FROM sim_Procedury WHERE Nazev=?1", {Variant(bare)}).rows.empty();
}

// A batch of "INSERT #T(ID) VALUES(n)" lines (filling a temporary ID table); no result set.
bool runIdInserts(SimConnection& db, const std::string& normalized, SimResult&) {
  // Each match is one line. The optional spaces accept normalized text such as "INSERT #t(ID)
  // VALUES( 5 ) ", with or without blanks around the value.
  static const std::regex one(
      R"(INSERT (#[A-Za-z_][A-Za-z0-9_]*)\(ID\) VALUES\( ?(-?[0-9]+) ?\) ?)");
  std::vector<std::pair<std::string, std::int64_t>> rows;
  std::size_t pos = 0;
  auto begin = std::sregex_iterator(normalized.begin(), normalized.end(), one);
  for (auto it = begin; it != std::sregex_iterator(); ++it) {
    // Each match has to start where the previous one ended, so any text before or between the
    // lines makes the matcher decline the whole batch instead of running part of it.
    if (static_cast<std::size_t>(it->position(0)) != pos) {
      return false;
    }
    pos += static_cast<std::size_t>(it->length(0));
    rows.emplace_back((*it)[1].str(), ToInt((*it)[2].str()));
  }
  // A batch with no lines, or with text after the last line, is declined as well.
  if (rows.empty() || pos != normalized.size()) {
    return false;
  }
  // All lines are parsed before the first insert, but the table check runs row by row. With a line
  // for #a followed by a line for a missing #b, the row for #a is already inserted when the error
  // is thrown.
  for (const auto& [table, id] : rows) {
    if (!db.TableExists(table, true)) {
      throw SimError("Invalid object name '" + table + "'.");
    }
    // The quoted name keeps its leading "#" as part of the temporary table's name.
    db.Query("INSERT INTO temp.\"" + table + "\"(ID) VALUES(?1)", {Variant(id)});
  }
  return true;
}

// EXEC of a redirection procedure recorded in sim_Procedury.
bool runProcedure(SimConnection& db, const std::string& normalized, SimResult& result) {
  // regex_match needs the whole batch to be this EXEC, so a batch with arguments or further
  // statements is declined.
  static const std::regex exec(R"(EXEC (dbo\.[A-Za-z_][A-Za-z0-9_]*))");
  std::smatch m;
  if (!std::regex_match(normalized, m, exec)) {
    return false;
  }
  // The lookup uses the bare name, while the error message quotes the name with dbo. as it was
  // sent.
  const std::string name = withoutDbo(m[1].str());
  SimResult r = db.Query("SELECT Vysledek1, Vysledek2 FROM sim_Procedury WHERE Nazev=?1",
                         {Variant(name)}, "TT");
  if (r.rows.empty()) {
    throw SimError("Could not find stored procedure '" + m[1].str() + "'.", 2812);
  }
  // These are the names the two values carry in the server's result.
  r.columns = {"GUID", "Cil"};
  result = std::move(r);
  return true;
}

// The dates of the last import of shipped print forms, filters and descriptions.
bool JeDatumDistribuce(const std::string& column) {
  // The callers paste the column name into SQL text, so only these three names pass, matched in
  // any letter case.
  for (const char* c : {"DatumDistribTiskForm", "DatumDistribFiltru", "DatumDistribOpisu"}) {
    const std::string name(c);
    if (column.size() == name.size() &&
        std::equal(column.begin(), column.end(), name.begin(), [](char a, char b) {
          return std::tolower(static_cast<unsigned char>(a)) ==
                 std::tolower(static_cast<unsigned char>(b));
        })) {
      return true;
    }
  }
  return false;
}

// UPDATE of an import date with a 'yyyymmdd' literal: a date the server converts from text.
bool runImportDate(SimConnection& db, const std::string& normalized, SimResult& result) {
  // The groups hold the column, the year, month and day digits, and the plugin name with its
  // quotes still doubled for UnquoteN.
  static const std::regex update(
      R"(UPDATE TabPluginInfo SET ([A-Za-z]+)='([0-9]{4})([0-9]{2})([0-9]{2})' WHERE NazevSys=N'((?:[^']|'')*)')");
  std::smatch m;
  if (!std::regex_match(normalized, m, update)) {
    return false;
  }
  // The column is checked before the date, so a wrong column reports its own error.
  if (!JeDatumDistribuce(m[1].str())) {
    throw SimError("Invalid column name '" + m[1].str() + "'.");
  }
  plg::TDateTime date = 0;
  // EncodeDate rejects impossible values, such as a month of 13. That failure becomes the server's
  // conversion error 241.
  try {
    date = plg::EncodeDate(std::stoi(m[2].str()), std::stoi(m[3].str()), std::stoi(m[4].str()));
  } catch (const plg::Exception&) {
    throw SimError("Conversion failed when converting date and/or time from character string.",
                   241);
  }
  // Only the checked column is spliced into the text; the date goes in as the text from
  // DateToText, and the name goes in as a parameter.
  db.Query("UPDATE TabPluginInfo SET " + m[1].str() + "=?1 WHERE NazevSys=?2",
           {Variant(DateToText(date)), Variant(UnquoteN(m[5].str()))});
  // An UPDATE returns no result set.
  result = SimResult{};
  return true;
}

} // namespace

void AddFrameworkForms(FormCatalogue& forms) {
  // The template's placeholders become the handler's parameters in the order they appear in it.
  auto add = [&](std::string name, const std::string& tmpl, FormHandler h) {
    forms.Add(std::move(name), tmpl, std::move(h));
  };

  // Installed plugin version.
  add("PluginInfoVersion",
      "IF EXISTS(SELECT*FROM TabPluginInfo WHERE NazevSys={N})\r"
      "SELECT VerzePluginu, CAST(ZmenyOK AS INT) FROM TabPluginInfo WHERE NazevSys={N}\r"
      "ELSE\r"
      "SELECT {N}, CAST(0 AS INT)",
      [](SimConnection& db, const Params& p) {
        // Each {N} in the template is its own parameter: p[0] is the name in the EXISTS test, p[1]
        // the one in the SELECT, and p[2] the one in the ELSE branch.
        const bool exists =
            !db.Query("SELECT 1 FROM TabPluginInfo WHERE NazevSys=?1", {Variant(UnquoteN(p[0]))})
                 .rows.empty();
        if (exists) {
          SimResult r = db.Query("SELECT VerzePluginu, CAST(ZmenyOK AS INT) AS \"\" FROM "
                                 "TabPluginInfo WHERE NazevSys=?1",
                                 {Variant(UnquoteN(p[1]))}, "TI");
          // The server gives the CAST column no name, so the second column name is empty.
          r.columns = {"VerzePluginu", ""};
          return r;
        }
        // With no row, the name as sent comes back with 0, and both columns are unnamed.
        SimResult r;
        r.columns = {"", ""};
        r.rows.push_back({Variant(UnquoteN(p[2])), Variant(0)});
        return r;
      });

  // The recorded date of one group of shipped import files.
  add("PluginInfoImportDate", "SELECT {W} FROM TabPluginInfo WHERE NazevSys={N}",
      [](SimConnection& db, const Params& p) {
        // The column is checked before it is spliced into the query text.
        if (!JeDatumDistribuce(p[0])) {
          throw SimError("Invalid column name '" + p[0] + "'.");
        }
        SimResult r = db.Query("SELECT " + p[0] + " FROM TabPluginInfo WHERE NazevSys=?1",
                               {Variant(UnquoteN(p[1]))}, "D");
        // The reported column name is written as it was sent.
        r.columns = {p[0]};
        return r;
      });

  add("ExtKomGuid",
      "SELECT CAST(CAST(GUID AS UNIQUEIDENTIFIER) AS NVARCHAR(36))\rFROM TabExtKom WHERE ID={I}",
      [](SimConnection& db, const Params& p) {
        // GUID is read as raw bytes. A 16-byte value becomes its text form, NULL stays NULL, and
        // any other length fails like the server's cast, with 8169.
        SimResult r = db.Query("SELECT GUID FROM TabExtKom WHERE ID=?1", {Variant(ToInt(p[0]))});
        for (auto& row : r.rows) {
          if (!row[0].IsNull()) {
            const auto bytes = row[0].AsBytes();
            if (bytes.size() != 16) {
              throw SimError("Conversion failed when converting from a character string to "
                             "uniqueidentifier.",
                             8169);
            }
            row[0] = Variant(GuidBytesToText(bytes));
          }
        }
        // The outer CAST leaves the server's column without a name.
        r.columns = {""};
        return r;
      });

  add("ProcedureExists", "IF OBJECT_ID({N}, N'P') IS NULL SELECT 0 ELSE SELECT 1",
      [](SimConnection& db, const Params& p) {
        return SingleValue(Variant(procedureExists(db, UnquoteN(p[0])) ? 1 : 0));
      });

  add("UserLanguages", "SELECT Jazyk, Jazyk2 FROM TabUziv WHERE LoginName = SUSER_SNAME()",
      [](SimConnection& db, const Params&) {
        // The server's text goes through RewriteForSqlite before it runs.
        return db.Query(
            RewriteForSqlite("SELECT Jazyk, Jazyk2 FROM TabUziv WHERE LoginName = SUSER_SNAME()"));
      });

  add("UserIconSet", "SELECT SadaIkonek FROM {D}..TabUserCfg WHERE LoginName = SUSER_SNAME()",
      [](SimConnection& db, const Params& p) {
        // The {D} part may come bracketed. Only the configuration database or the current one is
        // accepted, in any letter case, and the table is then read with no database prefix.
        const std::string name = unbracket(p[0]);
        if (!sameText(name, db.Session().configDatabase) &&
            !sameText(name, db.Session().databaseName)) {
          // The error quotes the name as sent, brackets included.
          throw SimError("Invalid object name '" + p[0] + "..TabUserCfg'.");
        }
        return db.Query("SELECT SadaIkonek FROM TabUserCfg WHERE LoginName = sim_login()");
      });

  add("Legislation", "SELECT Legislativa FROM TabHGlob", [](SimConnection& db, const Params&) {
    return db.Query("SELECT Legislativa FROM TabHGlob");
  });

  // leftChars cuts by UTF-8 characters, so a text with multibyte letters keeps 255 letters rather
  // than 255 bytes.
  add("Journal", "EXEC dbo.hp_ZapisDoZurnalu {I},{I},{N}", [](SimConnection& db, const Params& p) {
    // The procedure's text parameter holds 255 characters.
    db.Query("INSERT INTO TabZurnal(Datum, LoginName, Kod1, Kod2, Popis) "
             "VALUES(sim_getdate(), sim_login(), ?1, ?2, ?3)",
             {Variant(ToInt(p[0])), Variant(ToInt(p[1])), Variant(leftChars(UnquoteN(p[2]), 255))});
    return SimResult{};
  });

  add("DatabaseName", "SELECT DB_NAME()", [](SimConnection& db, const Params&) {
    // This is the session's current name, which the UseDatabase form swaps.
    return SingleValue(Variant(db.Session().databaseName));
  });

  add("ColumnExists",
      "IF COLUMNPROPERTY(OBJECT_ID({N},N'U'),{N},N'AllowsNull')IS NOT NULL SELECT 1 ELSE "
      "SELECT 0",
      [](SimConnection& db, const Params& p) {
        // The table name loses its dbo. prefix. A table that does not exist gives 0 without its
        // columns being read.
        const std::string table = withoutDbo(UnquoteN(p[0]));
        const std::string column = UnquoteN(p[1]);
        bool found = false;
        if (db.TableExists(table)) {
          // The column names are compared in any letter case. The loop keeps running after a hit,
          // which does not change the result.
          SimResult cols = db.Query("SELECT name FROM pragma_table_info(?1)", {Variant(table)});
          for (const auto& row : cols.rows) {
            found = found || sameText(row[0].ToStr(), column);
          }
        }
        return SingleValue(Variant(found ? 1 : 0));
      });

  add("UserBrowseName", "SELECT NazevSys FROM TabObecnyPrehled WHERE Cislo={I}",
      QueryHandler("SELECT NazevSys FROM TabObecnyPrehled WHERE Cislo=?1", "T", "I"));

  add("TempIdTable",
      "IF OBJECT_ID('tempdb..{T}')IS NULL CREATE TABLE {T}(ID INT NOT NULL) ELSE TRUNCATE TABLE "
      "{T}",
      [](SimConnection& db, const Params& p) {
        // {T} occurs three times: p[0] is tested, p[1] is created, and p[2] is emptied. A DELETE
        // of all rows stands in for TRUNCATE.
        if (!db.TableExists(p[0], true)) {
          db.Exec("CREATE TEMP TABLE \"" + p[1] + "\"(ID INT NOT NULL)");
        } else {
          if (!db.TableExists(p[2], true)) {
            throw SimError("Cannot find the object \"" + p[2] +
                           "\" because it does not exist or you do not have permissions.");
          }
          db.Exec("DELETE FROM temp.\"" + p[2] + "\"");
        }
        return SimResult{};
      });

  // Each matcher reads the whole normalized batch and returns false to decline it.
  forms.AddMatcher("TempIdInserts", runIdInserts);
  forms.AddMatcher("RedirectProcedure", runProcedure);
  forms.AddMatcher("PluginInfoImportDateUpdate", runImportDate);
}

} // namespace zsim
