// Registration of the plugin's COM class as an in-process server with the apartment threading
// model; the ProgID is the library's base name, a point and the class name.
#include "win/plgDll.h"

#include "definition/plgKonfigBase.h"
#include "platform/bstr.h"
#include "platform/guid.h"

#include <olectl.h>

namespace plg {

namespace {

std::wstring Siroky(const std::string& utf8) {
  const std::u16string s = Utf8ToUtf16(utf8);
  return std::wstring(s.begin(), s.end());
}

// Creates the key under HKEY_CLASSES_ROOT and sets one string value (name empty = default).
bool ZapisKlic(const std::wstring& key, const wchar_t* name, const std::wstring& value) {
  HKEY h = nullptr;
  if (RegCreateKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                      KEY_SET_VALUE, nullptr, &h, nullptr) != ERROR_SUCCESS) {
    return false;
  }
  const LONG rc = RegSetValueExW(h, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                 static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(h);
  return rc == ERROR_SUCCESS;
}

void SmazStrom(const std::wstring& key) {
  RegDeleteTreeW(HKEY_CLASSES_ROOT, key.c_str());
}

// The library's file name without folder and extension.
std::wstring ZakladniJmeno(const std::wstring& path) {
  const std::size_t slash = path.find_last_of(L"\\/");
  std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.find_last_of(L'.');
  if (dot != std::wstring::npos) {
    name.resize(dot);
  }
  return name;
}

struct TplgKlice {
  std::wstring Clsid;  // "CLSID\{...}"
  std::wstring ProgID; // "<library base name>.<class name>"
  std::wstring Guid;   // "{...}"
};

TplgKlice Klice() {
  const TPluginKonfigBase& konfig = plgKonfigurace();
  TplgKlice k;
  k.Guid = Siroky(GuidToString(konfig.PluginClass_ID()));
  k.Clsid = L"CLSID\\" + k.Guid;
  k.ProgID = ZakladniJmeno(plgCestaKnihovny()) + L"." + Siroky(konfig.PluginClassName());
  return k;
}

} // namespace

} // namespace plg

STDAPI DllRegisterServer() {
  try {
    const plg::TplgKlice k = plg::Klice();
    const std::wstring path = plg::plgCestaKnihovny();
    const bool ok =
        !path.empty() && plg::ZapisKlic(k.Clsid, nullptr, L"") &&
        plg::ZapisKlic(k.Clsid + L"\\InprocServer32", nullptr, path) &&
        plg::ZapisKlic(k.Clsid + L"\\InprocServer32", L"ThreadingModel", L"Apartment") &&
        plg::ZapisKlic(k.Clsid + L"\\ProgID", nullptr, k.ProgID) &&
        plg::ZapisKlic(k.ProgID, nullptr, L"") &&
        plg::ZapisKlic(k.ProgID + L"\\Clsid", nullptr, k.Guid);
    return ok ? S_OK : SELFREG_E_CLASS;
  } catch (...) {
    return SELFREG_E_CLASS;
  }
}

STDAPI DllUnregisterServer() {
  try {
    const plg::TplgKlice k = plg::Klice();
    plg::SmazStrom(k.ProgID);
    plg::SmazStrom(k.Clsid);
    return S_OK;
  } catch (...) {
    return SELFREG_E_CLASS;
  }
}
