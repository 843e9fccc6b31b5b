// IUnknown written once: QueryInterface, AddRef and Release of a COM object, over the list of
// interfaces it implements.
//
//   class TMyObject final
//       : public ComObject<ComLifetime::DeleteAtZero,
//                          ComInterface<IZaPlugin3, IID_IZaPlugin3, IID_IZaPlugin2>,
//                          ComInterface<ISupportErrorInfo, IID_ISupportErrorInfo>> { ... };
//
// QueryInterface answers IID_IUnknown with the first interface of the list and every listed IID
// with its interface, and E_NOINTERFACE (and a null pointer) for anything else. The count starts
// at 1: whoever creates the object owns that first reference.
#pragma once

#include "platform/ole.h"

#include <atomic>

namespace plg {

// Interface I, reached by each of the IIDs listed: its own and those of the interfaces it
// derives from (IUnknown aside).
template <class I, const IID&... Iids>
struct ComInterface {
  using Interface = I;
  static bool Answers(REFIID riid) { return (IsEqualIID(riid, Iids) || ...); }
};

enum class ComLifetime {
  // The last Release deletes the object (it was created with new).
  DeleteAtZero,
  // The object lives in its owner's scope; Release only counts, so that tests can read the
  // count a caller left behind.
  OwnedByScope,
};

template <ComLifetime Lifetime, class First, class... Rest>
class ComObject : public First::Interface, public Rest::Interface... {
public:
  ComObject() = default;
  ComObject(const ComObject&) = delete;
  ComObject& operator=(const ComObject&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    if (ppv == nullptr) {
      return E_POINTER;
    }
    *ppv = nullptr;
    const bool found = IsEqualIID(riid, IID_IUnknown)
                           ? Hand<First>(ppv)
                           : (Offer<First>(riid, ppv) || ... || Offer<Rest>(riid, ppv));
    if (!found) {
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --refs_;
    if constexpr (Lifetime == ComLifetime::DeleteAtZero) {
      if (left == 0) {
        delete this;
      }
    }
    return left;
  }

  // References held now (1 right after construction).
  ULONG ReferenceCount() const { return refs_; }

protected:
  virtual ~ComObject() = default;

private:
  template <class R>
  bool Hand(void** ppv) {
    *ppv = static_cast<typename R::Interface*>(this);
    return true;
  }
  template <class R>
  bool Offer(REFIID riid, void** ppv) {
    return R::Answers(riid) && Hand<R>(ppv);
  }

  std::atomic<ULONG> refs_{1};
};

} // namespace plg
