#include "platform/errorinfo.h"

#include "platform/bstr.h"

namespace plg {

void NastavChybovyObjekt(const std::string& description, const std::string& source,
                         const GUID* rozhrani) {
  ICreateErrorInfo* create = nullptr;
  if (FAILED(CreateErrorInfo(&create)) || create == nullptr) {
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
  IErrorInfo* info = nullptr;
  if (SUCCEEDED(create->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&info)))) {
    SetErrorInfo(0, info);
    info->Release();
  }
  create->Release();
}

} // namespace plg
