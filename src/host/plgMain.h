// Module-wide state of the loaded plugin library and the per-request preparation every host
// request goes through: the one-time checks and completions, the user's languages, the icon
// set and the legislation of the database, and the query for a silent installation.
#pragma once

#include "hostapi/Zalmor.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace plg {

// A font of the application as the host describes it.
struct TplgFont {
  std::string Name;
  int Height = 0;
  int Charset = 0;
  friend bool operator==(const TplgFont&, const TplgFont&) = default;
};

// What the plugin adopts from the host window of a request: owner window, icon and fonts.
// The window renderer takes them from here.
struct TplgAplikace {
  std::int64_t Handle = 0;
  std::int64_t Icon = 0;
  TplgFont DefaultFont;
  TplgFont MenuFont;
};

// State that lives as long as the library.
class TplgModul {
public:
  TplgAplikace Aplikace;

  // TabHGlob.Legislativa of the database; -1 until read.
  int Legislativa = -1;
  // TabUserCfg.SadaIkonek of the user; read once together with the global data module.
  int SadaIkonek = 0;
  // The global data module has been set up (at the first request).
  bool DataModulGlob = false;
  // The installation request being served is silent.
  bool TichaInstalace = false;
  // Command-line arguments of the host process (without the program itself). The DLL fills
  // them when it loads; tests set them.
  std::vector<std::string> ArgumentyProcesu;

  // Releases the window-update lock of the thread (the DLL installs the Win32 call).
  std::function<void()> UvolniZamekOken;
  // Application-wide exception handler: installed by the first request and left in place.
  // It shows an exception through the host instance of the innermost request running, and
  // between requests through the host of the last one while its plugin object lives
  // (ZalmorObsluhy: set by each request, restored by a nested one).
  bool ObsluhaVyjimekInstalovana = false;
  ComPtr<IZalmor> ZalmorObsluhy;

  // Plugin objects alive and server locks taken; the library may unload when both are 0.
  std::atomic<long> PocetObjektu{0};
  std::atomic<long> PocetZamku{0};
};

// The single module state of the library.
TplgModul& plgModul();

// The application-wide exception handler: releases the window-update lock, translates the
// message (plgPrelozChybu) and shows it with ShowError of the request's host; when that is not
// possible, in the system's message box.
void plgZobrazVyjimkuAplikace(const std::string& message);

// Per-request initialisation: self-check and table completion once per library, the user's
// languages at every request, the global data module with the icon set and the legislation
// once.
void plgInicializace(const Zalmor& zalmor);

// True when the current installation is silent: the flag of the request, or a host process
// argument of at least three characters starting with "-" or "/" whose second and third
// characters are "XX" in any case.
bool plgTichaInstalace();

// Compares the installed version text with the plugin's (mode-6 text): 0 equal ignoring case,
// 1 installed text greater, 2 otherwise.
int plgPorovnejVerze(const std::string& verzeVDB, const std::string& verzePluginu);

// The database name for a three-part name: as it is when it is a valid identifier, otherwise
// in square brackets with "]" doubled.
std::string plgNazevDatabazeSQL(const std::string& name);

} // namespace plg
