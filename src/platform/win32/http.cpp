/*
 * Sends HTTPS requests through WinHTTP in asynchronous mode, waiting for each step on an event, so
 * the deadline and a progress callback can end the wait. Proved parses the URL, opens the
 * connection and request, and hands a heap StavPozadavku to the request as its context. It then
 * sends, receives headers and reads the body in blocks, with each asynchronous call followed by
 * one Cekej. Oznameni runs on WinHTTP's threads, records each completion's kind, byte count or
 * error in the state and signals the event. The handle-closing notification deletes the state.
 */
#include "platform/http.h"

#include "platform/bstr.h"
#include "platform/tajne.h"

#include <windows.h>
#include <winhttp.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdlib>
#include <vector>

namespace plg {

namespace {

using Hodiny = std::chrono::steady_clock;

// One read takes at most this much; the answer grows by it.
constexpr DWORD kBlokCteni = 64 * 1024;

std::wstring Siroky(const std::string& text) {
  const std::u16string w = Utf8ToUtf16(text);
  return std::wstring(w.begin(), w.end());
}

std::string TextChyby(DWORD err) {
  wchar_t* buf = nullptr;
  // Naming winhttp.dll as a message source lets its own error codes be formatted; the system table
  // is still searched too. If the module is not loaded, only the system table is used.
  const HMODULE winhttp = GetModuleHandleW(L"winhttp.dll");
  const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                     FORMAT_MESSAGE_IGNORE_INSERTS |
                                     (winhttp != nullptr ? FORMAT_MESSAGE_FROM_HMODULE : 0),
                                 winhttp, err, 0, reinterpret_cast<wchar_t*>(&buf), 0, nullptr);
  std::string text;
  if (n > 0 && buf != nullptr) {
    text = Utf16ToUtf8(std::u16string(buf, buf + n));
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
      text.pop_back();
    }
  }
  if (buf != nullptr) {
    LocalFree(buf);
  }
  if (!text.empty()) {
    return text;
  }
  // Where the system has no text for its own transport's errors.
  struct Text {
    DWORD err;
    const char* text;
  };
  // This table is used only when neither source has a text. Each entry is printed followed by its
  // numeric code in brackets.
  static constexpr Text kTexty[] = {
      {ERROR_WINHTTP_TIMEOUT, "vypršel čas spojení"},
      {ERROR_WINHTTP_NAME_NOT_RESOLVED, "jméno serveru nelze přeložit"},
      {ERROR_WINHTTP_CANNOT_CONNECT, "se serverem nelze navázat spojení"},
      {ERROR_WINHTTP_CONNECTION_ERROR, "spojení bylo přerušeno"},
      {ERROR_WINHTTP_INVALID_SERVER_RESPONSE, "server odpověděl neplatně"},
      {ERROR_WINHTTP_SECURE_FAILURE, "certifikát serveru neprošel ověřením"},
      {ERROR_WINHTTP_SECURE_CHANNEL_ERROR, "zabezpečené spojení nelze navázat"},
      {ERROR_WINHTTP_SECURE_INVALID_CA, "certifikát nevydala důvěryhodná autorita"},
      {ERROR_WINHTTP_SECURE_CERT_CN_INVALID, "certifikát nepatří tomuto serveru"},
      {ERROR_WINHTTP_SECURE_CERT_DATE_INVALID, "certifikát není platný"},
      {ERROR_WINHTTP_SECURE_CERT_REVOKED, "certifikát byl odvolán"},
      {ERROR_WINHTTP_SECURE_CERT_REV_FAILED, "odvolání certifikátu nelze ověřit"},
  };
  for (const Text& t : kTexty) {
    if (t.err == err) {
      return std::string(t.text) + " (" + std::to_string(err) + ")";
    }
  }
  return "System error " + std::to_string(err);
}

// What the server's certificate failed in, from the flags of a secure failure.
std::string TextTls(DWORD flags) {
  struct Priznak {
    DWORD flag;
    const char* text;
  };
  static constexpr Priznak kPriznaky[] = {
      {WINHTTP_CALLBACK_STATUS_FLAG_INVALID_CA, "certifikát nevydala důvěryhodná autorita"},
      {WINHTTP_CALLBACK_STATUS_FLAG_CERT_CN_INVALID, "certifikát nepatří tomuto serveru"},
      {WINHTTP_CALLBACK_STATUS_FLAG_CERT_DATE_INVALID, "certifikát není platný"},
      {WINHTTP_CALLBACK_STATUS_FLAG_CERT_REVOKED, "certifikát byl odvolán"},
      {WINHTTP_CALLBACK_STATUS_FLAG_CERT_REV_FAILED, "odvolání certifikátu nelze ověřit"},
      {WINHTTP_CALLBACK_STATUS_FLAG_INVALID_CERT, "certifikát je neplatný"},
      {WINHTTP_CALLBACK_STATUS_FLAG_SECURITY_CHANNEL_ERROR, "chyba zabezpečeného kanálu"},
  };
  std::string text;
  for (const Priznak& p : kPriznaky) {
    if ((flags & p.flag) != 0) {
      // Each set flag adds its text: the first opens " (" and later ones follow ", ", so two flags
      // give " (a, b)". No set flag gives an empty string.
      text += (text.empty() ? " (" : ", ") + std::string(p.text);
    }
  }
  return text.empty() ? text : text + ")";
}

[[noreturn]] void Chyba(const std::string& url, DWORD err, DWORD tls = 0) {
  // The TLS text is empty unless a secure-failure notification recorded flags for this request.
  throw EHttpError("Požadavek na \"" + url + "\" selhal: " + TextChyby(err) + TextTls(tls));
}

struct Handle {
  HINTERNET h = nullptr;
  Handle() = default;
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() {
    if (h != nullptr) {
      WinHttpCloseHandle(h);
    }
  }
};

// One request's state, shared with WinHTTP's notifications, which arrive on its own threads.
// The request's handle owns it: the notification that the handle closes (the last one) frees
// it, so the buffers WinHTTP may still write to or send from live as long as the request,
// however early the caller gave up on it.
struct StavPozadavku {
  // The event resets automatically, so each wait consumes one completion and the next wait blocks
  // until the following one.
  HANDLE udalost = CreateEventW(nullptr, FALSE, FALSE, nullptr); // one completion
  // These fields are written by Oznameni on WinHTTP's threads and read by Cekej once the event
  // fires.
  std::atomic<DWORD> dokonceno{0};
  std::atomic<DWORD> chyba{0};
  std::atomic<DWORD> bajtu{0};
  std::atomic<DWORD> tls{0};
  TajnyText telo; // the request's body, wiped when the request ends
  // Reads land here rather than in the answer, because WinHTTP fills this buffer after the read
  // call has returned.
  std::vector<char> blok = std::vector<char>(kBlokCteni);

  ~StavPozadavku() {
    if (udalost != nullptr) {
      CloseHandle(udalost);
    }
  }
};

void CALLBACK Oznameni(HINTERNET, DWORD_PTR kontext, DWORD stav, LPVOID info, DWORD delka) {
  auto* p = reinterpret_cast<StavPozadavku*>(kontext);
  if (p == nullptr) {
    return; // the session's and connection's own notifications
  }
  switch (stav) {
  // The failure flags are kept for the error's message and do not wake the waiting thread.
  case WINHTTP_CALLBACK_STATUS_SECURE_FAILURE:
    if (info != nullptr) {
      p->tls = *static_cast<const DWORD*>(info);
    }
    return;
  case WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE:
  case WINHTTP_CALLBACK_STATUS_HEADERS_AVAILABLE:
    // These completions carry no byte count, so any value left over from an earlier step is
    // cleared.
    p->bajtu = 0;
    break;
  case WINHTTP_CALLBACK_STATUS_DATA_AVAILABLE:
    p->bajtu = info != nullptr ? *static_cast<const DWORD*>(info) : 0;
    break;
  case WINHTTP_CALLBACK_STATUS_READ_COMPLETE:
    // For a read, the completion's length is the number of bytes placed in blok.
    p->bajtu = delka;
    break;
  case WINHTTP_CALLBACK_STATUS_REQUEST_ERROR:
    p->chyba = info != nullptr ? static_cast<const WINHTTP_ASYNC_RESULT*>(info)->dwError
                               : static_cast<DWORD>(ERROR_WINHTTP_INTERNAL_ERROR);
    break;
  case WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING:
    // This is the handle's last notification, and once the handle owns the state it is freed here
    // and nowhere else.
    delete p;
    return;
  default:
    return;
  }
  // The kind is stored after the values that go with it, so Cekej, woken by the event, reads them
  // together.
  p->dokonceno = stav;
  SetEvent(p->udalost);
}

} // namespace

struct HttpRelace::Impl {
  Handle session;
  HttpLimity limity;
  HttpPrubeh prubeh;

  // Waits for the request's next completion, letting the progress step run; the deadline and
  // a cancel end the wait (the caller then closes the request). Returns the byte count of the
  // completion.
  DWORD Cekej(StavPozadavku& p, Hodiny::time_point konec, Hodiny::time_point& dalsiPrubeh,
              const std::string& url) {
    for (;;) {
      const Hodiny::time_point ted = Hodiny::now();
      if (ted >= konec) {
        throw EHttpError(TextPrekrocenaLhuta(url, limity.lhuta));
      }
      if (prubeh && ted >= dalsiPrubeh) {
        dalsiPrubeh = ted + kKrokPrubehu;
        if (!prubeh()) {
          throw EHttpPreruseno(TextPreruseno(url));
        }
      }
      const auto zbyva = std::chrono::duration_cast<std::chrono::milliseconds>(konec - ted);
      // With 0.4 ms left, zbyva truncates to 0 ms and the clamp raises it to 1 ms, so the loop
      // never waits with a zero timeout.
      const DWORD ms =
          static_cast<DWORD>(std::clamp(zbyva, std::chrono::milliseconds(1), kKrokPrubehu).count());
      if (WaitForSingleObject(p.udalost, ms) == WAIT_OBJECT_0) {
        break;
      }
    }
    // A WinHTTP timeout is reported with the same deadline text as the local deadline.
    if (p.dokonceno == WINHTTP_CALLBACK_STATUS_REQUEST_ERROR) {
      if (p.chyba == ERROR_WINHTTP_TIMEOUT) {
        throw EHttpError(TextPrekrocenaLhuta(url, limity.lhuta));
      }
      Chyba(url, p.chyba, p.tls);
    }
    return p.bajtu;
  }

  HttpOdpoved Proved(const wchar_t* sloveso, const std::string& url, const HttpHlavicky& hlavicky,
                     const std::string_view* telo) {
    OverAdresuHttps(url);
    // One deadline covers the whole request: connect, send, headers and every read.
    const Hodiny::time_point konec = Hodiny::now() + limity.lhuta;
    Hodiny::time_point dalsiPrubeh = Hodiny::now() + kKrokPrubehu;
    std::wstring siroka = Siroky(url);
    URL_COMPONENTS casti{};
    casti.dwStructSize = sizeof casti;
    wchar_t host[256] = {};
    casti.lpszHostName = host;
    casti.dwHostNameLength = 256;
    // The host is copied into host[]. The lengths of -1 ask for the path and query as pointers
    // into siroka, so siroka must live until cesta is built.
    casti.dwUrlPathLength = static_cast<DWORD>(-1);
    casti.dwExtraInfoLength = static_cast<DWORD>(-1);
    // WinHTTP's own parse decides the scheme, and a URL it cannot parse is refused with the same
    // message.
    if (!WinHttpCrackUrl(siroka.c_str(), 0, 0, &casti) || casti.nScheme != INTERNET_SCHEME_HTTPS) {
      throw EHttpError("Adresa \"" + url + "\" není adresa https; spojení se nenavazuje.");
    }
    std::wstring cesta(casti.lpszUrlPath, casti.dwUrlPathLength);
    // lpszExtraInfo holds the part that starts at '?' or '#'.
    if (casti.lpszExtraInfo != nullptr) {
      cesta.append(casti.lpszExtraInfo, casti.dwExtraInfoLength);
    }
    if (cesta.empty()) {
      cesta = L"/";
    }
    // WinHttpSendRequest takes the body length as a DWORD, so a larger body is refused before
    // anything is opened.
    if (telo != nullptr && telo->size() > MAXDWORD - 1) {
      throw EHttpError("Požadavek na \"" + url + "\" je pro odeslání příliš velký.");
    }
    Handle spojeni;
    spojeni.h = WinHttpConnect(session.h, host, casti.nPort, 0);
    if (spojeni.h == nullptr) {
      Chyba(url, GetLastError());
    }
    Handle pozadavek;
    pozadavek.h = WinHttpOpenRequest(spojeni.h, sloveso, cesta.c_str(), nullptr, WINHTTP_NO_REFERER,
                                     WINHTTP_DEFAULT_ACCEPT_TYPES, WINHTTP_FLAG_SECURE);
    if (pozadavek.h == nullptr) {
      Chyba(url, GetLastError());
    }
    // Redirects are turned off per request as well as per session, so a 3xx answer reaches the
    // caller as it is.
    DWORD presmerovani = WINHTTP_OPTION_REDIRECT_POLICY_NEVER;
    WinHttpSetOption(pozadavek.h, WINHTTP_OPTION_REDIRECT_POLICY, &presmerovani,
                     sizeof presmerovani);
    // Revocation as the system's certificate services know it; a fetch they start is bounded
    // by the request's deadline like any other wait.
    DWORD odvolani = WINHTTP_ENABLE_SSL_REVOCATION;
    WinHttpSetOption(pozadavek.h, WINHTTP_OPTION_ENABLE_FEATURE, &odvolani, sizeof odvolani);

    // Until the context is set, this function owns the state and deletes it on each failure. After
    // that, only the handle-closing notification deletes it.
    auto* stav = new StavPozadavku;
    if (stav->udalost == nullptr) {
      delete stav;
      Chyba(url, GetLastError());
    }
    DWORD_PTR kontext = reinterpret_cast<DWORD_PTR>(stav);
    if (!WinHttpSetOption(pozadavek.h, WINHTTP_OPTION_CONTEXT_VALUE, &kontext, sizeof kontext)) {
      const DWORD err = GetLastError();
      delete stav;
      Chyba(url, err);
    }
    // From here the request's handle owns the state (freed when the handle closes).
    StavPozadavku& p = *stav;
    if (telo != nullptr) {
      // The body is copied into the state because WinHTTP may still send from it after this
      // function has thrown or returned. Reserving the full size first keeps the secret out of the
      // string object itself.
      p.telo.reserve(telo->size());
      p.telo.append(*telo);
    }
    std::wstring radky;
    for (const auto& [jmeno, hodnota] : hlavicky) {
      // Each header becomes one CRLF-terminated line. The length of -1 passed below tells WinHTTP
      // the block is null-terminated.
      radky += Siroky(jmeno + ": " + hodnota + "\r\n");
    }
    // The same length is passed as the optional data and as the total length, so the whole body
    // goes with the request.
    const DWORD delka = static_cast<DWORD>(p.telo.size());
    if (!WinHttpSendRequest(
            pozadavek.h, radky.empty() ? WINHTTP_NO_ADDITIONAL_HEADERS : radky.c_str(),
            radky.empty() ? 0 : static_cast<DWORD>(-1L),
            telo != nullptr ? p.telo.data() : WINHTTP_NO_REQUEST_DATA, delka, delka, 0)) {
      Chyba(url, GetLastError());
    }
    // Each asynchronous call's completion is awaited before the next call: first the send
    // completes, then the headers become available.
    Cekej(p, konec, dalsiPrubeh, url);
    if (!WinHttpReceiveResponse(pozadavek.h, nullptr)) {
      Chyba(url, GetLastError());
    }
    Cekej(p, konec, dalsiPrubeh, url);

    HttpOdpoved odpoved;
    DWORD status = 0;
    DWORD velikost = sizeof status;
    if (WinHttpQueryHeaders(pozadavek.h, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                            WINHTTP_HEADER_NAME_BY_INDEX, &status, &velikost,
                            WINHTTP_NO_HEADER_INDEX)) {
      odpoved.status = static_cast<int>(status);
    }
    wchar_t typ[256] = {};
    velikost = sizeof typ;
    if (WinHttpQueryHeaders(pozadavek.h, WINHTTP_QUERY_CONTENT_TYPE, WINHTTP_HEADER_NAME_BY_INDEX,
                            typ, &velikost, WINHTTP_NO_HEADER_INDEX)) {
      odpoved.contentType = Utf16ToUtf8(std::u16string(typ, typ + velikost / sizeof(wchar_t)));
    }
    // An answer that announces its length over the limit is refused before its body is read.
    wchar_t ohlasena[32] = {};
    velikost = sizeof ohlasena;
    if (WinHttpQueryHeaders(pozadavek.h, WINHTTP_QUERY_CONTENT_LENGTH, WINHTTP_HEADER_NAME_BY_INDEX,
                            ohlasena, &velikost, WINHTTP_NO_HEADER_INDEX)) {
      // wcstoull reads the header's digits. A value it cannot read gives 0 and passes the check.
      const unsigned long long n = std::wcstoull(ohlasena, nullptr, 10);
      if (n > limity.maxOdpoved) {
        throw EHttpError(TextPrekrocenaVelikost(url, limity.maxOdpoved));
      }
      odpoved.telo.reserve(static_cast<std::size_t>(n));
    }
    for (;;) {
      if (!WinHttpQueryDataAvailable(pozadavek.h, nullptr)) {
        Chyba(url, GetLastError());
      }
      const DWORD k_dispozici = Cekej(p, konec, dalsiPrubeh, url);
      // Zero bytes available marks the end of the body.
      if (k_dispozici == 0) {
        break;
      }
      const DWORD cist = std::min(k_dispozici, kBlokCteni);
      if (!WinHttpReadData(pozadavek.h, p.blok.data(), cist, nullptr)) {
        Chyba(url, GetLastError());
      }
      const DWORD precteno = Cekej(p, konec, dalsiPrubeh, url);
      if (precteno == 0) {
        break;
      }
      // The check is written as a subtraction so the sum cannot overflow. telo.size() stays within
      // maxOdpoved because each append first passes this check.
      if (precteno > limity.maxOdpoved - odpoved.telo.size()) {
        throw EHttpError(TextPrekrocenaVelikost(url, limity.maxOdpoved));
      }
      // min keeps the copy within the bytes that were asked for, even if the completion reported
      // more.
      odpoved.telo.append(p.blok.data(), std::min(precteno, cist));
    }
    return odpoved;
  }
};

HttpRelace::HttpRelace(std::string userAgent) : impl_(std::make_unique<Impl>()) {
  impl_->limity = LimityHttp();
  // WINHTTP_FLAG_ASYNC makes calls on the session's handles complete through Oznameni.
  impl_->session.h =
      WinHttpOpen(Siroky(userAgent).c_str(), WINHTTP_ACCESS_TYPE_DEFAULT_PROXY,
                  WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, WINHTTP_FLAG_ASYNC);
  if (impl_->session.h == nullptr) {
    throw EHttpError("Spojení HTTPS nelze připravit: " + TextChyby(GetLastError()));
  }
  HINTERNET s = impl_->session.h;
  // The callback is set on the session, so connection and request handles inherit it. Oznameni
  // ignores their notifications that carry no context.
  if (WinHttpSetStatusCallback(s, Oznameni, WINHTTP_CALLBACK_FLAG_ALL_NOTIFICATIONS, 0) ==
      WINHTTP_INVALID_STATUS_CALLBACK) {
    throw EHttpError("Spojení HTTPS nelze připravit: " + TextChyby(GetLastError()));
  }
  // TLS 1.2 or newer; a system that does not know TLS 1.3 gets 1.2 alone.
  DWORD protokoly = WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_2 | WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_3;
  if (!WinHttpSetOption(s, WINHTTP_OPTION_SECURE_PROTOCOLS, &protokoly, sizeof protokoly)) {
    protokoly = WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_2;
    if (!WinHttpSetOption(s, WINHTTP_OPTION_SECURE_PROTOCOLS, &protokoly, sizeof protokoly)) {
      throw EHttpError("Spojení HTTPS nelze připravit: " + TextChyby(GetLastError()));
    }
  }
  DWORD presmerovani = WINHTTP_OPTION_REDIRECT_POLICY_NEVER;
  WinHttpSetOption(s, WINHTTP_OPTION_REDIRECT_POLICY, &presmerovani, sizeof presmerovani);
  // The system's own waits no shorter than the request's deadline, which ends every request.
  const int ms = static_cast<int>(std::min<long long>(impl_->limity.lhuta.count(), INT_MAX));
  // The deadline in milliseconds is capped at INT_MAX because WinHttpSetTimeouts takes int. It
  // applies to resolve, connect, send and receive.
  WinHttpSetTimeouts(s, ms, ms, ms, ms);
}

HttpRelace::~HttpRelace() = default;

void HttpRelace::NastavPrubeh(HttpPrubeh prubeh) {
  impl_->prubeh = std::move(prubeh);
}

HttpOdpoved HttpRelace::Post(const std::string& url, const HttpHlavicky& hlavicky,
                             std::string_view telo) {
  return impl_->Proved(L"POST", url, hlavicky, &telo);
}

HttpOdpoved HttpRelace::Get(const std::string& url) {
  // A GET sends no headers of its own, and the null body pointer means no request data is sent.
  return impl_->Proved(L"GET", url, {}, nullptr);
}

} // namespace plg
