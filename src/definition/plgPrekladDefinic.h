// Refreshing the translatable texts of the definitions after the user's language changed:
// every text given by a message number is taken anew from the message table, columns that
// take over a host column ask the host for its public name and conversion list, and the
// browse and relation names are checked again.
#pragma once

#include "definition/plgType.h"
#include "hostapi/Zalmor.h"

namespace plg {

// Refreshes the declarations in use.
void plgPrelozDefinice(const Zalmor& zalmor);
// Refreshes the given declarations.
void plgPrelozDefinice(const Zalmor& zalmor, TplgDefinice& definice);

} // namespace plg
