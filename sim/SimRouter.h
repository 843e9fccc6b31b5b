// Statement router of the simulated host: every statement form the plugin may send is known
// here by its own template; a batch is matched against the templates (blanks outside string
// literals compared as one space), its parameters are taken out, and its effect is carried out
// on SQLite with equivalent SQL. A batch that matches no template fails with an error quoting
// its first line.
//
// The pattern engine is in SimPatterns, the forms in one SimForms<family> file per family, the
// rewriting of server SQL in SimRewrite and the server's GUID byte order in SimGuid; this header
// brings the text helpers along for the router's callers.
#pragma once

#include "sim/SimDatabase.h"
#include "sim/SimGuid.h"
#include "sim/SimPatterns.h"
#include "sim/SimRewrite.h"

#include <string>
#include <vector>

namespace zsim {

// Runs one batch as the host's server would. Throws SimError with the server-style message.
SimResult RunStatement(SimConnection& db, const std::string& sql);

// Names of the forms the router knows, in matching order (for diagnostics and tests).
std::vector<std::string> KnownStatementForms();

} // namespace zsim
