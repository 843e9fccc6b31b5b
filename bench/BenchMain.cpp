// The benchmark program: runs the Google benchmarks with a reporter that keeps their results,
// then the export at scale, and prints one table of the figures. Google Benchmark's options
// (e.g. --benchmark_filter) still apply to its part; --no-scale skips the export at scale.
#include "BenchFigures.h"
#include "BenchTable.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <iostream>
#include <vector>

int main(int argc, char** argv) {
  bool scale = true;
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--no-scale") == 0) {
      scale = false;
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

  const bool allMet = bench::PrintTable();
  std::cout << (allMet ? "\nEvery goal met.\n" : "\nSome goals missed (Met = NO).\n");
  return 0;
}
