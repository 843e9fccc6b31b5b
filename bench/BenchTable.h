// The one table `make bench` prints: every benchmark leaves its figures here, and the program
// prints them together at the end. Figures are ratios or counts measured in the same run; the
// few absolute ones are marked as such, since times on a shared machine are noise.
#pragma once

#include <map>
#include <optional>
#include <string>

namespace bench {

// One line of the table: what is measured, its value, the goal and whether it is met.
void Figure(const std::string& name, double value, int decimals, const std::string& goal = {},
            std::optional<bool> met = {});
void Note(const std::string& name, const std::string& value);

// What Google Benchmark measured for one benchmark (by its full name, e.g.
// "BM_ResultListEntries/1000"): time per iteration in nanoseconds and the counters,
// averaged per iteration where the benchmark set them so.
struct Result {
  double nsPerIteration = 0;    // real time
  double cpuNsPerIteration = 0; // the process's CPU time: less of the machine's other work

  std::map<std::string, double> counters;
};
const Result* Find(const std::string& name);

// Figures derived from the Google benchmarks, one function per file of benchmarks.
void AkceListFigures();
void EdifactFigures();
// The export at scale: runs outside Google Benchmark (one long run per size).
void ExportScaleFigures();
// The same ratios in instructions, in the counting run under callgrind (InstructionCount.h).
void ExportCountFigures();
void AkceListCountFigures();

} // namespace bench
