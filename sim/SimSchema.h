// Schema of the simulated host database: the host tables the plugin reads and writes, with the
// host's table and column names and SQL Server type names as declared types (which decide the
// VARIANT kind a column is handed out as). Texts compare ignoring case, as on the host's
// server.
#pragma once

#include "sim/SimDatabase.h"

#include <string>

namespace zsim {

// CREATE TABLE statements of every host table.
const std::string& SchemaSql();

// Public (user-facing) name of a host table; empty when the host has none on record.
std::string PublicTableName(const std::string& table);

// An older host version whose table lacks the column (TabPluginInfo.DatumInstalace, the
// optional columns of TabUzivAtr): the column is dropped.
void WithoutHostColumn(SimConnection& db, const std::string& table, const std::string& column);

} // namespace zsim
