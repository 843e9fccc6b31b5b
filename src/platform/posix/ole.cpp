// Posix implementation of the OLE automation pieces declared in platform/ole.h.
#include "platform/ole.h"

#include "platform/comobject.h"
#include "platform/comptr.h"

#include <cstdlib>
#include <cstring>
#include <new>

// These interface identifiers are declared in ole.h, and operator== below compares them byte by
// byte.
const IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IErrorInfo = {
    0x1CF2B120, 0x547D, 0x101B, {0x8E, 0x65, 0x08, 0x00, 0x2B, 0x2B, 0xD1, 0x19}};
const IID IID_ICreateErrorInfo = {
    0x22F03340, 0x547D, 0x101B, {0x8E, 0x65, 0x08, 0x00, 0x2B, 0x2B, 0xD1, 0x19}};
const IID IID_ISupportErrorInfo = {
    0xDF0B3D60, 0x548F, 0x101B, {0x8E, 0x65, 0x08, 0x00, 0x2B, 0x2B, 0xD1, 0x19}};
const IID IID_IClassFactory = {0x00000001, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

// Compares the raw bytes of the whole struct: 4 + 2 + 2 + 8 bytes of fields.
bool operator==(const GUID& a, const GUID& b) {
  return std::memcmp(&a, &b, sizeof(GUID)) == 0;
}

// ---- BSTR -------------------------------------------------------------------------------
// Layout: [uint32 byte length][characters][zero character]; the BSTR points at the first
// character. The block is allocated with an 8-byte header so the characters stay aligned.

namespace {
// The length takes only the last 4 of these 8 bytes, right before the characters, which stay
// 8-byte aligned like the start of a malloc block.
constexpr std::size_t kHeader = 8;

std::uint32_t* lengthSlot(BSTR b) {
  return reinterpret_cast<std::uint32_t*>(reinterpret_cast<char*>(b) - sizeof(std::uint32_t));
}
} // namespace

// Allocates ui characters plus a closing zero character. The stored length is in bytes, so ui 3
// stores 6. A null strIn gives ui zero characters, ui 0 gives a real empty string rather than
// null, and a failed malloc gives null.
BSTR SysAllocStringLen(const OLECHAR* strIn, UINT ui) {
  const std::size_t bytes = static_cast<std::size_t>(ui) * sizeof(OLECHAR);
  char* block = static_cast<char*>(std::malloc(kHeader + bytes + sizeof(OLECHAR)));
  if (block == nullptr) {
    return nullptr;
  }
  BSTR result = reinterpret_cast<BSTR>(block + kHeader);
  *lengthSlot(result) = static_cast<std::uint32_t>(bytes);
  if (strIn != nullptr && ui > 0) {
    std::memcpy(result, strIn, bytes);
  } else if (ui > 0) {
    std::memset(result, 0, bytes);
  }
  result[ui] = 0;
  return result;
}

// Counts characters up to the first zero. Null in gives null out, which the other functions treat
// as the empty string.
BSTR SysAllocString(const OLECHAR* psz) {
  if (psz == nullptr) {
    return nullptr;
  }
  UINT n = 0;
  while (psz[n] != 0) {
    ++n;
  }
  return SysAllocStringLen(psz, n);
}

void SysFreeString(BSTR bstrString) {
  if (bstrString != nullptr) {
    // Frees from the block's start, kHeader bytes before the pointer, so only strings from
    // SysAllocStringLen may be passed here.
    std::free(reinterpret_cast<char*>(bstrString) - kHeader);
  }
}

UINT SysStringByteLen(BSTR bstr) {
  return bstr == nullptr ? 0 : *lengthSlot(bstr);
}

UINT SysStringLen(BSTR pbstr) {
  // Byte length divided by the 2-byte OLECHAR: 6 bytes are 3 characters, and null gives 0.
  return SysStringByteLen(pbstr) / sizeof(OLECHAR);
}

// ---- SAFEARRAY (one dimension of bytes) ---------------------------------------------------

SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lLbound, ULONG cElements) {
  // Only byte elements are supported; any other element type gives null.
  if (vt != VT_UI1 && vt != VT_I1) {
    return nullptr;
  }
  auto* psa = static_cast<SAFEARRAY*>(std::calloc(1, sizeof(SAFEARRAY)));
  if (psa == nullptr) {
    return nullptr;
  }
  psa->cDims = 1;
  psa->cbElements = 1;
  psa->rgsabound[0].cElements = cElements;
  psa->rgsabound[0].lLbound = lLbound;
  // A zero-length array still gets one byte, so pvData is non-null whenever creation succeeds.
  psa->pvData = std::calloc(cElements == 0 ? 1 : cElements, 1);
  if (psa->pvData == nullptr) {
    std::free(psa);
    return nullptr;
  }
  return psa;
}

HRESULT SafeArrayDestroy(SAFEARRAY* psa) {
  if (psa == nullptr) {
    return S_OK;
  }
  // A locked array is refused and left intact.
  if (psa->cLocks > 0) {
    return static_cast<HRESULT>(0x8002000Du); // DISP_E_ARRAYISLOCKED
  }
  std::free(psa->pvData);
  std::free(psa);
  return S_OK;
}

HRESULT SafeArrayAccessData(SAFEARRAY* psa, void** ppvData) {
  if (psa == nullptr || ppvData == nullptr) {
    return E_INVALIDARG;
  }
  // Each access adds a lock. SafeArrayUnaccessData must remove it before SafeArrayDestroy will
  // free the array.
  ++psa->cLocks;
  *ppvData = psa->pvData;
  return S_OK;
}

HRESULT SafeArrayUnaccessData(SAFEARRAY* psa) {
  if (psa == nullptr || psa->cLocks == 0) {
    return E_UNEXPECTED;
  }
  --psa->cLocks;
  return S_OK;
}

HRESULT SafeArrayGetLBound(SAFEARRAY* psa, UINT nDim, LONG* plLbound) {
  if (psa == nullptr || plLbound == nullptr || nDim != 1) {
    return E_INVALIDARG;
  }
  *plLbound = psa->rgsabound[0].lLbound;
  return S_OK;
}

HRESULT SafeArrayGetUBound(SAFEARRAY* psa, UINT nDim, LONG* plUbound) {
  if (psa == nullptr || plUbound == nullptr || nDim != 1) {
    return E_INVALIDARG;
  }
  *plUbound = psa->rgsabound[0].lLbound + static_cast<LONG>(psa->rgsabound[0].cElements) - 1;
  return S_OK;
}

UINT SafeArrayGetDim(SAFEARRAY* psa) {
  return psa == nullptr ? 0 : psa->cDims;
}

// ---- VARIANT ------------------------------------------------------------------------------

void VariantInit(VARIANT* pvarg) {
  if (pvarg != nullptr) {
    // Zeroing the whole union leaves no stale pointer for a later VariantClear to release.
    std::memset(pvarg, 0, sizeof(VARIANT));
    pvarg->vt = VT_EMPTY;
  }
}

HRESULT VariantClear(VARIANT* pvarg) {
  if (pvarg == nullptr) {
    return E_INVALIDARG;
  }
  // A by-reference VARIANT does not own what it points to, so nothing is released for it.
  if ((pvarg->vt & VT_BYREF) == 0) {
    // An array is destroyed whatever type bits accompany VT_ARRAY.
    if (pvarg->vt & VT_ARRAY) {
      SafeArrayDestroy(pvarg->parray);
    } else {
      switch (pvarg->vt) {
      case VT_BSTR:
        SysFreeString(pvarg->bstrVal);
        break;
      case VT_UNKNOWN:
      case VT_DISPATCH:
        if (pvarg->punkVal != nullptr) {
          pvarg->punkVal->Release();
        }
        break;
      default:
        break;
      }
    }
  }
  // The VARIANT always ends as VT_EMPTY, so clearing it twice does nothing the second time.
  VariantInit(pvarg);
  return S_OK;
}

HRESULT VariantCopy(VARIANT* pvargDest, const VARIANT* pvargSrc) {
  if (pvargDest == nullptr || pvargSrc == nullptr) {
    return E_INVALIDARG;
  }
  if (pvargDest == pvargSrc) {
    return S_OK;
  }
  // The copy is finished before pvargDest is touched, so a failed allocation returns with the
  // destination unchanged.
  VARIANT copy;
  std::memcpy(&copy, pvargSrc, sizeof(VARIANT));
  if ((pvargSrc->vt & VT_BYREF) == 0) {
    if (pvargSrc->vt & VT_ARRAY) {
      SAFEARRAY* src = pvargSrc->parray;
      if (src != nullptr) {
        SAFEARRAY* dst =
            SafeArrayCreateVector(VT_UI1, src->rgsabound[0].lLbound, src->rgsabound[0].cElements);
        if (dst == nullptr) {
          return E_OUTOFMEMORY;
        }
        std::memcpy(dst->pvData, src->pvData, src->rgsabound[0].cElements);
        copy.parray = dst;
      }
    } else if (pvargSrc->vt == VT_BSTR) {
      if (pvargSrc->bstrVal != nullptr) {
        // Copying by character count keeps zero characters inside the string.
        copy.bstrVal = SysAllocStringLen(pvargSrc->bstrVal, SysStringLen(pvargSrc->bstrVal));
        if (copy.bstrVal == nullptr) {
          return E_OUTOFMEMORY;
        }
      }
    } else if (pvargSrc->vt == VT_UNKNOWN || pvargSrc->vt == VT_DISPATCH) {
      if (pvargSrc->punkVal != nullptr) {
        // An interface pointer is shared, not duplicated: the destination holds one more reference
        // to it.
        pvargSrc->punkVal->AddRef();
      }
    }
  }
  // Releases whatever the destination held before it takes the copy.
  VariantClear(pvargDest);
  std::memcpy(pvargDest, &copy, sizeof(VARIANT));
  return S_OK;
}

// ---- Error info -----------------------------------------------------------------------------

namespace {

// One object serves both interfaces: a caller fills it through ICreateErrorInfo and passes it to
// SetErrorInfo, and a reader gets the fields back through IErrorInfo.
class ErrorObject final
    : public plg::ComObject<plg::ComLifetime::DeleteAtZero,
                            plg::ComInterface<IErrorInfo, IID_IErrorInfo>,
                            plg::ComInterface<ICreateErrorInfo, IID_ICreateErrorInfo>> {
public:
  // The object owns its three strings and frees them here; a null one is skipped by SysFreeString.
  ~ErrorObject() override {
    SysFreeString(source_);
    SysFreeString(description_);
    SysFreeString(helpFile_);
  }

  HRESULT STDMETHODCALLTYPE GetGUID(GUID* pGUID) override {
    if (pGUID == nullptr) {
      return E_INVALIDARG;
    }
    *pGUID = guid_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetSource(BSTR* p) override { return copyOut(source_, p); }
  HRESULT STDMETHODCALLTYPE GetDescription(BSTR* p) override { return copyOut(description_, p); }
  HRESULT STDMETHODCALLTYPE GetHelpFile(BSTR* p) override { return copyOut(helpFile_, p); }
  HRESULT STDMETHODCALLTYPE GetHelpContext(DWORD* p) override {
    if (p == nullptr) {
      return E_INVALIDARG;
    }
    *p = helpContext_;
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE SetGUID(REFGUID rguid) override {
    guid_ = rguid;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetSource(LPOLESTR s) override { return replace(source_, s); }
  HRESULT STDMETHODCALLTYPE SetDescription(LPOLESTR s) override { return replace(description_, s); }
  HRESULT STDMETHODCALLTYPE SetHelpFile(LPOLESTR s) override { return replace(helpFile_, s); }
  HRESULT STDMETHODCALLTYPE SetHelpContext(DWORD c) override {
    helpContext_ = c;
    return S_OK;
  }

private:
  // Each read hands the caller a fresh copy that the caller must free; an unset field comes back
  // as null with S_OK.
  static HRESULT copyOut(BSTR value, BSTR* out) {
    if (out == nullptr) {
      return E_INVALIDARG;
    }
    *out = value == nullptr ? nullptr : SysAllocStringLen(value, SysStringLen(value));
    return S_OK;
  }
  // The new copy is made before the old string is freed, so on allocation failure the old value
  // stays; a null value clears the field.
  static HRESULT replace(BSTR& slot, LPOLESTR value) {
    BSTR copy = SysAllocString(value);
    if (value != nullptr && copy == nullptr) {
      return E_OUTOFMEMORY;
    }
    SysFreeString(slot);
    slot = copy;
    return S_OK;
  }

  GUID guid_{};
  BSTR source_ = nullptr;
  BSTR description_ = nullptr;
  BSTR helpFile_ = nullptr;
  DWORD helpContext_ = 0;
};

// The calling thread's error object; the slot owns one reference.
thread_local plg::ComPtr<IErrorInfo> tlsError;

} // namespace

// On success *pperrinfo points at a new error object seen as ICreateErrorInfo; on failure it is
// set to null.
HRESULT CreateErrorInfo(ICreateErrorInfo** pperrinfo) {
  if (pperrinfo == nullptr) {
    return E_INVALIDARG;
  }
  auto* obj = new (std::nothrow) ErrorObject();
  if (obj == nullptr) {
    *pperrinfo = nullptr;
    return E_OUTOFMEMORY;
  }
  *pperrinfo = static_cast<ICreateErrorInfo*>(obj);
  return S_OK;
}

HRESULT SetErrorInfo(ULONG, IErrorInfo* perrinfo) {
  // Replaces the calling thread's error object, and a null argument clears it; the reserved
  // argument is ignored.
  tlsError = plg::ComPtr<IErrorInfo>(perrinfo);
  return S_OK;
}

HRESULT GetErrorInfo(ULONG, IErrorInfo** pperrinfo) {
  if (pperrinfo == nullptr) {
    return E_INVALIDARG;
  }
  // Taking the error object clears it, as on Windows.
  *pperrinfo = tlsError.Detach();
  // S_FALSE, which still counts as success, says there was no error object.
  return *pperrinfo == nullptr ? S_FALSE : S_OK;
}
