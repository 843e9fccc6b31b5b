// The simulated server's catalogue of the objects plugins create: tables with their columns
// (SQL Server types, identity, nullability, length, precision and scale, computed
// expressions), keys, DEFAULT and CHECK constraints with the text the server stores for them,
// foreign keys, triggers with their text and state, indexes, stored procedures and functions.
// The catalogue lives in sim_kat_* tables of the host database file; the data of a plugin
// table lives in a real SQLite table (a table of another database than the host's is named
// "<database>$<table>").
//
// RunCatalogStatement carries out the DDL a server accepts for these objects and answers the
// catalogue views and functions (sysobjects, syscolumns, systypes, syscomments, sysreferences,
// sys.objects, sys.sql_modules, sys.indexes, sys.index_columns; COLUMNPROPERTY, OBJECTPROPERTY,
// INDEXPROPERTY, INDEX_COL, OBJECT_ID) in the forms the installation reads them. Texts are
// stored as the server normalises them: defaults, checks and computed expressions in
// parentheses with bracketed column names and parenthesised numbers, IN lists as OR'ed
// comparisons, built-in function names in lower case.
//
// The work is done by job: the store of objects (SimCatalogStore.h), the DDL executor
// (SimCatalogDdl.h), the answers to catalogue queries (SimCatalogQueries.h) and the stored
// definitions in the server's normal form (SimNormalForm.h, over SimExpression.h).
#pragma once

#include "sim/SimDatabase.h"
#include "sim/SimExpression.h"

#include <string>

namespace zsim {

// Carries out `sql` when it is a catalogue statement or query; false when it is not one.
// Throws SimError with the server's message when the server refuses it.
bool RunCatalogStatement(SimConnection& db, const std::string& sql, SimResult& result);

// Makes another database known to the server, so that USE can switch to it.
void AddSimDatabase(SimConnection& db, const std::string& name);

// Whether the connection is in the host's own database (no USE of another one is in force).
bool InHostDatabase(SimConnection& db);

// Whether the current database has a stored procedure of this name (one a plugin created).
bool CatalogProcedure(SimConnection& db, const std::string& name);

// Collations of the host database and of the server: whether names compare
// case-sensitively. SetCollations writes them into the database file (the host database's
// for the objects of every database the file holds, the server's for variables, labels and
// cursors); each connection to the file then compares so.
void SetCollations(SimConnection& db, bool databaseCaseSensitive, bool serverCaseSensitive);

bool ServerCaseSensitive(SimConnection& db);

// The current database's default collation, which a text column gets unless it names one.
std::string DatabaseCollation(SimConnection& db);

// The catalogue as text: per database, table and column, then constraints, triggers,
// indexes and modules.
std::string CatalogText(SimConnection& db);

} // namespace zsim
