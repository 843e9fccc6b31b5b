/*
 * Sets and takes the calling thread's COM error object. NastavChybovyObjekt builds the object
 * through ICreateErrorInfo and installs it with SetErrorInfo. VezmiChybovyObjekt reads it back
 * with GetErrorInfo and returns only its description.
 */
#include "platform/errorinfo.h"

#include "platform/bstr.h"
#include "platform/comptr.h"

namespace plg {

void NastavChybovyObjekt(const std::string& description, const std::string& source,
                         const GUID* rozhrani) {
  ComPtr<ICreateErrorInfo> create;
  if (FAILED(CreateErrorInfo(create.Out())) || !create) {
    return;
  }
  Bstr text(description);
  create->SetDescription(text.Get());
  if (!source.empty()) {
    Bstr zdroj(source);
    create->SetSource(zdroj.Get());
  }
  if (rozhrani != nullptr) {
    create->SetGUID(*rozhrani);
  }
  ComPtr<IErrorInfo> info;
  // SetErrorInfo needs the IErrorInfo interface, so it is queried from the creation object; if the
  // query fails, the thread's error object stays as it was.
  if (SUCCEEDED(create->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(info.Out())))) {
    SetErrorInfo(0, info.Get());
  }
}

std::optional<std::string> VezmiChybovyObjekt() {
  ComPtr<IErrorInfo> info;
  // Only S_OK counts: GetErrorInfo reports a thread without an error object with another success
  // code.
  if (GetErrorInfo(0, info.Out()) != S_OK || !info) {
    return std::nullopt;
  }
  Bstr description;
  info->GetDescription(description.Out());
  return description.Text();
}

} // namespace plg
