/*
 * Converts stored expressions between the server's text and the simulator's use. StoredForm
 * compiles an expression through ServerExpression, with the connection's server version and a
 * column-type lookup over the given table. DefaultValue and SqliteDefault first strip the outer
 * parentheses the server adds. Both then recognise getdate(), suser_sname(), quoted literals and
 * numbers, and give no value for anything else.
 */
#include "sim/SimNormalForm.h"

#include "sim/SimCatalogStore.h"
#include "sim/SimExpression.h"
#include "sim/SimPatterns.h"

#include <cctype>
#include <charconv>

namespace zsim::catalog {

namespace {

// The stored text without the parentheses the server puts around it.
std::string withoutParentheses(std::string e) {
  // Strips nested pairs: "((0))" becomes "(0)" and then "0".
  while (e.size() >= 2 && e.front() == '(' && e.back() == ')') {
    e = e.substr(1, e.size() - 2);
  }
  return e;
}

} // namespace

std::string StoredForm(SimConnection& db, const std::string& table, const std::string& expression) {
  ExpressionContext context;
  context.serverVersion = db.Session().serverVersion;
  // The table name is captured by value. A column FindColumn does not know gives an empty type.
  context.columnType = [&db, table](const std::string& column) {
    const auto c = FindColumn(db, table, column);
    return c ? c->type : std::string();
  };
  return ServerExpression(expression, context);
}

Variant DefaultValue(SimConnection& db, const std::string& stored) {
  const std::string e = withoutParentheses(stored);
  if (e == "getdate()") {
    return Variant(db.NowText());
  }
  if (e == "suser_sname()") {
    return Variant(db.Session().login);
  }
  // The literal's text runs from the first quote to the last character. For N'a''b', q is 1, the
  // substring is a''b, and UnquoteN turns it into a'b.
  if (!e.empty() && (e.front() == '\'' || e.front() == 'N')) {
    const std::size_t q = e.find('\'');
    return Variant(UnquoteN(e.substr(q + 1, e.size() - q - 2)));
  }
  // A number, read with a point whatever the C locale says.
  double value = 0;
  // A leading '+' is skipped because from_chars does not accept it, so "+5" reads as 5.
  const char* first = e.data() + (!e.empty() && e.front() == '+' ? 1 : 0);
  if (std::from_chars(first, e.data() + e.size(), value).ec == std::errc()) {
    return Variant(value);
  }
  return Variant::Null();
}

std::optional<std::string> SqliteDefault(const std::string& stored) {
  const std::string e = withoutParentheses(stored);
  // A number: digits, perhaps a sign in front and decimals behind a point.
  const auto number = [](const std::string& x) {
    const auto digits = [&](std::size_t from) {
      std::size_t to = from;
      while (to < x.size() && std::isdigit(static_cast<unsigned char>(x[to])) != 0) {
        ++to;
      }
      return to > from ? to : std::string::npos;
    };
    std::size_t at = digits(x.starts_with("-") ? 1 : 0);
    if (at != std::string::npos && at < x.size() && x[at] == '.') {
      at = digits(at + 1);
    }
    return at == x.size();
  };
  // One literal: its quotes inside doubled.
  const auto quoted = [](const std::string& x) {
    const std::size_t open = x.starts_with("N'") ? 1 : 0;
    if (x.size() < open + 2 || x[open] != '\'' || x.back() != '\'') {
      return false;
    }
    for (std::size_t i = open + 1; i + 1 < x.size(); ++i) {
      if (x[i] == '\'' && (i + 2 >= x.size() || x[++i] != '\'')) {
        return false;
      }
    }
    return true;
  };
  if (e == "getdate()") {
    return "sim_getdate()";
  }
  if (e == "suser_sname()") {
    return "sim_login()";
  }
  if (number(e) || quoted(e)) {
    // The N prefix is dropped because SQLite literals have no such prefix.
    return e.front() == 'N' ? e.substr(1) : e;
  }
  return std::nullopt;
}

} // namespace zsim::catalog
