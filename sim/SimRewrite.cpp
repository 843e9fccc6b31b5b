/*
 * Copies T-SQL to SQLite SQL in one left-to-right scan. Quoted literals are copied verbatim,
 * doubled quotes included. At every other position a fixed set of case-insensitive rewrites is
 * tried, and a character that matches none is copied as it is.
 */
#include "sim/SimRewrite.h"

#include <cctype>
#include <cstring>

namespace zsim {

std::string RewriteForSqlite(const std::string& tsql) {
  std::string out;
  std::size_t i = 0;
  // Compares upper-cased input with the upper-case pattern. The match must start at the beginning
  // or after a character that is not a letter, digit or underscore. No boundary is checked after
  // the match.
  auto word = [&](const char* w) {
    const std::size_t n = std::strlen(w);
    if (i + n > tsql.size()) {
      return false;
    }
    for (std::size_t k = 0; k < n; ++k) {
      if (std::toupper(static_cast<unsigned char>(tsql[i + k])) != w[k]) {
        return false;
      }
    }
    return i == 0 || !(std::isalnum(static_cast<unsigned char>(tsql[i - 1])) || tsql[i - 1] == '_');
  };
  while (i < tsql.size()) {
    const char c = tsql[i];
    if (c == '\'') {
      const std::size_t end = tsql.find('\'', i + 1);
      std::size_t close = end;
      // Doubled quotes are skipped. An unclosed literal is copied up to the end.
      while (close != std::string::npos && close + 1 < tsql.size() && tsql[close + 1] == '\'') {
        close = tsql.find('\'', close + 2);
      }
      const std::size_t stop = close == std::string::npos ? tsql.size() : close + 1;
      out += tsql.substr(i, stop - i);
      i = stop;
      continue;
    }
    // The prefix is dropped only where it cannot be the end of a longer word.
    if ((c == 'N' || c == 'n') && i + 1 < tsql.size() && tsql[i + 1] == '\'' &&
        (i == 0 || !std::isalnum(static_cast<unsigned char>(tsql[i - 1])))) {
      ++i; // N'..' -> '..'
      continue;
    }
    if (word("ISNULL(")) {
      out += "IFNULL(";
      i += 7;
      continue;
    }
    if (word("GETDATE()")) {
      out += "sim_getdate()";
      i += 9;
      continue;
    }
    if (word("SUSER_SNAME()")) {
      out += "sim_login()";
      i += 13;
      continue;
    }
    // "CAST(x AS NVARCHAR(50))" becomes "CAST(x AS TEXT)", because everything up to the next ')'
    // is skipped. Exactly one space between AS and NVARCHAR is required.
    if (word("AS NVARCHAR(")) {
      const std::size_t close = tsql.find(')', i);
      out += "AS TEXT";
      i = close == std::string::npos ? tsql.size() : close + 1;
      continue;
    }
    if (c == '#' && (i == 0 || !std::isalnum(static_cast<unsigned char>(tsql[i - 1])))) {
      std::size_t end = i + 1;
      while (end < tsql.size() &&
             (std::isalnum(static_cast<unsigned char>(tsql[end])) || tsql[end] == '_')) {
        ++end;
      }
      // #tmp becomes temp."#tmp", which names the table in SQLite's temp schema.
      out += "temp.\"" + tsql.substr(i, end - i) + "\"";
      i = end;
      continue;
    }
    out += c;
    ++i;
  }
  return out;
}

} // namespace zsim
