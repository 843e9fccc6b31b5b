// zalmor-testplugin-install DB: installs the test plugin's schema declarations (tables,
// constraints, triggers, indexes, a procedure and a function in two databases) into a host
// database of the simulated host through the silent installation, and prints the server
// catalogue it left, as `zalmor-sim schema DB` shows it afterwards.
#include "definition/plgType.h"
#include "sim/SimCatalog.h"
#include "sim/SimDatabase.h"
#include "sim/SimHost.h"
#include "sim/SimInstall.h"
#include "testplugin/plgDefiniceSchema.h"

#include <exception>
#include <iostream>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "Usage: zalmor-testplugin-install DB\n";
    return 2;
  }
  try {
    plg::plgPouzijDefinice(&plgtest::SchemaDefinice());
    zsim::SimHost host(zsim::SimDatabase::Open(argv[1]));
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
