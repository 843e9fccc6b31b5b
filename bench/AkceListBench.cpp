// Benchmarks of the result list window on the headless toolkit: entries added one by one, as
// an action adds them, with and without a progress step per entry. What the window tells its
// renderer is counted, so the figures show that an entry costs the view its own rows only and
// a progress step costs a few position changes, however long the list is.
#include "BenchFigures.h"
#include "BenchTable.h"
#include "InstructionCount.h"
#include "ui/controls/uiListView.h"

#include "actions/frAkceList.h"
#include "ui/uiHeadless.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>

namespace {

// Counts what a renderer would have to do.
class CountingObserver : public plg::ui::FormObserver {
public:
  void ControlChanged(plg::ui::Control&, const char* property) override {
    if (std::strcmp(property, "Items") == 0) {
      ++rebuilds; // a renderer redraws the whole list for this
    } else if (std::strcmp(property, "Position") == 0) {
      ++positions;
    }
  }
  void ListRowsChanged(plg::ui::ListView&,
                       const std::vector<plg::ui::RowChange>& changes) override {
    for (const auto& c : changes) {
      rows += c.count;
      largest = std::max(largest, c.count);
    }
  }
  long long rebuilds = 0;
  long long positions = 0;
  long long rows = 0;
  int largest = 0;
};

// One list of `entries` entries as an action fills it; `progress`: every entry also moves the
// progress bar one step (range 0 to the entry count).
void fillList(int entries, bool progress, CountingObserver& seen) {
  std::unique_ptr<plg::TAkceList> list = plg::TAkceList::CreateAkce(
      "Export", {"ID", "Doklad", 100, "Popis", 500}, 0, entries, nullptr);
  list->SetObserver(&seen);
  for (int i = 0; i < entries; ++i) {
    list->AddRadek(plg::TAkceList::StRuning(), {std::to_string(i), "DL" + std::to_string(i)});
    list->EditLastRadek(plg::TAkceList::StOk(), {2}, {"Exportováno"});
    if (progress) {
      list->ProgresPlus();
    }
  }
  benchmark::DoNotOptimize(list->GetStatistiku(plg::TAkceList::StOk()));
  list->SetObserver(nullptr);
  plg::TAkceList::Kill(list);
}

void runList(benchmark::State& state, bool progress) {
  const int entries = static_cast<int>(state.range(0));
  plg::ui::HeadlessToolkit toolkit;
  plg::ui::Toolkit* previous = plg::ui::NastavToolkit(&toolkit);
  CountingObserver seen;
  for (auto _ : state) {
    fillList(entries, progress, seen);
  }
  plg::ui::NastavToolkit(previous);
  const double perEntry = static_cast<double>(state.iterations()) * entries;
  state.counters["rows"] = static_cast<double>(seen.rows) / perEntry;
  state.counters["largest"] = seen.largest;
  state.counters["rebuilds"] = static_cast<double>(seen.rebuilds) / perEntry;
  state.counters["positions"] = static_cast<double>(seen.positions) / perEntry;
  state.counters["repaints"] = toolkit.repaintAllCount / perEntry;
}

void BM_ResultListEntries(benchmark::State& state) {
  runList(state, false);
}
BENCHMARK(BM_ResultListEntries)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3);

void BM_ResultListProgress(benchmark::State& state) {
  runList(state, true);
}
BENCHMARK(BM_ResultListProgress)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3);

} // namespace

void bench::AkceListFigures() {
  for (const char* name : {"BM_ResultListEntries", "BM_ResultListProgress"}) {
    const std::string base = name;
    const std::string what =
        base == "BM_ResultListEntries" ? "Result list" : "Result list with progress";
    const Result* r1 = Find(base + "/1000");
    const Result* r10 = Find(base + "/10000");
    const Result* r100 = Find(base + "/100000");
    if (r1 == nullptr || r10 == nullptr || r100 == nullptr) {
      Note(what, "not run");
      continue;
    }
    const double c1 = r1->cpuNsPerIteration / 1000;
    const double c10 = r10->cpuNsPerIteration / 10000;
    const double c100 = r100->cpuNsPerIteration / 100000;
    Figure(what + ": cost per entry, 10 000 / 1 000", c10 / c1, 2, "< 1.3", c10 / c1 < 1.3);
    // A list of 100 000 entries no longer fits the caches: shown, without a goal.
    Figure(what + ": cost per entry, 100 000 / 1 000", c100 / c1, 2);
    const auto& k = r100->counters;
    // Each entry is added running and then finished: its own row, twice.
    Figure(what + ": rows told to the view per entry (100 000)", k.at("rows"), 2, "<= 2",
           k.at("rows") <= 2.0 + 1e-9);
    Figure(what + ": largest row range told at once (100 000)", k.at("largest"), 0, "= 1",
           k.at("largest") <= 1);
    Figure(what + ": whole-list rebuilds per entry (100 000)", k.at("rebuilds"), 2, "= 0",
           k.at("rebuilds") == 0);
    Figure(what + ": repaints of all windows per entry (100 000)", k.at("repaints"), 4, "~ 0",
           k.at("repaints") < 1e-3);
    if (base == "BM_ResultListProgress") {
      Figure(what + ": progress position changes per step (100 000)", k.at("positions"), 2, "<= 4",
             k.at("positions") <= 4);
    }
  }
}

void bench::AkceListCountFigures() {
  plg::ui::HeadlessToolkit toolkit;
  plg::ui::Toolkit* previous = plg::ui::NastavToolkit(&toolkit);
  for (const bool progress : {false, true}) {
    const std::string what = progress ? "Result list with progress" : "Result list";
    double perEntry[3] = {};
    const int sizes[3] = {1000, 10000, 100000};
    for (int k = 0; k < 3; ++k) {
      CountingObserver seen;
      count::Toggle(); // on
      fillList(sizes[k], progress, seen);
      count::Toggle();
      perEntry[k] = static_cast<double>(count::Dump(what + " " + std::to_string(sizes[k]))) /
                    static_cast<double>(sizes[k]);
    }
    std::cerr << "  " << what << " counted" << std::endl;
    const std::string at = what + ", instructions: ";
    Figure(at + "per entry, 10 000 / 1 000", perEntry[1] / perEntry[0], 2, "< 1.3",
           perEntry[1] / perEntry[0] < 1.3);
    Figure(at + "per entry, 100 000 / 1 000", perEntry[2] / perEntry[0], 2, "< 1.3",
           perEntry[2] / perEntry[0] < 1.3);
    Figure(at + "per entry (1 000)", perEntry[0], 0);
  }
  plg::ui::NastavToolkit(previous);
}
