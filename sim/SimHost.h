// The simulated host application: implements IZalmor and IZaQuery over a simulated host
// database, with the same ABI the real host implements, so the plugin core runs in-process
// against it.
//
// A SimHost is a plain object (usually on the stack of a test or the program); COM reference
// counting is kept but never frees it. Each SimHost has its own database connection, so
// temporary tables live per host instance.
//
//   zsim::SimHost host = zsim::SimHost::Fresh();        // empty host database
//   host.Db().Insert("TabCisOrg", {{"ID", 1}, {"CisloOrg", 0}, {"Nazev", "Kelbar s.r.o."}});
//   host.browseID = 18; host.currentID = 5; host.AnswerYesNo({true});
//   plugin->Execute(&host);
//
// Failing statements set the thread's error object with the server's message and return
// E_FAIL; a statement the simulator does not know fails with its first line quoted.
#pragma once

#include "hostapi/ddPlugin_TLB.h"
#include "platform/comobject.h"
#include "sim/SimDatabase.h"

#include <deque>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace zsim {

// Sets the thread's error object with `text` and returns E_FAIL.
HRESULT FailWith(const std::string& text);

// Watches the host at work, for measurements: every statement the plugin sends, and each span
// of time the host spends serving the plugin (a statement, or reading the rows of a result).
class SimMeter {
public:
  virtual ~SimMeter() = default;
  virtual void Statement(const std::string& sql) { (void)sql; }
  virtual void Enter() {}
  virtual void Leave() {}
};

// Rows of one result; the first row is current after opening. Past the last row the last row
// stays current (as the host's datasets do); an empty result reads Null.
class SimQuery final : public plg::ComObject<plg::ComLifetime::DeleteAtZero,
                                             plg::ComInterface<IZaQuery, IID_IZaQuery>> {
public:
  explicit SimQuery(SimResult result, SimMeter* meter = nullptr)
      : result_(std::move(result)), meter_(meter) {}

  HRESULT STDMETHODCALLTYPE FieldByIndex(LONG index, VARIANT* value) override;
  HRESULT STDMETHODCALLTYPE FieldByName(BSTR name, VARIANT* value) override;
  HRESULT STDMETHODCALLTYPE Eof(VARIANT_BOOL* value) override;
  HRESULT STDMETHODCALLTYPE Next() override;
  HRESULT STDMETHODCALLTYPE Reserved7() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE RecordCount(LONG* value) override;

private:
  SimResult result_;
  SimMeter* meter_;
  std::size_t row_ = 0;
  bool eof_ = false;
};

class SimHost final : public plg::ComObject<plg::ComLifetime::OwnedByScope,
                                            plg::ComInterface<IZalmor, IID_IZalmor>> {
public:
  explicit SimHost(std::shared_ptr<SimDatabase> database);
  // A host over a fresh database in a temporary file.
  static SimHost Fresh();
  SimHost(SimHost&&) noexcept;
  SimHost& operator=(SimHost&&) = delete;
  ~SimHost() override;

  // ---- what the host answers -------------------------------------------------------------
  Variant currentID;       // GetCurrentID; Empty = no current row
  std::string markedIDs;   // GetMarkedIDs
  LONG browseID = 0;       // GetBrowseID
  LONG extKomID = 0;       // GetExtKomID
  std::string browseTable; // GetBrowseTable
  // The browse's rows in display order (their IDs): GetBrowseData walks them and moves
  // currentID along; empty = the host offers no cursor.
  std::vector<std::int64_t> browseRows;
  LONGLONG hostVersion = 0x0000030020240100LL; // 3.0.2024.0100
  LONG sqlServerVersion = 0x0F0007D0;          // 15.0.2000
  LONG userNumber = 1;
  LONG instanceKey = 1;
  IZalmor* owner = nullptr; // GetOwner (not owned)
  std::string fontName = "Tahoma";
  LONG fontHeight = -11;
  LONG fontCharset = 238;
  std::string controllerIdent;
  LONG importResult = 1; // ImportFile's result: 1 imported, 0 the host did not import it
  // Answers of AskYesNo, in order; when the queue is empty `defaultYesNo` answers.
  std::deque<bool> yesNoAnswers;
  bool defaultYesNo = true;
  // Answers of AskYesNoCancel (6 yes, 7 no, 2 cancel); then `defaultYesNoCancel`.
  std::deque<LONG> yesNoCancelAnswers;
  LONG defaultYesNoCancel = 6;
  // Print messages, questions and answers to standard output as they happen.
  bool echo = false;
  // Keep the text of every statement in `statements`; long runs turn it off and read
  // `statementCount` alone.
  bool keepStatements = true;
  // Told of every statement and of the host's time serving the plugin (not owned).
  SimMeter* meter = nullptr;
  // Every statement the plugin sends is written here as one JSON line (not owned):
  // {"call":"ExecSQL"|"OpenSQL","database":..,"statement":..,"outcome":"ok"} or with
  // "outcome":"error","number":<server error number>,"message":<text>.
  std::ostream* traceSql = nullptr;

  // ---- what the plugin did ---------------------------------------------------------------
  std::vector<std::string> calls;                      // operation names in order
  std::vector<std::string> statements;                 // every ExecSQL / OpenSQL text
  std::size_t statementCount = 0;                      // ExecSQL and OpenSQL calls
  std::vector<std::string> infos;                      // ShowInfo texts
  std::vector<std::string> errors;                     // ShowError texts
  std::vector<std::string> questions;                  // AskYesNo / AskYesNoCancel texts
  std::vector<std::string> notifiedTables;             // NotifyTablesChanged texts
  std::vector<std::pair<LONG, std::string>> functions; // RunFunction
  std::vector<std::pair<LONG, std::string>> imports;   // ImportFile
  int refreshes = 0;

  // ---- set-up helpers ----------------------------------------------------------------------
  SimConnection& Db() { return db_; }
  SimSession& Session() { return db_.Session(); }
  void AnswerYesNo(std::initializer_list<bool> answers);
  // Marks the plugin installed: the TabPluginInfo row with this version and ZmenyOK.
  void MarkInstalled(const std::string& systemName, const std::string& version, bool changesOk);
  // Registers a redirection procedure answering (guid, target).
  void AddProcedure(const std::string& name, const std::string& guid, const std::string& target);
  // Registers an external command row in TabExtKom; returns its ID.
  int AddExtKom(int browse, const std::string& guid, const std::string& popis);
  // Runs a statement as the plugin would (through the router) and returns its rows.
  SimResult Run(const std::string& sql);
  // Fault injection: the n-th statement the plugin sends from now on (ExecSQL or OpenSQL,
  // counted from 1) fails with a host error and has no effect; 0 injects nothing.
  void FailStatement(int n);
  // The statement chosen by FailStatement has not been sent yet.
  bool FailurePending() const { return failAt_ != 0 && statementCount < failAt_; }
  // Text of the injected host error.
  static std::string InjectedErrorText(int n);

  // ---- IZalmor ------------------------------------------------------------------------------
  HRESULT STDMETHODCALLTYPE GetCurrentID(VARIANT* v) override;
  HRESULT STDMETHODCALLTYPE GetMarkedIDs(BSTR* v) override;
  HRESULT STDMETHODCALLTYPE GetBrowseID(LONG* v) override;
#define ZSIM_RESERVED(n)                                                                           \
  HRESULT STDMETHODCALLTYPE Reserved##n() override {                                               \
    return E_NOTIMPL;                                                                              \
  }
  ZSIM_RESERVED(6)
  ZSIM_RESERVED(7)
  ZSIM_RESERVED(8)
  ZSIM_RESERVED(9)
  ZSIM_RESERVED(10)
  ZSIM_RESERVED(11)
  ZSIM_RESERVED(12)
  ZSIM_RESERVED(13)
  ZSIM_RESERVED(14)
  ZSIM_RESERVED(22)
  ZSIM_RESERVED(29)
  ZSIM_RESERVED(30)
  ZSIM_RESERVED(31)
  ZSIM_RESERVED(32)
  ZSIM_RESERVED(36)
  ZSIM_RESERVED(43)
  ZSIM_RESERVED(44)
  ZSIM_RESERVED(47)
  ZSIM_RESERVED(49)
  ZSIM_RESERVED(50)
  ZSIM_RESERVED(51)
  ZSIM_RESERVED(52)
  ZSIM_RESERVED(53)
  ZSIM_RESERVED(54)
  ZSIM_RESERVED(55)
  ZSIM_RESERVED(57)
  ZSIM_RESERVED(58)
  ZSIM_RESERVED(59)
  ZSIM_RESERVED(60)
  ZSIM_RESERVED(61)
  ZSIM_RESERVED(62)
  ZSIM_RESERVED(63)
  ZSIM_RESERVED(64)
  ZSIM_RESERVED(65)
  ZSIM_RESERVED(66)
  ZSIM_RESERVED(67)
  ZSIM_RESERVED(68)
  ZSIM_RESERVED(69)
  ZSIM_RESERVED(70)
  ZSIM_RESERVED(71)
  ZSIM_RESERVED(72)
  ZSIM_RESERVED(75)
  ZSIM_RESERVED(76)
  ZSIM_RESERVED(77)
  ZSIM_RESERVED(78)
  ZSIM_RESERVED(80)
  ZSIM_RESERVED(81)
  ZSIM_RESERVED(82)
#undef ZSIM_RESERVED
  HRESULT STDMETHODCALLTYPE GetFontName(BSTR* v) override;
  HRESULT STDMETHODCALLTYPE GetFontHeight(LONG* v) override;
  HRESULT STDMETHODCALLTYPE GetFontCharset(LONG* v) override;
  HRESULT STDMETHODCALLTYPE ExecSQL(BSTR sql) override;
  HRESULT STDMETHODCALLTYPE OpenSQL(BSTR sql, IZaQuery** query) override;
  HRESULT STDMETHODCALLTYPE RefreshBrowse(VARIANT_BOOL keep) override;
  HRESULT STDMETHODCALLTYPE LocateRecord(BSTR column, VARIANT value) override;
  HRESULT STDMETHODCALLTYPE GetMainWindowHandle(LONG* v) override;
  HRESULT STDMETHODCALLTYPE GetIconHandle(LONG* v) override;
  HRESULT STDMETHODCALLTYPE ShowInfo(BSTR text) override;
  HRESULT STDMETHODCALLTYPE ShowError(BSTR text) override;
  HRESULT STDMETHODCALLTYPE AskYesNo(BSTR text, VARIANT_BOOL def, VARIANT_BOOL* v) override;
  HRESULT STDMETHODCALLTYPE RunFunction(LONG function, BSTR params) override;
  HRESULT STDMETHODCALLTYPE GetUserNumber(LONG* v) override;
  HRESULT STDMETHODCALLTYPE GetColumnName(BSTR tableColumn, BSTR* v) override;
  HRESULT STDMETHODCALLTYPE GetColumnConversion(BSTR tableColumn, BSTR* v) override;
  HRESULT STDMETHODCALLTYPE GetHostVersion(LONGLONG* v) override;
  HRESULT STDMETHODCALLTYPE GetSQLServerVersion(LONG* v) override;
  HRESULT STDMETHODCALLTYPE GetExtKomID(LONG* v) override;
  HRESULT STDMETHODCALLTYPE AskYesNoCancel(BSTR text, LONG def, LONG* v) override;
  HRESULT STDMETHODCALLTYPE GetBrowseData(IUnknown** v) override;
  HRESULT STDMETHODCALLTYPE GetBrowseTable(BSTR* v) override;
  HRESULT STDMETHODCALLTYPE GetOwner(IZalmor** v) override;
  HRESULT STDMETHODCALLTYPE GetInstanceKey(LONG* v) override;
  HRESULT STDMETHODCALLTYPE ImportFile(LONG kind, BSTR fileName, LONG* result) override;
  HRESULT STDMETHODCALLTYPE GetConfigDatabase(BSTR* v) override;
  HRESULT STDMETHODCALLTYPE GetTableName(BSTR table, BSTR* v) override;
  HRESULT STDMETHODCALLTYPE NotifyTablesChanged(BSTR tables) override;
  HRESULT STDMETHODCALLTYPE GetHostText(LONG number, BSTR* v) override;
  HRESULT STDMETHODCALLTYPE RegisterController(IUnknown* controller) override;
  HRESULT STDMETHODCALLTYPE GetControllerIdent(BSTR* v) override;

private:
  HRESULT outLong(const char* name, LONG* v, LONG value);
  void say(const std::string& what, const std::string& text) const;
  // Looks "Table.Column" up in the schema: (table, column) as stored, or failure text.
  bool findColumn(const std::string& tableColumn, std::string& table, std::string& column,
                  std::string& failure);

  // Writes the outcome of a statement to `traceSql`; `number` 0 is success.
  void trace(const char* call, const std::string& database, const std::string& sql, int number,
             const std::string& message) const;

  // The injected failure of the statement being sent, if it is the chosen one.
  bool injectedFailure(std::string& text) const;

  SimConnection db_;
  // Counts the statement and tells the meter; its text is kept when `keepStatements`.
  void record(const std::string& text);

  std::size_t failAt_ = 0; // value of `statementCount` that fails; 0 = none
  int failAtNumber_ = 0;
};

} // namespace zsim
