/*
 * Turns calls on the host's COM interfaces into C++ calls that use UTF-8 text, plg::Variant values
 * and exceptions. Each Zalmor method reaches the interface through host(), which throws when the
 * instance is empty. Text arguments go into a Bstr that stays alive for the whole call, and the
 * HRESULT goes to OleCheck, which throws EOleException on failure. Out values land in a local
 * Bstr, LONG or VariantHolder and are converted only after the check passes; bstrOut and longOut
 * share this pattern for the many single-value getters. ZaQuery and ZaBrowseData wrap the cursor
 * objects the host hands out, and interface pointers returned through out parameters are taken
 * over with Adopt.
 */
#include "hostapi/Zalmor.h"

#include "platform/bstr.h"
#include "platform/comptr.h"
#include "platform/errorinfo.h"
#include "platform/exceptions.h"

#include <cstdio>

namespace plg {

// Success codes, including S_FALSE and any other code with the severity bit clear, return without
// touching the error object. On failure the text from VezmiChybovyObjekt is preferred. An absent
// or empty text falls back to the operation name and code: operation "IZalmor.ExecSQL" with hr
// 0x80004005 gives "IZalmor.ExecSQL failed (0x80004005)".
void OleCheck(HRESULT hr, const char* operation) {
  if (SUCCEEDED(hr)) {
    return;
  }
  std::string message = VezmiChybovyObjekt().value_or(std::string());
  if (message.empty()) {
    // 96 bytes hold the literal operation names used in this file; snprintf cuts a longer text
    // short rather than writing past the buffer.
    char buf[96];
    std::snprintf(buf, sizeof buf, "%s failed (0x%08X)", operation, static_cast<unsigned>(hr));
    message = buf;
  }
  throw EOleException(message, hr);
}

namespace {

// Owns one VARIANT for the length of a host call. VariantInit makes it VT_EMPTY, so VariantClear
// in the destructor is harmless when the host wrote nothing, and otherwise frees what the host put
// there. Copying is deleted so that two holders never clear the same VARIANT.
class VariantHolder {
public:
  VariantHolder() { VariantInit(&v_); }
  ~VariantHolder() { VariantClear(&v_); }
  VariantHolder(const VariantHolder&) = delete;
  VariantHolder& operator=(const VariantHolder&) = delete;
  VARIANT* Get() { return &v_; }
  // Copies the contents out through FromVARIANT, so the returned Variant outlives the holder's
  // clear.
  Variant Value() const { return Variant::FromVARIANT(v_); }

private:
  VARIANT v_;
};

} // namespace

// ---- ZaQuery ------------------------------------------------------------------------------

bool ZaQuery::Eof() const {
  // A missing query reads as end of data, so a loop on !Eof() over a default ZaQuery ends without
  // any host call.
  if (!query_) {
    return true;
  }
  // Starts at true so that a loop stops if the host succeeds without writing the flag.
  VARIANT_BOOL eof = VARIANT_TRUE;
  OleCheck(query_->Eof(&eof), "IZaQuery.Eof");
  // Any nonzero flag counts as true, not only VARIANT_TRUE.
  return eof != VARIANT_FALSE;
}

void ZaQuery::Next() {
  // Unlike Eof and RecordCount, which have a sensible answer for a missing query, moving or
  // reading fields throws because there is no row to act on.
  if (!query_) {
    throw Exception("IZaQuery.Next: no query");
  }
  OleCheck(query_->Next(), "IZaQuery.Next");
}

Variant ZaQuery::Field(int index) const {
  if (!query_) {
    throw Exception("IZaQuery.FieldByIndex: no query");
  }
  VariantHolder v;
  OleCheck(query_->FieldByIndex(index, v.Get()), "IZaQuery.FieldByIndex");
  return v.Value();
}

Variant ZaQuery::Field(const std::string& name) const {
  if (!query_) {
    throw Exception("IZaQuery.FieldByName: no query");
  }
  // The Bstr lives until the end of the function, past the host call that reads it.
  Bstr bname(name);
  VariantHolder v;
  OleCheck(query_->FieldByName(bname.Get(), v.Get()), "IZaQuery.FieldByName");
  return v.Value();
}

int ZaQuery::RecordCount() const {
  if (!query_) {
    // A missing query counts as having no rows.
    return 0;
  }
  LONG n = 0;
  OleCheck(query_->RecordCount(&n), "IZaQuery.RecordCount");
  return n;
}

// ---- Zalmor -------------------------------------------------------------------------------

IZalmor* Zalmor::host() const {
  // Every Zalmor call goes through here. An empty instance, whether default-built or returned by
  // GetOwner with no owner, therefore throws Exception before any interface call is made.
  if (!host_) {
    throw Exception("No host instance (IZalmor) for this call");
  }
  return host_.Get();
}

namespace {

// Runs a getter that has a BSTR out parameter. Because out is a local, its destructor runs whether
// OleCheck returns or throws, and Text is read only after success.
template <class Fn>
std::string bstrOut(Fn&& call, const char* op) {
  Bstr out;
  OleCheck(call(out.Out()), op);
  return out.Text();
}

// The same pattern for LONG results: out starts at 0 and the LONG is returned as int.
template <class Fn>
int longOut(Fn&& call, const char* op) {
  LONG out = 0;
  OleCheck(call(&out), op);
  return out;
}

} // namespace

// The ID arrives as a VARIANT because its kind is whatever the host chooses; the holder clears it
// after Value has copied it.
Variant Zalmor::GetCurrentID() const {
  VariantHolder v;
  OleCheck(host()->GetCurrentID(v.Get()), "IZalmor.GetCurrentID");
  return v.Value();
}

std::string Zalmor::GetMarkedIDs() const {
  return bstrOut([&](BSTR* o) { return host()->GetMarkedIDs(o); }, "IZalmor.GetMarkedIDs");
}

int Zalmor::GetBrowseID() const {
  return longOut([&](LONG* o) { return host()->GetBrowseID(o); }, "IZalmor.GetBrowseID");
}

std::string Zalmor::GetFontName() const {
  return bstrOut([&](BSTR* o) { return host()->GetFontName(o); }, "IZalmor.GetFontName");
}

int Zalmor::GetFontHeight() const {
  return longOut([&](LONG* o) { return host()->GetFontHeight(o); }, "IZalmor.GetFontHeight");
}

int Zalmor::GetFontCharset() const {
  return longOut([&](LONG* o) { return host()->GetFontCharset(o); }, "IZalmor.GetFontCharset");
}

void Zalmor::ExecSQL(const std::string& sql) const {
  Bstr b(sql);
  OleCheck(host()->ExecSQL(b.Get()), "IZalmor.ExecSQL");
}

ZaQuery Zalmor::OpenSQL(const std::string& sql) const {
  Bstr b(sql);
  IZaQuery* q = nullptr;
  OleCheck(host()->OpenSQL(b.Get(), &q), "IZalmor.OpenSQL");
  // By COM rule the out pointer already carries a reference for the caller. Adopt hands that
  // reference to the ZaQuery, which releases it when destroyed.
  return ZaQuery(ComPtr<IZaQuery>::Adopt(q));
}

void Zalmor::RefreshBrowse(bool keepPosition) const {
  OleCheck(host()->RefreshBrowse(keepPosition ? VARIANT_TRUE : VARIANT_FALSE),
           "IZalmor.RefreshBrowse");
}

void Zalmor::LocateRecord(const std::string& column, const Variant& value) const {
  Bstr b(column);
  VariantHolder v;
  // The Variant is written into the holder's VARIANT and passed by value, as slot 21 declares. The
  // caller keeps ownership, so the holder clears it after the call.
  value.ToVARIANT(v.Get());
  OleCheck(host()->LocateRecord(b.Get(), *v.Get()), "IZalmor.LocateRecord");
}

int Zalmor::GetMainWindowHandle() const {
  return longOut([&](LONG* o) { return host()->GetMainWindowHandle(o); },
                 "IZalmor.GetMainWindowHandle");
}

int Zalmor::GetIconHandle() const {
  return longOut([&](LONG* o) { return host()->GetIconHandle(o); }, "IZalmor.GetIconHandle");
}

void Zalmor::ShowInfo(const std::string& text) const {
  Bstr b(text);
  OleCheck(host()->ShowInfo(b.Get()), "IZalmor.ShowInfo");
}

void Zalmor::ShowError(const std::string& text) const {
  Bstr b(text);
  OleCheck(host()->ShowError(b.Get()), "IZalmor.ShowError");
}

bool Zalmor::AskYesNo(const std::string& text, bool defaultYes) const {
  Bstr b(text);
  // Starts as no, and any nonzero answer counts as yes.
  VARIANT_BOOL answer = VARIANT_FALSE;
  OleCheck(host()->AskYesNo(b.Get(), defaultYes ? VARIANT_TRUE : VARIANT_FALSE, &answer),
           "IZalmor.AskYesNo");
  return answer != VARIANT_FALSE;
}

void Zalmor::RunFunction(int function, const std::string& params) const {
  Bstr b(params);
  OleCheck(host()->RunFunction(function, b.Get()), "IZalmor.RunFunction");
}

int Zalmor::GetUserNumber() const {
  return longOut([&](LONG* o) { return host()->GetUserNumber(o); }, "IZalmor.GetUserNumber");
}

std::string Zalmor::GetColumnName(const std::string& tableColumn) const {
  Bstr b(tableColumn);
  return bstrOut([&](BSTR* o) { return host()->GetColumnName(b.Get(), o); },
                 "IZalmor.GetColumnName");
}

std::string Zalmor::GetColumnConversion(const std::string& tableColumn) const {
  Bstr b(tableColumn);
  return bstrOut([&](BSTR* o) { return host()->GetColumnConversion(b.Get(), o); },
                 "IZalmor.GetColumnConversion");
}

// Read as a LONGLONG directly, because longOut would narrow the value to int.
std::int64_t Zalmor::GetHostVersion() const {
  LONGLONG v = 0;
  OleCheck(host()->GetHostVersion(&v), "IZalmor.GetHostVersion");
  return v;
}

int Zalmor::GetSQLServerVersion() const {
  return longOut([&](LONG* o) { return host()->GetSQLServerVersion(o); },
                 "IZalmor.GetSQLServerVersion");
}

int Zalmor::GetExtKomID() const {
  return longOut([&](LONG* o) { return host()->GetExtKomID(o); }, "IZalmor.GetExtKomID");
}

int Zalmor::AskYesNoCancel(const std::string& text, int defaultButton) const {
  // b outlives the lambda, which captures it by reference and runs inside longOut.
  Bstr b(text);
  return longOut([&](LONG* o) { return host()->AskYesNoCancel(b.Get(), defaultButton, o); },
                 "IZalmor.AskYesNoCancel");
}

// Returns an empty cursor when data is empty or does not answer IID_IZaBrowseData, so callers test
// it with operator bool before moving. A successful QueryInterface hands out a referenced pointer,
// which Adopt takes over.
ZaBrowseData ZaBrowseData::Z(const ComPtr<IUnknown>& data) {
  ZaBrowseData r;
  if (data) {
    IZaBrowseData* p = nullptr;
    if (SUCCEEDED(data->QueryInterface(IID_IZaBrowseData, reinterpret_cast<void**>(&p)))) {
      r.data_ = ComPtr<IZaBrowseData>::Adopt(p);
    }
  }
  return r;
}

int ZaBrowseData::RecordCount() const {
  LONG n = 0;
  OleCheck(data_->RecordCount(&n), "IZaBrowseData.RecordCount");
  return static_cast<int>(n);
}

void ZaBrowseData::Prior() const {
  OleCheck(data_->Prior(), "IZaBrowseData.Prior");
}

void ZaBrowseData::Next() const {
  OleCheck(data_->Next(), "IZaBrowseData.Next");
}

bool ZaBrowseData::Bof() const {
  // Starts at true so that a success that writes nothing reads as being at the boundary.
  VARIANT_BOOL v = VARIANT_TRUE;
  OleCheck(data_->Bof(&v), "IZaBrowseData.Bof");
  return v != VARIANT_FALSE;
}

bool ZaBrowseData::Eof() const {
  VARIANT_BOOL v = VARIANT_TRUE;
  OleCheck(data_->Eof(&v), "IZaBrowseData.Eof");
  return v != VARIANT_FALSE;
}

// Handed out as IUnknown; ZaBrowseData::Z narrows it to the cursor interface.
ComPtr<IUnknown> Zalmor::GetBrowseData() const {
  IUnknown* data = nullptr;
  OleCheck(host()->GetBrowseData(&data), "IZalmor.GetBrowseData");
  return ComPtr<IUnknown>::Adopt(data);
}

std::string Zalmor::GetBrowseTable() const {
  return bstrOut([&](BSTR* o) { return host()->GetBrowseTable(o); }, "IZalmor.GetBrowseTable");
}

// A null owner becomes an empty Zalmor, whose calls then throw through host().
Zalmor Zalmor::GetOwner() const {
  IZalmor* owner = nullptr;
  OleCheck(host()->GetOwner(&owner), "IZalmor.GetOwner");
  return Zalmor(ComPtr<IZalmor>::Adopt(owner));
}

int Zalmor::GetInstanceKey() const {
  return longOut([&](LONG* o) { return host()->GetInstanceKey(o); }, "IZalmor.GetInstanceKey");
}

int Zalmor::ImportFile(int kind, const std::string& fileName) const {
  Bstr b(fileName);
  return longOut([&](LONG* o) { return host()->ImportFile(kind, b.Get(), o); },
                 "IZalmor.ImportFile");
}

std::string Zalmor::GetConfigDatabase() const {
  return bstrOut([&](BSTR* o) { return host()->GetConfigDatabase(o); },
                 "IZalmor.GetConfigDatabase");
}

std::string Zalmor::GetTableName(const std::string& table) const {
  Bstr b(table);
  return bstrOut([&](BSTR* o) { return host()->GetTableName(b.Get(), o); }, "IZalmor.GetTableName");
}

void Zalmor::NotifyTablesChanged(const std::string& tables) const {
  Bstr b(tables);
  OleCheck(host()->NotifyTablesChanged(b.Get()), "IZalmor.NotifyTablesChanged");
}

std::string Zalmor::GetHostText(int number) const {
  return bstrOut([&](BSTR* o) { return host()->GetHostText(number, o); }, "IZalmor.GetHostText");
}

// The controller pointer is passed as it is; this wrapper does no reference counting of its own.
void Zalmor::RegisterController(IUnknown* controller) const {
  OleCheck(host()->RegisterController(controller), "IZalmor.RegisterController");
}

std::string Zalmor::GetControllerIdent() const {
  return bstrOut([&](BSTR* o) { return host()->GetControllerIdent(o); },
                 "IZalmor.GetControllerIdent");
}

} // namespace plg
