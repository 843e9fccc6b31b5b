// Benchmarks of the interchange writer: building the segments of one message, and building and
// writing its file compared with writing the same bytes with plain file output.
#include "BenchFigures.h"
#include "BenchTable.h"

#include "edi/plgEdifact.h"
#include "platform/codepage.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// One message of `lines` line groups, as the D.97A body writes them.
plg::TEdiZprava message(int lines) {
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
  return zprava;
}

// Where the files go: 0 the temporary folder on the disk (the kind of place the export folders
// are), 1 memory (/dev/shm where the system has it), where no disk adds its noise and what is
// compared is the writer's own work against that of plain output.
fs::path folder(int where) {
  const fs::path shm = "/dev/shm";
  const fs::path base = where == 1 && fs::is_directory(shm) ? shm : fs::temp_directory_path();
  const fs::path dir = base / "plg-bench-edifact";
  fs::create_directories(dir);
  return dir;
}

// Building: the segments, then the file's bytes (the text in the ANSI code page).
void BM_InterchangeText(benchmark::State& state) {
  const int lines = static_cast<int>(state.range(0));
  for (auto _ : state) {
    benchmark::DoNotOptimize(message(lines).Bajty());
  }
  state.SetItemsProcessed(state.iterations() * lines);
}
BENCHMARK(BM_InterchangeText)->Arg(10)->Arg(1000)->Repetitions(3);

// The writer's whole work for one file: segments, text, code page, file.
void BM_InterchangeFile(benchmark::State& state) {
  const int lines = static_cast<int>(state.range(0));
  const std::string path =
      (folder(static_cast<int>(state.range(1))) / "interchange.DESADV").string();
  const double bytes = static_cast<double>(message(lines).Bajty().size());
  for (auto _ : state) {
    // The writer never replaces a file: the last one goes first, outside the measured time.
    state.PauseTiming();
    fs::remove(path);
    state.ResumeTiming();
    message(lines).ZapisDoSouboru(path);
  }
  fs::remove(path);
  state.counters["bytes"] = bytes;
}
BENCHMARK(BM_InterchangeFile)->ArgsProduct({{10, 1000}, {0, 1}})->Repetitions(3);

// The same bytes written with plain file output: create, write, close.
void BM_PlainFile(benchmark::State& state) {
  const int lines = static_cast<int>(state.range(0));
  const std::string path = (folder(static_cast<int>(state.range(1))) / "plain.DESADV").string();
  const std::string bytes = message(lines).Bajty();
  for (auto _ : state) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) {
      state.SkipWithError("cannot write the plain file");
    }
    if (f != nullptr) {
      std::fclose(f);
    }
  }
  state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_PlainFile)->ArgsProduct({{10, 1000}, {0, 1}})->Repetitions(3);

// The same bytes, plain output made durable as the writer makes its file before the document is
// booked: create, write, flush to the disk, close.
void BM_PlainFileSynced(benchmark::State& state) {
  const int lines = static_cast<int>(state.range(0));
  const std::string path = (folder(static_cast<int>(state.range(1))) / "synced.DESADV").string();
  const std::string bytes = message(lines).Bajty();
  for (auto _ : state) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
        ::fsync(fd) != 0) {
      state.SkipWithError("cannot write the synced file");
    }
    if (fd >= 0) {
      ::close(fd);
    }
  }
  state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_PlainFileSynced)->ArgsProduct({{10, 1000}, {0, 1}})->Repetitions(3);

} // namespace

void bench::EdifactFigures() {
  const Result* t10 = Find("BM_InterchangeText/10");
  const Result* t1000 = Find("BM_InterchangeText/1000");
  if (t10 != nullptr && t1000 != nullptr) {
    const double ratio = (t1000->cpuNsPerIteration / 1000) / (t10->cpuNsPerIteration / 10);
    Figure("Interchange building: cost per line group, 1 000 / 10 groups", ratio, 2, "< 1.3",
           ratio < 1.3);
  }
  for (const char* where : {"/0", "/1"}) {
    const std::string place = where == std::string("/0") ? "disk" : "memory";
    for (const char* lines : {"10", "1000"}) {
      const Result* t = Find(std::string("BM_InterchangeText/") + lines);
      const Result* w = Find(std::string("BM_InterchangeFile/") + lines + where);
      const Result* p = Find(std::string("BM_PlainFile/") + lines + where);
      const Result* s = Find(std::string("BM_PlainFileSynced/") + lines + where);
      if (t == nullptr || w == nullptr || p == nullptr || s == nullptr) {
        Note("Interchange writer", "not run");
        continue;
      }
      // Same bytes each: the ratio of bytes per second is the inverse ratio of the times.
      const std::string size =
          std::to_string(static_cast<long long>(w->counters.at("bytes"))) + " B";
      const double building = p->nsPerIteration / t->nsPerIteration;
      if (place == "disk") {
        Figure("Interchange building, " + size + ": bytes/s / plain file output on the disk",
               building, 2, ">= 0.5", building >= 0.5);
      } else {
        Figure("Interchange building, " + size + ": bytes/s / plain file output in memory",
               building, 2);
      }
      const std::string what =
          "Interchange writer, " + size + ", " + place + ": bytes/s / plain file output";
      Figure(what, p->nsPerIteration / w->nsPerIteration, 2);
      Figure(what + " flushed to disk", s->nsPerIteration / w->nsPerIteration, 2);
    }
  }
}
