// Statement router of the simulated host: every statement form the plugin may send is known
// here by its own template; a batch is matched against the templates (blanks outside string
// literals compared as one space), its parameters are taken out, and its effect is carried out
// on SQLite with equivalent SQL. A batch that matches no template fails with an error quoting
// its first line.
#pragma once

#include "sim/SimDatabase.h"

#include <string>
#include <vector>

namespace zsim {

// Runs one batch as the host's server would. Throws SimError with the server-style message.
SimResult RunStatement(SimConnection& db, const std::string& sql);

// Names of the forms the router knows, in matching order (for diagnostics and tests).
std::vector<std::string> KnownStatementForms();

// Blanks outside quoted literals collapsed to one space, trimmed.
std::string NormalizeSql(const std::string& sql);
// The text up to its first line break.
std::string FirstLine(const std::string& sql);

// The light T-SQL to SQLite rewriting used for forms SQLite can run as they stand:
// N'..' literals, ISNULL, GETDATE(), SUSER_SNAME(), CAST(.. AS NVARCHAR(n)) and #temporary
// table names.
std::string RewriteForSqlite(const std::string& tsql);

// Text of a 16-byte GUID value as SQL Server converts a uniqueidentifier to text.
std::string GuidBytesToText(const std::vector<std::uint8_t>& bytes);
// The 16 bytes SQL Server stores for a GUID text (with or without braces); empty when the
// text is no GUID.
std::vector<std::uint8_t> GuidTextToBytes(const std::string& text);

} // namespace zsim
