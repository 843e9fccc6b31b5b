// The text SQL Server keeps for an expression it stores: the definition of a DEFAULT or CHECK
// constraint, of a computed column and of an index filter (sys.default_constraints,
// sys.check_constraints, sys.computed_columns, sys.indexes.filter_definition, syscomments).
// The server does not keep what was written: it keeps the expression it compiled, printed
// again in its own normal form.
//
//   - the whole expression in parentheses, every number in parentheses: 0 -> ((0)), -1 -> ((-1))
//   - column names in brackets, ']' doubled; schema-qualified functions as [dbo].[fn](..)
//   - built-in functions in lower case: getdate(), isnull([a],(0)); CASE in lower case
//   - AND, OR, NOT, IS [NOT] NULL in capitals, LIKE in lower case, no blanks around operators
//   - != as <>, !< as >=, !> as <=
//   - a BETWEEN b AND c as [a]>=(b) AND [a]<=(c); NOT BETWEEN as [a]<(b) OR [a]>(c)
//   - a IN (1,2,3) as the equalities OR'ed in reverse order: [a]=(3) OR [a]=(2) OR [a]=(1)
//   - a NOT IN (1,2) as [a]<>(1) AND [a]<>(2)
//   - CAST(x AS int) as CONVERT([int],x); CONVERT keeps a style written; the server adds
//     the style 0 itself to every conversion up to SQL Server 2008 R2, and from SQL Server
//     2012 on only to conversions between character data and dates and times
//   - string literals as written, an N prefix kept
//   - parentheses only where the operators' precedence needs them
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zsim {

// The server's product version by year (2008, 2012, 2014, 2016, 2017, 2019, 2022).
constexpr int kDefaultServerVersion = 2019;

struct ExpressionContext {
  int serverVersion = kDefaultServerVersion;
  // The server type (lower case, e.g. "nvarchar", "datetime") of a column the expression
  // names; empty when not known.
  std::function<std::string(const std::string& column)> columnType;
};

// The server's stored form of `expression`. Throws SimError 102 for text the server would
// not parse.
std::string ServerExpression(const std::string& expression, const ExpressionContext& context = {});

// The columns an expression (written or stored) names, in order, each once.
std::vector<std::string> ExpressionColumns(const std::string& expression);

// The expression (written or stored) as SQLite evaluates it over a table's columns; nullopt
// when it uses what SQLite has no equivalent for (a user function, say).
std::optional<std::string> SqliteExpression(const std::string& expression);

} // namespace zsim
