/*
 * Routes the statements the simulated server treats as catalogue work. RunCatalogStatement tries,
 * in order: USE with an embedded EXEC, a bare USE, the DDL executor, sp_rename of an index, GRANT
 * ALL, OBJECT_ID outside the host database, and finally the catalogue queries. It returns false
 * when none of them claims the statement. The other functions here call EnsureCatalogue before
 * they read the sim_kat_* tables.
 */
#include "sim/SimCatalog.h"

#include "sim/SimCatalogDdl.h"
#include "sim/SimCatalogQueries.h"
#include "sim/SimCatalogStore.h"
#include "sim/SimPatterns.h"
#include "sim/SimRouter.h"
#include "sim/SimText.h"

#include <regex>

namespace zsim {

using namespace catalog;

bool InHostDatabase(SimConnection& db) {
  EnsureCatalogue(db);
  return Same(CurrentDatabase(db), HomeDatabase(db));
}

bool CatalogProcedure(SimConnection& db, const std::string& name) {
  EnsureCatalogue(db);
  return !Objects(db, "typ='P' AND nazev=?2", {Text(Bare(name))}).empty();
}

void AddSimDatabase(SimConnection& db, const std::string& name) {
  EnsureCatalogue(db);
  // Only while no row has domov=1, so the first call records the current database as home and
  // later calls leave that row alone.
  if (db.Query("SELECT 1 FROM sim_kat_databaze WHERE domov=1").rows.empty()) {
    db.Query("INSERT OR REPLACE INTO sim_kat_databaze(nazev, domov) VALUES(?1, 1)",
             {Text(CurrentDatabase(db))});
  }
  db.Query("INSERT OR IGNORE INTO sim_kat_databaze(nazev, domov) VALUES(?1, 0)", {Text(name)});
}

bool RunCatalogStatement(SimConnection& db, const std::string& sql, SimResult& result) {
  const std::string t = Trim(sql);
  // Only the first 40 characters are uppercased; the keyword tests below need no more.
  const std::string u = AsciiUpper(t.substr(0, 40));
  // USE of a database, then EXEC of a script there (the script's text to the closing "')" at
  // the end).
  static const std::regex useExec(R"(^USE\s+(\[(?:[^\]]|\]\])+\]|\w+)\s*[\r\n]+\s*EXEC\(N')",
                                  std::regex::icase);
  static const std::regex useOnly(R"(^USE\s+(\[(?:[^\]]|\]\])+\]|\w+)$)", std::regex::icase);
  std::smatch m;
  auto catalogue = [&] {
    EnsureCatalogue(db);
    result = SimResult{};
  };
  // The script must end in the closing quote and parenthesis, or the statement falls through to
  // the other forms; those two characters are cut before UnquoteN.
  if (std::string script; MatchHead(t, useExec, m, script) && script.ends_with("')")) {
    catalogue();
    UseDatabase(db, m[1].str());
    result = RunStatement(db, UnquoteN(script.substr(0, script.size() - 2)));
    return true;
  }
  if (std::regex_match(t, m, useOnly)) {
    catalogue();
    UseDatabase(db, m[1].str());
    return true;
  }
  if (RunCatalogDdl(db, t)) {
    result = SimResult{};
    return true;
  }
  // A cheap prefix test that keeps other statements away from the normalisation and pattern
  // matching below.
  if (!u.starts_with("EXEC") && !u.starts_with("GRANT") && !u.starts_with("SELECT")) {
    return false;
  }
  // Long literals are shelved for the patterns; the forms take their texts through UnquoteN.
  const std::string normalized = ShelveLiterals(NormalizeSql(t));
  if (AsciiUpper(normalized).starts_with("EXEC SP_RENAME ")) {
    catalogue();
    RenameIndex(db, normalized);
    return true;
  }
  static const std::regex grant(R"(^GRANT ALL ON (\S+) TO PUBLIC$)", std::regex::icase);
  if (std::regex_match(normalized, m, grant)) {
    catalogue();
    // Only procedures and functions of the current database can be granted here; any other name
    // gets the server's 15151 refusal.
    if (Objects(db, "typ IN ('P','FN') AND nazev=?2", {Text(Bare(m[1].str()))}).empty()) {
      throw SimError("Cannot find the object '" + Bare(m[1].str()) +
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
    EnsureCatalogue(db);
    if (Same(CurrentDatabase(db), HomeDatabase(db))) {
      // In the host database, returning false leaves the OBJECT_ID query to the statement's
      // ordinary handling.
      return false;
    }
    const auto o = Objects(db, "typ='U' AND nazev=?2", {Text(Bare(Literals(m[1].str()).front()))});
    result = SingleValue(o.empty() ? Variant::Null() : Variant(o.front().id));
    return true;
  }
  return AnswerCatalogQuery(db, normalized, result);
}

} // namespace zsim
