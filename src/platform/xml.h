// Reading an XML document into a small tree of elements: local names (the prefix left out),
// namespaces, the text content and the child elements in order. The reader loads no DTD and
// expands no external entity. Windows: the system's XmlLite; Linux: libxml2.
#pragma once

#include "platform/exceptions.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace plg::xml {

struct Prvek {
  std::string jmeno; // local name
  std::string ns;    // namespace URI
  std::string text;  // the text directly inside the element (CDATA included)
  std::vector<std::pair<std::string, std::string>> atributy; // local name, value
  std::vector<Prvek> deti;

  // The first child of that local name, or nullptr.
  const Prvek* Dite(std::string_view localName) const;
  // The value of the attribute of that local name; empty when there is none.
  std::string Atribut(std::string_view localName) const;
};

// The document element of a UTF-8 document; a document that is not well-formed throws
// EConvertError with the reader's reason.
Prvek Nacti(std::string_view dokument);

// Text with &, <, >, " and ' written as entities, for element content and attributes.
std::string Escapuj(std::string_view text);

} // namespace plg::xml
