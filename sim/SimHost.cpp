/*
 * Implements the simulated host. SimHost answers the plugin's IZalmor calls from its public
 * fields, logs most call names into `calls`, and runs each ExecSQL and OpenSQL text through
 * RunBatch on its own connection. A statement goes through record, then the injected-failure
 * check, then RunBatch and trace; any error becomes the thread's error object and E_FAIL through
 * FailWith. SimQuery hands one result to the plugin row by row. SimBrowseData walks browseRows and
 * writes each row it lands on back into the host's currentID. Serving brackets the host's work
 * with the meter's Enter and Leave, so the time spent serving the plugin can be measured.
 */
#include "sim/SimHost.h"

#include "platform/bstr.h"
#include "platform/errorinfo.h"
#include "sim/SimRouter.h"
#include "sim/SimSchema.h"
#include "sim/SimTransaction.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <iostream>
#include <map>

namespace zsim {

namespace {

// Compares byte by byte after std::tolower, so only ASCII letters fold; texts of different lengths
// differ at once.
bool sameText(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

// A null out pointer gives E_POINTER before any conversion; otherwise the UTF-8 text becomes a
// BSTR written through `out`.
HRESULT putText(BSTR* out, const std::string& text) {
  if (out == nullptr) {
    return E_POINTER;
  }
  *out = plg::Utf8ToBstr(text);
  return S_OK;
}

// Tells the meter, if any, that the host serves the plugin while this lives.
class Serving {
public:
  explicit Serving(SimMeter* meter) : meter_(meter) {
    if (meter_ != nullptr) {
      meter_->Enter();
    }
  }
  ~Serving() {
    if (meter_ != nullptr) {
      meter_->Leave();
    }
  }
  // Copying is deleted so that each Enter is matched by exactly one Leave.
  Serving(const Serving&) = delete;
  Serving& operator=(const Serving&) = delete;

private:
  SimMeter* meter_;
};

} // namespace

HRESULT FailWith(const std::string& text) {
  plg::NastavChybovyObjekt(text, "zalmor-sim");
  return E_FAIL;
}

// ---- SimQuery --------------------------------------------------------------------------------

HRESULT SimQuery::FieldByIndex(LONG index, VARIANT* value) {
  // The guard comes first, so the meter also times calls that fail their argument checks.
  Serving serving(meter_);
  if (value == nullptr) {
    return E_POINTER;
  }
  // The index is checked against the columns, not the rows, so an empty result still answers Null
  // for a valid index. For example, index 3 on a three-column result fails with "(3)".
  if (index < 0 || static_cast<std::size_t>(index) >= result_.columns.size()) {
    return FailWith("List index out of bounds (" + std::to_string(index) + ")");
  }
  if (result_.rows.empty()) {
    Variant::Null().ToVARIANT(value);
    return S_OK;
  }
  // row_ never passes the last row because Next stops there, so after Eof this still reads the
  // last row.
  result_.rows[row_][static_cast<std::size_t>(index)].ToVARIANT(value);
  return S_OK;
}

HRESULT SimQuery::FieldByName(BSTR name, VARIANT* value) {
  Serving serving(meter_);
  const std::string n = plg::BstrToUtf8(name);
  // ColumnIndex gives a negative value when no column matches. A match goes through FieldByIndex,
  // which opens a second Serving inside this one, so the meter sees nested Enter/Leave pairs.
  const int index = result_.ColumnIndex(n);
  if (index < 0) {
    return FailWith("Field '" + n + "' not found");
  }
  return FieldByIndex(index, value);
}

HRESULT SimQuery::Eof(VARIANT_BOOL* value) {
  Serving serving(meter_);
  if (value == nullptr) {
    return E_POINTER;
  }
  *value = (eof_ || result_.rows.empty()) ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

HRESULT SimQuery::Next() {
  Serving serving(meter_);
  // With 3 rows, Next moves row_ from 0 to 1 to 2; the third call leaves row_ at 2 and sets eof_,
  // so the last row stays readable.
  if (row_ + 1 < result_.rows.size()) {
    ++row_;
  } else {
    eof_ = true;
  }
  return S_OK;
}

HRESULT SimQuery::RecordCount(LONG* value) {
  // This call has no Serving guard, so the meter does not time it.
  if (value == nullptr) {
    return E_POINTER;
  }
  *value = static_cast<LONG>(result_.rows.size());
  return S_OK;
}

// ---- SimBrowseData ---------------------------------------------------------------------------

namespace {

// The browse's row cursor: starts at the host's current row and moves it.
class SimBrowseData final
    : public plg::ComObject<plg::ComLifetime::DeleteAtZero,
                            plg::ComInterface<IZaBrowseData, IID_IZaBrowseData>> {
public:
  // current_ refers to the host's currentID, which Prior and Next overwrite. The loop picks the
  // last position whose ID equals the current ID, and row_ stays 0 when nothing matches or current
  // is Null or Empty.
  SimBrowseData(std::vector<std::int64_t> rows, Variant& current)
      : rows_(std::move(rows)), current_(current) {
    for (std::size_t i = 0; i < rows_.size(); ++i) {
      if (!current.IsNullOrEmpty() && current.AsInt64() == rows_[i]) {
        row_ = i;
      }
    }
  }
  HRESULT STDMETHODCALLTYPE RecordCount(LONG* v) override {
    *v = static_cast<LONG>(rows_.size());
    return S_OK;
  }
  // At the first row Prior stays put but still writes that row's ID. For example, with rows {7, 9}
  // and row_ 0, current becomes 7.
  HRESULT STDMETHODCALLTYPE Prior() override {
    if (row_ > 0) {
      --row_;
    }
    current_ = Variant(rows_[row_]);
    return S_OK;
  }
  // At the last row Next stays put and rewrites the same ID; it never signals the end by moving.
  HRESULT STDMETHODCALLTYPE Next() override {
    if (row_ + 1 < rows_.size()) {
      ++row_;
    }
    current_ = Variant(rows_[row_]);
    return S_OK;
  }
  // Bof and Eof report being on the first or last row, not past it, so a single-row browse is
  // both.
  HRESULT STDMETHODCALLTYPE Bof(VARIANT_BOOL* v) override {
    *v = row_ == 0 ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Eof(VARIANT_BOOL* v) override {
    *v = row_ + 1 >= rows_.size() ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  }

private:
  std::vector<std::int64_t> rows_;
  Variant& current_;
  std::size_t row_ = 0;
};

} // namespace

// ---- SimHost ---------------------------------------------------------------------------------

SimHost::SimHost(std::shared_ptr<SimDatabase> database) : db_(std::move(database)) {}

SimHost SimHost::Fresh() {
  return SimHost(SimDatabase::Temporary());
}

// failAt_ and failAtNumber_ are not in this list, so they keep their default of 0 and the new host
// has no failure armed.
SimHost::SimHost(SimHost&& o) noexcept
    : currentID(std::move(o.currentID)), markedIDs(std::move(o.markedIDs)), browseID(o.browseID),
      extKomID(o.extKomID), browseTable(std::move(o.browseTable)),
      browseRows(std::move(o.browseRows)), hostVersion(o.hostVersion),
      sqlServerVersion(o.sqlServerVersion), userNumber(o.userNumber), instanceKey(o.instanceKey),
      owner(o.owner), fontName(std::move(o.fontName)), fontHeight(o.fontHeight),
      fontCharset(o.fontCharset), controllerIdent(std::move(o.controllerIdent)),
      importResult(o.importResult), yesNoAnswers(std::move(o.yesNoAnswers)),
      defaultYesNo(o.defaultYesNo), yesNoCancelAnswers(std::move(o.yesNoCancelAnswers)),
      defaultYesNoCancel(o.defaultYesNoCancel), echo(o.echo), keepStatements(o.keepStatements),
      meter(o.meter), traceSql(o.traceSql), calls(std::move(o.calls)),
      statements(std::move(o.statements)), statementCount(o.statementCount),
      infos(std::move(o.infos)), errors(std::move(o.errors)), questions(std::move(o.questions)),
      notifiedTables(std::move(o.notifiedTables)), functions(std::move(o.functions)),
      imports(std::move(o.imports)), refreshes(o.refreshes), db_(std::move(o.db_)) {}

SimHost::~SimHost() = default;

// Appends after any answers not yet used, so repeated calls extend the order.
void SimHost::AnswerYesNo(std::initializer_list<bool> answers) {
  yesNoAnswers.insert(yesNoAnswers.end(), answers.begin(), answers.end());
}

void SimHost::MarkInstalled(const std::string& systemName, const std::string& version,
                            bool changesOk) {
  // An upsert keyed on NazevSys: the first call sets DatPorizeni and Autor, and a later call for
  // the same name updates only the version, ZmenyOK, DatZmeny and Zmenil. changesOk is stored as 1
  // or 0.
  db_.Query("INSERT INTO TabPluginInfo(NazevSys, VerzePluginu, ZmenyOK, DatPorizeni, Autor) "
            "VALUES(?1, ?2, ?3, sim_getdate(), sim_login()) "
            "ON CONFLICT(NazevSys) DO UPDATE SET VerzePluginu=?2, ZmenyOK=?3, "
            "DatZmeny=sim_getdate(), Zmenil=sim_login()",
            {Variant(systemName), Variant(version), Variant(changesOk ? 1 : 0)});
}

void SimHost::AddProcedure(const std::string& name, const std::string& guid,
                           const std::string& target) {
  // A leading "dbo." in any case is dropped only when something follows it. For example,
  // "DBO.ep_X" is stored as "ep_X", while "dbo." alone stays as it is.
  std::string bare = name;
  if (bare.size() > 4 && sameText(bare.substr(0, 4), "dbo.")) {
    bare = bare.substr(4);
  }
  db_.Query("INSERT OR REPLACE INTO sim_Procedury(Nazev, Vysledek1, Vysledek2) VALUES(?1,?2,?3)",
            {Variant(bare), Variant(guid), Variant(target)});
}

int SimHost::AddExtKom(int browse, const std::string& guid, const std::string& popis) {
  // The GUID is stored as SQL Server's 16 bytes, so text that does not parse throws before
  // anything is inserted. The new row's ID is read back with last_insert_rowid on the same
  // connection.
  const auto bytes = GuidTextToBytes(guid);
  if (bytes.empty()) {
    throw SimError("Not a GUID: " + guid);
  }
  db_.Query("INSERT INTO TabExtKom(Typ, IdBrowse, GUID, Popis, UP, ParamZa, HotKey, "
            "VerejnaAkce, DatPorizeni, Autor) VALUES(3, ?1, ?2, ?3, '', 0, 0, 1, sim_getdate(), "
            "sim_login())",
            {Variant(browse), Variant::Bytes(bytes), Variant(popis)});
  return static_cast<int>(db_.Query("SELECT last_insert_rowid()").rows.at(0).at(0).AsInteger());
}

SimResult SimHost::Run(const std::string& sql) {
  return RunBatch(db_, sql);
}

void SimHost::say(const std::string& what, const std::string& text) const {
  if (echo) {
    std::cout << "[" << what << "] " << text << std::endl;
  }
}

// The name is logged before the pointer check, so even a call with a null pointer appears in
// calls.
HRESULT SimHost::outLong(const char* name, LONG* v, LONG value) {
  calls.emplace_back(name);
  if (v == nullptr) {
    return E_POINTER;
  }
  *v = value;
  return S_OK;
}

HRESULT SimHost::GetCurrentID(VARIANT* v) {
  calls.emplace_back("GetCurrentID");
  if (v == nullptr) {
    return E_POINTER;
  }
  currentID.ToVARIANT(v);
  return S_OK;
}

HRESULT SimHost::GetMarkedIDs(BSTR* v) {
  calls.emplace_back("GetMarkedIDs");
  return putText(v, markedIDs);
}

HRESULT SimHost::GetBrowseID(LONG* v) {
  return outLong("GetBrowseID", v, browseID);
}

HRESULT SimHost::GetFontName(BSTR* v) {
  calls.emplace_back("GetFontName");
  return putText(v, fontName);
}

HRESULT SimHost::GetFontHeight(LONG* v) {
  return outLong("GetFontHeight", v, fontHeight);
}

HRESULT SimHost::GetFontCharset(LONG* v) {
  return outLong("GetFontCharset", v, fontCharset);
}

// failAt_ is an absolute statementCount value. With 4 statements already sent, n = 2 sets it to 6,
// the count the second statement from now reaches. Zero or a negative n clears it.
void SimHost::FailStatement(int n) {
  failAt_ = n > 0 ? statementCount + static_cast<std::size_t>(n) : 0;
  failAtNumber_ = n;
}

std::string SimHost::InjectedErrorText(int n) {
  return "Injected host error at statement " + std::to_string(n) + ".";
}

// This runs after record has counted the statement, so the counts are equal exactly for the chosen
// statement. The count only grows, so the same injection cannot match twice.
bool SimHost::injectedFailure(std::string& text) const {
  if (failAt_ == 0 || statementCount != failAt_) {
    return false;
  }
  text = InjectedErrorText(failAtNumber_);
  say("SQL error", text);
  return true;
}

void SimHost::record(const std::string& text) {
  ++statementCount;
  if (keepStatements) {
    statements.push_back(text);
  }
  if (meter != nullptr) {
    meter->Statement(text);
  }
}

void SimHost::trace(const char* call, const std::string& database, const std::string& sql,
                    int number, const std::string& message) const {
  // Nothing is written unless traceSql is set. ordered_json keeps the keys in insertion order, and
  // the replace handler turns invalid UTF-8 in statements or messages into replacement characters
  // instead of throwing.
  if (traceSql == nullptr) {
    return;
  }
  nlohmann::ordered_json line{{"call", call}, {"database", database}, {"statement", sql}};
  line["outcome"] = number == 0 ? "ok" : "error";
  if (number != 0) {
    line["number"] = number;
    line["message"] = message;
  }
  *traceSql << line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace)
            << std::endl;
}

HRESULT SimHost::ExecSQL(BSTR sql) {
  Serving serving(meter);
  calls.emplace_back("ExecSQL");
  const std::string text = plg::BstrToUtf8(sql);
  // record counts the statement before injectedFailure compares the count. An injected failure
  // returns before RunBatch, so that statement changes nothing.
  record(text);
  // The database name is read before the statement runs, and that name is what the trace line
  // reports.
  const std::string database = db_.Session().databaseName;
  if (std::string failure; injectedFailure(failure)) {
    trace("ExecSQL", database, text, 50000, failure);
    return FailWith(failure);
  }
  try {
    RunBatch(db_, text);
  } catch (const std::exception& e) {
    // Exceptions that are not SimError have no server number and are traced as 50000, the same
    // number as an injected failure.
    const auto* server = dynamic_cast<const SimError*>(&e);
    trace("ExecSQL", database, text, server != nullptr ? server->Number() : 50000, e.what());
    say("SQL error", e.what());
    return FailWith(e.what());
  }
  trace("ExecSQL", database, text, 0, {});
  return S_OK;
}

HRESULT SimHost::OpenSQL(BSTR sql, IZaQuery** query) {
  Serving serving(meter);
  calls.emplace_back("OpenSQL");
  if (query == nullptr) {
    return E_POINTER;
  }
  *query = nullptr;
  const std::string text = plg::BstrToUtf8(sql);
  record(text);
  const std::string database = db_.Session().databaseName;
  if (std::string failure; injectedFailure(failure)) {
    trace("OpenSQL", database, text, 50000, failure);
    return FailWith(failure);
  }
  try {
    *query = new SimQuery(RunBatch(db_, text), meter);
  } catch (const std::exception& e) {
    const auto* server = dynamic_cast<const SimError*>(&e);
    trace("OpenSQL", database, text, server != nullptr ? server->Number() : 50000, e.what());
    say("SQL error", e.what());
    return FailWith(e.what());
  }
  trace("OpenSQL", database, text, 0, {});
  return S_OK;
}

// Only counts refreshes; the keep flag is ignored.
HRESULT SimHost::RefreshBrowse(VARIANT_BOOL) {
  calls.emplace_back("RefreshBrowse");
  ++refreshes;
  return S_OK;
}

HRESULT SimHost::LocateRecord(BSTR, VARIANT) {
  calls.emplace_back("LocateRecord");
  return S_OK;
}

HRESULT SimHost::GetMainWindowHandle(LONG* v) {
  return outLong("GetMainWindowHandle", v, 0);
}

HRESULT SimHost::GetIconHandle(LONG* v) {
  return outLong("GetIconHandle", v, 0);
}

HRESULT SimHost::ShowInfo(BSTR text) {
  calls.emplace_back("ShowInfo");
  infos.push_back(plg::BstrToUtf8(text));
  say("Info", infos.back());
  return S_OK;
}

HRESULT SimHost::ShowError(BSTR text) {
  calls.emplace_back("ShowError");
  errors.push_back(plg::BstrToUtf8(text));
  say("Error", errors.back());
  return S_OK;
}

HRESULT SimHost::AskYesNo(BSTR text, VARIANT_BOOL, VARIANT_BOOL* v) {
  calls.emplace_back("AskYesNo");
  if (v == nullptr) {
    return E_POINTER;
  }
  questions.push_back(plg::BstrToUtf8(text));
  // Queued answers are used first in, first out; once the queue is empty, defaultYesNo answers.
  // The plugin's own default argument is ignored. For example, after AnswerYesNo({false}), two
  // questions get no and then yes.
  bool answer = defaultYesNo;
  if (!yesNoAnswers.empty()) {
    answer = yesNoAnswers.front();
    yesNoAnswers.pop_front();
  }
  say("Question", questions.back() + (answer ? " -> yes" : " -> no"));
  *v = answer ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

HRESULT SimHost::RunFunction(LONG function, BSTR params) {
  calls.emplace_back("RunFunction");
  functions.emplace_back(function, plg::BstrToUtf8(params));
  return S_OK;
}

HRESULT SimHost::GetUserNumber(LONG* v) {
  return outLong("GetUserNumber", v, userNumber);
}

bool SimHost::findColumn(const std::string& tableColumn, std::string& table, std::string& column,
                         std::string& failure) {
  // Splits at the last dot, so "dbo.TabX.Col" gives table "dbo.TabX" and then drops the prefix. A
  // missing table and a missing column give the same failure text.
  const std::size_t dot = tableColumn.rfind('.');
  if (dot == std::string::npos) {
    failure = "Invalid column '" + tableColumn + "'";
    return false;
  }
  table = tableColumn.substr(0, dot);
  column = tableColumn.substr(dot + 1);
  if (table.size() > 4 && sameText(table.substr(0, 4), "dbo.")) {
    table = table.substr(4);
  }
  if (db_.TableExists(table)) {
    SimResult cols = db_.Query("SELECT name FROM pragma_table_info(?1)", {Variant(table)});
    for (const auto& row : cols.rows) {
      if (sameText(row[0].ToStr(), column)) {
        // The column as found in the table replaces the caller's spelling, so the TabUzivAtr
        // lookups use the stored name.
        column = row[0].ToStr();
        return true;
      }
    }
  }
  failure = "Invalid column '" + tableColumn + "'";
  return false;
}

HRESULT SimHost::GetColumnName(BSTR tableColumn, BSTR* v) {
  calls.emplace_back("GetColumnName");
  std::string table, column, failure;
  if (!findColumn(plg::BstrToUtf8(tableColumn), table, column, failure)) {
    return FailWith(failure);
  }
  // External attributes carry their public names in TabUzivAtr; other columns go by name.
  SimResult r =
      db_.Query("SELECT NazevAtrVer FROM TabUzivAtr WHERE NazevAtrSys=?2 AND "
                "(NazevTabulkySys=?1 OR NazevTabulkySys=?1 || '_EXT' OR ?1=NazevTabulkySys || "
                "'_EXT')",
                {Variant(table), Variant(column)}, "T");
  // The table matches with or without an _EXT suffix on either side. An empty NazevAtrVer falls
  // back to the column name, just as no row does.
  if (!r.rows.empty() && !r.rows[0][0].ToStr().empty()) {
    return putText(v, r.rows[0][0].ToStr());
  }
  return putText(v, column);
}

HRESULT SimHost::GetColumnConversion(BSTR tableColumn, BSTR* v) {
  calls.emplace_back("GetColumnConversion");
  std::string table, column, failure;
  if (!findColumn(plg::BstrToUtf8(tableColumn), table, column, failure)) {
    return FailWith(failure);
  }
  SimResult r =
      db_.Query("SELECT KonverzeAtr FROM TabUzivAtr WHERE NazevAtrSys=?2 AND "
                "(NazevTabulkySys=?1 OR NazevTabulkySys=?1 || '_EXT' OR ?1=NazevTabulkySys || "
                "'_EXT')",
                {Variant(table), Variant(column)}, "T");
  // With no TabUzivAtr row the conversion is empty text, not an error.
  return putText(v, r.rows.empty() ? std::string() : r.rows[0][0].ToStr());
}

// The value is LONGLONG, so it cannot go through outLong and repeats the logging and null check
// itself.
HRESULT SimHost::GetHostVersion(LONGLONG* v) {
  calls.emplace_back("GetHostVersion");
  if (v == nullptr) {
    return E_POINTER;
  }
  *v = hostVersion;
  return S_OK;
}

HRESULT SimHost::GetSQLServerVersion(LONG* v) {
  return outLong("GetSQLServerVersion", v, sqlServerVersion);
}

HRESULT SimHost::GetExtKomID(LONG* v) {
  return outLong("GetExtKomID", v, extKomID);
}

HRESULT SimHost::AskYesNoCancel(BSTR text, LONG, LONG* v) {
  calls.emplace_back("AskYesNoCancel");
  if (v == nullptr) {
    return E_POINTER;
  }
  questions.push_back(plg::BstrToUtf8(text));
  // The same queue rule as AskYesNo, with LONG answers; the def argument is ignored.
  LONG answer = defaultYesNoCancel;
  if (!yesNoCancelAnswers.empty()) {
    answer = yesNoCancelAnswers.front();
    yesNoCancelAnswers.pop_front();
  }
  say("Question", questions.back() + " -> " + std::to_string(answer));
  *v = answer;
  return S_OK;
}

HRESULT SimHost::GetBrowseData(IUnknown** v) {
  calls.emplace_back("GetBrowseData");
  if (v == nullptr) {
    return E_POINTER;
  }
  *v = browseRows.empty() ? nullptr : new SimBrowseData(browseRows, currentID);
  return S_OK;
}

HRESULT SimHost::GetBrowseTable(BSTR* v) {
  calls.emplace_back("GetBrowseTable");
  return putText(v, browseTable);
}

HRESULT SimHost::GetOwner(IZalmor** v) {
  calls.emplace_back("GetOwner");
  if (v == nullptr) {
    return E_POINTER;
  }
  *v = owner;
  if (owner != nullptr) {
    owner->AddRef();
  }
  return S_OK;
}

HRESULT SimHost::GetInstanceKey(LONG* v) {
  return outLong("GetInstanceKey", v, instanceKey);
}

HRESULT SimHost::ImportFile(LONG kind, BSTR fileName, LONG* result) {
  calls.emplace_back("ImportFile");
  if (result == nullptr) {
    return E_POINTER;
  }
  // Every import is recorded and answered with the same importResult, whatever the file or kind.
  imports.emplace_back(kind, plg::BstrToUtf8(fileName));
  say("Import", std::to_string(kind) + " " + imports.back().second);
  *result = importResult;
  return S_OK;
}

HRESULT SimHost::GetConfigDatabase(BSTR* v) {
  calls.emplace_back("GetConfigDatabase");
  return putText(v, db_.Session().configDatabase);
}

HRESULT SimHost::GetTableName(BSTR table, BSTR* v) {
  calls.emplace_back("GetTableName");
  std::string name = plg::BstrToUtf8(table);
  // The "dbo." prefix is stripped before the existence check, but the error quotes the name as the
  // plugin gave it. An empty public name falls back to the bare name.
  std::string bare = name.size() > 4 && sameText(name.substr(0, 4), "dbo.") ? name.substr(4) : name;
  if (!db_.TableExists(bare)) {
    return FailWith("Invalid object name '" + name + "'.");
  }
  const std::string pub = PublicTableName(bare);
  return putText(v, pub.empty() ? bare : pub);
}

HRESULT SimHost::NotifyTablesChanged(BSTR tables) {
  calls.emplace_back("NotifyTablesChanged");
  notifiedTables.push_back(plg::BstrToUtf8(tables));
  return S_OK;
}

HRESULT SimHost::GetHostText(LONG number, BSTR* v) {
  calls.emplace_back("GetHostText");
  // The few texts of the host's own table that its plugins' editors show; any other number
  // answers with a text that names it.
  static const std::map<LONG, std::string> kTexty = {{8921, "Akce"}, {11820, "Původní velikost"}};
  const auto it = kTexty.find(number);
  return putText(v, it != kTexty.end() ? it->second : "Text " + std::to_string(number));
}

HRESULT SimHost::RegisterController(IUnknown*) {
  // The controller is not kept; only the call is logged.
  calls.emplace_back("RegisterController");
  return S_OK;
}

HRESULT SimHost::GetControllerIdent(BSTR* v) {
  calls.emplace_back("GetControllerIdent");
  return putText(v, controllerIdent);
}

} // namespace zsim
