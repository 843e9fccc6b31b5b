// A scripted host for unit tests: implements IZalmor and IZaQuery, records every call by
// name, answers from fields the test sets, and serves query results from a queue. Header only,
// so that native tests and Windows test programs can both use it.
#pragma once

#include "hostapi/Variant.h"
#include "hostapi/ddPlugin_TLB.h"
#include "platform/bstr.h"
#include "platform/comobject.h"
#include "platform/errorinfo.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace plgtest {

using plg::Variant;

// One result set: column names and rows of values.
struct FakeResult {
  // Column names are matched exactly by FieldByName, so the match is case-sensitive, and a name's
  // position is the index into every row.
  std::vector<std::string> columns;
  // A row need not hold as many values as there are columns, because FieldByIndex checks the
  // length of the current row rather than the column count.
  std::vector<std::vector<Variant>> rows;
};

// Sets the thread's error object to the text through plg::NastavChybovyObjekt and returns hr,
// E_FAIL unless another code is passed, so a fake method can fail with a message in one return
// statement.
inline HRESULT FailWith(const std::string& text, HRESULT hr = E_FAIL) {
  plg::NastavChybovyObjekt(text);
  return hr;
}

// A forward-only cursor over one FakeResult, created by RecordingZalmor::OpenSQL: row_ starts at
// the first row, Next moves it, Eof reports when it has passed the last row, and every field read
// works on the row row_ points at.
class FakeQuery final : public plg::ComObject<plg::ComLifetime::DeleteAtZero,
                                              plg::ComInterface<IZaQuery, IID_IZaQuery>> {
public:
  // Takes the result by value and moves it in, so the query holds its own rows and the test's
  // FakeResult can go out of scope.
  explicit FakeQuery(FakeResult result) : result_(std::move(result)) {}

  // Fails with a message when the cursor is past the end, the index is negative or the current row
  // is too short. For example, with two rows and two Next calls, row_ is 2 and every read fails.
  HRESULT STDMETHODCALLTYPE FieldByIndex(LONG index, VARIANT* value) override {
    if (row_ >= result_.rows.size() || index < 0 ||
        static_cast<std::size_t>(index) >= result_.rows[row_].size()) {
      return FailWith("Field index out of range");
    }
    // Copies the stored value into the caller's VARIANT and leaves the cursor where it is.
    result_.rows[row_][static_cast<std::size_t>(index)].ToVARIANT(value);
    return S_OK;
  }
  // Finds the column's position by exact name and delegates to FieldByIndex, so the same range
  // checks apply. When names repeat, the first match wins.
  HRESULT STDMETHODCALLTYPE FieldByName(BSTR name, VARIANT* value) override {
    const std::string n = plg::BstrToUtf8(name);
    for (std::size_t i = 0; i < result_.columns.size(); ++i) {
      if (result_.columns[i] == n) {
        return FieldByIndex(static_cast<LONG>(i), value);
      }
    }
    // The message carries the requested name, so a failing test shows which column the plugin
    // asked for.
    return FailWith("Field '" + n + "' not found");
  }
  // An empty result reports end of data at once, before any Next.
  HRESULT STDMETHODCALLTYPE Eof(VARIANT_BOOL* value) override {
    *value = row_ >= result_.rows.size() ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  }
  // The increment stops at rows.size(), so extra Next calls after the end keep Eof true and never
  // push row_ past the end.
  HRESULT STDMETHODCALLTYPE Next() override {
    if (row_ < result_.rows.size()) {
      ++row_;
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Reserved7() override { return E_NOTIMPL; }
  // Counts every row whatever the cursor position, narrowing the size to LONG.
  HRESULT STDMETHODCALLTYPE RecordCount(LONG* value) override {
    *value = static_cast<LONG>(result_.rows.size());
    return S_OK;
  }

private:
  FakeResult result_;
  // Index of the current row. A value equal to rows.size() means the cursor has passed the end.
  std::size_t row_ = 0;
};

// Lives on the test's stack: counting is recorded (ReferenceCount) but never frees.
class RecordingZalmor final : public plg::ComObject<plg::ComLifetime::OwnedByScope,
                                                    plg::ComInterface<IZalmor, IID_IZalmor>> {
public:
  // What the host answers.
  Variant currentID;
  // Returned as given, converted to a fresh BSTR on each call. The fake imposes no format on it.
  std::string markedIDs;
  LONG browseID = 0;
  LONG extKomID = 0;
  // These defaults are what a test gets without setting anything. Each getter hands its value back
  // unchanged.
  std::string fontName = "Tahoma";
  LONG fontHeight = -11;
  LONG fontCharset = 238;
  LONG mainWindow = 0;
  LONG icon = 0;
  LONG userNumber = 1;
  LONGLONG hostVersion = 0x0000030020200300LL;
  LONG sqlServerVersion = 0x0D000000;
  LONG instanceKey = 1;
  // Null by default. GetOwner hands it out with an added reference when a test sets it.
  IZalmor* owner = nullptr;
  std::string browseTable;
  std::string configDatabase;
  std::string controllerIdent;
  // Answer to every AskYesNo. The default true answers yes.
  bool yesNoAnswer = true;
  // Answer to every AskYesNoCancel, returned as the LONG it holds.
  LONG yesNoCancelAnswer = 6;
  // Results of OpenSQL in order; an empty queue answers one empty result.
  std::deque<FakeResult> results;
  // When set, answers OpenSQL by statement before the queue is used; nothing = the queue.
  std::function<std::optional<FakeResult>(const std::string& sql)> answer;
  // When set, decides per statement: return a non-empty text to fail the call with it.
  std::function<std::string(const std::string& sql)> failSql;
  // An operation answered through `out` (GetSQLServerVersion, GetUserNumber, ...) that fails.
  std::string failCall;
  // What ImportFile answers (1 imported, 0 not).
  LONG importResult = 1;
  // The result a statement failed by failSql returns.
  HRESULT failResult = E_FAIL;

  // What the plugin did.
  std::vector<std::string> calls;
  // Every statement given to ExecSQL or OpenSQL, in call order. It includes the ones failSql
  // fails, because each statement is recorded before that check.
  std::vector<std::string> sql;
  // ShowInfo texts in order.
  std::vector<std::string> infos;
  // ShowError texts in order.
  std::vector<std::string> errors;
  // Texts of AskYesNo and AskYesNoCancel together in one list, so their relative order is kept.
  std::vector<std::string> questions;
  std::vector<std::pair<LONG, std::string>> functions; // RunFunction
  std::vector<std::pair<LONG, std::string>> imports;   // ImportFile

  // Every method first appends its name to calls, so a test can check which host calls the plugin
  // made and in what order.
  HRESULT STDMETHODCALLTYPE GetCurrentID(VARIANT* v) override {
    calls.push_back("GetCurrentID");
    currentID.ToVARIANT(v);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetMarkedIDs(BSTR* v) override {
    calls.push_back("GetMarkedIDs");
    *v = plg::Utf8ToBstr(markedIDs);
    return S_OK;
  }
  // Goes through out, so setting failCall to "GetBrowseID" makes this call fail.
  HRESULT STDMETHODCALLTYPE GetBrowseID(LONG* v) override {
    return out("GetBrowseID", v, browseID);
  }

// Each expansion overrides ReservedN so that it records "ReservedN" in calls and returns
// E_NOTIMPL. A plugin touching such a slot shows up in calls instead of going unnoticed.
#define PLG_FAKE_RESERVED(n)                                                                       \
  HRESULT STDMETHODCALLTYPE Reserved##n() override {                                               \
    calls.push_back("Reserved" #n);                                                                \
    return E_NOTIMPL;                                                                              \
  }
  PLG_FAKE_RESERVED(6)
  PLG_FAKE_RESERVED(7)
  PLG_FAKE_RESERVED(8)
  PLG_FAKE_RESERVED(9)
  PLG_FAKE_RESERVED(10)
  PLG_FAKE_RESERVED(11)
  PLG_FAKE_RESERVED(12)
  PLG_FAKE_RESERVED(13)
  PLG_FAKE_RESERVED(14)
  PLG_FAKE_RESERVED(22)
  PLG_FAKE_RESERVED(29)
  PLG_FAKE_RESERVED(30)
  PLG_FAKE_RESERVED(31)
  PLG_FAKE_RESERVED(32)
  PLG_FAKE_RESERVED(36)
  PLG_FAKE_RESERVED(43)
  PLG_FAKE_RESERVED(44)
  PLG_FAKE_RESERVED(47)
  PLG_FAKE_RESERVED(49)
  PLG_FAKE_RESERVED(50)
  PLG_FAKE_RESERVED(51)
  PLG_FAKE_RESERVED(52)
  PLG_FAKE_RESERVED(53)
  PLG_FAKE_RESERVED(54)
  PLG_FAKE_RESERVED(55)
  PLG_FAKE_RESERVED(57)
  PLG_FAKE_RESERVED(58)
  PLG_FAKE_RESERVED(59)
  PLG_FAKE_RESERVED(60)
  PLG_FAKE_RESERVED(61)
  PLG_FAKE_RESERVED(62)
  PLG_FAKE_RESERVED(63)
  PLG_FAKE_RESERVED(64)
  PLG_FAKE_RESERVED(65)
  PLG_FAKE_RESERVED(66)
  PLG_FAKE_RESERVED(67)
  PLG_FAKE_RESERVED(68)
  PLG_FAKE_RESERVED(69)
  PLG_FAKE_RESERVED(70)
  PLG_FAKE_RESERVED(71)
  PLG_FAKE_RESERVED(72)
  PLG_FAKE_RESERVED(75)
  PLG_FAKE_RESERVED(76)
  PLG_FAKE_RESERVED(77)
  PLG_FAKE_RESERVED(78)
  PLG_FAKE_RESERVED(80)
  PLG_FAKE_RESERVED(81)
  PLG_FAKE_RESERVED(82)
#undef PLG_FAKE_RESERVED

  HRESULT STDMETHODCALLTYPE GetFontName(BSTR* v) override {
    calls.push_back("GetFontName");
    *v = plg::Utf8ToBstr(fontName);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetFontHeight(LONG* v) override {
    return out("GetFontHeight", v, fontHeight);
  }
  HRESULT STDMETHODCALLTYPE GetFontCharset(LONG* v) override {
    return out("GetFontCharset", v, fontCharset);
  }
  // The statement is recorded before failSql is consulted. A non-empty text from failSql fails the
  // call with failResult, and an empty one lets it succeed with no other effect.
  HRESULT STDMETHODCALLTYPE ExecSQL(BSTR text) override {
    calls.push_back("ExecSQL");
    const std::string s = plg::BstrToUtf8(text);
    sql.push_back(s);
    if (failSql) {
      const std::string failure = failSql(s);
      if (!failure.empty()) {
        return FailWith(failure, failResult);
      }
    }
    return S_OK;
  }
  // The order is: record the statement, clear the out pointer, consult failSql, then answer, then
  // the queue. For example, with answer unset and results holding A and B, the calls get A, then
  // B, then an empty result.
  HRESULT STDMETHODCALLTYPE OpenSQL(BSTR text, IZaQuery** q) override {
    calls.push_back("OpenSQL");
    const std::string s = plg::BstrToUtf8(text);
    sql.push_back(s);
    *q = nullptr;
    if (failSql) {
      const std::string failure = failSql(s);
      if (!failure.empty()) {
        return FailWith(failure, failResult);
      }
    }
    FakeResult r;
    // When answer returns nullopt the queue is used, so per-statement rules and queued results can
    // be mixed in one test.
    std::optional<FakeResult> answered = answer ? answer(s) : std::nullopt;
    if (answered) {
      r = std::move(*answered);
    } else if (!results.empty()) {
      r = std::move(results.front());
      results.pop_front();
    }
    *q = new FakeQuery(std::move(r));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE RefreshBrowse(VARIANT_BOOL) override {
    calls.push_back("RefreshBrowse");
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE LocateRecord(BSTR, VARIANT) override {
    calls.push_back("LocateRecord");
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetMainWindowHandle(LONG* v) override {
    return out("GetMainWindowHandle", v, mainWindow);
  }
  HRESULT STDMETHODCALLTYPE GetIconHandle(LONG* v) override {
    return out("GetIconHandle", v, icon);
  }
  HRESULT STDMETHODCALLTYPE ShowInfo(BSTR text) override {
    calls.push_back("ShowInfo");
    infos.push_back(plg::BstrToUtf8(text));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE ShowError(BSTR text) override {
    calls.push_back("ShowError");
    errors.push_back(plg::BstrToUtf8(text));
    return S_OK;
  }
  // The default-button argument is ignored. Only the text is recorded.
  HRESULT STDMETHODCALLTYPE AskYesNo(BSTR text, VARIANT_BOOL, VARIANT_BOOL* v) override {
    calls.push_back("AskYesNo");
    questions.push_back(plg::BstrToUtf8(text));
    *v = yesNoAnswer ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE RunFunction(LONG function, BSTR params) override {
    calls.push_back("RunFunction");
    functions.emplace_back(function, plg::BstrToUtf8(params));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetUserNumber(LONG* v) override {
    return out("GetUserNumber", v, userNumber);
  }
  // Echoes the argument back after a round trip through UTF-8.
  HRESULT STDMETHODCALLTYPE GetColumnName(BSTR tc, BSTR* v) override {
    calls.push_back("GetColumnName");
    *v = plg::Utf8ToBstr(plg::BstrToUtf8(tc));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetColumnConversion(BSTR, BSTR* v) override {
    calls.push_back("GetColumnConversion");
    *v = nullptr;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetHostVersion(LONGLONG* v) override {
    calls.push_back("GetHostVersion");
    *v = hostVersion;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetSQLServerVersion(LONG* v) override {
    return out("GetSQLServerVersion", v, sqlServerVersion);
  }
  HRESULT STDMETHODCALLTYPE GetExtKomID(LONG* v) override {
    return out("GetExtKomID", v, extKomID);
  }
  HRESULT STDMETHODCALLTYPE AskYesNoCancel(BSTR text, LONG, LONG* v) override {
    calls.push_back("AskYesNoCancel");
    questions.push_back(plg::BstrToUtf8(text));
    *v = yesNoCancelAnswer;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetBrowseData(IUnknown** v) override {
    calls.push_back("GetBrowseData");
    *v = nullptr;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetBrowseTable(BSTR* v) override {
    calls.push_back("GetBrowseTable");
    *v = plg::Utf8ToBstr(browseTable);
    return S_OK;
  }
  // The owner gets an AddRef before it is handed out, as a COM out-parameter carries a reference.
  // A null owner is passed through without one.
  HRESULT STDMETHODCALLTYPE GetOwner(IZalmor** v) override {
    calls.push_back("GetOwner");
    *v = owner;
    if (owner != nullptr) {
      owner->AddRef();
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetInstanceKey(LONG* v) override {
    return out("GetInstanceKey", v, instanceKey);
  }
  // Records the kind and the file, then answers importResult whatever the file.
  HRESULT STDMETHODCALLTYPE ImportFile(LONG kind, BSTR file, LONG* v) override {
    calls.push_back("ImportFile");
    imports.emplace_back(kind, plg::BstrToUtf8(file));
    *v = importResult;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetConfigDatabase(BSTR* v) override {
    calls.push_back("GetConfigDatabase");
    *v = plg::Utf8ToBstr(configDatabase);
    return S_OK;
  }
  // Echoes the given table name back after a round trip through UTF-8.
  HRESULT STDMETHODCALLTYPE GetTableName(BSTR t, BSTR* v) override {
    calls.push_back("GetTableName");
    *v = plg::Utf8ToBstr(plg::BstrToUtf8(t));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE NotifyTablesChanged(BSTR) override {
    calls.push_back("NotifyTablesChanged");
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetHostText(LONG, BSTR* v) override {
    calls.push_back("GetHostText");
    *v = nullptr;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE RegisterController(IUnknown*) override {
    calls.push_back("RegisterController");
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetControllerIdent(BSTR* v) override {
    calls.push_back("GetControllerIdent");
    *v = plg::Utf8ToBstr(controllerIdent);
    return S_OK;
  }

private:
  // Shared body of the LONG getters: it records the name, fails when failCall equals that name
  // exactly (leaving *v untouched) and otherwise writes the value. GetHostVersion and the BSTR
  // getters do not come here, so failCall cannot fail them.
  HRESULT out(const char* name, LONG* v, LONG value) {
    calls.push_back(name);
    if (failCall == name) {
      return FailWith(std::string(name) + " failed");
    }
    *v = value;
    return S_OK;
  }
};

} // namespace plgtest
