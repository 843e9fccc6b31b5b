// The table of figures and the results of the Google benchmarks it is derived from.
#include "BenchTable.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <sstream>
#include <vector>

namespace bench {

namespace {

struct Line {
  std::string name, value, goal, met;
};

std::vector<Line>& Lines() {
  static std::vector<Line> lines;
  return lines;
}

std::map<std::string, Result>& Results() {
  static std::map<std::string, Result> results;
  return results;
}

std::string fixed(double value, int decimals) {
  std::ostringstream s;
  s << std::fixed << std::setprecision(decimals) << value;
  return s.str();
}

// Keeps every run's result instead of printing it; says on the error stream what runs.
class Collector : public benchmark::BenchmarkReporter {
public:
  // Returning true lets the runs go ahead; no context is printed, since the table at the end is
  // the output.
  bool ReportContext(const Context&) override { return true; }
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred) {
        std::cerr << "  " << run.benchmark_name() << ": " << run.error_message << std::endl;
        continue;
      }
      // Aggregates (mean, median, deviation of Repetitions(3)) are skipped, so only single
      // repetitions enter the minimum below.
      if (run.run_type == Run::RT_Aggregate) {
        continue;
      }
      // Of repetitions the fastest counts: the others met more of the machine's other work.
      Result r;
      // The accumulated times are seconds over all iterations: for example, 0.5 s over 1000
      // iterations gives 500 000 ns per iteration.
      r.nsPerIteration = run.real_accumulated_time * 1e9 / static_cast<double>(run.iterations);
      r.cpuNsPerIteration = run.cpu_accumulated_time * 1e9 / static_cast<double>(run.iterations);
      for (const auto& [name, counter] : run.counters) {
        r.counters[name] = counter.value;
      }
      // For example, "BM_ResultListEntries" with args "1000" gives "BM_ResultListEntries/1000",
      // the key that Find expects.
      const std::string name =
          run.run_name.function_name + (run.run_name.args.empty() ? "" : "/" + run.run_name.args);
      // The first repetition is inserted whole; later ones only lower the two times, so its
      // counters stay those of the first repetition.
      auto [it, added] = Results().emplace(name, r);
      if (!added) {
        it->second.nsPerIteration = std::min(it->second.nsPerIteration, r.nsPerIteration);
        it->second.cpuNsPerIteration = std::min(it->second.cpuNsPerIteration, r.cpuNsPerIteration);
      }
      std::cerr << "  " << name << ": " << fixed(r.nsPerIteration / 1000, 1) << " us per iteration"
                << std::endl;
    }
  }
};

} // namespace

void Figure(const std::string& name, double value, int decimals, const std::string& goal,
            std::optional<bool> met) {
  // Without `met` the column stays empty, which PrintTable does not count as a missed goal.
  Lines().push_back({name, fixed(value, decimals), goal, met ? (*met ? "yes" : "NO") : ""});
}

void Note(const std::string& name, const std::string& value) {
  Lines().push_back({name, value, "", ""});
}

const Result* Find(const std::string& name) {
  auto it = Results().find(name);
  // A pointer into the map stays valid while entries are added, since map nodes never move; it is
  // null for a benchmark that was filtered out or failed.
  return it == Results().end() ? nullptr : &it->second;
}

void RunGoogleBenchmarks() {
  Collector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);
}

void SaveLines(const std::string& file) {
  std::ofstream out(file);
  for (const Line& l : Lines()) {
    out << l.name << '\t' << l.value << '\t' << l.goal << '\t' << l.met << '\n';
  }
}

// A missing trailing field stays empty, so a line without a fourth field counts as met; a file
// that cannot be opened adds no lines.
void AddLines(const std::string& file) {
  std::ifstream in(file);
  std::string text;
  while (std::getline(in, text)) {
    Line l;
    std::istringstream fields(text);
    std::getline(fields, l.name, '\t');
    std::getline(fields, l.value, '\t');
    std::getline(fields, l.goal, '\t');
    std::getline(fields, l.met, '\t');
    Lines().push_back(l);
  }
}

bool PrintTable() {
  const auto& lines = Lines();
  // The widths start at the header lengths ("Figure", "Value", "Goal"), so the header always fits.
  std::size_t w0 = 6, w1 = 5, w2 = 4;
  for (const auto& l : lines) {
    w0 = std::max(w0, l.name.size());
    w1 = std::max(w1, l.value.size());
    w2 = std::max(w2, l.goal.size());
  }
  auto row = [&](const std::string& a, const std::string& b, const std::string& c,
                 const std::string& d) {
    std::cout << std::left << std::setw(static_cast<int>(w0)) << a << "  " << std::right
              << std::setw(static_cast<int>(w1)) << b << "  " << std::left
              << std::setw(static_cast<int>(w2)) << c << "  " << d << "\n";
  };
  std::cout << "\n";
  row("Figure", "Value", "Goal", "Met");
  row(std::string(w0, '-'), std::string(w1, '-'), std::string(w2, '-'), "---");
  bool allMet = true;
  for (const auto& l : lines) {
    row(l.name, l.value, l.goal, l.met);
    // Only an explicit "NO" fails the run; notes and figures without a goal pass.
    allMet = allMet && l.met != "NO";
  }
  return allMet;
}

} // namespace bench
