// Class factory of the plugin object: a new TPluginObject for every creation request.
#include "host/plgMain.h"
#include "host/plgObjekt.h"
#include "win/plgDll.h"

#include <new>

namespace plg {

namespace {

class TplgTovarna final : public IClassFactory {
public:
  TplgTovarna() { ++plgModul().PocetObjektu; }
  TplgTovarna(const TplgTovarna&) = delete;
  TplgTovarna& operator=(const TplgTovarna&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    if (ppv == nullptr) {
      return E_POINTER;
    }
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IClassFactory)) {
      *ppv = static_cast<IClassFactory*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --refs_;
    if (left == 0) {
      delete this;
    }
    return left;
  }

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
    if (lock) {
      ++plgModul().PocetZamku;
    } else {
      --plgModul().PocetZamku;
    }
    return S_OK;
  }

private:
  ~TplgTovarna() { --plgModul().PocetObjektu; }
  std::atomic<ULONG> refs_{1};
};

} // namespace

IClassFactory* plgVytvorTovarnu() {
  return new (std::nothrow) TplgTovarna();
}

} // namespace plg
