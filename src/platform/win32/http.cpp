#include "platform/http.h"

#include "platform/bstr.h"

#include <windows.h>
#include <winhttp.h>

namespace plg {

namespace {

std::wstring Siroky(const std::string& text) {
  const std::u16string w = Utf8ToUtf16(text);
  return std::wstring(w.begin(), w.end());
}

std::string TextChyby(DWORD err) {
  wchar_t* buf = nullptr;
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
  return text.empty() ? "System error " + std::to_string(err) : text;
}

[[noreturn]] void Chyba(const std::string& url) {
  throw EHttpError("Požadavek na \"" + url + "\" selhal: " + TextChyby(GetLastError()));
}

struct Handle {
  HINTERNET h = nullptr;
  ~Handle() {
    if (h != nullptr) {
      WinHttpCloseHandle(h);
    }
  }
};

} // namespace

struct HttpRelace::Impl {
  Handle session;

  HttpOdpoved Proved(const wchar_t* sloveso, const std::string& url, const HttpHlavicky& hlavicky,
                     const std::string* telo) {
    OverAdresuHttps(url);
    std::wstring siroka = Siroky(url);
    URL_COMPONENTS casti{};
    casti.dwStructSize = sizeof casti;
    wchar_t host[256] = {};
    casti.lpszHostName = host;
    casti.dwHostNameLength = 256;
    casti.dwUrlPathLength = static_cast<DWORD>(-1);
    casti.dwExtraInfoLength = static_cast<DWORD>(-1);
    if (!WinHttpCrackUrl(siroka.c_str(), 0, 0, &casti) || casti.nScheme != INTERNET_SCHEME_HTTPS) {
      throw EHttpError("Adresa \"" + url + "\" není adresa https; spojení se nenavazuje.");
    }
    std::wstring cesta(casti.lpszUrlPath, casti.dwUrlPathLength);
    if (casti.lpszExtraInfo != nullptr) {
      cesta.append(casti.lpszExtraInfo, casti.dwExtraInfoLength);
    }
    if (cesta.empty()) {
      cesta = L"/";
    }
    Handle spojeni;
    spojeni.h = WinHttpConnect(session.h, host, casti.nPort, 0);
    if (spojeni.h == nullptr) {
      Chyba(url);
    }
    Handle pozadavek;
    pozadavek.h = WinHttpOpenRequest(spojeni.h, sloveso, cesta.c_str(), nullptr, WINHTTP_NO_REFERER,
                                     WINHTTP_DEFAULT_ACCEPT_TYPES, WINHTTP_FLAG_SECURE);
    if (pozadavek.h == nullptr) {
      Chyba(url);
    }
    std::wstring radky;
    for (const auto& [jmeno, hodnota] : hlavicky) {
      radky += Siroky(jmeno + ": " + hodnota + "\r\n");
    }
    const DWORD delka = telo != nullptr ? static_cast<DWORD>(telo->size()) : 0;
    if (!WinHttpSendRequest(
            pozadavek.h, radky.empty() ? WINHTTP_NO_ADDITIONAL_HEADERS : radky.c_str(),
            radky.empty() ? 0 : static_cast<DWORD>(-1L),
            telo != nullptr ? const_cast<char*>(telo->data()) : WINHTTP_NO_REQUEST_DATA, delka,
            delka, 0) ||
        !WinHttpReceiveResponse(pozadavek.h, nullptr)) {
      Chyba(url);
    }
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
    for (;;) {
      DWORD k_dispozici = 0;
      if (!WinHttpQueryDataAvailable(pozadavek.h, &k_dispozici)) {
        Chyba(url);
      }
      if (k_dispozici == 0) {
        break;
      }
      const std::size_t puvodni = odpoved.telo.size();
      odpoved.telo.resize(puvodni + k_dispozici);
      DWORD precteno = 0;
      if (!WinHttpReadData(pozadavek.h, odpoved.telo.data() + puvodni, k_dispozici, &precteno)) {
        Chyba(url);
      }
      odpoved.telo.resize(puvodni + precteno);
    }
    return odpoved;
  }
};

HttpRelace::HttpRelace(std::string userAgent) : impl_(std::make_unique<Impl>()) {
  impl_->session.h = WinHttpOpen(Siroky(userAgent).c_str(), WINHTTP_ACCESS_TYPE_DEFAULT_PROXY,
                                 WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0);
  if (impl_->session.h == nullptr) {
    throw EHttpError("Spojení HTTPS nelze připravit: " + TextChyby(GetLastError()));
  }
}

HttpRelace::~HttpRelace() = default;

HttpOdpoved HttpRelace::Post(const std::string& url, const HttpHlavicky& hlavicky,
                             const std::string& telo) {
  return impl_->Proved(L"POST", url, hlavicky, &telo);
}

HttpOdpoved HttpRelace::Get(const std::string& url) {
  return impl_->Proved(L"GET", url, {}, nullptr);
}

} // namespace plg
