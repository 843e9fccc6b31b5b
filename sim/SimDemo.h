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

// Fills an empty host database. Export folders are made under `outputDir`/demo and stored as
// absolute paths ending with a backslash (one of them without, as users enter it).
std::vector<DemoDocument> CreateDemoData(SimConnection& db, const std::filesystem::path& outputDir);

// Marks the plugin installed the way its installation leaves the database: the TabPluginInfo
// row, the external attributes in TabUzivAtr and the export action in TabExtKom (browse 18).
void MarkPluginInstalled(SimConnection& db, const std::string& systemName,
                         const std::string& version);

// GUID of the export action on the goods-document browse.
inline constexpr const char* kExportActionGuid = "{4F49A575-BE02-4ED9-AF8C-61891B689296}";

} // namespace zsim
