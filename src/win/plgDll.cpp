// Exports of the plugin library: the host's plugin identification, the silent-installation
// markers and the COM server entry points.
#include "win/plgDll.h"

#include "definition/plgKonfigBase.h"
#include "host/plgMain.h"
#include "platform/bstr.h"
#include "platform/codepage.h"
#include "platform/comptr.h"
#include "win/uiWin32.h"

#include <shellapi.h>

#include <cstring>
#include <mutex>

namespace plg {

namespace {
HINSTANCE gInstance = nullptr;
} // namespace

HINSTANCE plgInstanceModulu() {
  return gInstance;
}

std::wstring plgCestaKnihovny() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(gInstance, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) {
      return {};
    }
    if (n < path.size()) {
      path.resize(n);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

void plgPripravModul() {
  static std::once_flag once;
  std::call_once(once, [] {
    TplgModul& modul = plgModul();
    modul.UvolniZamekOken = [] { LockWindowUpdate(nullptr); };
    int count = 0;
    LPWSTR* args = CommandLineToArgvW(GetCommandLineW(), &count);
    if (args != nullptr) {
      for (int i = 1; i < count; ++i) {
        modul.ArgumentyProcesu.push_back(Utf16ToUtf8(reinterpret_cast<const char16_t*>(args[i])));
      }
      LocalFree(args);
    }
  });
}

} // namespace plg

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    plg::gInstance = instance;
    DisableThreadLibraryCalls(instance);
    // The plugin's windows are native windows of the host's thread.
    plg::ui::InstalujWin32Toolkit();
  }
  return TRUE;
}

// "<system name>.<class name>" in the ANSI code page; returns its length. With a buffer,
// writes the text and a terminating zero byte (the host passes length + 1 bytes).
extern "C" int WINAPI PluginGetSysAndClassName(char* buffer) {
  try {
    const plg::TPluginKonfigBase& konfig = plg::plgKonfigurace();
    const std::string ansi =
        plg::Utf8ToAnsi(konfig.PluginSystemoveJmeno() + "." + konfig.PluginClassName());
    if (buffer != nullptr) {
      std::memcpy(buffer, ansi.c_str(), ansi.size() + 1);
    }
    return static_cast<int>(ansi.size());
  } catch (...) {
    return 0;
  }
}

// Present among the exports: the plugin supports silent installation.
extern "C" void WINAPI PluginReadyForSilentInstall() {}

// Present among the exports: the plugin supports super-silent installation.
extern "C" void WINAPI PluginReadyForSuperSilentInstall() {}

STDAPI DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv) {
  if (ppv == nullptr) {
    return E_POINTER;
  }
  *ppv = nullptr;
  try {
    plg::plgPripravModul();
    if (!IsEqualCLSID(rclsid, plg::plgKonfigurace().PluginClass_ID())) {
      return CLASS_E_CLASSNOTAVAILABLE;
    }
    const auto tovarna = plg::ComPtr<IClassFactory>::Adopt(plg::plgVytvorTovarnu());
    if (!tovarna) {
      return E_OUTOFMEMORY;
    }
    return tovarna->QueryInterface(riid, ppv);
  } catch (...) {
    return E_UNEXPECTED;
  }
}

STDAPI DllCanUnloadNow() {
  const plg::TplgModul& modul = plg::plgModul();
  return modul.PocetObjektu == 0 && modul.PocetZamku == 0 ? S_OK : S_FALSE;
}
