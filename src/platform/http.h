// HTTPS requests of one session: the connection state, cookies included, lives as long as the
// session, so that a service that signs a client in keeps it signed in between requests. Only
// https addresses are accepted, and the server's certificate and host name are verified.
// Windows: WinHTTP; Linux: libcurl.
#pragma once

#include "platform/exceptions.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace plg {

// A request that did not get an answer: refused address, no connection, a certificate that
// does not verify. The message names the address and the system's reason.
class EHttpError : public Exception {
public:
  using Exception::Exception;
};

struct HttpOdpoved {
  int status = 0;
  std::string contentType;
  std::string telo;
};

using HttpHlavicky = std::vector<std::pair<std::string, std::string>>;

class HttpRelace {
public:
  // `userAgent` is sent with every request.
  explicit HttpRelace(std::string userAgent);
  ~HttpRelace();
  HttpRelace(const HttpRelace&) = delete;
  HttpRelace& operator=(const HttpRelace&) = delete;

  HttpOdpoved Post(const std::string& url, const HttpHlavicky& hlavicky, const std::string& telo);
  HttpOdpoved Get(const std::string& url);

  struct Impl;

private:
  std::unique_ptr<Impl> impl_;
};

// Throws EHttpError unless the address is an https address with a host.
void OverAdresuHttps(const std::string& url);

// A PEM file of the certificate authorities the sessions made afterwards trust instead of the
// system's (empty: the system's again). Verification of the certificate and the host name
// stays on; this only names whom to trust, for a private portal. Linux only: Windows sessions
// always use the system's store.
void NastavCertifikatyCA(const std::string& pemFile);
const std::string& CertifikatyCA();

} // namespace plg
