// The test plugin's schema declarations: tables that reach every step of the schema
// comparison (two databases, INT and BIGINT identities, computed, NOT NULL and defaulted
// columns, checks as a bare condition, IN, NOT IN and BETWEEN, a default with CAST, a computed
// column calling the plugin's function, a column of a foreign object, a unique and a foreign
// key, an index with included columns and a filter, a table trigger and an external one, a
// procedure and a function, a table left out of the Unicode conversion and one not
// installed). Tests put them in place of the plugin's
// everyday declarations with plgPouzijDefinice().
#pragma once

#include "definition/plgType.h"

namespace plgtest {

// Indexes of the schema declarations' tables.
enum TSchemaTabulka : plg::TplgTabulka {
  tsSklad = 1,         // Tabx_TPSklad: the table with every kind of column and constraint
  tsDoklady = 2,       // Tabx_TPDoklady: the table the foreign key refers to; no Unicode conversion
  tsArchiv = 3,        // Tabx_TPArchiv: in the second database
  tsNeinstalovana = 4, // Tabx_TPPomocna: not installed
  tsCitac = 5          // Tabx_TPCitac: a BIGINT identity
};

// The second database of the schema declarations.
inline constexpr const char* kDruhaDatabaze = "ZalmorArchiv";

plg::TplgDefinice& SchemaDefinice();

} // namespace plgtest
