// zalmor-testplugin-install DB [--trace-sql FILE]: installs the test plugin's schema declarations
// (tables, constraints, triggers, indexes, a procedure and a function in two databases) into a host
// database of the simulated host through the silent installation, and prints the server
// catalogue it left, as `zalmor-sim schema DB` shows it afterwards. --trace-sql writes every
// statement the installation sent as JSON lines, as `zalmor-sim --trace-sql` does.
#include "definition/plgType.h"
#include "sim/SimCatalog.h"
#include "sim/SimDatabase.h"
#include "sim/SimHost.h"
#include "sim/SimInstall.h"
#include "testplugin/plgDefiniceSchema.h"

#include <exception>
#include <fstream>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
  const bool trace = argc == 4 && std::string(argv[2]) == "--trace-sql";
  if (argc != 2 && !trace) {
    std::cerr << "Usage: zalmor-testplugin-install DB [--trace-sql FILE]\n";
    return 2;
  }
  try {
    plg::plgPouzijDefinice(&plgtest::SchemaDefinice());
    zsim::SimHost host(zsim::SimDatabase::Open(argv[1]));
    std::ofstream traceFile;
    if (trace) {
      traceFile.open(argv[3], std::ios::binary | std::ios::trunc);
      if (!traceFile) {
        std::cerr << "Cannot write " << argv[3] << "\n";
        return 1;
      }
      host.traceSql = &traceFile;
    }
    zsim::AddSimDatabase(host.Db(), plgtest::kDruhaDatabaze);
    const zsim::InstallRun run = zsim::RunInstallation(host);
    if (!run.ok) {
      std::cerr << "The installation failed: " << run.error << "\n";
      return 1;
    }
    std::cout << zsim::CatalogText(host.Db());
    return 0;
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
}
