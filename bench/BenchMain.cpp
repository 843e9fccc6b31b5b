// The benchmark program: runs the Google benchmarks with a reporter that keeps their results,
// then the export at scale, and prints one table of the figures. Google Benchmark's options
// (e.g. --benchmark_filter) still apply to its part; --no-scale skips the export at scale.
// Then the program runs itself under valgrind's callgrind tool (plg_bench --count FOLDER) for
// the same ratios in instruction counts, whose figures join the table; --no-count skips that.
#include "BenchFigures.h"
#include "BenchTable.h"
#include "InstructionCount.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <vector>

namespace {

// Runs this program under callgrind for the instruction counts and adds its figures.
void CountedFigures() {
  if (!bench::count::Available()) {
    bench::Note("Instruction counts", "not built (valgrind's headers missing)");
    return;
  }
  if (std::system("valgrind --version >/dev/null 2>&1") != 0) {
    bench::Note("Instruction counts", "not run (valgrind missing)");
    return;
  }
  namespace fs = std::filesystem;
  const fs::path folder = fs::temp_directory_path() / "plg-bench-count";
  fs::remove_all(folder);
  fs::create_directories(folder);
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  const std::string command = "valgrind --tool=callgrind --collect-atstart=no --log-file='" +
                              (folder / "valgrind.log").string() + "' --callgrind-out-file='" +
                              (folder / "cg.%p").string() + "' '" + self + "' --count '" +
                              folder.string() + "'";
  std::cerr << "Instruction counts (under callgrind):" << std::endl;
  const int status = std::system(command.c_str());
  if (status != 0 || !fs::exists(folder / "figures.tsv")) {
    bench::Note("Instruction counts",
                "the run under callgrind failed, see " + (folder / "valgrind.log").string());
    return;
  }
  bench::AddLines((folder / "figures.tsv").string());
  fs::remove_all(folder);
}

} // namespace

int main(int argc, char** argv) {
  // The C heap keeps what the program frees instead of giving it back to the system: a
  // benchmark that builds the same list again and again would else pay for fresh pages in every
  // repetition of a list too large to stay in the heap, and none for a small one. A real run
  // builds its list once; so do the measurements, as far as the system's pages go.
  mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
  mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
  bool scale = true;
  bool counted = true;
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--no-scale") == 0) {
      scale = false;
    } else if (std::strcmp(argv[i], "--no-count") == 0) {
      counted = false;
    } else if (std::strcmp(argv[i], "--count") == 0 && i + 1 < argc) {
      // The counted run: only the measurements in instruction counts, figures into a file.
      bench::count::Start(argv[++i]);
      bench::ExportCountFigures();
      bench::AkceListCountFigures();
      bench::SaveLines(std::string(argv[i]) + "/figures.tsv");
      return 0;
    } else {
      args.push_back(argv[i]);
    }
  }
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  std::cerr << "Google benchmarks:" << std::endl;
  bench::RunGoogleBenchmarks();
  benchmark::Shutdown();
  if (scale) {
    std::cerr << "Export at scale:" << std::endl;
    bench::ExportScaleFigures();
  }
  bench::AkceListFigures();
  bench::EdifactFigures();
  if (counted) {
    CountedFigures();
  }

  const bool allMet = bench::PrintTable();
  std::cout << (allMet ? "\nEvery goal met.\n" : "\nSome goals missed (Met = NO).\n");
  return 0;
}
