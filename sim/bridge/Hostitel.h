// The host of the bridge: the IZalmor the plugin library gets, each of its calls and those of
// the queries and row cursors it opens forwarded to the simulated host's server
// (`zalmor-sim serve DB`) as one JSON line on standard output, its answer read as one line from
// standard input.
#pragma once

#include "hostapi/ddPlugin_TLB.h"

#include <windows.h>

#include <nlohmann/json.hpp>

#include <string>

namespace most {

// One line on standard error: what the host showed and what the user saw.
void Tisk(const std::string& text);

// One call to the simulated host's server and its answer; throws std::runtime_error when the
// server has gone.
nlohmann::json VolejSimulator(const nlohmann::json& call);

// Sends the request to the plugin object with the forwarding host as its IZalmor (the host's
// main window `okno` and icon `ikona`), then releases the plugin object, which the host
// outlives. Returns what Execute returned; on a failure `chyba` gets the error's description.
HRESULT ProvedPozadavek(IZaPlugin2* plugin, HWND okno, HICON ikona, std::string& chyba);

} // namespace most
