#include "platform/http.h"

#include <cctype>
#include <string_view>

namespace plg {

void OverAdresuHttps(const std::string& url) {
  constexpr std::string_view kSchema = "https://";
  bool ok = url.size() > kSchema.size();
  for (std::size_t i = 0; ok && i < kSchema.size(); ++i) {
    ok = std::tolower(static_cast<unsigned char>(url[i])) == kSchema[i];
  }
  if (ok) {
    const char za = url[kSchema.size()];
    ok = za != '/' && za != ':' && za != '?' && za != '#';
  }
  if (!ok) {
    throw EHttpError("Adresa \"" + url + "\" není adresa https; spojení se nenavazuje.");
  }
}

namespace {

std::string& UlozeneCertifikatyCA() {
  static std::string soubor;
  return soubor;
}

} // namespace

void NastavCertifikatyCA(const std::string& pemFile) {
  UlozeneCertifikatyCA() = pemFile;
}

const std::string& CertifikatyCA() {
  return UlozeneCertifikatyCA();
}

} // namespace plg
