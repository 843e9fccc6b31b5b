#include "platform/xml.h"
#include "platform/scopeguard.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

namespace plg::xml {

namespace {

std::string Text(const xmlChar* text) {
  return text == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(text));
}

Prvek Prevezmi(const xmlNode* uzel) {
  Prvek p;
  p.jmeno = Text(uzel->name);
  p.ns = uzel->ns != nullptr ? Text(uzel->ns->href) : std::string();
  for (const xmlAttr* a = uzel->properties; a != nullptr; a = a->next) {
    xmlChar* hodnota = xmlNodeListGetString(uzel->doc, a->children, 1);
    p.atributy.emplace_back(Text(a->name), Text(hodnota));
    xmlFree(hodnota);
  }
  for (const xmlNode* d = uzel->children; d != nullptr; d = d->next) {
    if (d->type == XML_ELEMENT_NODE) {
      p.deti.push_back(Prevezmi(d));
    } else if (d->type == XML_TEXT_NODE || d->type == XML_CDATA_SECTION_NODE) {
      p.text += Text(d->content);
    }
  }
  return p;
}

} // namespace

Prvek Nacti(std::string_view dokument) {
  // No network, no DTD loading, no entity substitution: the document is only read.
  xmlDocPtr doc = xmlReadMemory(dokument.data(), static_cast<int>(dokument.size()), nullptr,
                                "UTF-8", XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (doc == nullptr) {
    const xmlError* chyba = xmlGetLastError();
    std::string duvod = chyba != nullptr && chyba->message != nullptr ? chyba->message : "";
    while (!duvod.empty() && (duvod.back() == '\n' || duvod.back() == ' ')) {
      duvod.pop_back();
    }
    throw EConvertError("Odpověď není platný dokument XML: " + duvod);
  }
  auto uvolni = ScopeGuard([doc] { xmlFreeDoc(doc); });
  const xmlNode* koren = xmlDocGetRootElement(doc);
  return koren != nullptr ? Prevezmi(koren) : Prvek{};
}

} // namespace plg::xml
