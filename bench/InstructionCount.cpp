/*
 * Wraps callgrind's client requests. Start records the dump folder only under valgrind; Toggle and
 * Dump issue the requests. Dump then reads the instruction total back from the file callgrind
 * wrote. Without valgrind's headers, Start always throws and the requests compile to nothing.
 */
#include "InstructionCount.h"

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define PLG_BENCH_CALLGRIND 1
#endif

#include <unistd.h>

#include <fstream>
#include <stdexcept>

namespace bench::count {

namespace {

std::string& Folder() {
  static std::string folder;
  return folder;
}

int dumps = 0;

} // namespace

bool Active() {
  return !Folder().empty();
}

bool Available() {
#ifdef PLG_BENCH_CALLGRIND
  return true;
#else
  return false;
#endif
}

void Start(const std::string& folder) {
#ifdef PLG_BENCH_CALLGRIND
  if (RUNNING_ON_VALGRIND != 0) {
    Folder() = folder;
    return;
  }
#endif
  throw std::runtime_error("--count needs the program to run under valgrind --tool=callgrind");
}

void Toggle() {
#ifdef PLG_BENCH_CALLGRIND
  CALLGRIND_TOGGLE_COLLECT;
#endif
}

long long Dump(const std::string& label) {
#ifdef PLG_BENCH_CALLGRIND
  CALLGRIND_DUMP_STATS_AT(label.c_str());
#endif
  // Pre-incremented, so this process's first dump reads file number 1.
  const std::string file =
      Folder() + "/cg." + std::to_string(getpid()) + "." + std::to_string(++dumps);
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("summary: ", 0) == 0) {
      return std::stoll(line.substr(9));
    }
  }
  throw std::runtime_error("no instruction count in " + file);
}

} // namespace bench::count
