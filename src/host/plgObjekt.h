// The plugin object the host creates through the class factory, and the request handler
// Execute through which every plugin function is started.
#pragma once

#include "hostapi/Zalmor.h"
#include "hostapi/ddPlugin_TLB.h"
#include "platform/comobject.h"

#include <string>

namespace plg {

// The interface version the framework implements (IZaPlugin3).
inline constexpr float plgVerzeRozhrani = 37.0f;

// One plugin object: implements IZaPlugin3 (and IZaPlugin2) and ISupportErrorInfo. Created with
// one reference; freed when the last reference is released.
class TPluginObject final
    : public ComObject<ComLifetime::DeleteAtZero,
                       ComInterface<IZaPlugin3, IID_IZaPlugin3, IID_IZaPlugin2>,
                       ComInterface<ISupportErrorInfo, IID_ISupportErrorInfo>> {
public:
  TPluginObject();

  // IZaPlugin2 / IZaPlugin3. A failing request returns a failed result and leaves its
  // (translated) message in the thread's error object.
  HRESULT STDMETHODCALLTYPE Execute(IZalmor* Zalmor) override;
  HRESULT STDMETHODCALLTYPE GetPartnerIdentification(BSTR* Value) override;
  HRESULT STDMETHODCALLTYPE GetVersionNumber(FLOAT* Value) override;

  // ISupportErrorInfo: S_OK for IZaPlugin2 and IZaPlugin3.
  HRESULT STDMETHODCALLTYPE InterfaceSupportsErrorInfo(REFIID riid) override;

  // The host interface of the last request.
  const plg::Zalmor& GetZalmor() const { return FZalmor; }

private:
  ~TPluginObject() override;

  // The request itself; a failure is an exception.
  void ProvedPozadavek();

  plg::Zalmor FZalmor;
};

// Turns the exception being handled (call only inside a catch block) into a failing COM result
// whose error object carries the message the host shows: a processor fault keeps its message
// as it is, any other message goes through plgPrelozChybu.
HRESULT plgVyjimkaDoHResult();

// Leaves the message in the thread's error object (source: the plugin's ProgID) and returns hr.
HRESULT plgNastavChybu(const std::string& message, HRESULT hr);

} // namespace plg
