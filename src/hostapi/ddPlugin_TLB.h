// The host's COM interfaces exactly as the host sees them. Slot numbers count from the three
// IUnknown slots; every slot the plugin does not use holds a placeholder so that the named
// operations keep their positions. Out values are the last parameter.
#pragma once

#include "platform/ole.h"

// Declared ahead because IZalmor::OpenSQL names IZaQuery** before IZaQuery is defined.
struct IZaQuery;

// Interface IDs that the host and the plugin match in QueryInterface. Each must equal the host's
// value byte for byte, or the interface is never found.
inline constexpr GUID IID_IZalmor = {
    0xB14756BC, 0x2A8D, 0x4697, {0xB7, 0x44, 0x53, 0x0D, 0x82, 0xA6, 0x28, 0xDA}};
inline constexpr GUID IID_IZaQuery = {
    0xBF709E36, 0x6321, 0x492B, {0x9D, 0x76, 0x9C, 0x71, 0x25, 0x89, 0xFA, 0x24}};
// The browse's row cursor that GetBrowseData hands out (record editor navigation).
inline constexpr GUID IID_IZaBrowseData = {
    0x6C0E2B1F, 0x8A4D, 0x4C57, {0x9E, 0x31, 0x2F, 0x7B, 0x64, 0xD0, 0x1A, 0x93}};
// IDs of the plugin-side interfaces that the plugin object answers to.
inline constexpr GUID IID_IZaPlugin2 = {
    0x473C7D89, 0xF220, 0x497E, {0x8E, 0x8E, 0x9B, 0x19, 0x05, 0xFA, 0xCB, 0x0D}};
inline constexpr GUID IID_IZaPlugin3 = {
    0xB1368F77, 0xDE3D, 0x4EBD, {0xA2, 0x9C, 0x27, 0x11, 0x5B, 0x4D, 0x54, 0x37}};

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

// Declares one pure virtual placeholder method, Reserved<n>. Each use takes exactly one vtable
// slot, so the named methods after it sit at the offsets the host expects. Removing, adding or
// reordering a line shifts every later slot, and calls would then land on other host methods. The
// warning switched off above concerns these structs having no virtual destructor; their objects
// are freed through IUnknown::Release, never by delete.
#define PLG_RESERVED_SLOT(n) virtual HRESULT STDMETHODCALLTYPE Reserved##n() = 0

// Host application: one per calling host window and request.
struct IZalmor : public IUnknown {
  // Slots 0 to 2 are QueryInterface, AddRef and Release from IUnknown, so the first method of this
  // interface is slot 3.
  virtual HRESULT STDMETHODCALLTYPE GetCurrentID(VARIANT* Value) = 0; // 3
  virtual HRESULT STDMETHODCALLTYPE GetMarkedIDs(BSTR* Value) = 0;    // 4
  virtual HRESULT STDMETHODCALLTYPE GetBrowseID(LONG* Value) = 0;     // 5
  // Nine placeholders fill slots 6 through 14 so that GetFontName lands on slot 15.
  PLG_RESERVED_SLOT(6);
  PLG_RESERVED_SLOT(7);
  PLG_RESERVED_SLOT(8);
  PLG_RESERVED_SLOT(9);
  PLG_RESERVED_SLOT(10);
  PLG_RESERVED_SLOT(11);
  PLG_RESERVED_SLOT(12);
  PLG_RESERVED_SLOT(13);
  PLG_RESERVED_SLOT(14);
  virtual HRESULT STDMETHODCALLTYPE GetFontName(BSTR* Value) = 0;                 // 15
  virtual HRESULT STDMETHODCALLTYPE GetFontHeight(LONG* Value) = 0;               // 16
  virtual HRESULT STDMETHODCALLTYPE GetFontCharset(LONG* Value) = 0;              // 17
  // In-parameters such as this BSTR stay owned by the caller; BSTRs and VARIANTs written to out
  // parameters become the caller's to free.
  virtual HRESULT STDMETHODCALLTYPE ExecSQL(BSTR SQL) = 0;                        // 18
  // On success the interface pointer carries one reference that the caller must release.
  virtual HRESULT STDMETHODCALLTYPE OpenSQL(BSTR SQL, IZaQuery** Query) = 0;      // 19
  virtual HRESULT STDMETHODCALLTYPE RefreshBrowse(VARIANT_BOOL Value) = 0;        // 20
  // The VARIANT is passed by value; any string or interface inside it stays owned by the caller.
  virtual HRESULT STDMETHODCALLTYPE LocateRecord(BSTR Column, VARIANT Value) = 0; // 21
  PLG_RESERVED_SLOT(22);
  virtual HRESULT STDMETHODCALLTYPE GetMainWindowHandle(LONG* Value) = 0; // 23
  virtual HRESULT STDMETHODCALLTYPE GetIconHandle(LONG* Value) = 0;       // 24
  virtual HRESULT STDMETHODCALLTYPE ShowInfo(BSTR Text) = 0;              // 25
  virtual HRESULT STDMETHODCALLTYPE ShowError(BSTR Text) = 0;             // 26
  virtual HRESULT STDMETHODCALLTYPE AskYesNo(BSTR Text, VARIANT_BOOL Default,
                                             VARIANT_BOOL* Value) = 0;           // 27
  virtual HRESULT STDMETHODCALLTYPE RunFunction(LONG Function, BSTR Params) = 0; // 28
  PLG_RESERVED_SLOT(29);
  PLG_RESERVED_SLOT(30);
  PLG_RESERVED_SLOT(31);
  PLG_RESERVED_SLOT(32);
  virtual HRESULT STDMETHODCALLTYPE GetUserNumber(LONG* Value) = 0;                   // 33
  virtual HRESULT STDMETHODCALLTYPE GetColumnName(BSTR TableColumn, BSTR* Value) = 0; // 34
  virtual HRESULT STDMETHODCALLTYPE GetColumnConversion(BSTR TableColumn,
                                                        BSTR* Value) = 0; // 35
  PLG_RESERVED_SLOT(36);
  // The only 64-bit out value on this interface.
  virtual HRESULT STDMETHODCALLTYPE GetHostVersion(LONGLONG* Value) = 0;  // 37
  virtual HRESULT STDMETHODCALLTYPE GetSQLServerVersion(LONG* Value) = 0; // 38
  virtual HRESULT STDMETHODCALLTYPE GetExtKomID(LONG* Value) = 0;         // 39
  virtual HRESULT STDMETHODCALLTYPE AskYesNoCancel(BSTR Text, LONG Default,
                                                   LONG* Value) = 0;     // 40
  // Returns a plain IUnknown; the plugin queries it for IID_IZaBrowseData.
  virtual HRESULT STDMETHODCALLTYPE GetBrowseData(IUnknown** Value) = 0; // 41
  virtual HRESULT STDMETHODCALLTYPE GetBrowseTable(BSTR* Value) = 0;     // 42
  PLG_RESERVED_SLOT(43);
  PLG_RESERVED_SLOT(44);
  // Out interface that carries a reference for the caller; the wrapper turns a null result into an
  // empty Zalmor.
  virtual HRESULT STDMETHODCALLTYPE GetOwner(IZalmor** Value) = 0;   // 45
  virtual HRESULT STDMETHODCALLTYPE GetInstanceKey(LONG* Value) = 0; // 46
  PLG_RESERVED_SLOT(47);
  virtual HRESULT STDMETHODCALLTYPE ImportFile(LONG Kind, BSTR FileName,
                                               LONG* Result) = 0; // 48
  PLG_RESERVED_SLOT(49);
  PLG_RESERVED_SLOT(50);
  PLG_RESERVED_SLOT(51);
  PLG_RESERVED_SLOT(52);
  PLG_RESERVED_SLOT(53);
  PLG_RESERVED_SLOT(54);
  PLG_RESERVED_SLOT(55);
  virtual HRESULT STDMETHODCALLTYPE GetConfigDatabase(BSTR* Value) = 0; // 56
  PLG_RESERVED_SLOT(57);
  PLG_RESERVED_SLOT(58);
  PLG_RESERVED_SLOT(59);
  PLG_RESERVED_SLOT(60);
  PLG_RESERVED_SLOT(61);
  PLG_RESERVED_SLOT(62);
  PLG_RESERVED_SLOT(63);
  PLG_RESERVED_SLOT(64);
  PLG_RESERVED_SLOT(65);
  PLG_RESERVED_SLOT(66);
  PLG_RESERVED_SLOT(67);
  PLG_RESERVED_SLOT(68);
  PLG_RESERVED_SLOT(69);
  PLG_RESERVED_SLOT(70);
  PLG_RESERVED_SLOT(71);
  PLG_RESERVED_SLOT(72);
  virtual HRESULT STDMETHODCALLTYPE GetTableName(BSTR Table, BSTR* Value) = 0; // 73
  virtual HRESULT STDMETHODCALLTYPE NotifyTablesChanged(BSTR Tables) = 0;      // 74
  PLG_RESERVED_SLOT(75);
  PLG_RESERVED_SLOT(76);
  PLG_RESERVED_SLOT(77);
  PLG_RESERVED_SLOT(78);
  virtual HRESULT STDMETHODCALLTYPE GetHostText(LONG Number, BSTR* Value) = 0; // 79
  PLG_RESERVED_SLOT(80);
  PLG_RESERVED_SLOT(81);
  PLG_RESERVED_SLOT(82);
  // Takes an interface as input; the caller keeps its own reference.
  virtual HRESULT STDMETHODCALLTYPE RegisterController(IUnknown* Controller) = 0; // 83
  virtual HRESULT STDMETHODCALLTYPE GetControllerIdent(BSTR* Value) = 0;          // 84
};

// Rows of a query; the first row is current after OpenSQL.
struct IZaQuery : public IUnknown {
  // This interface's methods run from slot 3 to slot 8, with slot 7 held by a placeholder so that
  // RecordCount stays on slot 8.
  virtual HRESULT STDMETHODCALLTYPE FieldByIndex(LONG Index, VARIANT* Value) = 0; // 3
  virtual HRESULT STDMETHODCALLTYPE FieldByName(BSTR Name, VARIANT* Value) = 0;   // 4
  virtual HRESULT STDMETHODCALLTYPE Eof(VARIANT_BOOL* Value) = 0;                 // 5
  virtual HRESULT STDMETHODCALLTYPE Next() = 0;                                   // 6
  PLG_RESERVED_SLOT(7);
  virtual HRESULT STDMETHODCALLTYPE RecordCount(LONG* Value) = 0; // 8
};

// The rows of the browse behind a host window: moving the cursor moves the browse's current
// row (GetCurrentID follows it).
struct IZaBrowseData : public IUnknown {
  // Five methods fill slots 3 to 7 with no gaps, so no placeholders are needed.
  virtual HRESULT STDMETHODCALLTYPE RecordCount(LONG* Value) = 0; // 3
  virtual HRESULT STDMETHODCALLTYPE Prior() = 0;                  // 4
  virtual HRESULT STDMETHODCALLTYPE Next() = 0;                   // 5
  virtual HRESULT STDMETHODCALLTYPE Bof(VARIANT_BOOL* Value) = 0; // 6
  virtual HRESULT STDMETHODCALLTYPE Eof(VARIANT_BOOL* Value) = 0; // 7
};

// Implemented by the plugin object.
struct IZaPlugin2 : public IUnknown {
  // The host calls this with its IZalmor instance for the request.
  virtual HRESULT STDMETHODCALLTYPE Execute(IZalmor* Zalmor) = 0;              // 3
  virtual HRESULT STDMETHODCALLTYPE GetPartnerIdentification(BSTR* Value) = 0; // 4
};

// Derives from IZaPlugin2, so its vtable is IZaPlugin2's slots 3 and 4 followed by slot 5, and one
// pointer serves both interfaces.
struct IZaPlugin3 : public IZaPlugin2 {
  virtual HRESULT STDMETHODCALLTYPE GetVersionNumber(FLOAT* Value) = 0; // 5
};

#undef PLG_RESERVED_SLOT

#pragma GCC diagnostic pop
