// Demo host database: a supplier of car-seat parts with one customer organisation per export
// type (not set, 1, 2, 3, 4), their EDI attributes and export folders, contracts with part
// numbers and call-offs, delivery notes of kinds 2 and 4 with loose pallets, box pallets and
// boxes, documents of other kinds, an organisation without an export folder and a document
// exported before.
#pragma once

#include "sim/SimDatabase.h"

#include <filesystem>
#include <string>
#include <vector>

namespace zsim {

// One document of the demo, for the program's overview.
struct DemoDocument {
  int id = 0;
  int kind = 0;
  std::string mark;
  std::string organisation;
  std::string note;
};

// Fills an empty host database with the host's own data; the EDI settings wait for
// ApplyDemoSettings. Export folders are made under `outputDir`/demo and stored as
// absolute paths ending with a backslash (one of them without, as users enter it).
std::vector<DemoDocument> CreateDemoData(SimConnection& db, const std::filesystem::path& outputDir);

// The customers' EDI settings and the documents' EDI values of the demo, written into the
// external attribute columns the plugin's installation created, as an administrator enters
// them. Fails, writing nothing, when a column is missing. Returns the number of values.
int ApplyDemoSettings(SimConnection& db);

// GUID of the export action on the goods-document browse.
inline constexpr const char* kExportActionGuid = "{4F49A575-BE02-4ED9-AF8C-61891B689296}";

} // namespace zsim
