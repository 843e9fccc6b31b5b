// The test plugin's declarations: one table with a browse in a cask, a relation, an external
// attribute edited with that browse, and change scripts with a Unicode marker. Later tests add
// editors and import files here, which the exporting plugin does not have.
// plgDefinicePluginu() (definition/plgType.h) returns them.
#pragma once

#include "definition/plgType.h"

#include <cstdint>

namespace plgtest {

// Indexes of the test plugin's tables.
enum TTestTabulka : plg::TplgTabulka { tTestPolozky = 1 };
// Its cask and its browse over the table.
enum TTestSoudek : plg::TplgSoudek { sdTestSoudek = 1 };
enum TTestBrowse : plg::TplgBrowse { bTestPolozky = 1 };

// Versions of the change scripts: 1.0.2021.0101, 1.0.2022.0101, the Unicode marker at
// 1.0.2023.0101 and 1.0.2024.0101.
inline constexpr std::int64_t kVerzeSkriptu1 = 0x0000'0100'2021'0101;
inline constexpr std::int64_t kVerzeSkriptu2 = 0x0000'0100'2022'0101;
inline constexpr std::int64_t kVerzeUnicode = 0x0000'0100'2023'0101;
inline constexpr std::int64_t kVerzeSkriptu4 = 0x0000'0100'2024'0101;

} // namespace plgtest
