// Benchmark of the result list window: entries added and finished one by one, as an action
// does, on the headless toolkit. The cost per entry should not grow with the list.
#include "actions/frAkceList.h"
#include "ui/uiHeadless.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

void BM_ResultListEntries(benchmark::State& state) {
  const int entries = static_cast<int>(state.range(0));
  plg::ui::HeadlessToolkit toolkit;
  plg::ui::Toolkit* previous = plg::ui::NastavToolkit(&toolkit);
  for (auto _ : state) {
    std::unique_ptr<plg::TAkceList> list = plg::TAkceList::CreateAkce(
        "Export", {"ID", "Doklad", 100, "Popis", 500}, 0, entries, nullptr);
    for (int i = 0; i < entries; ++i) {
      list->AddRadek(plg::TAkceList::StRuning(), {std::to_string(i), "DL" + std::to_string(i)});
      list->EditLastRadek(plg::TAkceList::StOk(), {2}, {"Exportováno"});
    }
    benchmark::DoNotOptimize(list->GetStatistiku(plg::TAkceList::StOk()));
    plg::TAkceList::Kill(list);
  }
  plg::ui::NastavToolkit(previous);
  state.SetItemsProcessed(state.iterations() * entries);
}
BENCHMARK(BM_ResultListEntries)->Arg(1000)->Arg(10000)->Arg(100000);

} // namespace
