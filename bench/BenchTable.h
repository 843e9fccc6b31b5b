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

// Runs the Google benchmarks the command line chose (after benchmark::Initialize) and keeps
// their results for Find.
void RunGoogleBenchmarks();
// Prints the table on standard output; true when every goal is met.
bool PrintTable();
// The counted run hands its lines to the timed one through a file: Save writes the table's
// lines (tab-separated), Add puts a file's lines after those of the table.
void SaveLines(const std::string& file);
void AddLines(const std::string& file);

} // namespace bench
