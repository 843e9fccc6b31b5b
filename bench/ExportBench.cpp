// Benchmarks of the whole export: the "Export EDI" request on the demo database of the
// simulated host, and on generated host databases of 100, 1 000 and 10 000 delivery notes.
// The large runs are measured once each: their time, the time the host spent serving the
// plugin (and of that, inside SQLite), the statements the host received against the least the
// documents need, and the plugin's heap.
#include "BenchFigures.h"
#include "BenchTable.h"
#include "HeapMeter.h"
#include "InstructionCount.h"
#include "ui/controls/uiForm.h"

#include "actions/frAkceList.h"
#include "edi/pdmTabDokladyZboziExport.h"
#include "host/plgObjekt.h"
#include "sim/SimDemo.h"
#include "sim/SimHost.h"
#include "sim/SimInstall.h"
#include "sim/SimScale.h"
#include "ui/uiHeadless.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The whole request: header query, detail queries, files and bookings of the demo documents.
void BM_ExportDemoRequest(benchmark::State& state) {
  const fs::path out = fs::temp_directory_path() / "plg-bench-export";
  plg::ui::HeadlessToolkit toolkit;
  toolkit.user = [](plg::ui::Form& waiting) { waiting.KeyEscape(); };
  plg::ui::Toolkit* previous = plg::ui::NastavToolkit(&toolkit);
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(out);
    zsim::SimHost host = zsim::SimHost::Fresh();
    zsim::CreateDemoData(host.Db(), out);
    zsim::InstallPluginSilently(host);
    zsim::ApplyDemoSettings(host.Db());
    host.browseID = 18;
    host.extKomID =
        host.Db().Query("SELECT ID FROM TabExtKom WHERE IdBrowse=18").rows.at(0).at(0).AsInteger();
    host.currentID = plg::Variant(7);
    host.markedIDs = "7,8,9,10,11,12,13,14,15,16";
    host.defaultYesNo = true;
    auto* plugin = new plg::TPluginObject();
    state.ResumeTiming();
    benchmark::DoNotOptimize(plugin->Execute(&host));
    state.PauseTiming();
    plugin->Release();
    state.ResumeTiming();
  }
  plg::ui::NastavToolkit(previous);
  fs::remove_all(out);
}
BENCHMARK(BM_ExportDemoRequest)->Unit(benchmark::kMillisecond);

// What a run of the export measures: time, or the instructions of the whole request, or only
// those outside the simulated host (the plugin's).
enum class Measure { Time, WholeInstructions, PluginInstructions };

// Statements and the host's time as the simulated host reports them.
class Meter : public zsim::SimMeter {
public:
  explicit Meter(Measure measure) : plugin_(measure == Measure::PluginInstructions) {}
  void Statement(const std::string& sql) override {
    ++statements;
    if (sql == plg::plgDotazHlavickyDokladu()) {
      header = statements;
    }
  }
  void Enter() override {
    if (depth_++ == 0) {
      ++calls;
      start_ = Clock::now();
      if (plugin_) {
        bench::count::Toggle(); // off while the host serves
      }
    }
    ++bench::heap::hostDepth;
  }
  void Leave() override {
    --bench::heap::hostDepth;
    if (--depth_ == 0) {
      inHost += Clock::now() - start_;
      if (plugin_) {
        bench::count::Toggle();
      }
    }
  }

  long long statements = 0;
  long long calls = 0;  // statements and reads of their results
  long long header = 0; // number of the header query among the statements
  Clock::duration inHost{};

private:
  bool plugin_;
  int depth_ = 0;
  Clock::time_point start_;
};

double processCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

int sqliteProfile(unsigned, void* total, void*, void* ns) {
  *static_cast<long long*>(total) += *static_cast<sqlite3_int64*>(ns);
  return 0;
}

struct Run {
  int documents = 0;
  int exported = 0;
  std::string firstError;
  double seconds = 0;
  double cpuSeconds = 0; // the process's CPU time: less of the machine's other work
  double hostSeconds = 0;
  double sqliteSeconds = 0;
  long long statements = 0;
  long long hostCalls = 0;
  long long beforeHeader = 0;
  long long perDocument = 0; // statements after the header query
  long long minimum = 0;
  long long heapBeyondList = 0;
  long long instructions = 0; // of the request, or the plugin's part of them
};

// The plugin's heap for a result list of `entries` rows as the export fills it: the peak while
// it fills, since a growing list briefly holds its old and its new storage.
long long listBytes(int entries) {
  plg::ui::HeadlessToolkit toolkit;
  plg::ui::Toolkit* previous = plg::ui::NastavToolkit(&toolkit);
  const long long before = bench::heap::Plugin().live;
  bench::heap::ResetPeaks();
  auto list = plg::TAkceList::CreateAkce("Export EDI dodacích listů",
                                         {std::string("Doklad"), 100, std::string("Popis"), 500}, 0,
                                         100, nullptr);
  for (int i = 0; i < entries; ++i) {
    list->AddRadek(plg::TAkceList::StOk(), {"DL25" + std::to_string(100000 + i), "Exportováno"});
  }
  const long long bytes = bench::heap::Plugin().peak - before;
  plg::TAkceList::Kill(list);
  plg::ui::NastavToolkit(previous);
  return bytes;
}

// Where the export folders are: in memory (/dev/shm where the system has it), so that the
// figures are the plugin's and the host's work and not the shared disk's; or on the disk.
fs::path exportFolder(bool onDisk) {
  const fs::path shm = "/dev/shm";
  return (onDisk || !fs::is_directory(shm) ? fs::temp_directory_path() : shm) / "plg-bench-scale";
}

Run exportDocuments(int documents, bool onDisk, Measure measure = Measure::Time) {
  const fs::path out = exportFolder(onDisk);
  fs::remove_all(out);
  Run run;
  run.documents = documents;
  const long long listHeld = measure == Measure::Time ? listBytes(documents) : 0;
  {
    zsim::SimHost host = zsim::SimHost::Fresh();
    const zsim::ScaleSummary data = zsim::CreateScaleData(host.Db(), out, documents);
    zsim::InstallForScale(host);
    host.currentID = plg::Variant(std::stoi(data.ids));
    host.markedIDs = data.ids;
    host.defaultYesNo = true;
    host.keepStatements = false;
    run.minimum = data.minimumStatements;

    plg::ui::HeadlessToolkit toolkit;
    toolkit.user = [&run](plg::ui::Form& waiting) {
      if (const auto* list = dynamic_cast<const plg::TAkceList*>(&waiting)) {
        const plg::AkceListModel& model = list->Model();
        run.exported = model.Count(plg::AkceListModel::StOk);
        for (int e = 0; e < model.EntryCount() && run.firstError.empty(); ++e) {
          if (model.EntryAt(e).state != plg::AkceListModel::StOk) {
            run.firstError = model.EntryText(e, 0) + ": " + model.EntryText(e, 1);
          }
        }
      }
      waiting.KeyEscape();
    };
    plg::ui::Toolkit* previous = plg::ui::NastavToolkit(&toolkit);
    Meter meter(measure);
    host.meter = &meter;
    long long sqliteNs = 0;
    sqlite3_trace_v2(host.Db().Handle(), SQLITE_TRACE_PROFILE, sqliteProfile, &sqliteNs);

    auto* plugin = new plg::TPluginObject();
    const long long baseline = bench::heap::Plugin().live;
    bench::heap::ResetPeaks();
    const double cpuStart = processCpuSeconds();
    const auto start = Clock::now();
    if (measure != Measure::Time) {
      bench::count::Toggle(); // on
    }
    const HRESULT hr = plugin->Execute(&host);
    if (measure != Measure::Time) {
      bench::count::Toggle();
      run.instructions = bench::count::Dump("export of " + std::to_string(documents));
    }
    const auto end = Clock::now();
    run.cpuSeconds = processCpuSeconds() - cpuStart;
    const long long peak = bench::heap::Plugin().peak - baseline;
    plugin->Release();

    sqlite3_trace_v2(host.Db().Handle(), 0, nullptr, nullptr);
    host.meter = nullptr;
    plg::ui::NastavToolkit(previous);
    if (FAILED(hr) && run.firstError.empty()) {
      run.firstError = "the request failed";
    }
    run.seconds = std::chrono::duration<double>(end - start).count();
    run.hostSeconds = std::chrono::duration<double>(meter.inHost).count();
    run.sqliteSeconds = static_cast<double>(sqliteNs) * 1e-9;
    run.statements = meter.statements;
    run.hostCalls = meter.calls;
    run.beforeHeader = meter.header - 1;
    run.perDocument = meter.statements - meter.header;
    run.heapBeyondList = peak - listHeld;
  }
  fs::remove_all(out);
  return run;
}

std::string thousands(int n) {
  std::string s = std::to_string(n);
  for (int i = static_cast<int>(s.size()) - 3; i > 0; i -= 3) {
    s.insert(static_cast<std::size_t>(i), " ");
  }
  return s;
}

} // namespace

void bench::ExportScaleFigures() {
  std::vector<Run> runs;
  for (int n : {100, 1000, 10000}) {
    runs.push_back(exportDocuments(n, false));
    std::cerr << "  " << n << " documents done" << std::endl;
  }
  const Run disk = exportDocuments(1000, true);
  std::cerr << "  1000 documents into folders on the disk done" << std::endl;
  for (const Run& r : runs) {
    const std::string at = "Export of " + thousands(r.documents) + ": ";
    Figure(at + "documents exported", r.exported, 0, "= " + thousands(r.documents),
           r.exported == r.documents);
    if (!r.firstError.empty()) {
      Note(at + "first failure", r.firstError);
    }
    const double trips = static_cast<double>(r.perDocument) / static_cast<double>(r.minimum);
    Figure(at + "host statements for the documents / contract's least", trips, 3, "= 1",
           r.perDocument == r.minimum);
    Figure(at + "host statements per document", static_cast<double>(r.perDocument) / r.documents,
           2);
    // Before the header query: the chosen-ID table (created, then filled 25 IDs a batch) and
    // the request's own preparation.
    const long long fill = 1 + (r.documents + 24) / 25;
    Figure(at + "statements before the header query, besides the chosen-ID table",
           static_cast<double>(r.beforeHeader - fill), 0);
    const double plugin = 100 * (r.seconds - r.hostSeconds) / r.seconds;
    Figure(at + "plugin's share of the time, %", plugin, 1, "< 5", plugin < 5);
    Figure(at + "share outside SQLite (plugin and statement router), %",
           100 * (r.seconds - r.sqliteSeconds) / r.seconds, 1);
    Figure(at + "host calls per document (statements, field reads, row moves)",
           static_cast<double>(r.hostCalls) / r.documents, 1);
    Figure(at + "plugin's time per document, us (absolute, noisy)",
           1e6 * r.cpuSeconds * (r.seconds - r.hostSeconds) / r.seconds / r.documents, 0);
    Figure(at + "documents per second (absolute, noisy)", r.documents / r.seconds, 0);
    Figure(at + "plugin heap beyond the result list, KiB",
           static_cast<double>(r.heapBeyondList) / 1024, 1);
  }
  // Costs per document in CPU time; the plugin's part of it by its share of the real time.
  auto perDoc = [](const Run& r) { return r.cpuSeconds / r.documents; };
  auto pluginPerDoc = [](const Run& r) {
    return r.cpuSeconds * (r.seconds - r.hostSeconds) / r.seconds / r.documents;
  };
  const double r1 = perDoc(runs[1]) / perDoc(runs[0]);
  const double r2 = perDoc(runs[2]) / perDoc(runs[1]);
  Figure("Export: cost per document, 1 000 / 100", r1, 2, "< 1.3", r1 < 1.3);
  Figure("Export: cost per document, 10 000 / 1 000", r2, 2, "< 1.3", r2 < 1.3);
  const double p2 = pluginPerDoc(runs[2]) / pluginPerDoc(runs[1]);
  Figure("Export: plugin's time per document, 10 000 / 1 000", p2, 2, "< 1.3", p2 < 1.3);
  const double m = static_cast<double>(runs[2].heapBeyondList) /
                   static_cast<double>(std::max(1LL, runs[0].heapBeyondList));
  Figure("Export: plugin heap beyond the result list, 10 000 / 100", m, 2, "< 1.3", m < 1.3);
  // Each file is flushed to the disk before its document is booked: on a disk that is most of
  // the plugin's time.
  Figure("Export of 1 000, folders on the disk: plugin's share of the time, %",
         100 * (disk.seconds - disk.hostSeconds) / disk.seconds, 1);
  Figure("Export of 1 000, folders on the disk: real time per document / in memory",
         (disk.seconds / disk.documents) / (runs[1].seconds / runs[1].documents), 2);
}

void bench::ExportCountFigures() {
  // Two runs per size: the whole request, and only what runs outside the simulated host. The
  // counts are the same in every run on this machine, so one run of each is enough; sizes are
  // modest, since callgrind runs the program some fifty times slower.
  struct Counted {
    int documents;
    Run whole, plugin;
  };
  std::vector<Counted> runs;
  for (int n : {100, 1000}) {
    Counted c{n, exportDocuments(n, false, Measure::WholeInstructions),
              exportDocuments(n, false, Measure::PluginInstructions)};
    std::cerr << "  " << n << " documents counted" << std::endl;
    runs.push_back(c);
  }
  auto perDoc = [](const Run& r) {
    return static_cast<double>(r.instructions) / static_cast<double>(r.documents);
  };
  for (const Counted& c : runs) {
    const std::string at = "Export of " + thousands(c.documents) + ", instructions: ";
    if (c.whole.exported != c.documents || c.plugin.exported != c.documents) {
      Note(at + "documents exported", c.whole.firstError + c.plugin.firstError);
    }
    const double share = 100 * perDoc(c.plugin) / perDoc(c.whole);
    Figure(at + "plugin's share, %", share, 2, "< 5", share < 5);
    Figure(at + "plugin's per document, thousands", perDoc(c.plugin) / 1000, 1);
    Figure(at + "whole request per document, thousands", perDoc(c.whole) / 1000, 1);
  }
  const double p = perDoc(runs[1].plugin) / perDoc(runs[0].plugin);
  Figure("Export, instructions: plugin's per document, 1 000 / 100", p, 2, "< 1.3", p < 1.3);
  const double w = perDoc(runs[1].whole) / perDoc(runs[0].whole);
  Figure("Export, instructions: whole request per document, 1 000 / 100", w, 2, "< 1.3", w < 1.3);
}
