// The host interfaces must keep the host's vtable slots: each named operation is called here
// through its raw vtable index and must arrive at the operation of that name.
#include "hostapi/ddPlugin_TLB.h"
#include "platform/bstr.h"
#include "platform/guid.h"
#include "support/RecordingZalmor.h"

#include <gtest/gtest.h>

namespace {

using plgtest::RecordingZalmor;

// Reads the object's first pointer as its vtable and casts the entry at the index to Fn. Entries 0
// to 2 are IUnknown's, so every operation checked here sits at 3 or above.
template <class Fn>
Fn slot(void* object, int index) {
  void** vtable = *static_cast<void***>(object);
  return reinterpret_cast<Fn>(vtable[index]);
}

struct SlotCase {
  int slot;
  const char* name;
  // Receives the raw slot entry and calls it with the operation's real parameter types.
  void (*call)(IZalmor* z, void* fn);
};

// Each entry calls the function found at the slot with the operation's own signature.
template <class... A>
using Op = HRESULT(STDMETHODCALLTYPE*)(IZalmor*, A...);

// Only named operations are listed, and indexes between them are left out. Each lambda passes
// valid out-parameters so the recording host can write to them.
const SlotCase kZalmorSlots[] = {
    {3, "GetCurrentID",
     [](IZalmor* z, void* f) {
       VARIANT v;
       VariantInit(&v);
       reinterpret_cast<Op<VARIANT*>>(f)(z, &v);
       // Frees whatever the host stored in the variant.
       VariantClear(&v);
     }},
    {4, "GetMarkedIDs",
     [](IZalmor* z, void* f) {
       plg::Bstr b;
       reinterpret_cast<Op<BSTR*>>(f)(z, b.Out());
     }},
    {5, "GetBrowseID",
     [](IZalmor* z, void* f) {
       LONG v;
       reinterpret_cast<Op<LONG*>>(f)(z, &v);
     }},
    {15, "GetFontName",
     [](IZalmor* z, void* f) {
       plg::Bstr b;
       reinterpret_cast<Op<BSTR*>>(f)(z, b.Out());
     }},
    {16, "GetFontHeight",
     [](IZalmor* z, void* f) {
       LONG v;
       reinterpret_cast<Op<LONG*>>(f)(z, &v);
     }},
    {17, "GetFontCharset",
     [](IZalmor* z, void* f) {
       LONG v;
       reinterpret_cast<Op<LONG*>>(f)(z, &v);
     }},
    {18, "ExecSQL",
     [](IZalmor* z, void* f) {
       plg::Bstr b("SELECT 1");
       reinterpret_cast<Op<BSTR>>(f)(z, b.Get());
     }},
    {19, "OpenSQL",
     [](IZalmor* z, void* f) {
       plg::Bstr b("SELECT 1");
       IZaQuery* q = nullptr;
       reinterpret_cast<Op<BSTR, IZaQuery**>>(f)(z, b.Get(), &q);
       // The query is released only when the host returned one.
       if (q != nullptr) {
         q->Release();
       }
     }},
    {20, "RefreshBrowse",
     [](IZalmor* z, void* f) { reinterpret_cast<Op<VARIANT_BOOL>>(f)(z, VARIANT_TRUE); }},
    {21, "LocateRecord",
     [](IZalmor* z, void* f) {
       plg::Bstr b("ID");
       VARIANT v;
       VariantInit(&v);
       // The key value is passed by value as an empty variant.
       reinterpret_cast<Op<BSTR, VARIANT>>(f)(z, b.Get(), v);
     }},
    {23, "GetMainWindowHandle",
     [](IZalmor* z, void* f) {
       LONG v;
       reinterpret_cast<Op<LONG*>>(f)(z, &v);
     }},
    {24, "GetIconHandle",
     [](IZalmor* z, void* f) {
       LONG v;
       reinterpret_cast<Op<LONG*>>(f)(z, &v);
     }},
    {25, "ShowInfo",
     [](IZalmor* z, void* f) {
       plg::Bstr b("x");
       reinterpret_cast<Op<BSTR>>(f)(z, b.Get());
     }},
    {26, "ShowError",
     [](IZalmor* z, void* f) {
       plg::Bstr b("x");
       reinterpret_cast<Op<BSTR>>(f)(z, b.Get());
     }},
    {27, "AskYesNo",
     [](IZalmor* z, void* f) {
       plg::Bstr b("?");
       VARIANT_BOOL v;
       reinterpret_cast<Op<BSTR, VARIANT_BOOL, VARIANT_BOOL*>>(f)(z, b.Get(), VARIANT_TRUE, &v);
     }},
    {28, "RunFunction",
     [](IZalmor* z, void* f) {
       plg::Bstr b("");
       // The number and the empty text are only call arguments; the test checks which operation
       // receives them.
       reinterpret_cast<Op<LONG, BSTR>>(f)(z, 138, b.Get());
     }},
    {33, "GetUserNumber",
     [](IZalmor* z, void* f) {
       LONG v;
       reinterpret_cast<Op<LONG*>>(f)(z, &v);
     }},
    {34, "GetColumnName",
     [](IZalmor* z, void* f) {
       plg::Bstr in("T.C"), outv;
       reinterpret_cast<Op<BSTR, BSTR*>>(f)(z, in.Get(), outv.Out());
     }},
    {35, "GetColumnConversion",
     [](IZalmor* z, void* f) {
       plg::Bstr in("T.C"), outv;
       reinterpret_cast<Op<BSTR, BSTR*>>(f)(z, in.Get(), outv.Out());
     }},
    {37, "GetHostVersion",
     [](IZalmor* z, void* f) {
       LONGLONG v;
       reinterpret_cast<Op<LONGLONG*>>(f)(z, &v);
     }},
    {38, "GetSQLServerVersion",
     [](IZalmor* z, void* f) {
       LONG v;
       reinterpret_cast<Op<LONG*>>(f)(z, &v);
     }},
    {39, "GetExtKomID",
     [](IZalmor* z, void* f) {
       LONG v;
       reinterpret_cast<Op<LONG*>>(f)(z, &v);
     }},
    {40, "AskYesNoCancel",
     [](IZalmor* z, void* f) {
       plg::Bstr b("?");
       LONG v;
       reinterpret_cast<Op<BSTR, LONG, LONG*>>(f)(z, b.Get(), 6, &v);
     }},
    {41, "GetBrowseData",
     [](IZalmor* z, void* f) {
       IUnknown* v = nullptr;
       reinterpret_cast<Op<IUnknown**>>(f)(z, &v);
     }},
    {42, "GetBrowseTable",
     [](IZalmor* z, void* f) {
       plg::Bstr b;
       reinterpret_cast<Op<BSTR*>>(f)(z, b.Out());
     }},
    {45, "GetOwner",
     [](IZalmor* z, void* f) {
       IZalmor* v = nullptr;
       reinterpret_cast<Op<IZalmor**>>(f)(z, &v);
     }},
    {46, "GetInstanceKey",
     [](IZalmor* z, void* f) {
       LONG v;
       reinterpret_cast<Op<LONG*>>(f)(z, &v);
     }},
    {48, "ImportFile",
     [](IZalmor* z, void* f) {
       plg::Bstr b("a.HFMX");
       LONG v;
       reinterpret_cast<Op<LONG, BSTR, LONG*>>(f)(z, 1, b.Get(), &v);
     }},
    {56, "GetConfigDatabase",
     [](IZalmor* z, void* f) {
       plg::Bstr b;
       reinterpret_cast<Op<BSTR*>>(f)(z, b.Out());
     }},
    {73, "GetTableName",
     [](IZalmor* z, void* f) {
       plg::Bstr in("T"), outv;
       reinterpret_cast<Op<BSTR, BSTR*>>(f)(z, in.Get(), outv.Out());
     }},
    {74, "NotifyTablesChanged",
     [](IZalmor* z, void* f) {
       plg::Bstr b("dbo.T");
       reinterpret_cast<Op<BSTR>>(f)(z, b.Get());
     }},
    {79, "GetHostText",
     [](IZalmor* z, void* f) {
       plg::Bstr b;
       reinterpret_cast<Op<LONG, BSTR*>>(f)(z, 1, b.Out());
     }},
    {83, "RegisterController",
     [](IZalmor* z, void* f) { reinterpret_cast<Op<IUnknown*>>(f)(z, nullptr); }},
    {84, "GetControllerIdent",
     [](IZalmor* z, void* f) {
       plg::Bstr b;
       reinterpret_cast<Op<BSTR*>>(f)(z, b.Out());
     }},
};

TEST(HostInterface, EveryNamedZalmorOperationSitsInItsSlot) {
  for (const SlotCase& c : kZalmorSlots) {
    // A new host for each case, so the last recorded call belongs to this slot alone.
    RecordingZalmor host;
    IZalmor* z = &host;
    c.call(z, slot<void*>(z, c.slot));
    // Stops at the first slot that recorded nothing, before calls.back() reads an empty list.
    ASSERT_FALSE(host.calls.empty()) << "slot " << c.slot;
    EXPECT_EQ(host.calls.back(), c.name) << "slot " << c.slot;
  }
}

TEST(HostInterface, ZalmorEndsAtSlot84AndQueryAtSlot8) {
  RecordingZalmor host;
  IZalmor* z = &host;
  plg::Bstr b;
  // Slot 84 is the last IZalmor operation checked.
  slot<HRESULT(STDMETHODCALLTYPE*)(IZalmor*, BSTR*)>(z, 84)(z, b.Out());
  EXPECT_EQ(host.calls.back(), "GetControllerIdent");

  // A fake query with one column "A" and two rows, 7 and 8.
  IZaQuery* q = new plgtest::FakeQuery({{"A"}, {{plg::Variant(7)}, {plg::Variant(8)}}});
  LONG count = 0;
  // Slot 8 gives the row count, 2.
  slot<HRESULT(STDMETHODCALLTYPE*)(IZaQuery*, LONG*)>(q, 8)(q, &count);
  EXPECT_EQ(count, 2);
  VARIANT_BOOL eof = VARIANT_TRUE;
  // Slot 5 reports that the end has not been reached while rows remain.
  slot<HRESULT(STDMETHODCALLTYPE*)(IZaQuery*, VARIANT_BOOL*)>(q, 5)(q, &eof);
  EXPECT_EQ(eof, VARIANT_FALSE);
  // Slot 6 moves to the next row; the reads below then return 8, not 7.
  slot<HRESULT(STDMETHODCALLTYPE*)(IZaQuery*)>(q, 6)(q);
  VARIANT v;
  VariantInit(&v);
  // Slot 3 reads a field by index and slot 4 by column name, and both return the second row's
  // value.
  slot<HRESULT(STDMETHODCALLTYPE*)(IZaQuery*, LONG, VARIANT*)>(q, 3)(q, 0, &v);
  EXPECT_EQ(v.vt, VT_I4);
  EXPECT_EQ(v.lVal, 8);
  plg::Bstr name("A");
  slot<HRESULT(STDMETHODCALLTYPE*)(IZaQuery*, BSTR, VARIANT*)>(q, 4)(q, name.Get(), &v);
  EXPECT_EQ(v.lVal, 8);
  q->Release();
}

TEST(HostInterface, InterfaceIdentifiersMatchTheHost) {
  // The string forms must equal the host's interface identifiers exactly.
  EXPECT_EQ(plg::GuidToString(IID_IZalmor), "{B14756BC-2A8D-4697-B744-530D82A628DA}");
  EXPECT_EQ(plg::GuidToString(IID_IZaQuery), "{BF709E36-6321-492B-9D76-9C712589FA24}");
  EXPECT_EQ(plg::GuidToString(IID_IZaPlugin2), "{473C7D89-F220-497E-8E8E-9B1905FACB0D}");
  EXPECT_EQ(plg::GuidToString(IID_IZaPlugin3), "{B1368F77-DE3D-4EBD-A29C-27115B4D5437}");
}

// The plugin side: Execute, GetPartnerIdentification, GetVersionNumber at 3, 4, 5.
class PluginProbe final : public IZaPlugin3 {
public:
  std::string last;
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  // Fixed counts, because the probe lives on the stack and must never delete itself.
  ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE Execute(IZalmor*) override {
    last = "Execute";
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetPartnerIdentification(BSTR*) override {
    last = "GetPartnerIdentification";
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetVersionNumber(FLOAT*) override {
    last = "GetVersionNumber";
    return S_OK;
  }
};

TEST(HostInterface, PluginOperationsSitInSlotsThreeToFive) {
  PluginProbe p;
  IZaPlugin3* i = &p;
  // The probe ignores its arguments, so null pointers are enough. Each call is identified by the
  // name it records.
  slot<HRESULT(STDMETHODCALLTYPE*)(IZaPlugin3*, IZalmor*)>(i, 3)(i, nullptr);
  EXPECT_EQ(p.last, "Execute");
  slot<HRESULT(STDMETHODCALLTYPE*)(IZaPlugin3*, BSTR*)>(i, 4)(i, nullptr);
  EXPECT_EQ(p.last, "GetPartnerIdentification");
  slot<HRESULT(STDMETHODCALLTYPE*)(IZaPlugin3*, FLOAT*)>(i, 5)(i, nullptr);
  EXPECT_EQ(p.last, "GetVersionNumber");
}

} // namespace
