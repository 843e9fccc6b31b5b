// The DDL the simulated server accepts for the catalogue's objects, carried out on the store
// (SimCatalogStore.h) and the SQLite tables behind it as the server would: CREATE TABLE with
// columns, identity, defaults and table constraints; ALTER TABLE adding, dropping and altering
// columns and constraints, checking or not checking constraints, enabling and disabling
// triggers; CREATE and DROP INDEX and sp_rename of an index; CREATE and ALTER of triggers,
// procedures and functions, DROP TRIGGER. What the server refuses throws SimError with its
// message and number, before anything is changed.
#pragma once

#include "sim/SimDatabase.h"

#include <string>

namespace zsim::catalog {

// Carries out `statement` (trimmed) when it is one of these statements, or a batch of ALTER
// TABLE, CREATE INDEX and DROP INDEX statements, one starting each line; false when it is none.
bool RunCatalogDdl(SimConnection& db, const std::string& statement);

// EXEC sp_rename N'table.index', N'new name', 'INDEX' (the batch with blanks collapsed).
void RenameIndex(SimConnection& db, const std::string& normalized);

} // namespace zsim::catalog
