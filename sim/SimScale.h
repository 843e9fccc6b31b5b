// A large host database for measurements: N delivery notes spread evenly over the five export
// types, each with one to four contract lines, loose pallets, box pallets with boxes (some of
// them mixed) and a packaging line, the customers' contracts with part numbers and call-offs.
// Everything the export reads is filled, and every document can be exported.
//
// The generator also counts, from what it wrote, the statements the export needs at the least
// for these documents: per document the detail queries of its variant and one booking.
#pragma once

#include "sim/SimDatabase.h"

#include <array>
#include <filesystem>
#include <string>

namespace zsim {

class SimHost;

struct ScaleSummary {
  int documents = 0;
  std::array<int, 5> byType{}; // documents per export type 0 to 4
  int lines = 0;
  int pallets = 0;
  int boxes = 0;
  // Detail queries and bookings the documents need at the least, summed over all documents.
  long long minimumStatements = 0;
  // The document IDs as the browse hands them out: comma-separated.
  std::string ids;
};

// Fills an empty host database with `documents` delivery notes; export folders are made under
// `outputDir`/scale, one per customer. The EDI values of customers and documents belong to the
// plugin's external attributes: they wait in staging tables until ApplyScaleSettings.
ScaleSummary CreateScaleData(SimConnection& db, const std::filesystem::path& outputDir,
                             int documents);

// Writes the waiting EDI values into the external attribute tables, which the plugin's
// installation made, and drops the staging tables (InstallForScale, zalmor-sim settings). Returns
// the rows written; 0 when nothing waits.
int ApplyScaleSettings(SimConnection& db);

// Leaves the plugin installed in the host's database with the EDI values written, and the host
// on the goods-document browse with the export action as its command: the one place the scale
// runs install from.
void InstallForScale(SimHost& host);

} // namespace zsim
