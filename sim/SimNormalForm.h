// The catalogue's stored definitions in the server's normal form. A DEFAULT or CHECK
// constraint, a computed column and an index filter are kept as the text the server prints
// for the expression it compiled (SimExpression.h), with the types of the table's columns at
// hand. A stored default is read back for what the server does with it: the value rows
// already there get when its column is added, and the value a new row that leaves the column
// out gets.
#pragma once

#include "sim/SimDatabase.h"

#include <optional>
#include <string>

namespace zsim::catalog {

// The server's stored form of an expression over the columns of `table`, for the connection's
// server version. Throws SimError 102 for text the server would not parse.
std::string StoredForm(SimConnection& db, const std::string& table, const std::string& expression);

// The value a stored default gives rows already there: getdate() the connection's time,
// suser_sname() its login, a literal its text, a number its value; NULL for anything else.
Variant DefaultValue(SimConnection& db, const std::string& stored);

// The stored default as an SQLite expression that fills a new row: a number or a literal as it
// stands (an N prefix dropped), getdate() and suser_sname() as the simulator's functions;
// nullopt for any other default.
std::optional<std::string> SqliteDefault(const std::string& stored);

} // namespace zsim::catalog
