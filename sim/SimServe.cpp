/*
 * Serves the simulated host over a line-based JSON protocol. Serve reads one call per line, Answer
 * dispatches it by its "call" name either to a SimHost method or to a query or browse-data cursor,
 * and each reply goes back as one JSON line with "hr", an optional "error" text and an optional
 * "out" value. Queries and cursors the host hands out are kept in maps under increasing numbers,
 * and later calls name them with "query" or "cursor". SimServer holds one reference to each until
 * a Release call or its destructor. BSTR and VARIANT arguments built from JSON, and those the host
 * returns, are freed within the same call.
 */
#include "sim/SimServe.h"

#include "platform/bstr.h"
#include "platform/errorinfo.h"
#include "sim/bridge/VariantJson.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

namespace zsim {

namespace {

using nlohmann::json;

// The owned BSTR argument of a call.
struct BstrArg {
  // Converts the JSON string to a BSTR the host call can take, and frees it when the argument goes
  // out of scope. Copying is deleted because two copies would free the same string twice.
  explicit BstrArg(const json& j) : value(plg::Utf8ToBstr(j.get<std::string>())) {}
  ~BstrArg() { SysFreeString(value); }
  BstrArg(const BstrArg&) = delete;
  BstrArg& operator=(const BstrArg&) = delete;
  BSTR value;
};

// A null BSTR reads as an empty string. The string is freed and the pointer reset, so the caller
// cannot free it again.
std::string TakeBstr(BSTR& b) {
  std::string text =
      b == nullptr ? std::string() : plg::Utf16ToUtf8(std::u16string_view(b, SysStringLen(b)));
  SysFreeString(b);
  b = nullptr;
  return text;
}

// The error text is added only for a failing HRESULT, and only when plg::VezmiChybovyObjekt yields
// one. A successful reply carries just "hr".
json Result(HRESULT hr) {
  json r;
  r["hr"] = hr;
  if (FAILED(hr)) {
    if (const auto text = plg::VezmiChybovyObjekt()) {
      r["error"] = *text;
    }
  }
  return r;
}

// The browse's rows of a request: record IDs separated by commas, digits only.
std::vector<std::int64_t> BrowseRows(const std::string& text) {
  std::vector<std::int64_t> rows;
  if (text.empty()) {
    return rows;
  }
  std::size_t start = 0;
  // The loop runs while start ≤ size so that a trailing comma yields an empty last item and is
  // rejected. After the final item, start moves to size + 1 and the loop ends.
  while (start <= text.size()) {
    const std::size_t comma = std::min(text.find(',', start), text.size());
    const std::string item = text.substr(start, comma - start);
    std::int64_t id = 0;
    const auto [end, ec] = std::from_chars(item.data(), item.data() + item.size(), id);
    if (item.empty() || item.find_first_not_of("0123456789") != std::string::npos ||
        ec != std::errc() || end != item.data() + item.size()) {
      throw std::runtime_error("rows takes record IDs separated by commas, digits only: " + text);
    }
    rows.push_back(id);
    start = comma + 1;
  }
  return rows;
}

} // namespace

// Releases the one reference held for each query and cursor that the client never released.
SimServer::~SimServer() {
  for (auto& [id, q] : queries_) {
    q->Release();
  }
  for (auto& [id, c] : cursors_) {
    c->Release();
  }
}

// Looks up the cursor by its number and throws for an unknown one; Serve turns that into an
// E_INVALIDARG reply. Release erases the entry, so the number is invalid from then on.
json SimServer::Cursor(const std::string& name, const json& call) {
  auto it = cursors_.find(JsonCislo<long>(call.at("cursor")));
  if (it == cursors_.end()) {
    throw std::runtime_error("no such cursor");
  }
  IZaBrowseData* c = it->second;
  if (name == "Release") {
    c->Release();
    cursors_.erase(it);
    return json{{"hr", 0}};
  }
  if (name == "RecordCount") {
    LONG v = 0;
    json r = Result(c->RecordCount(&v));
    r["out"] = v;
    return r;
  }
  if (name == "Prior")
    return Result(c->Prior());
  if (name == "Next")
    return Result(c->Next());
  if (name == "Bof" || name == "Eof") {
    // Starts as true, so a failing Bof or Eof that leaves the value untouched reports the cursor
    // as at its edge.
    VARIANT_BOOL v = VARIANT_TRUE;
    json r = Result(name == "Bof" ? c->Bof(&v) : c->Eof(&v));
    r["out"] = v != VARIANT_FALSE;
    return r;
  }
  throw std::runtime_error("unknown cursor call " + name);
}

IZaQuery* SimServer::Query(const json& call) {
  auto it = queries_.find(JsonCislo<long>(call.at("query")));
  if (it == queries_.end()) {
    throw std::runtime_error("no such query");
  }
  return it->second;
}

// Any field missing from call or args makes json::at throw, which Serve answers as an invalid
// argument. The lambdas cover the host's common signatures, so each simple call is a single line
// below.
json SimServer::Answer(const json& call) {
  const std::string name = call.at("call").get<std::string>();
  const json args = call.value("args", json::array());
  auto longOut = [&](HRESULT (SimHost::*m)(LONG*)) {
    LONG v = 0;
    json r = Result((host_.*m)(&v));
    r["out"] = v;
    return r;
  };
  auto textOut = [&](HRESULT (SimHost::*m)(BSTR*)) {
    BSTR v = nullptr;
    json r = Result((host_.*m)(&v));
    r["out"] = TakeBstr(v);
    return r;
  };
  auto textIn = [&](HRESULT (SimHost::*m)(BSTR)) {
    BstrArg a(args.at(0));
    return Result((host_.*m)(a.value));
  };
  auto textInTextOut = [&](HRESULT (SimHost::*m)(BSTR, BSTR*)) {
    BstrArg a(args.at(0));
    BSTR v = nullptr;
    json r = Result((host_.*m)(a.value, &v));
    r["out"] = TakeBstr(v);
    return r;
  };
  auto variantOut = [&](auto&& hostCall) {
    VARIANT v;
    VariantInit(&v);
    json r = Result(hostCall(&v));
    r["out"] = VariantNaJson(v);
    VariantClear(&v);
    return r;
  };

  // A call that carries a cursor number always goes to Cursor, so "Next", "Eof", "RecordCount" and
  // "Release" reach the query only when no cursor is named.
  if (call.contains("cursor")) {
    return Cursor(name, call);
  }
  // Replaces the browse state of the host for the calls that follow. Every field is parsed before
  // host_ is touched, so a throw from any of them leaves the previous state intact.
  if (name == "Request") {
    // Checked first: a malformed request changes nothing.
    std::vector<std::int64_t> rows = BrowseRows(call.value("rows", std::string()));
    const auto number = [&](const char* key) {
      return call.contains(key) ? JsonCislo<int>(call.at(key)) : 0;
    };
    const int browse = number("browse");
    const int command = number("command");
    // Without "current", the host gets an empty plg::Variant rather than 0.
    const plg::Variant current =
        call.contains("current") ? plg::Variant(number("current")) : plg::Variant();
    const bool defaultNo = call.contains("defaultNo") && JsonAnoNe(call.at("defaultNo"));
    host_.browseRows = std::move(rows);
    host_.browseID = browse;
    host_.extKomID = command;
    host_.currentID = current;
    host_.markedIDs = call.value("marked", std::string());
    host_.browseTable = call.value("table", std::string());
    // The default answer to yes/no questions is yes unless defaultNo is sent.
    host_.defaultYesNo = !defaultNo;
    host_.yesNoAnswers.clear();
    for (char c : call.value("answers", std::string())) {
      // Only 'y' counts as yes; every other character is a no.
      host_.yesNoAnswers.push_back(c == 'y');
    }
    // Answers of the yes/no/cancel questions: y yes, n no, c cancel.
    host_.yesNoCancelAnswers.clear();
    for (char c : call.value("yesNoCancel", std::string())) {
      // Any character other than y or n counts as cancel.
      host_.yesNoCancelAnswers.push_back(c == 'y' ? 6 : c == 'n' ? 7 : 2);
    }
    return json{{"hr", 0}};
  }
  // Releasing an unknown query number still answers hr 0, so a repeated Release is harmless.
  if (name == "Release") {
    auto it = queries_.find(JsonCislo<long>(call.at("query")));
    if (it != queries_.end()) {
      it->second->Release();
      queries_.erase(it);
    }
    return json{{"hr", 0}};
  }
  // ---- IZalmor ----
  if (name == "GetCurrentID") {
    return variantOut([&](VARIANT* v) { return host_.GetCurrentID(v); });
  }
  if (name == "GetMarkedIDs")
    return textOut(&SimHost::GetMarkedIDs);
  if (name == "GetBrowseID")
    return longOut(&SimHost::GetBrowseID);
  if (name == "GetFontName")
    return textOut(&SimHost::GetFontName);
  if (name == "GetFontHeight")
    return longOut(&SimHost::GetFontHeight);
  if (name == "GetFontCharset")
    return longOut(&SimHost::GetFontCharset);
  if (name == "ExecSQL")
    return textIn(&SimHost::ExecSQL);
  // A query is stored and numbered only when the host returned one; a failing OpenSQL leaves "out"
  // absent.
  if (name == "OpenSQL") {
    BstrArg sql(args.at(0));
    IZaQuery* q = nullptr;
    json r = Result(host_.OpenSQL(sql.value, &q));
    if (q != nullptr) {
      queries_[nextQuery_] = q;
      r["out"] = nextQuery_++;
    }
    return r;
  }
  if (name == "RefreshBrowse") {
    return Result(host_.RefreshBrowse(JsonAnoNe(args.at(0)) ? VARIANT_TRUE : VARIANT_FALSE));
  }
  if (name == "LocateRecord") {
    BstrArg column(args.at(0));
    VARIANT v;
    VariantInit(&v);
    // The second argument becomes a VARIANT for the host call and is cleared once the call
    // returns.
    JsonNaVariant(args.at(1), &v);
    json r = Result(host_.LocateRecord(column.value, v));
    VariantClear(&v);
    return r;
  }
  if (name == "GetMainWindowHandle")
    return longOut(&SimHost::GetMainWindowHandle);
  if (name == "GetIconHandle")
    return longOut(&SimHost::GetIconHandle);
  if (name == "ShowInfo")
    return textIn(&SimHost::ShowInfo);
  if (name == "ShowError")
    return textIn(&SimHost::ShowError);
  if (name == "AskYesNo") {
    BstrArg text(args.at(0));
    VARIANT_BOOL v = VARIANT_FALSE;
    json r = Result(
        host_.AskYesNo(text.value, JsonAnoNe(args.at(1)) ? VARIANT_TRUE : VARIANT_FALSE, &v));
    r["out"] = v != VARIANT_FALSE;
    return r;
  }
  if (name == "RunFunction") {
    BstrArg params(args.at(1));
    return Result(host_.RunFunction(JsonCislo<LONG>(args.at(0)), params.value));
  }
  if (name == "GetUserNumber")
    return longOut(&SimHost::GetUserNumber);
  if (name == "GetColumnName")
    return textInTextOut(&SimHost::GetColumnName);
  if (name == "GetColumnConversion")
    return textInTextOut(&SimHost::GetColumnConversion);
  if (name == "GetHostVersion") {
    LONGLONG v = 0;
    json r = Result(host_.GetHostVersion(&v));
    r["out"] = v;
    return r;
  }
  if (name == "GetSQLServerVersion")
    return longOut(&SimHost::GetSQLServerVersion);
  if (name == "GetExtKomID")
    return longOut(&SimHost::GetExtKomID);
  if (name == "AskYesNoCancel") {
    BstrArg text(args.at(0));
    LONG v = 0;
    json r = Result(host_.AskYesNoCancel(text.value, JsonCislo<LONG>(args.at(1)), &v));
    r["out"] = v;
    return r;
  }
  // "out" is null when the host has no browse data. The IUnknown is released once IZaBrowseData
  // has been obtained; if that interface is missing, the reply carries only the failing HRESULT.
  if (name == "GetBrowseData") {
    IUnknown* data = nullptr;
    json r = Result(host_.GetBrowseData(&data));
    r["out"] = nullptr;
    if (data != nullptr) {
      IZaBrowseData* cursor = nullptr;
      const HRESULT hr = data->QueryInterface(IID_IZaBrowseData, reinterpret_cast<void**>(&cursor));
      data->Release();
      if (FAILED(hr)) {
        return Result(hr);
      }
      cursors_[nextCursor_] = cursor;
      r["out"] = nextCursor_++;
    }
    return r;
  }
  if (name == "GetBrowseTable")
    return textOut(&SimHost::GetBrowseTable);
  if (name == "GetInstanceKey")
    return longOut(&SimHost::GetInstanceKey);
  if (name == "ImportFile") {
    BstrArg file(args.at(1));
    LONG v = 0;
    json r = Result(host_.ImportFile(JsonCislo<LONG>(args.at(0)), file.value, &v));
    r["out"] = v;
    return r;
  }
  if (name == "GetConfigDatabase")
    return textOut(&SimHost::GetConfigDatabase);
  if (name == "GetTableName")
    return textInTextOut(&SimHost::GetTableName);
  if (name == "NotifyTablesChanged")
    return textIn(&SimHost::NotifyTablesChanged);
  if (name == "GetHostText") {
    BSTR v = nullptr;
    json r = Result(host_.GetHostText(JsonCislo<LONG>(args.at(0)), &v));
    r["out"] = TakeBstr(v);
    return r;
  }
  if (name == "GetControllerIdent")
    return textOut(&SimHost::GetControllerIdent);
  // The host always receives a null controller, whatever arguments the call carries.
  if (name == "RegisterController")
    return Result(host_.RegisterController(nullptr));
  // ---- IZaQuery ----
  if (name == "FieldByIndex") {
    IZaQuery* q = Query(call);
    return variantOut([&](VARIANT* v) { return q->FieldByIndex(JsonCislo<LONG>(args.at(0)), v); });
  }
  if (name == "FieldByName") {
    IZaQuery* q = Query(call);
    BstrArg field(args.at(0));
    return variantOut([&](VARIANT* v) { return q->FieldByName(field.value, v); });
  }
  if (name == "Eof") {
    VARIANT_BOOL v = VARIANT_TRUE;
    json r = Result(Query(call)->Eof(&v));
    r["out"] = v != VARIANT_FALSE;
    return r;
  }
  if (name == "Next")
    return Result(Query(call)->Next());
  if (name == "RecordCount") {
    LONG v = 0;
    json r = Result(Query(call)->RecordCount(&v));
    r["out"] = v;
    return r;
  }
  throw std::runtime_error("unknown call " + name);
}

// Blank lines are skipped. Quit is answered and ends the loop, and end of input also returns 0.
// std::endl flushes each reply, so a client reading through a pipe receives it before sending the
// next call.
int SimServer::Serve(std::istream& in, std::ostream& out) {
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty()) {
      continue;
    }
    json answer;
    try {
      // A line that is not valid JSON throws here and becomes an E_INVALIDARG reply carrying the
      // parser's message.
      const json call = json::parse(line);
      if (call.value("call", std::string()) == "Quit") {
        out << json{{"hr", 0}}.dump() << std::endl;
        return 0;
      }
      answer = Answer(call);
    } catch (const std::exception& e) {
      // A malformed call is the caller's fault: it fails, the server goes on.
      answer = json{{"hr", static_cast<HRESULT>(E_INVALIDARG)}, {"error", e.what()}};
    }
    out << answer.dump() << std::endl;
  }
  return 0;
}

} // namespace zsim
