/*
 * File helpers built on the platform's OutputFile and rename calls. ZapisSouborAtomicky checks the
 * path length and then creates an exclusive temporary file named by DocasnyNazev in the target's
 * folder. It writes, flushes and closes that file, then renames it onto the target with or without
 * replacing. JeDocasnySoubor recognises the full-length temporary names.
 */
#include "platform/files.h"

#include "platform/utf8.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <random>

namespace plg {

std::string SlozkaSouboru(std::string_view path) {
  // Also splits at ':', so "C:a.txt" gives "C:".
  const auto pos = path.find_last_of("\\/:");
  if (pos == std::string_view::npos) {
    return std::string();
  }
  return std::string(path.substr(0, pos + 1));
}

void OverDelkuCesty(const char* what, const std::string& path) {
  if (utf8::PocetJednotekUtf16(path) > MaxDelkaCesty) {
    throw EInOutError(std::string(what) + " \"" + path + "\". The path is longer than " +
                      std::to_string(MaxDelkaCesty) + " characters.");
  }
}

namespace {

// A name in the target folder that no export or list ever uses: "~plg" + 16 hex digits +
// ".tmp", shortened to "~" + hex digits when the folder leaves less room, so that the
// temporary file fits wherever the final name fits.
std::string DocasnyNazev(const std::string& path) {
  static std::atomic<unsigned> counter{0};
  static const unsigned long long seed = std::random_device{}();
  // The counter makes each name differ within the process, and the random seed makes names differ
  // between processes.
  const unsigned long long n = seed * 0x9E3779B97F4A7C15ull + (++counter);
  char buf[32];
  std::snprintf(buf, sizeof buf, "~plg%016llX.tmp", n);
  const std::string slozka = SlozkaSouboru(path);
  const int misto = MaxDelkaCesty - utf8::PocetJednotekUtf16(slozka);
  std::string nazev = buf;
  // When the folder leaves fewer units than the 24-character name, only the first misto-1 hex
  // digits are kept: with misto = 10 the name is "~" plus 9 digits. Such short names are not
  // recognised by JeDocasnySoubor.
  if (misto < static_cast<int>(nazev.size())) {
    nazev = "~" + nazev.substr(4, static_cast<std::size_t>(std::max(0, misto - 1)));
  }
  return slozka + nazev;
}

} // namespace

bool JeDocasnySoubor(std::string_view name) {
  constexpr std::string_view zacatek = "~plg", konec = ".tmp";
  if (name.size() != zacatek.size() + 16 + konec.size() || !name.starts_with(zacatek) ||
      !name.ends_with(konec)) {
    return false;
  }
  const std::string_view cislo = name.substr(zacatek.size(), 16);
  return std::all_of(cislo.begin(), cislo.end(),
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); });
}

void ZapisSouborAtomicky(const std::string& path, std::string_view bytes,
                         ExistujiciSoubor existujici) {
  OverDelkuCesty("Cannot create file", path);
  std::string temp;
  std::optional<OutputFile> file;
  for (int attempt = 0; !file; ++attempt) {
    temp = DocasnyNazev(path);
    try {
      file.emplace(OutputFile::Create(temp, true));
    } catch (const EInOutError&) {
      // A name clash with an existing file is retried with a new name, at most four attempts in
      // all; any other creation failure is rethrown at once.
      if (attempt >= 3 || !SouborExistuje(temp)) {
        throw;
      }
    }
  }
  try {
    file->Write(bytes);
    file->Flush();
    file->Close();
    // The file is closed before the rename, so the rename never acts on an open handle.
    file.reset();
    if (existujici == ExistujiciSoubor::Nahradit) {
      PrejmenujSoubor(temp, path);
    } else {
      PrejmenujNaNovySoubor(temp, path);
    }
  } catch (...) {
    // Closes quietly (late close errors are swallowed), then removes the temporary file before
    // rethrowing.
    file.reset();
    SmazSoubor(temp);
    throw;
  }
}

} // namespace plg
