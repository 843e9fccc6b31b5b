// The benchmark program: runs the Google benchmarks with a reporter that keeps their results,
// then the export at scale, and prints one table of the figures. Google Benchmark's options
// (e.g. --benchmark_filter) still apply to its part; --no-scale skips the export at scale.
// Then the program runs itself under valgrind's callgrind tool (plg_bench --count FOLDER) for
// the same ratios in instruction counts, whose figures join the table; --no-count skips that.
#include "BenchTable.h"
#include "InstructionCount.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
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
  bool ReportContext(const Context&) override { return true; }
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred) {
        std::cerr << "  " << run.benchmark_name() << ": " << run.error_message << std::endl;
        continue;
      }
      if (run.run_type == Run::RT_Aggregate) {
        continue;
      }
      // Of repetitions the fastest counts: the others met more of the machine's other work.
      Result r;
      r.nsPerIteration = run.real_accumulated_time * 1e9 / static_cast<double>(run.iterations);
      r.cpuNsPerIteration = run.cpu_accumulated_time * 1e9 / static_cast<double>(run.iterations);
      for (const auto& [name, counter] : run.counters) {
        r.counters[name] = counter.value;
      }
      const std::string name =
          run.run_name.function_name + (run.run_name.args.empty() ? "" : "/" + run.run_name.args);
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

// The figures of the counting run, one line each with tabs between name, value, goal and met.
void WriteLines(const std::string& file) {
  std::ofstream out(file);
  for (const Line& l : Lines()) {
    out << l.name << '\t' << l.value << '\t' << l.goal << '\t' << l.met << '\n';
  }
}

// Runs this program under callgrind for the instruction counts and adds its figures.
void CountedFigures() {
  if (!count::Available()) {
    Note("Instruction counts", "not built (valgrind's headers missing)");
    return;
  }
  if (std::system("valgrind --version >/dev/null 2>&1") != 0) {
    Note("Instruction counts", "not run (valgrind missing)");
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
  std::ifstream in(folder / "figures.tsv");
  if (status != 0 || !in) {
    Note("Instruction counts",
         "the run under callgrind failed, see " + (folder / "valgrind.log").string());
    return;
  }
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
  fs::remove_all(folder);
}

} // namespace

void Figure(const std::string& name, double value, int decimals, const std::string& goal,
            std::optional<bool> met) {
  Lines().push_back({name, fixed(value, decimals), goal, met ? (*met ? "yes" : "NO") : ""});
}

void Note(const std::string& name, const std::string& value) {
  Lines().push_back({name, value, "", ""});
}

const Result* Find(const std::string& name) {
  auto it = Results().find(name);
  return it == Results().end() ? nullptr : &it->second;
}

} // namespace bench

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
      // The counting run: only the measurements in instruction counts, figures into a file.
      bench::count::Start(argv[++i]);
      bench::ExportCountFigures();
      bench::AkceListCountFigures();
      bench::WriteLines(std::string(argv[i]) + "/figures.tsv");
      return 0;
    } else {
      args.push_back(argv[i]);
    }
  }
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  std::cerr << "Google benchmarks:" << std::endl;
  bench::Collector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);
  benchmark::Shutdown();
  if (scale) {
    std::cerr << "Export at scale:" << std::endl;
    bench::ExportScaleFigures();
  }
  bench::AkceListFigures();
  bench::EdifactFigures();
  if (counted) {
    bench::CountedFigures();
  }

  const auto& lines = bench::Lines();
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
    allMet = allMet && l.met != "NO";
  }
  std::cout << (allMet ? "\nEvery goal met.\n" : "\nSome goals missed (Met = NO).\n");
  return 0;
}
