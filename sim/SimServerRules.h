// Rules the server applies to a whole batch while it compiles it, before any statement of it
// runs: a batch that breaks one fails as a whole, with the server's error number.
//
//   103    an identifier (a name, a bracketed name, a variable) longer than 128 characters
//   111    CREATE/ALTER PROCEDURE, FUNCTION, TRIGGER or VIEW that is not the batch's first
//          statement
//   2812   EXEC of a procedure the current database does not have: the host's procedures
//          (hp_*, its ep_*) live in the host database only, so after USE of another database
//          only that database's own procedures, the system's sp_* and names with a database
//          part are found
//   137, 133, 16916
//          on a server with a case-sensitive collation, a variable, a GOTO label or a cursor
//          spelled otherwise than where it was declared
#pragma once

#include "sim/SimDatabase.h"

#include <string>

namespace zsim {

// Throws SimError when the server would refuse `sql` as a batch.
void CheckBatch(SimConnection& db, const std::string& sql);

} // namespace zsim
