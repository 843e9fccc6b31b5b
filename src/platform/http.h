// HTTPS requests of one session: the connection state, cookies included, lives as long as the
// session, so that a service that signs a client in keeps it signed in between requests. Only
// https addresses are accepted, over TLS 1.2 or newer; the server's certificate and host name
// are verified, and a redirect is never followed (it is returned as the answer it is). Every
// request has a total deadline and its answer a size limit; while a request waits, the
// session's progress step runs about every 50 ms and may cancel it.
// Windows: WinHTTP; Linux: libcurl.
#pragma once

#include "platform/exceptions.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace plg {

// A request that did not get an answer: refused address, no connection, a certificate that
// does not verify, an answer over the size limit or past the deadline. The message names the
// address and the reason.
class EHttpError : public Exception {
public:
  using Exception::Exception;
};

// The session's progress step asked to stop: the request was abandoned and its connection
// closed.
class EHttpPreruseno : public EHttpError {
public:
  using EHttpError::EHttpError;
};

// The largest answer read: a language file of a plugin is a few hundred kilobytes, and the
// whole answer is held in memory (then decoded from base64), so a server must not be able to
// make the host's process take as much memory as it likes.
inline constexpr std::size_t kMaxVelikostOdpovedi = std::size_t{64} * 1024 * 1024;
// The longest one request may take from its start to the last byte of its answer, however
// the server drips it: the host's window waits for it, and a slow but working portal sends a
// language file in seconds.
inline constexpr std::chrono::milliseconds kLhutaPozadavku{std::chrono::seconds(120)};
// How often a waiting request lets the progress step run.
inline constexpr std::chrono::milliseconds kKrokPrubehu{50};

struct HttpLimity {
  std::size_t maxOdpoved = kMaxVelikostOdpovedi;
  std::chrono::milliseconds lhuta = kLhutaPozadavku;
};

struct HttpOdpoved {
  int status = 0;
  std::string contentType;
  std::string telo;
};

using HttpHlavicky = std::vector<std::pair<std::string, std::string>>;

// Runs while a request waits; returns false to cancel the request.
using HttpPrubeh = std::function<bool()>;

class HttpRelace {
public:
  // `userAgent` is sent with every request.
  explicit HttpRelace(std::string userAgent);
  ~HttpRelace();
  HttpRelace(const HttpRelace&) = delete;
  HttpRelace& operator=(const HttpRelace&) = delete;

  // The body is sent as it is and not kept; the caller wipes it when it held a secret.
  HttpOdpoved Post(const std::string& url, const HttpHlavicky& hlavicky, std::string_view telo);
  HttpOdpoved Get(const std::string& url);

  void NastavPrubeh(HttpPrubeh prubeh);

  struct Impl;

private:
  std::unique_ptr<Impl> impl_;
};

// Throws EHttpError unless the address is an https address with a host.
void OverAdresuHttps(const std::string& url);

// The limits of the sessions made afterwards. Only tests lower them, so that a hostile server
// is met in seconds; the product always runs with the defaults.
void NastavLimityHttp(const HttpLimity& limity);
const HttpLimity& LimityHttp();

// The messages of the limits, the same on every target.
std::string TextPrekrocenaVelikost(const std::string& url, std::size_t limit);
std::string TextPrekrocenaLhuta(const std::string& url, std::chrono::milliseconds lhuta);
std::string TextPreruseno(const std::string& url);

// A PEM file of the certificate authorities the sessions made afterwards trust instead of the
// system's (empty: the system's again). Verification of the certificate and the host name
// stays on; this only names whom to trust, for a private portal. Linux only: Windows sessions
// always use the system's store.
void NastavCertifikatyCA(const std::string& pemFile);
const std::string& CertifikatyCA();

} // namespace plg
