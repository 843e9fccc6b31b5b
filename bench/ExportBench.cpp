// Benchmarks of the export: building and writing one interchange, and a whole "Export EDI"
// request over the demo database of the simulated host.
#include "edi/plgEdifact.h"
#include "host/plgObjekt.h"
#include "sim/SimDemo.h"
#include "sim/SimHost.h"
#include "sim/SimInstall.h"
#include "ui/uiHeadless.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// One message of `lines` line groups, as the D.97A body writes them.
void BM_InterchangeText(benchmark::State& state) {
  const int lines = static_cast<int>(state.range(0));
  for (auto _ : state) {
    plg::TEdiZprava zprava;
    zprava.ZahajZpravu(0, "KELBAR101", "O004501CZ", plg::EncodeDate(2026, 12, 1), "DL25100007");
    for (int i = 1; i <= lines; ++i) {
      zprava.Pridej("CPS+%s++1", {i});
      zprava.Pridej("PAC+%s++%s", {4, "EUR"});
      zprava.Pridej("QTY+52:%s:PCE", {40});
      zprava.Pridej("LIN+++%s:IN", {"7L0881045A"});
      zprava.Pridej("PIA+1+%s:SA", {"310OP-1001L"});
      zprava.Pridej("QTY+12:%s:PCE", {"160"});
      zprava.Pridej("RFF+ON:%s", {"O'NEIL+5500012345"});
    }
    zprava.UkonciZpravu("DL25100007");
    benchmark::DoNotOptimize(zprava.Text());
  }
  state.SetItemsProcessed(state.iterations() * lines);
}
BENCHMARK(BM_InterchangeText)->Arg(10)->Arg(1000);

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

} // namespace
