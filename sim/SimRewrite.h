// Rewriting of server SQL for SQLite.
#pragma once

#include <string>

namespace zsim {

// The light T-SQL to SQLite rewriting used for forms SQLite can run as they stand:
// N'..' literals, ISNULL, GETDATE(), SUSER_SNAME(), CAST(.. AS NVARCHAR(n)) and #temporary
// table names.
std::string RewriteForSqlite(const std::string& tsql);

} // namespace zsim
