// zalmor-bridge: a host process as Windows sees one, for the real plugin library under Wine.
// It registers the library with regsvr32, creates the plugin object through COM by its
// ProgID, answers the plugin's IZalmor and IZaQuery calls by forwarding each one to the
// simulated host's server (`zalmor-sim serve DB`, JSON lines on this program's standard
// input and output), sends one request by browse and command number, and plays the user:
// it reads the plugin's windows of its thread with window messages (captions, list-view
// rows, status-bar panels, progress, a record editor's fields), prints what it saw on standard
// error, types into fields, clicks check boxes and tabs and presses buttons. With
// --screenshots DIR it also writes a PNG of every window it saw.
//
// This file is its command line; the forwarding host is Hostitel, the user Uzivatel.
#include "Hostitel.h"
#include "Uzivatel.h"
#include "uiAutomat.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using automat::U;
using automat::W;
using nlohmann::json;

const char* const kHelp =
    R"(zalmor-bridge - the plugin library in a Windows host process, against zalmor-sim serve

Usage (standard input and output connected to zalmor-sim serve DB):
  zalmor-bridge.exe --dll PATH --browse N --command N [--current ID] [--marked IDS]
                    [--rows IDS] [--table NAME] [--answers yn...] [--default-no]
                    [--screenshots DIR] [--progid NAME] [--uncheck TEXT]
                    [--yes-no-cancel ync...] [--set LABEL=TEXT]... [--check CAPTION]...
                    [--tab CAPTION]... [--next]... [--prior]... [--press CAPTION]
                    [--signal FILE] [--hold-until FILE]

The library is registered with regsvr32 and its object created by the ProgID (default
PlugKelbar25DESADV.KO). --rows gives the browse's rows in their order (record IDs separated by
commas, digits only): the host's row cursor (GetBrowseData) walks them and moves the current
record; without it the browse offers no cursor. What the host shows and the plugin's windows are printed on standard
error; the result list is read when its action has ended and closed with its OK button,
message dialogs are answered with their first button. The installation window is started with
its first button when it waits for the user; an alteration window that waits for him gets
Alt+C (its check boxes), a click on the check box of the node TEXT when --uncheck names one,
and its first button; a window that stopped at a failure is closed with its last button.
Windows that run by themselves (a silent installation) are only read.

A record editor is read (caption, tabs, every label with the text of its field, check boxes,
the buttons offered, whether its previous and next tool buttons are enabled) and photographed
(editor.png); then --set, --check, --tab, --next and --prior act in the order given: the field
beside the label LABEL gets TEXT as if typed over its text (a drop-down list: its item TEXT is
picked; neither when it is read-only), the
check box CAPTION is clicked, the tab CAPTION (with or without its page number) is clicked,
the next (the tool bar's second) or previous (its first) tool button is pressed and the
record then shown is read again. After the steps the editor is photographed again (editor-filled.png);
with --signal the file FILE is created; with --hold-until the editor stays open until FILE
exists. Last the button CAPTION (default OK) is pressed; an editor still open 8 s later ends
the request. --yes-no-cancel answers the host's yes/no/cancel questions ("Uložit změny ?")
in order: y yes, n no, c cancel.
)";

// ---- The program ----

struct Volby {
  std::map<std::string, std::string> hodnoty;
  // The user's steps in a record editor, in the order given: set, check, tab, next, prior.
  std::vector<std::pair<std::string, std::string>> kroky;
  bool defaultNo = false;
};

// IDs separated by commas, each of digits only.
bool PlneIdentifikatory(const std::string& text) {
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t carka = std::min(text.find(',', start), text.size());
    const std::string id = text.substr(start, carka - start);
    if (id.empty() || id.size() > 18 || id.find_first_not_of("0123456789") != std::string::npos) {
      return false;
    }
    start = carka + 1;
  }
  return true;
}

Volby Rozeber(int argc, wchar_t** argv) {
  Volby v;
  for (int i = 1; i < argc; ++i) {
    const std::string a = U(argv[i]);
    if (a == "--default-no") {
      v.defaultNo = true;
    } else if ((a == "--set" || a == "--check" || a == "--tab") && i + 1 < argc) {
      v.kroky.emplace_back(a.substr(2), U(argv[++i]));
    } else if (a == "--next" || a == "--prior") {
      v.kroky.emplace_back(a.substr(2), std::string());
    } else if (a.rfind("--", 0) == 0 && i + 1 < argc) {
      v.hodnoty[a.substr(2)] = U(argv[++i]);
    } else {
      throw std::runtime_error("unknown argument " + a);
    }
  }
  if (auto it = v.hodnoty.find("rows"); it != v.hodnoty.end() && !PlneIdentifikatory(it->second)) {
    throw std::runtime_error("--rows takes record IDs separated by commas, digits only: " +
                             it->second);
  }
  return v;
}

int Registruj(const std::string& dll) {
  std::wstring prikaz = L"regsvr32.exe /s \"" + W(dll) + L"\"";
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(nullptr, prikaz.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                      &pi)) {
    return -1;
  }
  WaitForSingleObject(pi.hProcess, INFINITE);
  DWORD kod = 1;
  GetExitCodeProcess(pi.hProcess, &kod);
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
  return static_cast<int>(kod);
}

int Spust(const Volby& v) {
  auto hodnota = [&](const char* jmeno) -> std::string {
    auto it = v.hodnoty.find(jmeno);
    if (it == v.hodnoty.end()) {
      throw std::runtime_error(std::string("missing --") + jmeno);
    }
    return it->second;
  };
  const std::string dll = hodnota("dll");
  if (Registruj(dll) != 0) {
    throw std::runtime_error("regsvr32 could not register " + dll);
  }
  const std::string progid =
      v.hodnoty.count("progid") ? v.hodnoty.at("progid") : "PlugKelbar25DESADV.KO";
  CLSID clsid;
  if (FAILED(CLSIDFromProgID(W(progid).c_str(), &clsid))) {
    throw std::runtime_error("ProgID " + progid + " is not registered");
  }
  IZaPlugin2* plugin = nullptr;
  const HRESULT vytvoreni = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IZaPlugin2,
                                             reinterpret_cast<void**>(&plugin));
  if (FAILED(vytvoreni) || plugin == nullptr) {
    throw std::runtime_error("the plugin object could not be created");
  }

  // The host's main window: the plugin's windows belong to it.
  HWND okno = CreateWindowExW(0, L"STATIC", L"Zalmor", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640,
                              480, nullptr, nullptr, nullptr, nullptr);
  HICON ikona = LoadIconW(nullptr, MAKEINTRESOURCEW(32512));

  json request = {{"call", "Request"},
                  {"browse", std::stoi(hodnota("browse"))},
                  {"command", std::stoi(hodnota("command"))},
                  {"defaultNo", v.defaultNo}};
  if (v.hodnoty.count("current")) {
    request["current"] = std::stoi(v.hodnoty.at("current"));
  }
  for (const char* k : {"marked", "rows", "table", "answers"}) {
    if (v.hodnoty.count(k)) {
      request[k] = v.hodnoty.at(k);
    }
  }
  if (v.hodnoty.count("yes-no-cancel")) {
    request["yesNoCancel"] = v.hodnoty.at("yes-no-cancel");
  }
  if (const json a = most::VolejSimulator(request); a.value("hr", 0L) < 0) {
    throw std::runtime_error("the simulated host refused the request: " +
                             a.value("error", std::string()));
  }

  std::optional<std::wstring> snimky;
  if (v.hodnoty.count("screenshots")) {
    snimky = W(v.hodnoty.at("screenshots"));
  }
  most::VolbyUzivatele volby;
  if (v.hodnoty.count("uncheck")) {
    volby.odskrtnout = v.hodnoty.at("uncheck");
  }
  volby.krokyEditoru = v.kroky;
  if (v.hodnoty.count("press")) {
    volby.stisknout = v.hodnoty.at("press");
  }
  if (v.hodnoty.count("signal")) {
    volby.signal = W(v.hodnoty.at("signal"));
  }
  if (v.hodnoty.count("hold-until")) {
    volby.drzet = W(v.hodnoty.at("hold-until"));
  }
  // The user watches for as long as a request may take.
  automat::Hrac hrac(most::Uzivatel(okno, snimky, std::move(volby)), 50, 10 * 60 * 1000);
  std::string chyba;
  int kod = 0;
  if (FAILED(most::ProvedPozadavek(plugin, okno, ikona, chyba))) {
    most::Tisk("Request failed: " + chyba);
    kod = 1;
  }
  DestroyWindow(okno);
  return kod;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2 || std::wstring(argv[1]) == L"--help") {
    std::fputs(kHelp, stderr);
    return argc < 2 ? 2 : 0;
  }
  // What the user saw goes out as it is (UTF-8, LF).
  _setmode(_fileno(stderr), _O_BINARY);
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  int kod = 0;
  try {
    kod = Spust(Rozeber(argc, argv));
  } catch (const std::exception& e) {
    most::Tisk(std::string("zalmor-bridge: ") + e.what());
    kod = 2;
  }
  try {
    most::VolejSimulator({{"call", "Quit"}});
  } catch (...) {
    // The host has gone already.
  }
  CoUninitialize();
  return kod;
}
