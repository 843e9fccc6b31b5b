// The plugin library as the host sees it: loaded with LoadLibrary, the plugin object created
// through DllGetClassObject and its class factory, requests run against a recording host.
#include "definition/plgKonfigBase.h"
#include "hostapi/ddPlugin_TLB.h"
#include "platform/bstr.h"
#include "platform/errorinfo.h"
#include "platform/guid.h"
#include "support/plgOdpovediZalmoru.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using plg::Variant;
using plgtest::OdpovedSQL;
using plgtest::Radek;
using plgtest::RecordingZalmor;
using testing::ElementsAre;
using testing::HasSubstr;

using PluginGetSysAndClassNameFn = int(WINAPI*)(char*);
using VoidFn = void(WINAPI*)();
using DllGetClassObjectFn = HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**);
using DllCanUnloadNowFn = HRESULT(STDAPICALLTYPE*)();

// The class ID the factory serves; another ID gets CLASS_E_CLASSNOTAVAILABLE.
const CLSID kClsid = plg::GuidParse("{EFCE71F8-73EB-4378-B007-BFA0CF1B38C2}");

// Loads the plugin library by file name through the standard DLL search and frees it on
// destruction; a failed load leaves the module null, which SetUp reports together with the last
// error.
class Knihovna {
public:
  Knihovna() { modul_ = LoadLibraryW(L"PlugKelbar25DESADV.dll"); }
  ~Knihovna() {
    if (modul_ != nullptr) {
      FreeLibrary(modul_);
    }
  }
  HMODULE Modul() const { return modul_; }
  template <class F>
  F Export(const char* name) const {
    // The cast through void* turns the generic export pointer into the caller's signature; a
    // missing export comes back null.
    return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(modul_, name)));
  }

private:
  HMODULE modul_ = nullptr;
};

// One library for the whole run, loaded on first use and freed at static destruction, so all tests
// share its object and lock counts.
Knihovna& Dll() {
  static Knihovna knihovna;
  return knihovna;
}

std::string PopisChyby() {
  return plg::VezmiChybovyObjekt().value_or("<none>");
}

class DllTest : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_NE(Dll().Modul(), nullptr) << "PlugKelbar25DESADV.dll not loaded: " << GetLastError();
    // Each test starts from a current installation whose changes all completed; tests that need
    // another state call Nainstalovano again.
    Nainstalovano("020020261102", 1);
  }

  // Scripts the host's SQL answers: the caller's extra answers first, then the user language, the
  // legislation and the plugin-info query, which returns the installed version and the changes
  // flag.
  void Nainstalovano(const std::string& verze, int zmenyOK, std::vector<OdpovedSQL> dalsi = {}) {
    dalsi.push_back({"SELECT Jazyk, Jazyk2 FROM TabUziv", {}, {}});
    dalsi.push_back({"SELECT Legislativa FROM TabHGlob", Radek({Variant(0)}), {}});
    dalsi.push_back(
        {"IF EXISTS(SELECT*FROM TabPluginInfo", Radek({Variant(verze), Variant(zmenyOK)}), {}});
    plgtest::OdpovidejPodleSQL(host, std::move(dalsi));
  }

  // The caller owns the returned factory reference and must Release it.
  IClassFactory* Tovarna() {
    auto getClassObject = Dll().Export<DllGetClassObjectFn>("DllGetClassObject");
    IClassFactory* tovarna = nullptr;
    EXPECT_EQ(getClassObject(kClsid, IID_IClassFactory, reinterpret_cast<void**>(&tovarna)), S_OK);
    return tovarna;
  }

  // Each call gets a fresh factory, releases it at once and hands the new object's reference to
  // the caller.
  IZaPlugin3* Objekt() {
    IClassFactory* tovarna = Tovarna();
    IZaPlugin3* objekt = nullptr;
    EXPECT_EQ(tovarna->CreateInstance(nullptr, IID_IZaPlugin3, reinterpret_cast<void**>(&objekt)),
              S_OK);
    tovarna->Release();
    return objekt;
  }

  // Sets the request IDs on the host and clears the thread's error info, so PopisChyby sees only
  // what this Execute leaves; the object is created and released around the call.
  HRESULT Pozadavek(int browseID, int extKomID) {
    host.browseID = browseID;
    host.extKomID = extKomID;
    SetErrorInfo(0, nullptr);
    IZaPlugin3* objekt = Objekt();
    const HRESULT hr = objekt->Execute(&host);
    objekt->Release();
    return hr;
  }

  RecordingZalmor host;
};

TEST_F(DllTest, NameOfThePluginForTheHost) {
  auto jmeno = Dll().Export<PluginGetSysAndClassNameFn>("PluginGetSysAndClassName");
  ASSERT_NE(jmeno, nullptr);
  // A null buffer asks only for the length: 21 characters, not counting the terminator.
  EXPECT_EQ(jmeno(nullptr), 21);
  char buffer[32];
  std::memset(buffer, '#', sizeof buffer);
  EXPECT_EQ(jmeno(buffer), 21);
  EXPECT_STREQ(buffer, "PlugKelbar25DESADV.KO");
  // The '#' fill shows the copy stops at the terminator at index 21.
  EXPECT_EQ(buffer[22], '#');
}

TEST_F(DllTest, SilentInstallationMarkersAreExported) {
  for (const char* name : {"PluginReadyForSilentInstall", "PluginReadyForSuperSilentInstall"}) {
    auto marker = Dll().Export<VoidFn>(name);
    ASSERT_NE(marker, nullptr) << name;
    // Each marker is called as well as looked up, so one that faults fails the test.
    marker();
  }
}

TEST_F(DllTest, ClassFactoryMakesANewObjectPerCreation) {
  auto getClassObject = Dll().Export<DllGetClassObjectFn>("DllGetClassObject");
  auto canUnload = Dll().Export<DllCanUnloadNowFn>("DllCanUnloadNow");
  // A non-null start value shows that a refused request still nulls the out pointer.
  void* jina = reinterpret_cast<void*>(1);
  EXPECT_EQ(getClassObject(IID_IZalmor, IID_IClassFactory, &jina), CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(jina, nullptr);

  IClassFactory* tovarna = Tovarna();
  ASSERT_NE(tovarna, nullptr);
  // A live factory keeps DllCanUnloadNow at S_FALSE until it and both objects are released.
  EXPECT_EQ(canUnload(), S_FALSE);
  IZaPlugin2* a = nullptr;
  IZaPlugin2* b = nullptr;
  ASSERT_EQ(tovarna->CreateInstance(nullptr, IID_IZaPlugin2, reinterpret_cast<void**>(&a)), S_OK);
  ASSERT_EQ(tovarna->CreateInstance(nullptr, IID_IZaPlugin2, reinterpret_cast<void**>(&b)), S_OK);
  EXPECT_NE(a, b);
  IUnknown* agregace = nullptr;
  // Passing an outer unknown asks for aggregation, which the factory refuses.
  EXPECT_EQ(tovarna->CreateInstance(a, IID_IUnknown, reinterpret_cast<void**>(&agregace)),
            CLASS_E_NOAGGREGATION);
  tovarna->Release();
  EXPECT_EQ(canUnload(), S_FALSE);
  a->Release();
  b->Release();
  EXPECT_EQ(canUnload(), S_OK);

  tovarna = Tovarna();
  // The lock outlives the factory that took it; only LockServer(FALSE), even from a new factory,
  // lets the library unload.
  tovarna->LockServer(TRUE);
  tovarna->Release();
  EXPECT_EQ(canUnload(), S_FALSE);
  tovarna = Tovarna();
  tovarna->LockServer(FALSE);
  tovarna->Release();
  EXPECT_EQ(canUnload(), S_OK);
}

TEST_F(DllTest, ObjectIdentifiesItself) {
  IZaPlugin3* objekt = Objekt();
  plg::Bstr partner;
  EXPECT_EQ(objekt->GetPartnerIdentification(partner.Out()), S_OK);
  EXPECT_EQ(partner.Text(), "Kelbar s.r.o.");
  FLOAT verze = 0;
  EXPECT_EQ(objekt->GetVersionNumber(&verze), S_OK);
  EXPECT_EQ(verze, 37.0f);
  ISupportErrorInfo* podpora = nullptr;
  ASSERT_EQ(objekt->QueryInterface(IID_ISupportErrorInfo, reinterpret_cast<void**>(&podpora)),
            S_OK);
  // Error info support is what lets PopisChyby read refusal texts after Execute fails.
  EXPECT_EQ(podpora->InterfaceSupportsErrorInfo(IID_IZaPlugin2), S_OK);
  podpora->Release();
  objekt->Release();
}

TEST_F(DllTest, UninstallShowsMessage172) {
  // The request succeeds but only tells the user, through the host's info list, that automatic
  // uninstallation is not supported.
  EXPECT_EQ(Pozadavek(871, -7), S_OK);
  EXPECT_THAT(host.infos, ElementsAre("Tento plugin nepodporuje automatickou odinstalaci."));
}

TEST_F(DllTest, RefusedRequestsCarryTheirTextToTheHost) {
  struct Pripad {
    LONG sql;
    LONGLONG verzeZalmoru;
    const char* verzeVDB;
    int zmenyOK;
    const char* text;
  };
  // The cases are, in order: an SQL server that is too old, a host that is too old, a database
  // version above the plugin's, one below it, and the same version with the changes flag off. The
  // fourth case also has that flag off yet reports the version, so the version check comes first.
  // The \x01 and \r characters are compared exactly as they reach the host.
  const Pripad pripady[] = {
      {0x09000000, 0x0000030020200300LL, "020020261102", 1,
       "EDI DESADV (PlugKelbar25DESADV)\r\rPlugin vyžaduje MS SQL Server verze minimálně "
       "\x01MS SQL Server 2008\x01!"},
      {0x0A000000, 0x0000020020150299LL, "020020261102", 1,
       "EDI DESADV (PlugKelbar25DESADV)\r\rPlugin vyžaduje minimální verzi Zalmoru "
       "\x01"
       "2.0.2015.0300\x01 !"},
      {0x0A000000, 0x0000030020200300LL, "020020261103", 1,
       "EDI DESADV (PlugKelbar25DESADV)\r\rVerze pluginu je nižší než verze v databázi!\r\r"
       "Verze v DB: 020020261103\rVerze pluginu: 020020261102"},
      {0x0A000000, 0x0000030020200300LL, "000000000000", 0,
       "EDI DESADV (PlugKelbar25DESADV)\r\rVerze pluginu je vyšší než verze v databázi!\r"
       "\x01"
       "Je třeba spustit instalaci pluginu!\x01\r\rVerze v DB: 000000000000\r"
       "Verze pluginu: 020020261102"},
      {0x0A000000, 0x0000030020200300LL, "020020261102", 0,
       "EDI DESADV (PlugKelbar25DESADV)\r\rPři minulé instalaci nebyly korektně provedeny "
       "všechny změny!\r\x01"
       "Je třeba spustit instalaci pluginu!\x01"},
  };
  for (const Pripad& p : pripady) {
    SCOPED_TRACE(p.text);
    host.sqlServerVersion = p.sql;
    host.hostVersion = p.verzeZalmoru;
    Nainstalovano(p.verzeVDB, p.zmenyOK);
    // Every refusal fails the request and carries its text to the host through the thread's error
    // info.
    EXPECT_TRUE(FAILED(Pozadavek(18, 5)));
    EXPECT_EQ(PopisChyby(), p.text);
  }
}

// Browse 18 has the export action host: the command's GUID runs its export, which asks first.
TEST_F(DllTest, ExternalCommandOfBrowse18ReachesTheExportActionHost) {
  // The command's GUID query and the object check are scripted on top of the standard answers; the
  // GUID without dashes forms the procedure name checked below.
  Nainstalovano(
      "020020261102", 1,
      {{"SELECT CAST(CAST(GUID", Radek({Variant("4F49A575-BE02-4ED9-AF8C-61891B689296")}), {}},
       {"IF OBJECT_ID(", Radek({Variant(0)}), {}}});
  host.currentID = Variant(5);
  // Answering no still returns S_OK; the question is recorded, and some SQL sent names the export
  // procedure.
  host.yesNoAnswer = false;
  EXPECT_EQ(Pozadavek(18, 12), S_OK) << PopisChyby();
  EXPECT_THAT(host.sql, testing::Contains(HasSubstr("dbo.epx_PlugKelbar25DESADV_"
                                                    "4F49A575BE024ED9AF8C61891B689296")));
  EXPECT_THAT(host.questions, ElementsAre("Exportovat označené doklady?"));
}

// The version resource, read back as Explorer and the host read it, carries the plugin's
// version constant and identity.
std::string VersionValue(const std::vector<char>& data, const wchar_t* name) {
  void* value = nullptr;
  UINT length = 0;
  const std::wstring path = std::wstring(L"\\StringFileInfo\\040504B0\\") + name;
  if (!VerQueryValueW(data.data(), path.c_str(), &value, &length) || length == 0) {
    return "<none>";
  }
  const auto* text = static_cast<const char16_t*>(value);
  // The length counts UTF-16 units including the terminator, so one is dropped before conversion.
  return plg::Utf16ToUtf8(std::u16string_view(text, length - 1));
}

TEST_F(DllTest, VersionResourceCarriesTheVersionConstantAndIdentity) {
  wchar_t path[MAX_PATH] = {};
  // The version data is read from the module actually loaded, not from an assumed path.
  ASSERT_GT(GetModuleFileNameW(Dll().Modul(), path, MAX_PATH), 0u);
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeW(path, &handle);
  ASSERT_GT(size, 0u);
  std::vector<char> data(size);
  ASSERT_TRUE(GetFileVersionInfoW(path, 0, size, data.data()));

  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  // The root path yields the fixed-size binary block.
  ASSERT_TRUE(VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
  const auto version = static_cast<std::uint64_t>(plg::plgVerzePluginu);
  const std::string build = plg::plgVerzeText(plg::plgVerzePluginu, 3);
  // The high word packs bits 40-47 of the version constant over bits 32-39; the low word puts the
  // build text's first four digits over the rest.
  const DWORD ms = static_cast<DWORD>((version >> 40 & 0xFF) << 16 | (version >> 32 & 0xFF));
  const DWORD ls =
      static_cast<DWORD>(std::stoul(build.substr(0, 4)) << 16 | std::stoul(build.substr(4)));
  EXPECT_EQ(fixed->dwFileVersionMS, ms);
  EXPECT_EQ(fixed->dwFileVersionLS, ls);
  EXPECT_EQ(fixed->dwProductVersionMS, ms);
  EXPECT_EQ(fixed->dwProductVersionLS, ls);
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_DLL));

  // Product name, company and original file name are compared with the plugin configuration, so
  // the resource must change along with it.
  const plg::TPluginKonfigBase& konfig = plg::plgKonfigurace();
  const std::string text = plg::plgVerzeText(plg::plgVerzePluginu, 4);
  EXPECT_EQ(text, "2.0.2026.1102");
  EXPECT_EQ(VersionValue(data, L"FileVersion"), text);
  EXPECT_EQ(VersionValue(data, L"ProductVersion"), text);
  EXPECT_EQ(VersionValue(data, L"ProductName"), "EDI DESADV");
  EXPECT_EQ(VersionValue(data, L"ProductName"), konfig.GetPluginVerejneJmeno());
  EXPECT_EQ(VersionValue(data, L"CompanyName"), konfig.PluginCopyrightVyrobce());
  EXPECT_EQ(VersionValue(data, L"OriginalFilename"), konfig.PluginSystemoveJmeno() + ".dll");
  EXPECT_EQ(VersionValue(data, L"FileDescription"),
            "Zásuvný modul Zalmor: export dodacích listů jako EDIFACT DESADV");
}

} // namespace
