#include "platform/xml.h"
#include "platform/scopeguard.h"

#include <libxml/parser.h>

#include <algorithm>
#include <cstring>

namespace plg::xml {

namespace {

// The parser's events build the tree directly; a DTD, too deep a nesting or too many nodes
// stop it at once.
struct Stavba {
  xmlParserCtxtPtr ctxt = nullptr;
  std::vector<Prvek> zasobnik;
  Prvek koren;
  bool mameKoren = false;
  std::size_t uzlu = 0;
  std::string odmitnuti; // why the document was refused, when it was

  void Zastav(std::string duvod) {
    if (odmitnuti.empty()) {
      odmitnuti = std::move(duvod);
    }
    xmlStopParser(ctxt);
  }
  bool Pocitej(std::size_t n) {
    uzlu += n;
    if (uzlu > kMaxUzlu) {
      Zastav(TextUzlu());
      return false;
    }
    return true;
  }
};

std::string Text(const xmlChar* text) {
  return text == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(text));
}

// An attribute's value as the parser hands it over: every "&" of the value (one written as a
// reference) comes as "&#38;", and nothing else is a reference, as no entity can be declared.
std::string HodnotaAtributu(const xmlChar* od, const xmlChar* po) {
  std::string hodnota(reinterpret_cast<const char*>(od), static_cast<std::size_t>(po - od));
  constexpr std::string_view kAmp = "&#38;";
  for (std::size_t i = hodnota.find(kAmp); i != std::string::npos; i = hodnota.find(kAmp, i + 1)) {
    hodnota.replace(i, kAmp.size(), "&");
  }
  return hodnota;
}

void ZacatekPrvku(void* kontext, const xmlChar* localname, const xmlChar* /*prefix*/,
                  const xmlChar* uri, int /*nbNamespaces*/, const xmlChar** /*namespaces*/,
                  int nbAttributes, int /*nbDefaulted*/, const xmlChar** attributes) {
  auto* s = static_cast<Stavba*>(kontext);
  if (s->zasobnik.size() >= kMaxHloubka) {
    s->Zastav(TextHloubka());
    return;
  }
  if (!s->Pocitej(1 + static_cast<std::size_t>(std::max(nbAttributes, 0)))) {
    return;
  }
  Prvek p;
  p.jmeno = Text(localname);
  p.ns = Text(uri);
  for (int i = 0; i < nbAttributes; ++i) {
    const xmlChar** a = attributes + 5 * i; // local name, prefix, URI, value, end of value
    p.atributy.emplace_back(Text(a[0]), HodnotaAtributu(a[3], a[4]));
  }
  s->zasobnik.push_back(std::move(p));
}

void KonecPrvku(void* kontext, const xmlChar* /*localname*/, const xmlChar* /*prefix*/,
                const xmlChar* /*uri*/) {
  auto* s = static_cast<Stavba*>(kontext);
  if (s->zasobnik.empty()) {
    return;
  }
  Prvek hotovy = std::move(s->zasobnik.back());
  s->zasobnik.pop_back();
  if (s->zasobnik.empty()) {
    s->koren = std::move(hotovy);
    s->mameKoren = true;
  } else {
    s->zasobnik.back().deti.push_back(std::move(hotovy));
  }
}

void Znaky(void* kontext, const xmlChar* text, int delka) {
  auto* s = static_cast<Stavba*>(kontext);
  if (!s->zasobnik.empty() && delka > 0) {
    s->zasobnik.back().text.append(reinterpret_cast<const char*>(text),
                                   static_cast<std::size_t>(delka));
  }
}

void Dtd(void* kontext, const xmlChar* /*name*/, const xmlChar* /*externalId*/,
         const xmlChar* /*systemId*/) {
  static_cast<Stavba*>(kontext)->Zastav(TextDtd());
}

void Entita(void* kontext, const xmlChar* /*name*/, int /*type*/, const xmlChar* /*publicId*/,
            const xmlChar* /*systemId*/, xmlChar* /*content*/) {
  static_cast<Stavba*>(kontext)->Zastav(TextDtd());
}

// The reasons are read from the parser afterwards; nothing is printed.
void Ticho(void* /*kontext*/, const xmlError* /*chyba*/) {}

} // namespace

Prvek Nacti(std::string_view dokument) {
  xmlSAXHandler sax;
  std::memset(&sax, 0, sizeof sax);
  sax.initialized = XML_SAX2_MAGIC;
  sax.startElementNs = ZacatekPrvku;
  sax.endElementNs = KonecPrvku;
  sax.characters = Znaky;
  sax.ignorableWhitespace = Znaky;
  sax.cdataBlock = Znaky;
  sax.internalSubset = Dtd;
  sax.externalSubset = Dtd;
  sax.entityDecl = Entita;
  sax.serror = reinterpret_cast<xmlStructuredErrorFunc>(Ticho);
  // No getEntity: a reference to anything but the five predefined entities and characters is
  // an error.
  if (dokument.empty()) {
    throw EConvertError("Odpověď není platný dokument XML: dokument je prázdný.");
  }
  Stavba stavba;
  xmlParserCtxtPtr ctxt = xmlCreatePushParserCtxt(&sax, &stavba, nullptr, 0, nullptr);
  if (ctxt == nullptr) {
    throw EConvertError("Odpověď nelze číst: málo paměti.");
  }
  auto uvolni = ScopeGuard([ctxt] { xmlFreeParserCtxt(ctxt); });
  stavba.ctxt = ctxt;
  xmlCtxtUseOptions(ctxt, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  // Given in pieces whose size fits the parser's int.
  constexpr std::size_t kKus = std::size_t{1} << 20;
  std::size_t od = 0;
  do {
    const std::size_t n = std::min(kKus, dokument.size() - od);
    const bool posledni = od + n == dokument.size();
    xmlParseChunk(ctxt, dokument.data() + od, static_cast<int>(n), posledni ? 1 : 0);
    od += n;
  } while (od < dokument.size() && stavba.odmitnuti.empty() && ctxt->wellFormed != 0);
  if (!stavba.odmitnuti.empty()) {
    throw EConvertError(stavba.odmitnuti);
  }
  if (ctxt->wellFormed == 0 || !stavba.mameKoren) {
    const xmlError* chyba = xmlCtxtGetLastError(ctxt);
    std::string duvod = chyba != nullptr && chyba->message != nullptr ? chyba->message : "";
    while (!duvod.empty() && (duvod.back() == '\n' || duvod.back() == ' ')) {
      duvod.pop_back();
    }
    throw EConvertError("Odpověď není platný dokument XML: " +
                        (duvod.empty() ? std::string("chybí kořenový prvek.") : duvod));
  }
  return std::move(stavba.koren);
}

} // namespace plg::xml
