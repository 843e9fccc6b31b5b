// Texts of the export run that other code and tests compare against.
#pragma once

#include <string>

namespace plg {

// The header query of the run: one row per chosen document of kind 2 or 4.
const char* plgDotazHlavickyDokladu();

// The bookkeeping batch of one written file: the customer's message counter and the
// document's export date, in one transaction.
std::string plgSkriptZauctovaniExportu(int idOrg, int cisloZpravy, int idDoklad);

} // namespace plg
