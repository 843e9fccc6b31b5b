#include "platform/http.h"
#include "platform/scopeguard.h"

#include <curl/curl.h>

namespace plg {

namespace {

size_t PridejTelo(char* data, size_t size, size_t count, void* context) {
  static_cast<std::string*>(context)->append(data, size * count);
  return size * count;
}

struct GlobalniCurl {
  GlobalniCurl() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};

} // namespace

struct HttpRelace::Impl {
  CURL* curl = nullptr;
  std::string userAgent;
  std::string ca;
  char chyba[CURL_ERROR_SIZE] = {};

  HttpOdpoved Proved(const std::string& url, curl_slist* hlavicky) {
    HttpOdpoved odpoved;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, hlavicky);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &odpoved.telo);
    chyba[0] = '\0';
    const CURLcode rc = curl_easy_perform(curl);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
    if (rc != CURLE_OK) {
      throw EHttpError("Požadavek na \"" + url +
                       "\" selhal: " + (chyba[0] != '\0' ? chyba : curl_easy_strerror(rc)));
    }
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    odpoved.status = static_cast<int>(status);
    char* typ = nullptr;
    if (curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &typ) == CURLE_OK && typ != nullptr) {
      odpoved.contentType = typ;
    }
    return odpoved;
  }
};

HttpRelace::HttpRelace(std::string userAgent) : impl_(std::make_unique<Impl>()) {
  static GlobalniCurl globalni;
  impl_->userAgent = std::move(userAgent);
  impl_->curl = curl_easy_init();
  if (impl_->curl == nullptr) {
    throw EHttpError("Spojení HTTPS nelze připravit.");
  }
  CURL* c = impl_->curl;
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!CertifikatyCA().empty()) {
    impl_->ca = CertifikatyCA();
    curl_easy_setopt(c, CURLOPT_CAINFO, impl_->ca.c_str());
  }
  curl_easy_setopt(c, CURLOPT_COOKIEFILE, ""); // cookies kept for the session, none on disk
  curl_easy_setopt(c, CURLOPT_USERAGENT, impl_->userAgent.c_str());
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, PridejTelo);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, impl_->chyba);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 30L);
}

HttpRelace::~HttpRelace() {
  if (impl_ && impl_->curl != nullptr) {
    curl_easy_cleanup(impl_->curl);
  }
}

HttpOdpoved HttpRelace::Post(const std::string& url, const HttpHlavicky& hlavicky,
                             const std::string& telo) {
  OverAdresuHttps(url);
  curl_slist* seznam = nullptr;
  for (const auto& [jmeno, hodnota] : hlavicky) {
    seznam = curl_slist_append(seznam, (jmeno + ": " + hodnota).c_str());
  }
  seznam = curl_slist_append(seznam, "Expect:");
  curl_easy_setopt(impl_->curl, CURLOPT_HTTPGET, 0L);
  curl_easy_setopt(impl_->curl, CURLOPT_POST, 1L);
  curl_easy_setopt(impl_->curl, CURLOPT_POSTFIELDS, telo.data());
  curl_easy_setopt(impl_->curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(telo.size()));
  auto uvolni = ScopeGuard([seznam] { curl_slist_free_all(seznam); });
  return impl_->Proved(url, seznam);
}

HttpOdpoved HttpRelace::Get(const std::string& url) {
  OverAdresuHttps(url);
  curl_easy_setopt(impl_->curl, CURLOPT_HTTPGET, 1L);
  return impl_->Proved(url, nullptr);
}

} // namespace plg
