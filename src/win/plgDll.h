// Shared pieces of the COM server exports of the plugin library.
#pragma once

#include "platform/ole.h"

#include <string>

namespace plg {

// Module handle of the plugin library.
HINSTANCE plgInstanceModulu();
// Full path of the plugin library (UTF-16).
std::wstring plgCestaKnihovny();
// Connects the module state to Win32 once: the window-update lock, the host process's
// command line, the standard display of exceptions.
void plgPripravModul();

// Creates the class factory of the plugin object (one reference).
IClassFactory* plgVytvorTovarnu();

} // namespace plg
