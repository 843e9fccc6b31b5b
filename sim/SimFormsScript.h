// What the installation's statement forms share: the parameters their templates capture, the
// way a script runs (as one statement, or as its own transaction with a rollback label) and
// the server's words for what SQLite reports.
#pragma once

#include "sim/SimPatterns.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace zsim::install {

// Equal ignoring the case of ASCII letters.
bool SameIgnoringCase(const std::string& a, const std::string& b);

// A plain identifier: a letter or underscore, then letters, digits and underscores.
bool IsIdentifier(const std::string& s);

// A captured {V}: NULL, or the text of the literal.
Variant LiteralOrNull(const std::string& captured);
// A captured {X}: NULL or an integer.
Variant IntOrNull(const std::string& captured);

// Whether the SQLite table exists and has the column (names ignoring case).
bool HasColumn(SimConnection& db, const std::string& table, const std::string& column);

// SQLite's words for a missing column or table, as the server says them.
SimError ServerText(const SimError& e);

// Runs `work` as one statement: on any error everything it did is undone and the error passes
// on.
SimResult AsOneStatement(SimConnection& db, const std::function<SimResult()>& work);

// Runs `work` as a script that begins a transaction, commits it at its end and, on an error,
// jumps to its rollback label: BEGIN TRANSACTION ... IF @@ERROR<>0 GOTO CHYBAROLLBACK ...
// COMMIT RETURN CHYBAROLLBACK: ROLLBACK.
SimResult AsScriptTransaction(SimConnection& db, const std::function<SimResult()>& work);

// The author a script writes: its three captured literals around the login.
std::string Author(const std::string& a, const std::string& b, const std::string& c,
                   SimConnection& db);

// A template put together with named parameters.
struct TemplateBuilder {
  std::string text;
  std::vector<std::pair<std::string, char>> params;
  TemplateBuilder& t(const std::string& s) {
    text += s;
    return *this;
  }
  TemplateBuilder& p(char kind, std::string name) {
    text += std::string("{") + kind + "}";
    params.emplace_back(std::move(name), kind);
    return *this;
  }
};

} // namespace zsim::install
