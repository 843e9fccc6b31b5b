// zalmor-bridge: a host process as Windows sees one, for the real plugin library under Wine.
// It registers the library with regsvr32, creates the plugin object through COM by its
// ProgID, answers the plugin's IZalmor and IZaQuery calls by forwarding each one to the
// simulated host's server (`zalmor-sim serve DB`, JSON lines on this program's standard
// input and output), sends one request by browse and command number, and plays the user:
// it reads the plugin's windows of its thread with window messages (captions, list-view
// rows, status-bar panels, progress, a record editor's fields), prints what it saw on standard
// error, types into fields, clicks check boxes and tabs and presses buttons. With
// --screenshots DIR it also writes a PNG of every window it saw.
#include "VariantJson.h"
#include "hostapi/ddPlugin_TLB.h"
#include "platform/comobject.h"
#include "platform/errorinfo.h"
#include "uiAutomat.h"

#include <windows.h>

#include <commctrl.h>

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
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

void Tisk(const std::string& text) {
  std::fputs((text + "\n").c_str(), stderr);
  std::fflush(stderr);
}

// ---- The pipe to the simulated host ----

class Spojeni {
public:
  json Volej(json call) {
    std::string line = call.dump() + "\n";
    DWORD written = 0;
    if (!WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), line.data(), static_cast<DWORD>(line.size()),
                   &written, nullptr) ||
        written != line.size()) {
      throw std::runtime_error("the simulated host's pipe is closed");
    }
    std::string answer;
    for (;;) {
      const auto nl = buffer_.find('\n');
      if (nl != std::string::npos) {
        answer = buffer_.substr(0, nl);
        buffer_.erase(0, nl + 1);
        break;
      }
      char chunk[4096];
      DWORD read = 0;
      if (!ReadFile(GetStdHandle(STD_INPUT_HANDLE), chunk, sizeof chunk, &read, nullptr) ||
          read == 0) {
        throw std::runtime_error("the simulated host ended");
      }
      buffer_.append(chunk, read);
    }
    return json::parse(answer);
  }

private:
  std::string buffer_;
};

Spojeni& Sim() {
  static Spojeni spojeni;
  return spojeni;
}

// The call's result; a failure carries the host's text in the thread's error object, as a
// host sets it.
HRESULT Vysledek(const json& answer) {
  const auto hr = answer.value("hr", static_cast<long>(E_FAIL));
  if (hr < 0) {
    plg::NastavChybovyObjekt(answer.value("error", std::string()), "Zalmor", &IID_IZalmor);
  }
  return static_cast<HRESULT>(hr);
}

std::string Text(BSTR b) {
  return b == nullptr ? std::string() : U(std::wstring(b, SysStringLen(b)));
}

json Volej(const char* name, json args = json::array()) {
  try {
    return Sim().Volej({{"call", name}, {"args", std::move(args)}});
  } catch (const std::exception& e) {
    return {{"hr", static_cast<long>(E_FAIL)}, {"error", e.what()}};
  }
}

template <class T>
HRESULT Vystup(const char* name, T* out, json args = json::array()) {
  if (out == nullptr) {
    return E_POINTER;
  }
  const json a = Volej(name, std::move(args));
  if (a.contains("out")) {
    *out = a["out"].get<T>();
  }
  return Vysledek(a);
}

HRESULT VystupText(const char* name, BSTR* out, json args = json::array()) {
  if (out == nullptr) {
    return E_POINTER;
  }
  *out = nullptr;
  const json a = Volej(name, std::move(args));
  if (a.contains("out")) {
    *out = SysAllocString(W(a["out"].get<std::string>()).c_str());
  }
  return Vysledek(a);
}

HRESULT VystupVariant(json a, VARIANT* out) {
  if (out == nullptr) {
    return E_POINTER;
  }
  VariantInit(out);
  if (a.contains("out")) {
    zsim::JsonNaVariant(a["out"], out);
  }
  return Vysledek(a);
}

class Dotaz final : public plg::ComObject<plg::ComLifetime::DeleteAtZero,
                                          plg::ComInterface<IZaQuery, IID_IZaQuery>> {
public:
  explicit Dotaz(long id) : id_(id) {}
  ~Dotaz() override {
    try {
      Sim().Volej({{"call", "Release"}, {"query", id_}});
    } catch (...) {
      // The host has gone: nothing left to release.
    }
  }
  HRESULT STDMETHODCALLTYPE FieldByIndex(LONG index, VARIANT* value) override {
    return VystupVariant(Volej2("FieldByIndex", {index}), value);
  }
  HRESULT STDMETHODCALLTYPE FieldByName(BSTR name, VARIANT* value) override {
    return VystupVariant(Volej2("FieldByName", {Text(name)}), value);
  }
  HRESULT STDMETHODCALLTYPE Eof(VARIANT_BOOL* value) override {
    if (value == nullptr) {
      return E_POINTER;
    }
    const json a = Volej2("Eof", json::array());
    *value = a.value("out", true) ? VARIANT_TRUE : VARIANT_FALSE;
    return Vysledek(a);
  }
  HRESULT STDMETHODCALLTYPE Next() override { return Vysledek(Volej2("Next", json::array())); }
  HRESULT STDMETHODCALLTYPE Reserved7() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE RecordCount(LONG* value) override {
    if (value == nullptr) {
      return E_POINTER;
    }
    const json a = Volej2("RecordCount", json::array());
    *value = a.value("out", 0);
    return Vysledek(a);
  }

private:
  json Volej2(const char* name, json args) {
    try {
      return Sim().Volej({{"call", name}, {"query", id_}, {"args", std::move(args)}});
    } catch (const std::exception& e) {
      return {{"hr", static_cast<long>(E_FAIL)}, {"error", e.what()}};
    }
  }
  long id_;
};

// The browse's row cursor of the simulated host, by its number there.
class KurzorPrehledu final
    : public plg::ComObject<plg::ComLifetime::DeleteAtZero,
                            plg::ComInterface<IZaBrowseData, IID_IZaBrowseData>> {
public:
  explicit KurzorPrehledu(long id) : id_(id) {}
  ~KurzorPrehledu() override {
    try {
      Sim().Volej({{"call", "Release"}, {"cursor", id_}});
    } catch (...) {
      // The host has gone: nothing left to release.
    }
  }
  HRESULT STDMETHODCALLTYPE RecordCount(LONG* value) override {
    if (value == nullptr) {
      return E_POINTER;
    }
    const json a = Volej2("RecordCount");
    *value = a.value("out", 0);
    return Vysledek(a);
  }
  HRESULT STDMETHODCALLTYPE Prior() override { return Vysledek(Volej2("Prior")); }
  HRESULT STDMETHODCALLTYPE Next() override { return Vysledek(Volej2("Next")); }
  HRESULT STDMETHODCALLTYPE Bof(VARIANT_BOOL* value) override { return Hranice("Bof", value); }
  HRESULT STDMETHODCALLTYPE Eof(VARIANT_BOOL* value) override { return Hranice("Eof", value); }

private:
  HRESULT Hranice(const char* name, VARIANT_BOOL* value) {
    if (value == nullptr) {
      return E_POINTER;
    }
    const json a = Volej2(name);
    *value = a.value("out", true) ? VARIANT_TRUE : VARIANT_FALSE;
    return Vysledek(a);
  }
  json Volej2(const char* name) {
    try {
      return Sim().Volej({{"call", name}, {"cursor", id_}});
    } catch (const std::exception& e) {
      return {{"hr", static_cast<long>(E_FAIL)}, {"error", e.what()}};
    }
  }
  long id_;
};

#define BRIDGE_RESERVED(n)                                                                         \
  HRESULT STDMETHODCALLTYPE Reserved##n() override {                                               \
    return E_NOTIMPL;                                                                              \
  }

class Hostitel final : public plg::ComObject<plg::ComLifetime::OwnedByScope,
                                             plg::ComInterface<IZalmor, IID_IZalmor>> {
public:
  HWND okno = nullptr;
  HICON ikona = nullptr;

  HRESULT STDMETHODCALLTYPE GetCurrentID(VARIANT* v) override {
    return VystupVariant(Volej("GetCurrentID"), v);
  }
  HRESULT STDMETHODCALLTYPE GetMarkedIDs(BSTR* v) override { return VystupText("GetMarkedIDs", v); }
  HRESULT STDMETHODCALLTYPE GetBrowseID(LONG* v) override { return Vystup("GetBrowseID", v); }
  BRIDGE_RESERVED(6)
  BRIDGE_RESERVED(7)
  BRIDGE_RESERVED(8)
  BRIDGE_RESERVED(9)
  BRIDGE_RESERVED(10)
  BRIDGE_RESERVED(11)
  BRIDGE_RESERVED(12)
  BRIDGE_RESERVED(13)
  BRIDGE_RESERVED(14)
  HRESULT STDMETHODCALLTYPE GetFontName(BSTR* v) override { return VystupText("GetFontName", v); }
  HRESULT STDMETHODCALLTYPE GetFontHeight(LONG* v) override { return Vystup("GetFontHeight", v); }
  HRESULT STDMETHODCALLTYPE GetFontCharset(LONG* v) override { return Vystup("GetFontCharset", v); }
  HRESULT STDMETHODCALLTYPE ExecSQL(BSTR sql) override {
    return Vysledek(Volej("ExecSQL", {Text(sql)}));
  }
  HRESULT STDMETHODCALLTYPE OpenSQL(BSTR sql, IZaQuery** query) override {
    if (query == nullptr) {
      return E_POINTER;
    }
    *query = nullptr;
    const json a = Volej("OpenSQL", {Text(sql)});
    if (a.contains("out")) {
      *query = new Dotaz(a["out"].get<long>());
    }
    return Vysledek(a);
  }
  HRESULT STDMETHODCALLTYPE RefreshBrowse(VARIANT_BOOL keep) override {
    return Vysledek(Volej("RefreshBrowse", {keep != VARIANT_FALSE}));
  }
  HRESULT STDMETHODCALLTYPE LocateRecord(BSTR column, VARIANT value) override {
    return Vysledek(Volej("LocateRecord", {Text(column), zsim::VariantNaJson(value)}));
  }
  BRIDGE_RESERVED(22)
  // The window and icon are this process's own: the plugin's windows are owned by it.
  HRESULT STDMETHODCALLTYPE GetMainWindowHandle(LONG* v) override {
    *v = static_cast<LONG>(reinterpret_cast<INT_PTR>(okno));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetIconHandle(LONG* v) override {
    *v = static_cast<LONG>(reinterpret_cast<INT_PTR>(ikona));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE ShowInfo(BSTR text) override {
    Tisk("[Info] " + Text(text));
    return Vysledek(Volej("ShowInfo", {Text(text)}));
  }
  HRESULT STDMETHODCALLTYPE ShowError(BSTR text) override {
    Tisk("[Error] " + Text(text));
    return Vysledek(Volej("ShowError", {Text(text)}));
  }
  HRESULT STDMETHODCALLTYPE AskYesNo(BSTR text, VARIANT_BOOL def, VARIANT_BOOL* v) override {
    if (v == nullptr) {
      return E_POINTER;
    }
    const json a = Volej("AskYesNo", {Text(text), def != VARIANT_FALSE});
    const bool ano = a.value("out", false);
    *v = ano ? VARIANT_TRUE : VARIANT_FALSE;
    Tisk("[Question] " + Text(text) + (ano ? " -> yes" : " -> no"));
    return Vysledek(a);
  }
  HRESULT STDMETHODCALLTYPE RunFunction(LONG function, BSTR params) override {
    return Vysledek(Volej("RunFunction", {function, Text(params)}));
  }
  BRIDGE_RESERVED(29)
  BRIDGE_RESERVED(30)
  BRIDGE_RESERVED(31)
  BRIDGE_RESERVED(32)
  HRESULT STDMETHODCALLTYPE GetUserNumber(LONG* v) override { return Vystup("GetUserNumber", v); }
  HRESULT STDMETHODCALLTYPE GetColumnName(BSTR tableColumn, BSTR* v) override {
    return VystupText("GetColumnName", v, {Text(tableColumn)});
  }
  HRESULT STDMETHODCALLTYPE GetColumnConversion(BSTR tableColumn, BSTR* v) override {
    return VystupText("GetColumnConversion", v, {Text(tableColumn)});
  }
  BRIDGE_RESERVED(36)
  HRESULT STDMETHODCALLTYPE GetHostVersion(LONGLONG* v) override {
    return Vystup("GetHostVersion", v);
  }
  HRESULT STDMETHODCALLTYPE GetSQLServerVersion(LONG* v) override {
    return Vystup("GetSQLServerVersion", v);
  }
  HRESULT STDMETHODCALLTYPE GetExtKomID(LONG* v) override { return Vystup("GetExtKomID", v); }
  HRESULT STDMETHODCALLTYPE AskYesNoCancel(BSTR text, LONG def, LONG* v) override {
    const HRESULT hr = Vystup("AskYesNoCancel", v, {Text(text), def});
    Tisk("[Question] " + Text(text) + " -> " + std::to_string(v != nullptr ? *v : 0));
    return hr;
  }
  HRESULT STDMETHODCALLTYPE GetBrowseData(IUnknown** v) override {
    if (v == nullptr) {
      return E_POINTER;
    }
    *v = nullptr;
    const json a = Volej("GetBrowseData");
    if (a.contains("out") && a["out"].is_number_integer()) {
      *v = static_cast<IZaBrowseData*>(new KurzorPrehledu(a["out"].get<long>()));
    }
    return Vysledek(a);
  }
  HRESULT STDMETHODCALLTYPE GetBrowseTable(BSTR* v) override {
    return VystupText("GetBrowseTable", v);
  }
  BRIDGE_RESERVED(43)
  BRIDGE_RESERVED(44)
  HRESULT STDMETHODCALLTYPE GetOwner(IZalmor** v) override {
    *v = nullptr;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetInstanceKey(LONG* v) override { return Vystup("GetInstanceKey", v); }
  BRIDGE_RESERVED(47)
  HRESULT STDMETHODCALLTYPE ImportFile(LONG kind, BSTR fileName, LONG* result) override {
    return Vystup("ImportFile", result, {kind, Text(fileName)});
  }
  BRIDGE_RESERVED(49)
  BRIDGE_RESERVED(50)
  BRIDGE_RESERVED(51)
  BRIDGE_RESERVED(52)
  BRIDGE_RESERVED(53)
  BRIDGE_RESERVED(54)
  BRIDGE_RESERVED(55)
  HRESULT STDMETHODCALLTYPE GetConfigDatabase(BSTR* v) override {
    return VystupText("GetConfigDatabase", v);
  }
  BRIDGE_RESERVED(57)
  BRIDGE_RESERVED(58)
  BRIDGE_RESERVED(59)
  BRIDGE_RESERVED(60)
  BRIDGE_RESERVED(61)
  BRIDGE_RESERVED(62)
  BRIDGE_RESERVED(63)
  BRIDGE_RESERVED(64)
  BRIDGE_RESERVED(65)
  BRIDGE_RESERVED(66)
  BRIDGE_RESERVED(67)
  BRIDGE_RESERVED(68)
  BRIDGE_RESERVED(69)
  BRIDGE_RESERVED(70)
  BRIDGE_RESERVED(71)
  BRIDGE_RESERVED(72)
  HRESULT STDMETHODCALLTYPE GetTableName(BSTR table, BSTR* v) override {
    return VystupText("GetTableName", v, {Text(table)});
  }
  HRESULT STDMETHODCALLTYPE NotifyTablesChanged(BSTR tables) override {
    return Vysledek(Volej("NotifyTablesChanged", {Text(tables)}));
  }
  BRIDGE_RESERVED(75)
  BRIDGE_RESERVED(76)
  BRIDGE_RESERVED(77)
  BRIDGE_RESERVED(78)
  HRESULT STDMETHODCALLTYPE GetHostText(LONG number, BSTR* v) override {
    return VystupText("GetHostText", v, {number});
  }
  BRIDGE_RESERVED(80)
  BRIDGE_RESERVED(81)
  BRIDGE_RESERVED(82)
  HRESULT STDMETHODCALLTYPE RegisterController(IUnknown*) override {
    return Vysledek(Volej("RegisterController"));
  }
  HRESULT STDMETHODCALLTYPE GetControllerIdent(BSTR* v) override {
    return VystupText("GetControllerIdent", v);
  }
};

#undef BRIDGE_RESERVED

// ---- The user ----

class Uzivatel {
public:
  explicit Uzivatel(HWND hostitel, std::optional<std::wstring> snimky)
      : hostitel_(hostitel), snimky_(std::move(snimky)) {}

  // One look at the thread's windows; true while it wants to go on.
  bool Tah() {
    for (HWND h : automat::OknaVlakna()) {
      if (h == hostitel_ || hotova_.count(h) != 0) {
        continue;
      }
      const std::string trida = automat::TridaOkna(h);
      if (trida == "PlgDialog") {
        Dialog(h);
      } else if (trida == "PlgForm" && automat::Potomek(h, "SysTreeView32") != nullptr) {
        Alterace(h);
      } else if (trida == "PlgForm" && automat::Potomek(h, "SysTabControl32") != nullptr &&
                 automat::Potomek(h, "SysListView32") != nullptr) {
        OAplikaci(h);
      } else if (trida == "PlgForm" && HeslovePole(h)) {
        Preklady(h);
      } else if (trida == "PlgForm" && automat::Potomek(h, "SysTabControl32") != nullptr &&
                 automat::Potomek(h, "SysListView32") == nullptr) {
        Editor(h);
      } else if (trida == "PlgForm" && automat::Potomek(h, "SysListView32") == nullptr) {
        Instalace(h);
      } else if (trida == "PlgForm") {
        Formular(h);
      }
    }
    return true;
  }

private:
  void Snimek(HWND h, const std::string& jmeno) {
    if (!snimky_) {
      return;
    }
    const std::wstring soubor = *snimky_ + L"\\" + W(jmeno) + L".png";
    if (automat::UlozSnimek(h, soubor)) {
      Tisk("  screenshot " + U(soubor));
    } else {
      Tisk("  screenshot of " + jmeno + " failed");
    }
  }

  void Dialog(HWND h) {
    // Message dialogs: read, photographed, answered with the first (default) button.
    hotova_.insert(h);
    Tisk("[Dialog " + automat::Text(h) + "]");
    for (const std::string& t : automat::Popisky(h)) {
      Tisk("  " + t);
    }
    std::string tlacitka;
    std::vector<HWND> b = automat::Potomci(h, "Button");
    for (HWND t : b) {
      tlacitka += "<" + automat::Text(t) + "> ";
    }
    Tisk("  " + tlacitka);
    Snimek(h, "dialog-" + std::to_string(++dialogu_));
    if (!b.empty()) {
      automat::Stiskni(b.front());
    }
  }

  void Formular(HWND h) {
    HWND seznam = automat::Potomek(h, "SysListView32");
    HWND ok = automat::Tlacitko(h, "OK");
    if (seznam == nullptr || ok == nullptr || !IsWindowEnabled(ok)) {
      if (!videno_.count(h) && seznam != nullptr) {
        videno_.insert(h);
        Snimek(h, "result-list-running");
      }
      return; // the action still runs
    }
    hotova_.insert(h);
    Tisk("[" + automat::Text(h) + "]");
    const int sloupcu = automat::PocetSloupcu(seznam);
    std::string hlavicka;
    for (int c = 0; c < sloupcu; ++c) {
      if (automat::SirkaSloupce(seznam, c) > 0) {
        hlavicka += (hlavicka.empty() ? "" : " | ") + automat::Zahlavi(seznam, c);
      }
    }
    static const char* const kStavy[] = {"ok", "warning", "error", "running"};
    Tisk("  state | " + hlavicka);
    const std::vector<std::string> radky = automat::Radky(seznam);
    for (std::size_t r = 0; r < radky.size(); ++r) {
      const int obrazek = automat::ObrazekRadku(seznam, static_cast<int>(r));
      Tisk(std::string("  ") + (obrazek >= 0 && obrazek < 4 ? kStavy[obrazek] : "") + " | " +
           radky[r]);
    }
    std::string panely;
    if (HWND stav = automat::Potomek(h, "msctls_statusbar32")) {
      for (const std::string& p : automat::Panely(stav)) {
        panely += "[" + p + "] ";
      }
    }
    Tisk("  status " + panely);
    if (HWND progres = automat::Potomek(h, "msctls_progress32")) {
      Tisk("  progress " + std::to_string(automat::Pozice(progres)));
    }
    Snimek(h, "result-list");
    automat::Stiskni(ok);
  }

  // The about dialog: its caption and the rows of its information list (name and value),
  // read once the list is filled, then OK.
  void OAplikaci(HWND h) {
    HWND seznam = automat::Potomek(h, "SysListView32");
    HWND ok = automat::Tlacitko(h, "OK");
    if (ok == nullptr || automat::PocetRadku(seznam) == 0) {
      return;
    }
    hotova_.insert(h);
    Tisk("[About " + automat::Text(h) + "]");
    for (const std::string& r : automat::Radky(seznam)) {
      Tisk("  " + r);
    }
    Tisk("  <" + automat::Text(ok) + ">");
    automat::Stiskni(ok);
  }

  // A window with a password field: the translations window, read and closed with Storno
  // (or, without that button, with the close box).
  static bool HeslovePole(HWND h) {
    for (HWND e : automat::Potomci(h, "Edit")) {
      if ((GetWindowLongPtrW(e, GWL_STYLE) & ES_PASSWORD) != 0) {
        return true;
      }
    }
    return false;
  }

  void Preklady(HWND h) {
    hotova_.insert(h);
    Tisk("[Translations " + automat::Text(h) + "]");
    for (const std::string& t : automat::Popisky(h)) {
      Tisk("  " + t);
    }
    if (HWND storno = automat::Tlacitko(h, "Storno")) {
      Tisk("  <" + automat::Text(storno) + ">");
      automat::Stiskni(storno);
    } else {
      Tisk("  <close>");
      PostMessageW(h, WM_CLOSE, 0, 0);
    }
  }

  // The two right-most buttons of the window's button row: start (or run) and Storno.
  static std::pair<HWND, HWND> KrajniTlacitka(HWND h) {
    std::vector<std::pair<LONG, HWND>> b;
    for (HWND t : automat::Potomci(h, "Button")) {
      RECT r;
      GetWindowRect(t, &r);
      if (IsWindowVisible(t)) {
        b.emplace_back(r.left, t);
      }
    }
    std::sort(b.begin(), b.end());
    if (b.size() < 2) {
      return {};
    }
    return {b[b.size() - 2].second, b.back().second};
  }

  // The installation window: read when it appears, started when it waits for the user, and
  // closed with Storno when it stopped at a failure.
  void Instalace(HWND h) {
    int& faze = faze_[h];
    const auto [start, storno] = KrajniTlacitka(h);
    if (faze == 0) {
      Tisk("[Installation " + automat::Text(h) + "]");
      for (const std::string& t : automat::Popisky(h)) {
        Tisk("  " + t);
      }
      Snimek(h, "installation");
      faze = 1;
      if (start != nullptr && IsWindowEnabled(start)) {
        Tisk("  <" + automat::Text(start) + ">");
        automat::Stiskni(start);
        faze = 2;
      }
      return;
    }
    if (faze == 2 && start != nullptr && !IsWindowEnabled(start) && IsWindowEnabled(storno)) {
      Tisk("[Installation stopped]");
      for (const std::string& t : automat::Popisky(h)) {
        Tisk("  " + t);
      }
      automat::Stiskni(storno);
      faze = 3;
    }
  }

  // An alteration window: its text and tree; one that waits for the user gets Alt+C, the
  // requested click on a check box and its run button.
  void Alterace(HWND h) {
    int& faze = faze_[h];
    HWND strom = automat::Potomek(h, "SysTreeView32");
    const auto [provest, storno] = KrajniTlacitka(h);
    auto tiskStromu = [&] {
      for (const std::string& r : automat::Strom(strom)) {
        Tisk("  " + r);
      }
    };
    switch (faze) {
    case 0:
      ++alteraci_;
      Tisk("[Alteration " + automat::Text(h) + "]");
      for (const std::string& t : automat::Popisky(h)) {
        Tisk("  " + t);
      }
      if (provest != nullptr && IsWindowEnabled(provest)) {
        Snimek(h, "alteration-" + std::to_string(alteraci_));
        automat::KlavesaAlt(strom, 'C');
        faze = 1;
      } else {
        tiskStromu();
        faze = 3;
      }
      return;
    case 1:
      if (!odskrtnout_.empty() && automat::KlikniZaskrtavatko(strom, odskrtnout_)) {
        Tisk("  unchecked " + odskrtnout_);
      }
      faze = 2;
      return;
    case 2:
      tiskStromu();
      Snimek(h, "alteration-" + std::to_string(alteraci_) + "-check-boxes");
      Tisk("  <" + automat::Text(provest) + ">");
      automat::Stiskni(provest);
      faze = 3;
      return;
    case 3: {
      // Stopped at a failure: only Storno is offered and the failed statement stays in the
      // memo (after a run that succeeded the memo is empty until the window closes).
      HWND memo = automat::Potomek(h, "Edit");
      if (provest != nullptr && !IsWindowEnabled(provest) && storno != nullptr &&
          IsWindowEnabled(storno) && memo != nullptr && !automat::Text(memo).empty()) {
        Tisk("[Alteration stopped at]");
        Tisk("  " + automat::Text(memo));
        automat::Stiskni(storno);
        faze = 4;
      }
      return;
    }
    default:
      return;
    }
  }

  // ---- The record editor ----

  // A label's text as the user reads it: without the accelerator mark and the colon.
  static std::string Popisek(const std::string& text) {
    std::string t;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '&' && i + 1 < text.size()) {
        ++i;
      }
      t += text[i];
    }
    while (!t.empty() && (t.back() == ':' || t.back() == ' ')) {
      t.pop_back();
    }
    return t;
  }

  static bool JeZaskrtavatko(HWND b) {
    const auto styl = GetWindowLongPtrW(b, GWL_STYLE) & BS_TYPEMASK;
    return styl == BS_CHECKBOX || styl == BS_AUTOCHECKBOX || styl == BS_3STATE ||
           styl == BS_AUTO3STATE;
  }

  static bool JeVyber(HWND pole) { return automat::TridaOkna(pole) == "ComboBox"; }

  // A field the user cannot change: a read-only edit, a disabled list.
  static bool JenCteni(HWND pole) {
    return JeVyber(pole) ? !IsWindowEnabled(pole)
                         : (GetWindowLongPtrW(pole, GWL_STYLE) & ES_READONLY) != 0;
  }

  // The labels of the editor with the field each names, as the user sees it: the nearest
  // edit or drop-down list of the label's page on its row to the right of it.
  static std::vector<std::pair<std::string, HWND>> PoleEditoru(HWND h) {
    std::vector<std::pair<std::string, HWND>> pole;
    std::vector<HWND> edity = automat::Potomci(h, "Edit");
    for (HWND c : automat::Potomci(h, "ComboBox")) {
      edity.push_back(c);
    }
    for (HWND l : automat::Potomci(h, "Static")) {
      const std::string text = automat::Text(l);
      if (text.empty()) {
        continue;
      }
      RECT rl;
      GetWindowRect(l, &rl);
      const LONG stred = (rl.top + rl.bottom) / 2;
      HWND nejblizsi = nullptr;
      LONG vzdalenost = 0;
      for (HWND e : edity) {
        RECT re;
        GetWindowRect(e, &re);
        if (GetParent(e) != GetParent(l) || re.left < rl.right - 1 || stred < re.top ||
            stred > re.bottom || re.right == re.left) {
          continue;
        }
        if (nejblizsi == nullptr || re.left - rl.right < vzdalenost) {
          nejblizsi = e;
          vzdalenost = re.left - rl.right;
        }
      }
      if (nejblizsi != nullptr) {
        pole.emplace_back(Popisek(text), nejblizsi);
      }
    }
    // In reading order: page by page (as the windows were made), row by row.
    std::reverse(pole.begin(), pole.end());
    std::vector<HWND> stranky;
    for (const auto& p : pole) {
      if (std::find(stranky.begin(), stranky.end(), GetParent(p.second)) == stranky.end()) {
        stranky.push_back(GetParent(p.second));
      }
    }
    auto klic = [&](const std::pair<std::string, HWND>& p) {
      RECT r;
      GetWindowRect(p.second, &r);
      const auto s = std::find(stranky.begin(), stranky.end(), GetParent(p.second));
      return std::make_tuple(s - stranky.begin(), r.top, r.left);
    };
    std::stable_sort(pole.begin(), pole.end(),
                     [&](const auto& a, const auto& b) { return klic(a) < klic(b); });
    return pole;
  }

  static std::vector<std::string> Zalozky(HWND zalozky) {
    std::vector<std::string> out;
    const auto pocet = SendMessageW(zalozky, TCM_GETITEMCOUNT, 0, 0);
    for (int i = 0; i < pocet; ++i) {
      wchar_t buf[256] = {};
      TCITEMW item{};
      item.mask = TCIF_TEXT;
      item.pszText = buf;
      item.cchTextMax = 256;
      SendMessageW(zalozky, TCM_GETITEMW, i, reinterpret_cast<LPARAM>(&item));
      out.push_back(Popisek(U(buf)));
    }
    return out;
  }

  void CtiEditor(HWND h) {
    Tisk("[Editor " + automat::Text(h) + "]");
    if (HWND zalozky = automat::Potomek(h, "SysTabControl32")) {
      const auto vybrana = SendMessageW(zalozky, TCM_GETCURSEL, 0, 0);
      std::string radek;
      const std::vector<std::string> z = Zalozky(zalozky);
      for (std::size_t i = 0; i < z.size(); ++i) {
        radek += static_cast<LRESULT>(i) == vybrana ? " [" + z[i] + "]" : " " + z[i];
      }
      Tisk("  tabs:" + radek);
    }
    for (const auto& [popisek, pole] : PoleEditoru(h)) {
      Tisk("  " + popisek + ": " + automat::Text(pole) + (JenCteni(pole) ? " (read-only)" : ""));
    }
    std::string tlacitka;
    for (HWND b : automat::Potomci(h, "Button")) {
      if (JeZaskrtavatko(b)) {
        const bool zaskrtnuto = SendMessageW(b, BM_GETCHECK, 0, 0) == BST_CHECKED;
        Tisk(std::string("  [") + (zaskrtnuto ? "x" : " ") + "] " + Popisek(automat::Text(b)));
      } else if (IsWindowVisible(b) && !automat::Text(b).empty()) {
        tlacitka += " <" + automat::Text(b) + ">";
      }
    }
    Tisk("  buttons:" + tlacitka);
    // The previous and next record: the first two buttons of the editor's tool bar.
    if (HWND lista = automat::Potomek(h, "ToolbarWindow32")) {
      const std::vector<bool> nastroje = automat::Nastroje(lista);
      if (nastroje.size() >= 2) {
        Tisk(std::string("  previous ") + (nastroje[0] ? "enabled" : "disabled") + ", next " +
             (nastroje[1] ? "enabled" : "disabled"));
      }
    }
  }

  // One step of the user in the editor; false when it cannot be done.
  bool KrokEditoru(HWND h, const std::pair<std::string, std::string>& krok) {
    const auto& [druh, hodnota] = krok;
    if (druh == "set") {
      const std::size_t rovnitko = hodnota.find('=');
      const std::string popisek = hodnota.substr(0, rovnitko);
      const std::string text = rovnitko == std::string::npos ? "" : hodnota.substr(rovnitko + 1);
      for (const auto& [p, pole] : PoleEditoru(h)) {
        if (p == popisek) {
          if (JenCteni(pole)) {
            Tisk("  " + popisek + " is read-only: nothing typed");
            return false;
          }
          if (JeVyber(pole)) {
            // A drop-down list: the item of that text chosen, and the list tells its owner
            // as it does when the user picks it.
            const std::wstring w = W(text);
            const auto i = SendMessageW(pole, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                        reinterpret_cast<LPARAM>(w.c_str()));
            if (i == CB_ERR) {
              Tisk("  " + popisek + " offers no " + text);
              return false;
            }
            SendMessageW(pole, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
            SendMessageW(GetParent(pole), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(pole), CBN_SELCHANGE),
                         reinterpret_cast<LPARAM>(pole));
            Tisk("  set " + popisek + ": " + automat::Text(pole));
            return true;
          }
          // Typed over the whole text, as a user selecting it first.
          SendMessageW(pole, EM_SETSEL, 0, -1);
          const std::wstring w = W(text);
          SendMessageW(pole, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(w.c_str()));
          Tisk("  set " + popisek + ": " + automat::Text(pole));
          return true;
        }
      }
    } else if (druh == "check") {
      for (HWND b : automat::Potomci(h, "Button")) {
        if (JeZaskrtavatko(b) && Popisek(automat::Text(b)) == hodnota) {
          automat::Stiskni(b);
          Tisk("  click " + hodnota);
          return true;
        }
      }
    } else if (druh == "tab") {
      HWND zalozky = automat::Potomek(h, "SysTabControl32");
      const std::vector<std::string> z = Zalozky(zalozky);
      for (std::size_t i = 0; i < z.size(); ++i) {
        // A tab is named by its caption, with or without the page number before it.
        const std::size_t pomlcka = z[i].find(" - ");
        if (z[i] == hodnota ||
            (pomlcka != std::string::npos && z[i].substr(pomlcka + 3) == hodnota)) {
          RECT r{};
          SendMessageW(zalozky, TCM_GETITEMRECT, i, reinterpret_cast<LPARAM>(&r));
          const LPARAM bod = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
          PostMessageW(zalozky, WM_LBUTTONDOWN, MK_LBUTTON, bod);
          PostMessageW(zalozky, WM_LBUTTONUP, 0, bod);
          Tisk("  tab " + z[i]);
          return true;
        }
      }
    } else if (druh == "next" || druh == "prior") {
      HWND lista = automat::Potomek(h, "ToolbarWindow32");
      if (lista != nullptr && automat::KlikniNastroj(lista, druh == "prior" ? 0 : 1)) {
        Tisk("  " + druh);
        precist_ = true;
        return true;
      }
    }
    Tisk("  cannot " + druh + (hodnota.empty() ? "" : " " + hodnota));
    return false;
  }

  static bool Existuje(const std::wstring& soubor) {
    return GetFileAttributesW(soubor.c_str()) != INVALID_FILE_ATTRIBUTES;
  }

  // A record editor: read and photographed once it takes input, then the steps asked for,
  // one a turn, the optional hold, and the closing button.
  void Editor(HWND h) {
    int& faze = faze_[h];
    if (faze == 0) {
      if (!IsWindowEnabled(h) || PoleEditoru(h).empty()) {
        return;
      }
      ++editoru_;
      CtiEditor(h);
      Snimek(h, editoru_ == 1 ? "editor" : "editor-" + std::to_string(editoru_));
      faze = 1;
      return;
    }
    const std::size_t krok = static_cast<std::size_t>(faze - 1);
    if (precist_ && krok <= krokyEditoru_.size()) {
      // Moved to another record: what the editor shows now.
      if (IsWindowEnabled(h)) {
        precist_ = false;
        CtiEditor(h);
      }
      return;
    }
    if (krok < krokyEditoru_.size()) {
      if (IsWindowEnabled(h)) {
        KrokEditoru(h, krokyEditoru_[krok]);
        ++faze;
      }
      return;
    }
    if (krok == krokyEditoru_.size()) {
      if (!signal_.empty()) {
        HANDLE f = CreateFileW(signal_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        if (f != INVALID_HANDLE_VALUE) {
          CloseHandle(f);
        }
      }
      ++faze;
      return;
    }
    if (krok == krokyEditoru_.size() + 1) {
      if (!drzet_.empty() && !Existuje(drzet_)) {
        return; // held open for someone else
      }
      if (!IsWindowEnabled(h)) {
        return;
      }
      if (!krokyEditoru_.empty()) {
        Snimek(h,
               editoru_ == 1 ? "editor-filled" : "editor-" + std::to_string(editoru_) + "-filled");
      }
      HWND tlacitko = automat::Tlacitko(h, stisknout_);
      if (tlacitko == nullptr || !IsWindowVisible(tlacitko)) {
        Tisk("  <" + stisknout_ + "> is not offered: closed");
        PostMessageW(h, WM_CLOSE, 0, 0);
      } else {
        Tisk("  <" + automat::Text(tlacitko) + ">");
        automat::Stiskni(tlacitko);
      }
      stisknuto_[h] = GetTickCount64();
      ++faze;
      return;
    }
    // Pressed: an editor that stays open (a failed save) ends the request.
    if (GetTickCount64() - stisknuto_[h] > 8000 && IsWindowEnabled(h)) {
      Tisk("[Editor stayed open: " + automat::Text(h) + "]");
      hotova_.insert(h);
      PostQuitMessage(4);
    }
  }

public:
  std::string odskrtnout_;
  std::vector<std::pair<std::string, std::string>> krokyEditoru_;
  std::string stisknout_ = "OK";
  std::wstring signal_;
  std::wstring drzet_;

private:
  std::map<HWND, int> faze_;
  std::map<HWND, ULONGLONG> stisknuto_;
  bool precist_ = false; // the editor moved to another record: read it again
  int editoru_ = 0;
  int alteraci_ = 0;
  HWND hostitel_;
  std::optional<std::wstring> snimky_;
  std::set<HWND> hotova_;
  std::set<HWND> videno_;
  int dialogu_ = 0;
};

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

std::string PopisChyby() {
  return plg::VezmiChybovyObjekt().value_or("(no description)");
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
  Hostitel host;
  host.okno = CreateWindowExW(0, L"STATIC", L"Zalmor", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640,
                              480, nullptr, nullptr, nullptr, nullptr);
  host.ikona = LoadIconW(nullptr, MAKEINTRESOURCEW(32512));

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
  if (const json a = Sim().Volej(request); a.value("hr", 0L) < 0) {
    throw std::runtime_error("the simulated host refused the request: " +
                             a.value("error", std::string()));
  }

  std::optional<std::wstring> snimky;
  if (v.hodnoty.count("screenshots")) {
    snimky = W(v.hodnoty.at("screenshots"));
  }
  Uzivatel uzivatel(host.okno, snimky);
  if (v.hodnoty.count("uncheck")) {
    uzivatel.odskrtnout_ = v.hodnoty.at("uncheck");
  }
  uzivatel.krokyEditoru_ = v.kroky;
  if (v.hodnoty.count("press")) {
    uzivatel.stisknout_ = v.hodnoty.at("press");
  }
  if (v.hodnoty.count("signal")) {
    uzivatel.signal_ = W(v.hodnoty.at("signal"));
  }
  if (v.hodnoty.count("hold-until")) {
    uzivatel.drzet_ = W(v.hodnoty.at("hold-until"));
  }
  // The user watches for as long as a request may take.
  automat::Hrac hrac([&] { return uzivatel.Tah(); }, 50, 10 * 60 * 1000);
  const HRESULT hr = plugin->Execute(&host);
  int kod = 0;
  if (FAILED(hr)) {
    Tisk("Request failed: " + PopisChyby());
    kod = 1;
  }
  plugin->Release();
  DestroyWindow(host.okno);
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
    Tisk(std::string("zalmor-bridge: ") + e.what());
    kod = 2;
  }
  try {
    Sim().Volej({{"call", "Quit"}});
  } catch (...) {
    // The host has gone already.
  }
  CoUninitialize();
  return kod;
}
