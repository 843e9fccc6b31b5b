/*
 * Performs HTTPS GET and POST requests through libcurl, reusing one easy handle per session. That
 * handle is driven through a multi handle, so the loop can watch a deadline, a size cap on the
 * body and a progress callback that may cancel. The constructor fixes the transport options once.
 * Post and Get set the method, headers and body for each request, then Proved runs the transfer
 * and turns every failure into EHttpError or EHttpPreruseno. All requests of a session share the
 * easy handle and its error buffer, and Proved removes the handle from the multi handle when it
 * ends.
 */
#include "platform/http.h"
#include "platform/scopeguard.h"

#include <curl/curl.h>

#include <algorithm>

namespace plg {

namespace {

using Hodiny = std::chrono::steady_clock;

// Where the answer's body goes: stops (and says so) at the size limit.
struct Prijem {
  std::string* telo = nullptr;
  std::size_t limit = 0;
  bool prekroceno = false;
};

// This is libcurl's write callback. The test compares against limit minus the current size, so no
// sum can overflow; telo grows only after passing the test, so the subtraction does not wrap.
// Example: with limit 100 and 90 bytes held, a chunk of 20 is refused and a chunk of 10 is taken.
size_t PridejTelo(char* data, size_t size, size_t count, void* context) {
  auto* prijem = static_cast<Prijem*>(context);
  const std::size_t n = size * count;
  if (n > prijem->limit - prijem->telo->size()) {
    prijem->prekroceno = true;
    return 0; // the transfer ends with a write error
  }
  prijem->telo->append(data, n);
  return n;
}

// A function-local static in the constructor runs curl_global_init once, before the first easy
// handle is made.
struct GlobalniCurl {
  GlobalniCurl() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};

} // namespace

struct HttpRelace::Impl {
  CURL* curl = nullptr;
  CURLM* multi = nullptr; // holds the connection between the requests of the session
  std::string userAgent;
  std::string ca;
  HttpLimity limity;
  HttpPrubeh prubeh;
  char chyba[CURL_ERROR_SIZE] = {};

  HttpOdpoved Proved(const std::string& url, curl_slist* hlavicky) {
    HttpOdpoved odpoved;
    // The receiver lives in this stack frame, and WRITEDATA points at it only until the guard
    // below runs.
    Prijem prijem{&odpoved.telo, limity.maxOdpoved, false};
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, hlavicky);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &prijem);
    // The same limit sets libcurl's own timeout and the loop's deadline konec, so whichever fires
    // first ends an overlong request as CURLE_OPERATION_TIMEDOUT.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(limity.lhuta.count()));
    // Cleared so that a message left over from an earlier request is not reported for this one.
    chyba[0] = '\0';
    const Hodiny::time_point konec = Hodiny::now() + limity.lhuta;
    if (curl_multi_add_handle(multi, curl) != CURLM_OK) {
      throw EHttpError("Požadavek na \"" + url + "\" nelze zahájit.");
    }
    // However Proved exits, the handle leaves the multi handle and drops its pointers to the
    // caller's header list and the local receiver, neither of which outlives this call.
    auto odeber = ScopeGuard([this] {
      curl_multi_remove_handle(multi, curl);
      curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
      curl_easy_setopt(curl, CURLOPT_WRITEDATA, nullptr);
    });
    CURLcode rc = CURLE_OK;
    Hodiny::time_point dalsiPrubeh = Hodiny::now() + kKrokPrubehu;
    for (;;) {
      int bezi = 0;
      // Each call advances the transfer without blocking; bezi counts the transfers still running.
      const CURLMcode mc = curl_multi_perform(multi, &bezi);
      if (mc != CURLM_OK) {
        throw EHttpError("Požadavek na \"" + url + "\" selhal: " + curl_multi_strerror(mc));
      }
      // With nothing running, the result comes from the multi handle's completion message; a
      // missing message counts as a receive error.
      if (bezi == 0) {
        int zbyva = 0;
        const CURLMsg* zprava = curl_multi_info_read(multi, &zbyva);
        rc = zprava != nullptr && zprava->msg == CURLMSG_DONE ? zprava->data.result
                                                              : CURLE_RECV_ERROR;
        break;
      }
      // Once PridejTelo has refused data, the loop stops at once rather than waiting for libcurl
      // to wind down.
      if (prijem.prekroceno) {
        break;
      }
      const Hodiny::time_point ted = Hodiny::now();
      if (ted >= konec) {
        rc = CURLE_OPERATION_TIMEDOUT;
        break;
      }
      // The progress callback runs at most once per kKrokPrubehu; returning false cancels the
      // request with EHttpPreruseno.
      if (prubeh && ted >= dalsiPrubeh) {
        dalsiPrubeh = ted + kKrokPrubehu;
        if (!prubeh()) {
          throw EHttpPreruseno(TextPreruseno(url));
        }
      }
      // The wait for socket activity is the time left before the deadline, clamped to at least 1
      // ms and at most kKrokPrubehu so the progress callback still runs on schedule. Example: 3 ms
      // left waits 3 ms, and 0 or less waits 1 ms.
      const auto zbyva =
          std::chrono::duration_cast<std::chrono::milliseconds>(konec - Hodiny::now());
      curl_multi_poll(
          multi, nullptr, 0,
          static_cast<int>(std::clamp(zbyva, std::chrono::milliseconds(1), kKrokPrubehu).count()),
          nullptr);
    }
    // libcurl reports CURLE_FILESIZE_EXCEEDED when the announced length exceeds MAXFILESIZE; both
    // ways of going over the limit give the same message.
    if (prijem.prekroceno || rc == CURLE_FILESIZE_EXCEEDED) {
      throw EHttpError(TextPrekrocenaVelikost(url, limity.maxOdpoved));
    }
    if (rc == CURLE_OPERATION_TIMEDOUT) {
      throw EHttpError(TextPrekrocenaLhuta(url, limity.lhuta));
    }
    if (rc != CURLE_OK) {
      // libcurl's detailed text from the error buffer is preferred over the generic text of the
      // code.
      throw EHttpError("Požadavek na \"" + url +
                       "\" selhal: " + (chyba[0] != '\0' ? chyba : curl_easy_strerror(rc)));
    }
    // A status outside 2xx is not an error here; the caller receives the status, content type and
    // body as they came.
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
  impl_->limity = LimityHttp();
  impl_->curl = curl_easy_init();
  impl_->multi = curl_multi_init();
  if (impl_->curl == nullptr || impl_->multi == nullptr) {
    throw EHttpError("Spojení HTTPS nelze připravit.");
  }
  CURL* c = impl_->curl;
  // Only HTTPS is allowed, both for the request and for any redirect target.
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L); // a redirect is an answer, never followed
  // TLS 1.2 is the lowest version accepted.
  curl_easy_setopt(c, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  // A value of 2 requires the certificate name to match the host.
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  // OpenSSL checks no revocation by itself; a stapled OCSP answer is not required, as
  // demanding one would refuse every server that does not staple.
  if (!CertifikatyCA().empty()) {
    // When CertifikatyCA gives a path, it becomes the CA bundle; otherwise libcurl's default
    // bundle applies.
    impl_->ca = CertifikatyCA();
    curl_easy_setopt(c, CURLOPT_CAINFO, impl_->ca.c_str());
  }
  curl_easy_setopt(c, CURLOPT_COOKIEFILE, ""); // cookies kept for the session, none on disk
  curl_easy_setopt(c, CURLOPT_USERAGENT, impl_->userAgent.c_str());
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, PridejTelo);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, impl_->chyba);
  // libcurl is kept from using signals for its timeouts, which would disturb other threads.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  // 30 seconds for connecting, apart from the limit on the whole request.
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 30L);
  // An answer that announces its length over the limit is refused before its body is read.
  curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(impl_->limity.maxOdpoved));
}

// Proved always takes the easy handle out of the multi handle before returning, so the two can be
// cleaned up in this order.
HttpRelace::~HttpRelace() {
  if (impl_ && impl_->curl != nullptr) {
    curl_easy_cleanup(impl_->curl);
  }
  if (impl_ && impl_->multi != nullptr) {
    curl_multi_cleanup(impl_->multi);
  }
}

void HttpRelace::NastavPrubeh(HttpPrubeh prubeh) {
  impl_->prubeh = std::move(prubeh);
}

HttpOdpoved HttpRelace::Post(const std::string& url, const HttpHlavicky& hlavicky,
                             std::string_view telo) {
  OverAdresuHttps(url);
  curl_slist* seznam = nullptr;
  for (const auto& [jmeno, hodnota] : hlavicky) {
    seznam = curl_slist_append(seznam, (jmeno + ": " + hodnota).c_str());
  }
  // An empty Expect header stops libcurl from sending Expect: 100-continue and pausing for the
  // server's reply before the body.
  seznam = curl_slist_append(seznam, "Expect:");
  // The method is set explicitly because the shared handle may last have done a GET.
  curl_easy_setopt(impl_->curl, CURLOPT_HTTPGET, 0L);
  curl_easy_setopt(impl_->curl, CURLOPT_POST, 1L);
  // The body is read from the caller's buffer, not copied.
  curl_easy_setopt(impl_->curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(telo.size()));
  curl_easy_setopt(impl_->curl, CURLOPT_POSTFIELDS, telo.data());
  // The guard runs after Proved returns or throws, so the caller's body is unhooked and the header
  // list freed only after their last use.
  auto uvolni = ScopeGuard([this, seznam] {
    curl_easy_setopt(impl_->curl, CURLOPT_POSTFIELDS, nullptr);
    curl_slist_free_all(seznam);
  });
  return impl_->Proved(url, seznam);
}

HttpOdpoved HttpRelace::Get(const std::string& url) {
  OverAdresuHttps(url);
  // Also switches the shared handle back from a POST done earlier in the session.
  curl_easy_setopt(impl_->curl, CURLOPT_HTTPGET, 1L);
  return impl_->Proved(url, nullptr);
}

} // namespace plg
