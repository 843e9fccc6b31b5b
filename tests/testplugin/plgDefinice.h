// The test plugin's declarations: one table. Later tests add browses, editors, change scripts
// and import files here, which the exporting plugin does not have. plgDefinicePluginu()
// (definition/plgType.h) returns them.
#pragma once

#include "definition/plgType.h"

namespace plgtest {

// Indexes of the test plugin's tables.
enum TTestTabulka : plg::TplgTabulka { tTestPolozky = 1 };

} // namespace plgtest
