#include "platform/files.h"

#include <atomic>
#include <cstdio>
#include <random>

namespace plg {

std::string SlozkaSouboru(std::string_view path) {
  const auto pos = path.find_last_of("\\/:");
  if (pos == std::string_view::npos) {
    return std::string();
  }
  return std::string(path.substr(0, pos + 1));
}

namespace {

// A name in the target folder that no export or list ever uses ("~plg" + 16 hex digits).
std::string DocasnyNazev(const std::string& path) {
  static std::atomic<unsigned> counter{0};
  static const unsigned long long seed = std::random_device{}();
  const unsigned long long n = seed * 0x9E3779B97F4A7C15ull + (++counter);
  char buf[32];
  std::snprintf(buf, sizeof buf, "~plg%016llX.tmp", n);
  return SlozkaSouboru(path) + buf;
}

} // namespace

void ZapisSouborAtomicky(const std::string& path, std::string_view bytes) {
  std::string temp;
  std::optional<OutputFile> file;
  for (int attempt = 0; !file; ++attempt) {
    temp = DocasnyNazev(path);
    try {
      file.emplace(OutputFile::Create(temp, true));
    } catch (const EInOutError&) {
      if (attempt >= 3 || !SouborExistuje(temp)) {
        throw;
      }
    }
  }
  try {
    file->Write(bytes);
    file->Flush();
    file->Close();
    file.reset();
    PrejmenujSoubor(temp, path);
  } catch (...) {
    file.reset();
    SmazSoubor(temp);
    throw;
  }
}

} // namespace plg
