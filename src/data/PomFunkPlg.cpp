/*
 * Runs three fixed SQL statements through the request's host: a journal entry through a stored
 * procedure, the current database name, and a column existence check. Every text placed in the SQL
 * is quoted first.
 */
#include "data/PomFunkPlg.h"

#include "data/PomFunk.h"
#include "data/plgFormat.h"

namespace plg {

namespace {
constexpr const char* kZapisDoZurnalu = "EXEC dbo.hp_ZapisDoZurnalu %d,%d,%s";
constexpr const char* kNazevDB = "SELECT DB_NAME()";
constexpr const char* kExistujeSloupec =
    "IF COLUMNPROPERTY(OBJECT_ID(N'%s',N'U'),N'%s',N'AllowsNull')IS NOT NULL SELECT 1 ELSE SELECT "
    "0";
} // namespace

void plgZapisDoZurnalu(const Zalmor& zalmor, const std::string& systemoveJmeno, int a, int b,
                       const std::string& text) {
  // The cut counts UTF-16 units, so a character outside the Basic Multilingual Plane that would
  // straddle unit 255 is dropped whole.
  const std::string zaznam = LeveZnakyUtf16(systemoveJmeno + " - " + text, 255);
  zalmor.ExecSQL(Format(kZapisDoZurnalu, {a, b, plgQuotedStrN(zaznam)}));
}

std::string plgNazevDB(const Zalmor& zalmor) {
  ZaQuery q = zalmor.OpenSQL(kNazevDB);
  // When no row comes back, the name is empty.
  return q.Eof() ? std::string() : q.Field(0).ToStr();
}

bool plgExistujeSloupec(const Zalmor& zalmor, const std::string& table, const std::string& column) {
  // The names sit inside N'...' literals: their apostrophes are doubled like any other text.
  ZaQuery q = zalmor.OpenSQL(Format(
      kExistujeSloupec, {StringReplace(table, "'", "''"), StringReplace(column, "'", "''")}));
  // COLUMNPROPERTY yields NULL for a missing table or column, so the query then selects 0.
  return !q.Eof() && q.Field(0).AsInteger() == 1;
}

} // namespace plg
