// The simulated server's answers to the catalogue queries the installation and the record
// editors send, read from the store (SimCatalogStore.h): sysobjects, syscolumns, systypes,
// syscomments and sysreferences with COLUMNPROPERTY, OBJECTPROPERTY and COL_NAME; sys.objects,
// sys.sql_modules, sys.indexes and sys.index_columns with INDEXPROPERTY, INDEX_COL and
// OBJECT_NAME. Each query is known by its text, compared after blanks are collapsed; the rows
// come as the server gives them for the tables, triggers, indexes and modules the store holds.
#pragma once

#include "sim/SimDatabase.h"

#include <string>
#include <vector>

namespace zsim::catalog {

// Answers `normalized` (blanks collapsed, long literals shelved) when it is one of these
// queries; false when it is none.
bool AnswerCatalogQuery(SimConnection& db, const std::string& normalized, SimResult& result);

// The texts of the Unicode literals N'..' in a captured list, in order.
std::vector<std::string> Literals(const std::string& list);

} // namespace zsim::catalog
