// Client of the translation portal: a SOAP 1.2 web service (document/literal, byte arrays as
// base64) that signs a plugin in by its system name and a password, lists the languages and
// hands out the plugin's compiled language files.
//
//   auto ws = GetwsSoap(false, "", std::make_shared<THttpTransportSoap>("PlugX"));
//   ws->Login("PlugX", heslo, 2);   // the message that carries heslo is wiped once sent
//   for (const Language& l : ws->GetLanguages()) { ... ws->GetLanguageFile(l.ID, ...) ... }
//   ws->Logoff();
#pragma once

#include "platform/http.h"
#include "platform/tajne.h"
#include "platform/xml.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plg {

// The portal's address is a setting of the machine: the environment variable
// PLG_PORTAL_PREKLADU ("https://host[:port]", without the service path). Without it the
// placeholder below is used, which resolves nowhere: the administrator sets the real address.
inline constexpr const char* kPromennaAdresyPortalu = "PLG_PORTAL_PREKLADU";
inline constexpr const char* kAdresaPortaluNenastavena =
    "https://adresa-portalu-nenastavena.invalid";
inline constexpr const char* kCestaSluzbyPortalu = "/preklady/wsTranslationPortal.asmx";
// The service's namespace of its messages.
inline constexpr const char* kNamespacePortalu = "http://preklady.zalmor.cz/";
// Most languages a list may hold: the portal translates into a few dozen, and each language is
// one file written into the user's folder, so a list beyond this is refused whole.
inline constexpr std::size_t kMaxJazyku = 200;

// Kinds of file the portal produces; the plugin asks for its compiled language library.
enum TypeOfFile {
  ZalmorUmbraLangDll = 0,
  ZalmorUmbraLangDllSource = 1,
  ZalmorUmbraPluginLangDll = 2,
  ZalmorUmbraPluginLangDllSource = 3,
  VisualStudioResx = 4,
  ZalmorVerdaLangXml = 5,
  ProgramSource1 = 6,
  ProgramSource2 = 7,
};

struct Language {
  int ID = 0;
  std::string SysName;
  std::string PubName;
};

// Bytes of a text in one language (base64 on the wire).
using TByteDynArray = std::string;

// Fields of the records below are sent only when set and read only when present.
struct Text {
  std::optional<std::string> ID;
  std::optional<TByteDynArray> CZ, I, EN, DE, SK, PL, RO;
  std::optional<std::string> A, C;
};

struct TrText {
  std::optional<std::string> I;
  std::optional<TByteDynArray> T;
};

struct OldText {
  std::optional<std::string> ID;
  std::optional<TByteDynArray> CZ, SK, EN, DE, PL, RO, RU;
};

struct CommitResult {
  int New = 0, Changed = 0, Activated = 0, Deactivated = 0, InfosChanged = 0, AuthorsChanged = 0,
      CategoriesChanged = 0;
};

// A SOAP fault of the service, or an answer that is no SOAP message.
class ESoapFault : public Exception {
public:
  using Exception::Exception;
};

// How a SOAP message travels: posts the envelope with its action, returns the answer. The
// envelope may hold a password: it is sent as it is, never copied or kept.
class TTransportSoap {
public:
  virtual ~TTransportSoap() = default;
  virtual HttpOdpoved Posli(const std::string& adresa, const std::string& soapAction,
                            std::string_view obalka) = 0;
  virtual HttpOdpoved Stahni(const std::string& adresa) = 0;
};

// Over HTTPS, one session (and its cookies) for the client's whole life; every request within
// the deadline and size limit of platform/http.h.
class THttpTransportSoap : public TTransportSoap {
public:
  explicit THttpTransportSoap(std::string userAgent) : relace_(std::move(userAgent)) {}
  HttpOdpoved Posli(const std::string& adresa, const std::string& soapAction,
                    std::string_view obalka) override;
  HttpOdpoved Stahni(const std::string& adresa) override;
  // Runs while a request waits; returning false cancels it (EHttpPreruseno).
  void NastavPrubeh(HttpPrubeh prubeh) { relace_.NastavPrubeh(std::move(prubeh)); }

private:
  HttpRelace relace_;
};

class wsSoap {
public:
  wsSoap(std::string adresa, std::shared_ptr<TTransportSoap> transport,
         std::string ns = kNamespacePortalu);

  // The password is read where it lies; the message that carries it is wiped once sent.
  void Login(const std::string& LoginName, std::string_view Password, int ApiVer);
  void Logoff();
  // At most kMaxJazyku languages; a longer list, or an answer without the list, is an error.
  std::vector<Language> GetLanguages();
  // The file's content; an answer without it, or with no or broken data, is an error.
  std::string GetLanguageFile(int Language, TypeOfFile Typ);
  void PutTexts(const std::vector<Text>& Texts);
  std::vector<OldText> CheckTexts();
  CommitResult Commit(const std::vector<std::string>& ResolveByDeleting,
                      const std::vector<std::string>& ResolveByPreserving);
  std::vector<TrText> GetTexts(int Language);

  const std::string& Adresa() const { return adresa_; }

private:
  // Sends one operation with its parameters (already written as XML elements) and returns
  // the element `<operace>Result` of the answer (empty when the operation returns nothing;
  // a missing one is an error when `sVysledkem`).
  xml::Prvek Volej(const std::string& operace, std::string_view parametry, bool sVysledkem = false);

  std::string adresa_;
  std::shared_ptr<TTransportSoap> transport_;
  std::string ns_;
};

// A client for the address (the portal's service when empty), over the transport given, or
// over HTTPS of its own (user agent "wsTranslationPortal"). With the service description the
// client reads it from the address (+ "?WSDL" for the default one) and posts to the
// address of port "wsSoap12" of service "ws"; without it, it posts to the address itself.
std::unique_ptr<wsSoap> GetwsSoap(bool UseWSDL, const std::string& Addr,
                                  std::shared_ptr<TTransportSoap> transport);

// The portal's address from its setting (the placeholder when not set), without the path.
std::string plgAdresaPortalu();

// Base64 of bytes, and the bytes of base64 text (blanks ignored; anything else throws
// EConvertError).
std::string Base64Zakoduj(std::string_view bytes);
std::string Base64Dekoduj(std::string_view text);

} // namespace plg
