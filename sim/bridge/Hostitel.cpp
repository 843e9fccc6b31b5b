/*
 * Plays the host inside the bridge process: Hostitel implements IZalmor by turning each method
 * into a JSON call, written as one line to standard output, and waiting for the one-line answer on
 * standard input through one shared Spojeni. The answer's hr becomes the method's HRESULT, and a
 * failing hr also fills the thread's error object with the host's text. Queries and browse cursors
 * live in the simulated host: Dotaz and KurzorPrehledu hold only their numbers, route calls with a
 * "query" or "cursor" key and send Release when destroyed. ProvedPozadavek builds a Hostitel on
 * the stack for one plugin Execute.
 */
#include "Hostitel.h"

#include "VariantJson.h"
#include "platform/comobject.h"
#include "platform/errorinfo.h"
#include "uiAutomat.h"

#include <stdexcept>
#include <utility>

namespace most {

namespace {

using automat::U;
using automat::W;
using nlohmann::json;

// ---- The pipe to the simulated host ----

class Spojeni {
public:
  // One request, then one answer: the answer to this call is read before anything else is sent, so
  // calls must not overlap.
  json Volej(json call) {
    std::string line = call.dump() + "\n";
    DWORD written = 0;
    // A short write counts as failure, so the host is never left with half a line.
    if (!WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), line.data(), static_cast<DWORD>(line.size()),
                   &written, nullptr) ||
        written != line.size()) {
      throw std::runtime_error("the simulated host's pipe is closed");
    }
    std::string answer;
    for (;;) {
      // Bytes read past a newline stay in buffer_ for the next call, so an answer split across
      // reads and two answers in one read are both handled.
      const auto nl = buffer_.find('\n');
      if (nl != std::string::npos) {
        answer = buffer_.substr(0, nl);
        buffer_.erase(0, nl + 1);
        break;
      }
      char chunk[4096];
      DWORD read = 0;
      // A read of zero bytes is end of input: the host side has closed the pipe.
      if (!ReadFile(GetStdHandle(STD_INPUT_HANDLE), chunk, sizeof chunk, &read, nullptr) ||
          read == 0) {
        throw std::runtime_error("the simulated host ended");
      }
      buffer_.append(chunk, read);
    }
    // A malformed line throws nlohmann's parse_error, a std::exception, which the wrappers turn
    // into E_FAIL.
    return json::parse(answer);
  }

private:
  std::string buffer_;
};

// One connection for the whole process, made on first use; its buffer must persist from call to
// call.
Spojeni& Sim() {
  static Spojeni spojeni;
  return spojeni;
}

// The call's result; a failure carries the host's text in the thread's error object, as a
// host sets it.
HRESULT Vysledek(const json& answer) {
  // A missing hr defaults to E_FAIL, negative as a long, so an answer without hr counts as a
  // failure; {"hr": 0} gives S_OK and sets no error object.
  const auto hr = answer.value("hr", static_cast<long>(E_FAIL));
  if (hr < 0) {
    plg::NastavChybovyObjekt(answer.value("error", std::string()), "Zalmor", &IID_IZalmor);
  }
  return static_cast<HRESULT>(hr);
}

// A null BSTR is the empty string; SysStringLen keeps the full length, embedded nulls included,
// before conversion to UTF-8.
std::string Text(BSTR b) {
  return b == nullptr ? std::string() : U(std::wstring(b, SysStringLen(b)));
}

// Pipe failures and unparseable answers become an answer with hr E_FAIL and the exception text, so
// no exception leaves a COM method through here.
json Volej(const char* name, json args = json::array()) {
  try {
    return Sim().Volej({{"call", name}, {"args", std::move(args)}});
  } catch (const std::exception& e) {
    return {{"hr", static_cast<long>(E_FAIL)}, {"error", e.what()}};
  }
}

template <class T>
HRESULT Vystup(const char* name, T* out, json args = json::array()) {
  // A null out pointer fails before anything is sent to the host.
  if (out == nullptr) {
    return E_POINTER;
  }
  const json a = Volej(name, std::move(args));
  // Without "out" the pointee keeps whatever it held; only the HRESULT tells the outcome.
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
  // *out was cleared first, so a failure hands back null; on success it is a new UTF-16 string the
  // caller frees, as COM out strings are.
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
  // The variant is emptied first, so an answer without out leaves VT_EMPTY.
  VariantInit(out);
  if (a.contains("out")) {
    zsim::JsonNaVariant(a["out"], out);
  }
  return Vysledek(a);
}

// A query of the simulated host, known here only by the number OpenSQL returned.
class Dotaz final : public plg::ComObject<plg::ComLifetime::DeleteAtZero,
                                          plg::ComInterface<IZaQuery, IID_IZaQuery>> {
public:
  explicit Dotaz(long id) : id_(id) {}
  // Release frees the number on the host side; an exception must not escape a destructor, so any
  // is swallowed.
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
    // A missing out reads as end of data, so a failed call looks like the end of the rows.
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
    // Falls back to 0 when out is missing.
    const json a = Volej2("RecordCount", json::array());
    *value = a.value("out", 0);
    return Vysledek(a);
  }

private:
  // Like the free Volej, but tags the call with this query's number.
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
  // The number the host returned from GetBrowseData; every call of this cursor carries it.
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
  // Bof and Eof share this path; a missing out reads as true, at the edge of the rows.
  HRESULT Hranice(const char* name, VARIANT_BOOL* value) {
    if (value == nullptr) {
      return E_POINTER;
    }
    const json a = Volej2(name);
    *value = a.value("out", true) ? VARIANT_TRUE : VARIANT_FALSE;
    return Vysledek(a);
  }
  // Sends no args key, only the call name and the cursor number.
  json Volej2(const char* name) {
    try {
      return Sim().Volej({{"call", name}, {"cursor", id_}});
    } catch (const std::exception& e) {
      return {{"hr", static_cast<long>(E_FAIL)}, {"error", e.what()}};
    }
  }
  long id_;
};

// Fills a numbered reserved slot with E_NOTIMPL; override makes the compiler reject a number the
// interface does not declare.
#define BRIDGE_RESERVED(n)                                                                         \
  HRESULT STDMETHODCALLTYPE Reserved##n() override {                                               \
    return E_NOTIMPL;                                                                              \
  }

// OwnedByScope: the object lives on ProvedPozadavek's stack, not by reference count; okno and
// ikona are set there before Execute.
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
    // A Dotaz is made only when the host sent a query number; otherwise *query stays null and the
    // host's hr is returned.
    if (a.contains("out")) {
      *query = new Dotaz(a["out"].get<long>());
    }
    return Vysledek(a);
  }
  HRESULT STDMETHODCALLTYPE RefreshBrowse(VARIANT_BOOL keep) override {
    // Any nonzero VARIANT_BOOL becomes JSON true.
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
    // Logged to stderr before forwarding, so the text is seen even when the host call fails.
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
    // No out means no.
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
    // Without out, *v keeps the caller's value, and the log line prints that; a null v gives
    // E_POINTER and logs 0.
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
    // Only an integer out makes a cursor; a null out (no rows) leaves *v null, while hr still
    // comes from the host.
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
    // Answered here with no host call: there is no owner.
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetInstanceKey(LONG* v) override { return Vystup("GetInstanceKey", v); }
  BRIDGE_RESERVED(47)
  HRESULT STDMETHODCALLTYPE ImportFile(LONG kind, BSTR fileName, LONG* result) override {
    // The import result is written only when the host sends out.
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
    // The controller object itself is not sent; the host only learns that one was registered.
    return Vysledek(Volej("RegisterController"));
  }
  HRESULT STDMETHODCALLTYPE GetControllerIdent(BSTR* v) override {
    return VystupText("GetControllerIdent", v);
  }
};

#undef BRIDGE_RESERVED

} // namespace

// Log text goes to stderr because stdout carries the JSON lines; each line is flushed at once.
void Tisk(const std::string& text) {
  std::fputs((text + "\n").c_str(), stderr);
  std::fflush(stderr);
}

// Unlike the method wrappers, this lets pipe and parse exceptions reach the caller.
json VolejSimulator(const json& call) {
  return Sim().Volej(call);
}

HRESULT ProvedPozadavek(IZaPlugin2* plugin, HWND okno, HICON ikona, std::string& chyba) {
  // The host exists only for this call, so Execute must not keep it past its return.
  Hostitel host;
  host.okno = okno;
  host.ikona = ikona;
  const HRESULT hr = plugin->Execute(&host);
  if (FAILED(hr)) {
    // The text is taken from the thread's error object; when there is none, a fixed placeholder is
    // used.
    chyba = plg::VezmiChybovyObjekt().value_or("(no description)");
  }
  // The plugin reference is released on every path, so the caller hands its reference over.
  plugin->Release();
  return hr;
}

} // namespace most
