// Libraries loaded at run time (language libraries) and the plugin library's own location.
// Paths are in Windows form inside the plugin; the posix layer maps "\" to "/" when it touches
// the file system.
#pragma once

#include <string>
#include <vector>

#if defined(_WIN32)
#define PLG_STDCALL __stdcall
#else
#define PLG_STDCALL
#endif

namespace plg {

// Handle of a loaded library; nullptr = none.
using TKnihovna = void*;

// Loads the library. Failure throws plg::Exception with the system's error text.
TKnihovna plgNactiKnihovnu(const std::string& path);
// The exported function of that name, or nullptr when the library has none; the text of the
// failed lookup is then available from plgChybaKnihovny().
void* plgNajdiExport(TKnihovna library, const char* name);
// Unloads a library from plgNactiKnihovnu; nullptr is ignored.
void plgUvolniKnihovnu(TKnihovna library);
// The system's text for the last failed load or lookup of this thread.
std::string plgChybaKnihovny();

// Full file name of the plugin library itself (not of the host program).
std::string plgCestaModulu();
// Test seam: plgCestaModulu() returns this path instead; an empty path restores the real one.
void NastavCestuModulu(const std::string& path);

// Names of the icon resources ("#n" for numbered ones) of a module already loaded in the
// process (the host program, say); empty when no such module is loaded or it has no icons.
std::vector<std::string> plgIkonyModulu(const std::string& moduleName);

} // namespace plg
