/*
 * Implements a SOAP 1.2 client for the translation portal over an exchangeable transport. Every
 * operation builds its parameter XML and goes through wsSoap::Volej. Volej wraps the parameters in
 * an envelope and posts it with the namespace plus operation name as the action. It then checks
 * the reply in a fixed order (redirect, parseable XML, Envelope and Body, Fault, HTTP status,
 * Response and Result elements) before returning the result element. The operations map that
 * element's children into plain structs, with text fields carried in base64. GetwsSoap chooses the
 * endpoint either directly or from the service description.
 */
#include "i18n/wsTranslationPortal.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace plg {

namespace {

// Namespace URI of the SOAP 1.2 envelope.
constexpr const char* kSoapEnvelope = "http://www.w3.org/2003/05/soap-envelope";
// Base64 alphabet: a character's position in it is its 6-bit value.
constexpr const char* kBase64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Escapes only the value; the element names passed in are literals in this file.
std::string Prvek(const std::string& jmeno, const std::string& hodnota) {
  return "<" + jmeno + ">" + xml::Escapuj(hodnota) + "</" + jmeno + ">";
}

// The text of a child element of an answer; a missing one is a broken answer.
const xml::Prvek& Povinne(const xml::Prvek& rodic, const char* jmeno) {
  const xml::Prvek* p = rodic.Dite(jmeno);
  if (p == nullptr) {
    throw ESoapFault(std::string("Odpověď portálu postrádá prvek ") + jmeno + ".");
  }
  return *p;
}

// std::stoi skips leading whitespace but must consume the rest of the text. "12" and " 12" pass,
// while "12 ", "12a" and "" fail. An out-of-range value throws, which is caught here too. Every
// failure becomes an ESoapFault naming the element and its text.
int Cislo(const xml::Prvek& p) {
  try {
    std::size_t konec = 0;
    const int n = std::stoi(p.text, &konec);
    if (konec == p.text.size()) {
      return n;
    }
  } catch (const std::exception&) {
  }
  throw ESoapFault("Odpověď portálu obsahuje v prvku " + p.jmeno + " místo čísla \"" + p.text +
                   "\".");
}

// A SOAP 1.2 fault: its reason text, with the code when there is no reason.
std::string TextChyby(const xml::Prvek& fault) {
  // The Reason/Text element is preferred. Code/Value is used only when there is no reason text,
  // and a fixed text when neither is present.
  if (const xml::Prvek* reason = fault.Dite("Reason")) {
    if (const xml::Prvek* text = reason->Dite("Text")) {
      return text->text;
    }
  }
  if (const xml::Prvek* code = fault.Dite("Code")) {
    if (const xml::Prvek* value = code->Dite("Value")) {
      return value->text;
    }
  }
  return "SOAP Fault";
}

// Optional fields of a record: written only when set.
void Volitelny(std::string& xml, const char* jmeno, const std::optional<std::string>& text) {
  if (text) {
    xml += Prvek(jmeno, *text);
  }
}
void VolitelneBajty(std::string& xml, const char* jmeno, const std::optional<std::string>& b) {
  if (b) {
    xml += Prvek(jmeno, Base64Zakoduj(*b));
  }
}
// A missing child gives nullopt rather than an error, so optional fields of a record stay unset.
std::optional<std::string> CtiText(const xml::Prvek& p, const char* jmeno) {
  const xml::Prvek* d = p.Dite(jmeno);
  return d != nullptr ? std::optional<std::string>(d->text) : std::nullopt;
}
std::optional<std::string> CtiBajty(const xml::Prvek& p, const char* jmeno) {
  const xml::Prvek* d = p.Dite(jmeno);
  return d != nullptr ? std::optional<std::string>(Base64Dekoduj(d->text)) : std::nullopt;
}
// A missing counter reads as 0. A counter that is present but not a number throws ESoapFault
// through Cislo.
int CtiCislo(const xml::Prvek& p, const char* jmeno) {
  const xml::Prvek* d = p.Dite(jmeno);
  return d != nullptr ? Cislo(*d) : 0;
}

// Builds an array element holding one <string> child per item; an empty vector gives just the
// opening and closing tags.
std::string PoleTextu(const char* jmeno, const std::vector<std::string>& polozky) {
  std::string xml = "<" + std::string(jmeno) + ">";
  for (const std::string& s : polozky) {
    xml += Prvek("string", s);
  }
  return xml + "</" + jmeno + ">";
}

} // namespace

// An unset or empty environment variable gives kAdresaPortaluNenastavena instead.
std::string plgAdresaPortalu() {
  const char* nastaveni = std::getenv(kPromennaAdresyPortalu);
  return nastaveni != nullptr && *nastaveni != '\0' ? std::string(nastaveni)
                                                    : std::string(kAdresaPortaluNenastavena);
}

HttpOdpoved THttpTransportSoap::Posli(const std::string& adresa, const std::string& soapAction,
                                      std::string_view obalka) {
  // SOAP 1.2 carries the action as a parameter of the Content-Type header rather than in a
  // separate header.
  return relace_.Post(
      adresa,
      {{"Content-Type", "application/soap+xml; charset=utf-8; action=\"" + soapAction + "\""}},
      obalka);
}

HttpOdpoved THttpTransportSoap::Stahni(const std::string& adresa) {
  return relace_.Get(adresa);
}

wsSoap::wsSoap(std::string adresa, std::shared_ptr<TTransportSoap> transport, std::string ns)
    : adresa_(std::move(adresa)), transport_(std::move(transport)), ns_(std::move(ns)) {}

xml::Prvek wsSoap::Volej(const std::string& operace, std::string_view parametry, bool sVysledkem) {
  const std::string ns = xml::Escapuj(ns_);
  const std::string_view casti[] = {"<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                                    "<soap12:Envelope xmlns:soap12=\"",
                                    kSoapEnvelope,
                                    "\"><soap12:Body><",
                                    operace,
                                    " xmlns=\"",
                                    ns,
                                    "\">",
                                    parametry,
                                    "</",
                                    operace,
                                    "></soap12:Body></soap12:Envelope>"};
  // A message may hold a password: made in one buffer of its whole size, which is wiped
  // once the message was sent, however that ended.
  HttpOdpoved odpoved;
  {
    // The piece lengths are summed first so the buffer is reserved once. Appending then never
    // reallocates, which would leave an earlier copy of the password in freed memory. The block
    // scope ends the buffer's life right after sending.
    std::size_t delka = 0;
    for (const std::string_view cast : casti) {
      delka += cast.size();
    }
    TajnyText obalka;
    obalka.reserve(delka);
    for (const std::string_view cast : casti) {
      obalka.append(cast);
    }
    // The action is the namespace followed by the operation name, e.g. a namespace ending in a
    // slash followed by Login.
    odpoved = transport_->Posli(adresa_, ns_ + operace, obalka);
  }
  // A 3xx status ends the call with an error naming the status, before any parsing.
  if (odpoved.status >= 300 && odpoved.status < 400) {
    throw ESoapFault("Portál odpověděl na " + operace + " přesměrováním (stav HTTP " +
                     std::to_string(odpoved.status) +
                     "); přesměrování klient nenásleduje, nic nebylo odesláno jinam.");
  }
  xml::Prvek dokument;
  try {
    // A body that cannot be parsed becomes an ESoapFault naming the operation and HTTP status.
    dokument = xml::Nacti(odpoved.telo);
  } catch (const EConvertError& e) {
    throw ESoapFault("Portál odpověděl na " + operace + " stavem HTTP " +
                     std::to_string(odpoved.status) + " bez zprávy SOAP (" + e.what() + ").");
  }
  // Swapping with an empty string frees the buffer, which clear() alone would keep allocated.
  std::string().swap(odpoved.telo); // the tree holds what is needed
  xml::Prvek* telo = dokument.jmeno == "Envelope" ? dokument.Dite("Body") : nullptr;
  if (telo == nullptr) {
    throw ESoapFault("Portál odpověděl na " + operace + " zprávou, která není obálka SOAP.");
  }
  // A Fault is checked before the HTTP status, so a fault sent with an error status reports the
  // portal's reason rather than a bare status number.
  if (const xml::Prvek* fault = telo->Dite("Fault")) {
    throw ESoapFault(TextChyby(*fault));
  }
  if (odpoved.status < 200 || odpoved.status >= 300) {
    throw ESoapFault("Portál odpověděl na " + operace + " stavem HTTP " +
                     std::to_string(odpoved.status) + ".");
  }
  xml::Prvek* odpovedOperace = telo->Dite(operace + "Response");
  if (odpovedOperace == nullptr) {
    throw ESoapFault("Odpověď portálu postrádá prvek " + operace + "Response.");
  }
  xml::Prvek* vysledek = odpovedOperace->Dite(operace + "Result");
  // Calls passing sVysledkem true (GetLanguages, GetLanguageFile) require the Result element.
  // Other calls receive an empty element when it is absent.
  if (vysledek == nullptr && sVysledkem) {
    throw ESoapFault("Odpověď portálu postrádá prvek " + operace + "Result.");
  }
  return vysledek != nullptr ? std::move(*vysledek) : xml::Prvek{};
}

void wsSoap::Login(const std::string& LoginName, std::string_view Password, int ApiVer) {
  // The parameters hold the password: written into one buffer large enough for all of them,
  // wiped however the call ends.
  const std::string apiVer = std::to_string(ApiVer);
  TajnyText parametry;
  // The 64 covers the six fixed tags, 61 characters in all. DelkaEscapovaneho sizes the escaped
  // login and password together, so the appends fit without reallocating and leave no stray copy
  // of the password.
  parametry.reserve(xml::DelkaEscapovaneho(LoginName.size() + Password.size()) + apiVer.size() +
                    64);
  parametry += "<LoginName>";
  xml::PridejEscapovane(parametry, LoginName);
  parametry += "</LoginName><Password>";
  xml::PridejEscapovane(parametry, Password);
  parametry += "</Password><ApiVer>";
  parametry += apiVer;
  parametry += "</ApiVer>";
  Volej("Login", parametry);
}

void wsSoap::Logoff() {
  Volej("Logoff", "");
}

std::vector<Language> wsSoap::GetLanguages() {
  const xml::Prvek vysledek = Volej("GetLanguages", "", true);
  std::vector<Language> jazyky;
  for (const xml::Prvek& p : vysledek.deti) {
    if (p.jmeno != "Language") {
      continue;
    }
    // The check fires on the element after the kMaxJazyku-th. Exactly kMaxJazyku languages are
    // accepted, and one more rejects the whole list.
    if (jazyky.size() == kMaxJazyku) {
      throw ESoapFault("Portál nabízí více než " + std::to_string(kMaxJazyku) +
                       " jazyků; seznam nebyl přijat a nic se nestáhlo.");
    }
    Language l;
    // ID is required and must be a whole number; SysName and PubName stay at their defaults when
    // absent.
    l.ID = Cislo(Povinne(p, "ID"));
    if (const xml::Prvek* s = p.Dite("SysName")) {
      l.SysName = s->text;
    }
    if (const xml::Prvek* s = p.Dite("PubName")) {
      l.PubName = s->text;
    }
    jazyky.push_back(std::move(l));
  }
  return jazyky;
}

std::string wsSoap::GetLanguageFile(int Language, TypeOfFile Typ) {
  // Indexed by the TypeOfFile value, so the order must follow that enumeration; a value past the
  // end sends an empty Typ.
  static const std::array<const char*, 8> kTypy = {
      "ZalmorUmbraLangDll",       "ZalmorUmbraLangDllSource",
      "ZalmorUmbraPluginLangDll", "ZalmorUmbraPluginLangDllSource",
      "VisualStudioResx",         "ZalmorVerdaLangXml",
      "ProgramSource1",           "ProgramSource2"};
  const auto typ = static_cast<std::size_t>(Typ);
  const xml::Prvek vysledek = Volej("GetLanguageFile",
                                    Prvek("Language", std::to_string(Language)) +
                                        Prvek("Typ", typ < kTypy.size() ? kTypy[typ] : ""),
                                    true);
  std::string obsah;
  try {
    obsah = Base64Dekoduj(vysledek.text);
  } catch (const EConvertError&) {
    throw ESoapFault("Odpověď portálu na GetLanguageFile obsahuje neplatná data base64.");
  }
  // Empty decoded content, including an empty result element, is an error rather than an empty
  // file.
  if (obsah.empty()) {
    throw ESoapFault("Odpověď portálu na GetLanguageFile neobsahuje žádná data souboru.");
  }
  return obsah;
}

void wsSoap::PutTexts(const std::vector<Text>& Texts) {
  std::string xml = "<Texts>";
  for (const Text& t : Texts) {
    xml += "<Text>";
    Volitelny(xml, "ID", t.ID);
    VolitelneBajty(xml, "CZ", t.CZ);
    VolitelneBajty(xml, "I", t.I);
    VolitelneBajty(xml, "EN", t.EN);
    VolitelneBajty(xml, "DE", t.DE);
    VolitelneBajty(xml, "SK", t.SK);
    VolitelneBajty(xml, "PL", t.PL);
    VolitelneBajty(xml, "RO", t.RO);
    Volitelny(xml, "A", t.A);
    Volitelny(xml, "C", t.C);
    xml += "</Text>";
  }
  Volej("PutTexts", xml + "</Texts>");
}

std::vector<OldText> wsSoap::CheckTexts() {
  std::vector<OldText> texty;
  // Children other than OldText are ignored and absent fields stay empty optionals. A field that
  // is present but not valid base64 raises EConvertError from Base64Dekoduj.
  for (const xml::Prvek& p : Volej("CheckTexts", "").deti) {
    if (p.jmeno != "OldText") {
      continue;
    }
    OldText t;
    t.ID = CtiText(p, "ID");
    t.CZ = CtiBajty(p, "CZ");
    t.SK = CtiBajty(p, "SK");
    t.EN = CtiBajty(p, "EN");
    t.DE = CtiBajty(p, "DE");
    t.PL = CtiBajty(p, "PL");
    t.RO = CtiBajty(p, "RO");
    t.RU = CtiBajty(p, "RU");
    texty.push_back(std::move(t));
  }
  return texty;
}

// Counters missing from the result read as 0; a present counter that is not a number raises
// ESoapFault.
CommitResult wsSoap::Commit(const std::vector<std::string>& ResolveByDeleting,
                            const std::vector<std::string>& ResolveByPreserving) {
  const xml::Prvek r = Volej("Commit", PoleTextu("ResolveByDeleting", ResolveByDeleting) +
                                           PoleTextu("ResolveByPreserving", ResolveByPreserving));
  CommitResult v;
  v.New = CtiCislo(r, "New");
  v.Changed = CtiCislo(r, "Changed");
  v.Activated = CtiCislo(r, "Activated");
  v.Deactivated = CtiCislo(r, "Deactivated");
  v.InfosChanged = CtiCislo(r, "InfosChanged");
  v.AuthorsChanged = CtiCislo(r, "AuthorsChanged");
  v.CategoriesChanged = CtiCislo(r, "CategoriesChanged");
  return v;
}

std::vector<TrText> wsSoap::GetTexts(int Language) {
  std::vector<TrText> texty;
  for (const xml::Prvek& p : Volej("GetTexts", Prvek("Language", std::to_string(Language))).deti) {
    if (p.jmeno != "TrText") {
      continue;
    }
    TrText t;
    t.I = CtiText(p, "I");
    t.T = CtiBajty(p, "T");
    texty.push_back(std::move(t));
  }
  return texty;
}

// Without WSDL, Addr is the service address itself; with WSDL, Addr is the address of the
// description. In both cases an empty Addr means plgAdresaPortalu plus kCestaSluzbyPortalu, with
// ?WSDL appended for the description.
std::unique_ptr<wsSoap> GetwsSoap(bool UseWSDL, const std::string& Addr,
                                  std::shared_ptr<TTransportSoap> transport) {
  const std::string vychozi = plgAdresaPortalu() + kCestaSluzbyPortalu;
  if (!transport) {
    // The window gives a transport with the plugin's system name as its user agent; a client
    // made without one names itself.
    transport = std::make_shared<THttpTransportSoap>("wsTranslationPortal");
  }
  if (!UseWSDL) {
    return std::make_unique<wsSoap>(Addr.empty() ? vychozi : Addr, std::move(transport));
  }
  const std::string popis = Addr.empty() ? vychozi + "?WSDL" : Addr;
  const HttpOdpoved odpoved = transport->Stahni(popis);
  // The HTTP status is not checked here, and a body that xml::Nacti cannot parse propagates its
  // exception unchanged.
  const xml::Prvek wsdl = xml::Nacti(odpoved.telo);
  const std::string ns = wsdl.Atribut("targetNamespace");
  // The first port named wsSoap12 inside service ws whose address has a non-empty location is
  // used. Its targetNamespace becomes the action namespace, or kNamespacePortalu when the
  // attribute is empty.
  for (const xml::Prvek& sluzba : wsdl.deti) {
    if (sluzba.jmeno != "service" || sluzba.Atribut("name") != "ws") {
      continue;
    }
    for (const xml::Prvek& port : sluzba.deti) {
      const xml::Prvek* adresa = port.Dite("address");
      if (port.jmeno == "port" && port.Atribut("name") == "wsSoap12" && adresa != nullptr &&
          !adresa->Atribut("location").empty()) {
        return std::make_unique<wsSoap>(adresa->Atribut("location"), std::move(transport),
                                        ns.empty() ? std::string(kNamespacePortalu) : ns);
      }
    }
  }
  throw ESoapFault("Popis služby " + popis + " nemá port wsSoap12 služby ws.");
}

// Packs each group of up to three bytes into 24 bits and emits n+1 characters for n real bytes,
// padding with '='. Example: "Ma" gives v = 0x4D6100, split into 19, 22, 4, 0, which yields
// "TWE=".
std::string Base64Zakoduj(std::string_view bytes) {
  std::string out;
  // Four characters per started group of three, e.g. 2 bytes reserve 4.
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
    std::uint32_t v = 0;
    for (std::size_t k = 0; k < 3; ++k) {
      v = (v << 8) | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
    }
    for (std::size_t k = 0; k < 4; ++k) {
      out += k <= n ? kBase64[(v >> (18 - 6 * k)) & 0x3F] : '=';
    }
  }
  return out;
}

// Accumulates 6 bits per character and emits a byte whenever 8 or more are pending. Example:
// "TWE=" reads 19 and 22 and emits 'M' with 4 bits left, then reads 4 and emits 'a' with 2 bits
// left, and '=' ends the input. Bits left over at the end are dropped.
std::string Base64Dekoduj(std::string_view text) {
  std::string out;
  out.reserve(text.size() / 4 * 3);
  std::uint32_t v = 0;
  int bitu = 0;
  bool konec = false;
  for (const char c : text) {
    // Whitespace, as in line-wrapped base64, is skipped anywhere.
    if (c == ' ' || c == '\r' || c == '\n' || c == '\t') {
      continue;
    }
    // Padding marks the end; any alphabet character after it is rejected below.
    if (c == '=') {
      konec = true;
      continue;
    }
    const char* p = std::strchr(kBase64, c);
    // '\0' is tested separately because strchr would otherwise match the string's terminator and
    // accept it.
    if (konec || p == nullptr || c == '\0') {
      throw EConvertError("Odpověď portálu obsahuje neplatná data base64.");
    }
    v = (v << 6) | static_cast<std::uint32_t>(p - kBase64);
    bitu += 6;
    if (bitu >= 8) {
      bitu -= 8;
      out += static_cast<char>((v >> bitu) & 0xFF);
    }
  }
  return out;
}

} // namespace plg
