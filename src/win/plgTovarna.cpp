// Class factory of the plugin object: a new TPluginObject for every creation request.
#include "host/plgMain.h"
#include "host/plgObjekt.h"
#include "platform/comobject.h"
#include "win/plgDll.h"

#include <new>

namespace plg {

namespace {

class TplgTovarna final
    : public ComObject<ComLifetime::DeleteAtZero, ComInterface<IClassFactory, IID_IClassFactory>> {
public:
  // Each factory counts as a live object in PocetObjektu until its destructor runs;
  // DllCanUnloadNow refuses to unload while any is counted.
  TplgTovarna() { ++plgModul().PocetObjektu; }

  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
    if (ppv == nullptr) {
      return E_POINTER;
    }
    *ppv = nullptr;
    if (outer != nullptr) {
      return CLASS_E_NOAGGREGATION;
    }
    auto* objekt = new (std::nothrow) TPluginObject();
    if (objekt == nullptr) {
      return E_OUTOFMEMORY;
    }
    const HRESULT hr = objekt->QueryInterface(riid, ppv);
    objekt->Release();
    return hr;
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
    // Locks are counted in PocetZamku, which DllCanUnloadNow also requires to be zero.
    if (lock) {
      ++plgModul().PocetZamku;
    } else {
      --plgModul().PocetZamku;
    }
    return S_OK;
  }

private:
  // Private: the factory is deleted only by its own Release reaching zero.
  ~TplgTovarna() override { --plgModul().PocetObjektu; }
};

} // namespace

IClassFactory* plgVytvorTovarnu() {
  return new (std::nothrow) TplgTovarna();
}

} // namespace plg
