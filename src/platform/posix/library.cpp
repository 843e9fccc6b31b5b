/*
 * Loads shared libraries with dlopen and looks up their symbols with dlsym, keeping the last
 * loader error per thread for plgChybaKnihovny. It also finds the path of the module that holds
 * this code, unless NastavCestuModulu has set one beforehand.
 */
#include "platform/library.h"
#include "platform/posix/cesta.h"

#include "platform/exceptions.h"

#include <climits>
#include <cstdlib>
#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

namespace plg {

namespace {

// Kept per thread, so a failure in one thread does not replace the message another thread is about
// to read.
thread_local std::string posledniChyba;

std::string& cestaModuluNastavena() {
  static std::string path;
  return path;
}

// Stores dlerror's text when there is one, and the fallback text otherwise.
void ZapamatujChybu(const std::string& nahradni) {
  const char* text = dlerror();
  posledniChyba = text != nullptr ? std::string(text) : nahradni;
}

// Resolves links and relative parts; when that fails, the path is returned as given.
std::string RealnaCesta(const char* path) {
  char buffer[PATH_MAX];
  if (realpath(path, buffer) == nullptr) {
    return path;
  }
  return buffer;
}

std::string CestaProgramu() {
  char buffer[PATH_MAX];
  // readlink adds no terminating zero, so the string is built from the returned length; an empty
  // string means failure.
  const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) {
    return {};
  }
  return std::string(buffer, static_cast<std::size_t>(n));
}

} // namespace

TKnihovna plgNactiKnihovnu(const std::string& path) {
  // RTLD_NOW resolves every symbol at load, so a missing one fails here rather than at first call.
  // RTLD_LOCAL keeps the library's symbols out of lookups by libraries loaded later.
  void* handle = dlopen(NativniCesta(path).c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    ZapamatujChybu("Cannot load " + path);
    throw Exception(posledniChyba);
  }
  return handle;
}

void* plgNajdiExport(TKnihovna library, const char* name) {
  // Clears any old error, so the one read after dlsym belongs to this lookup.
  dlerror();
  void* symbol = dlsym(library, name);
  if (symbol == nullptr) {
    ZapamatujChybu(std::string("undefined symbol: ") + name);
  }
  // A missing symbol gives null rather than an exception; the message is left for
  // plgChybaKnihovny.
  return symbol;
}

void plgUvolniKnihovnu(TKnihovna library) {
  if (library != nullptr) {
    dlclose(library);
  }
}

std::string plgChybaKnihovny() {
  return posledniChyba;
}

std::string plgCestaModulu() {
  if (!cestaModuluNastavena().empty()) {
    return cestaModuluNastavena();
  }
  // The object that holds this very function: the plugin's shared object, or the program
  // itself when the core is linked into it (whose link map entry has an empty name).
  Dl_info info{};
  link_map* map = nullptr;
  if (dladdr1(reinterpret_cast<void*>(&plgCestaModulu), &info, reinterpret_cast<void**>(&map),
              RTLD_DL_LINKMAP) != 0 &&
      map != nullptr && map->l_name != nullptr && map->l_name[0] != '\0') {
    return RealnaCesta(map->l_name);
  }
  return CestaProgramu();
}

void NastavCestuModulu(const std::string& path) {
  cestaModuluNastavena() = path;
}

std::vector<std::string> plgIkonyModulu(const std::string&) {
  // Icon resources are a feature of Windows modules.
  return {};
}

} // namespace plg
