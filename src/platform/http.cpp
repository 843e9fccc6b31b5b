/*
 * Keeps the HTTP settings that later sessions read from function-local statics. It also checks
 * that an address is https and builds the limit messages that are the same on every target.
 */
#include "platform/http.h"

#include <cctype>
#include <string_view>

namespace plg {

void OverAdresuHttps(const std::string& url) {
  constexpr std::string_view kSchema = "https://";
  bool ok = url.size() > kSchema.size();
  for (std::size_t i = 0; ok && i < kSchema.size(); ++i) {
    // The scheme is compared without regard to case against the lower-case kSchema.
    ok = std::tolower(static_cast<unsigned char>(url[i])) == kSchema[i];
  }
  if (ok) {
    const char za = url[kSchema.size()];
    // A host must come first: '/', ':', '?' or '#' right after the scheme means the host is empty.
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

HttpLimity& UlozeneLimity() {
  static HttpLimity limity;
  return limity;
}

} // namespace

void NastavLimityHttp(const HttpLimity& limity) {
  UlozeneLimity() = limity;
}

const HttpLimity& LimityHttp() {
  return UlozeneLimity();
}

std::string TextPrekrocenaVelikost(const std::string& url, std::size_t limit) {
  constexpr std::size_t kMB = std::size_t{1} << 20;
  const std::string velikost =
      limit % kMB == 0 ? std::to_string(limit / kMB) + " MB" : std::to_string(limit) + " bajtů";
  return "Odpověď na požadavek \"" + url + "\" je větší než " + velikost +
         "; čtení bylo zastaveno a nic se nezapsalo.";
}

std::string TextPrekrocenaLhuta(const std::string& url, std::chrono::milliseconds lhuta) {
  // Rounds up to whole seconds: 1500 ms gives 2 s, and 120000 ms gives 120 s.
  const auto sekundy = (lhuta.count() + 999) / 1000;
  return "Požadavek na \"" + url + "\" nedostal celou odpověď do " + std::to_string(sekundy) +
         " s; spojení bylo ukončeno.";
}

std::string TextPreruseno(const std::string& url) {
  return "Požadavek na \"" + url + "\" byl přerušen uživatelem.";
}

void NastavCertifikatyCA(const std::string& pemFile) {
  UlozeneCertifikatyCA() = pemFile;
}

const std::string& CertifikatyCA() {
  return UlozeneCertifikatyCA();
}

} // namespace plg
