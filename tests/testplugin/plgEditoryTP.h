// The test plugin's record editing: a table with the editor lock and change stamps, an
// identity ID, a computed column and a column with a conversion list; its browse with the
// standard actions and an editor on two tab pages with a frame; and actions on a host browse
// whose table is edited through its catalogue definition.
#pragma once

#include "definition/plgType.h"

namespace plgtest {

inline constexpr plg::TplgTabulka tTestZaznamy = 2;
inline constexpr plg::TplgBrowse bTestZaznamy = 2;
// The host browse whose table the host-table editor edits.
inline constexpr int kBrowseKmenZbozi = 11;

inline constexpr const char* kGuidNovy = "{5A1E0B7C-1D2E-4F30-8A41-0B1C2D3E4F50}";
inline constexpr const char* kGuidOprava = "{5A1E0B7C-1D2E-4F30-8A41-0B1C2D3E4F51}";
inline constexpr const char* kGuidSmazat = "{5A1E0B7C-1D2E-4F30-8A41-0B1C2D3E4F52}";
inline constexpr const char* kGuidNovyKmen = "{5A1E0B7C-1D2E-4F30-8A41-0B1C2D3E4F53}";
inline constexpr const char* kGuidOpravaKmen = "{5A1E0B7C-1D2E-4F30-8A41-0B1C2D3E4F54}";

// Adds the table, its browse and the host-browse actions to the declarations.
void PridejEditory(plg::TplgDefinice& d);

} // namespace plgtest
