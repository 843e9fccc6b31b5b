// The plugin's view of the host: IZalmor and IZaQuery as C++ objects. Texts are UTF-8, values
// are plg::Variant, and every failing host call throws plg::EOleException with the host's
// error text.
#pragma once

#include "hostapi/Variant.h"
#include "hostapi/ddPlugin_TLB.h"
#include "platform/comptr.h"

#include <cstdint>
#include <string>

namespace plg {

// Throws EOleException when hr failed: the message is the description of the thread's error
// object, or "<operation> failed (0x........)" when the host left none.
void OleCheck(HRESULT hr, const char* operation);

// Rows of one query; the first row is current after opening. Releases the host's query object
// when destroyed.
class ZaQuery {
public:
  ZaQuery() = default;
  explicit ZaQuery(ComPtr<IZaQuery> query) : query_(std::move(query)) {}

  bool Eof() const;
  void Next();
  Variant Field(int index) const;
  Variant Field(const std::string& name) const;
  int RecordCount() const;
  IZaQuery* Raw() const { return query_.Get(); }

private:
  ComPtr<IZaQuery> query_;
};

// The browse's row cursor (GetBrowseData); empty when the host offers none.
class ZaBrowseData {
public:
  ZaBrowseData() = default;
  // The cursor behind the object GetBrowseData returned, if it is one.
  static ZaBrowseData Z(const ComPtr<IUnknown>& data);
  explicit operator bool() const { return static_cast<bool>(data_); }
  int RecordCount() const;
  void Prior() const;
  void Next() const;
  bool Bof() const;
  bool Eof() const;

private:
  ComPtr<IZaBrowseData> data_;
};

// A counted reference to the host instance of a request.
class Zalmor {
public:
  Zalmor() = default;
  explicit Zalmor(IZalmor* host) : host_(host) {}
  explicit Zalmor(ComPtr<IZalmor> host) : host_(std::move(host)) {}

  IZalmor* Raw() const { return host_.Get(); }
  explicit operator bool() const { return static_cast<bool>(host_); }
  // Same interface reference.
  friend bool operator==(const Zalmor& a, const Zalmor& b) { return a.host_ == b.host_; }

  Variant GetCurrentID() const;
  std::string GetMarkedIDs() const;
  int GetBrowseID() const;
  std::string GetFontName() const;
  int GetFontHeight() const;
  int GetFontCharset() const;
  void ExecSQL(const std::string& sql) const;
  ZaQuery OpenSQL(const std::string& sql) const;
  void RefreshBrowse(bool keepPosition) const;
  void LocateRecord(const std::string& column, const Variant& value) const;
  int GetMainWindowHandle() const;
  int GetIconHandle() const;
  void ShowInfo(const std::string& text) const;
  void ShowError(const std::string& text) const;
  bool AskYesNo(const std::string& text, bool defaultYes) const;
  void RunFunction(int function, const std::string& params) const;
  int GetUserNumber() const;
  std::string GetColumnName(const std::string& tableColumn) const;
  std::string GetColumnConversion(const std::string& tableColumn) const;
  std::int64_t GetHostVersion() const;
  int GetSQLServerVersion() const;
  int GetExtKomID() const;
  // 6 = yes, 7 = no, anything else = cancel.
  int AskYesNoCancel(const std::string& text, int defaultButton) const;
  ComPtr<IUnknown> GetBrowseData() const;
  std::string GetBrowseTable() const;
  // The owner's host instance; an empty Zalmor when there is none.
  Zalmor GetOwner() const;
  int GetInstanceKey() const;
  int ImportFile(int kind, const std::string& fileName) const;
  std::string GetConfigDatabase() const;
  std::string GetTableName(const std::string& table) const;
  void NotifyTablesChanged(const std::string& tables) const;
  std::string GetHostText(int number) const;
  void RegisterController(IUnknown* controller) const;
  std::string GetControllerIdent() const;

private:
  IZalmor* host() const;
  ComPtr<IZalmor> host_;
};

} // namespace plg
