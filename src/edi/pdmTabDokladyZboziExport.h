// Texts of the export run that other code and tests compare against.
#pragma once

#include "hostapi/Variant.h"

#include <string>

namespace plg {

// The header query of the run: one row per chosen document of kind 2 or 4.
const char* plgDotazHlavickyDokladu();

// The bookkeeping batch of one written file: the customer's message counter and the
// document's export date, in one transaction. `datumExpEDI` is the document's export date as
// the run read it (Null when it had none); when another user changed it meanwhile the batch
// books nothing and fails with "Doklad mezitím exportoval jiný uživatel.".
std::string plgSkriptZauctovaniExportu(int idOrg, int cisloZpravy, int idDoklad,
                                       const Variant& datumExpEDI);

} // namespace plg
