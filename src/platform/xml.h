// Reading an XML document into a small tree of elements: local names (the prefix left out),
// namespaces, the text content and the child elements in order. A document with a document
// type declaration (DTD) is refused before anything of it is read, so no entity is ever
// declared, loaded or expanded; the tree has a bounded depth and number of nodes, so a small
// document cannot become a large tree. Windows: the system's XmlLite; Linux: libxml2.
#pragma once

#include "platform/exceptions.h"

#include <cstddef>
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
  Prvek* Dite(std::string_view localName) {
    return const_cast<Prvek*>(static_cast<const Prvek&>(*this).Dite(localName));
  }
  // The value of the attribute of that local name; empty when there is none.
  std::string Atribut(std::string_view localName) const;
};

// Deepest nesting of elements read: the portal's answers nest six deep, and the tree is
// freed recursively.
inline constexpr std::size_t kMaxHloubka = 64;
// Most elements and attributes of one document: a list of a few hundred records of a few
// fields each fits many times, while each node costs far more memory than its text.
inline constexpr std::size_t kMaxUzlu = 200000;

// The document element of a UTF-8 document; a document that is not well-formed, has a DTD or
// goes beyond the limits throws EConvertError with the reason.
Prvek Nacti(std::string_view dokument);

// The reasons of the refusals, the same on every target.
std::string TextDtd();
std::string TextHloubka();
std::string TextUzlu();

// Text with &, <, >, " and ' written as entities, for element content and attributes.
std::string Escapuj(std::string_view text);
// The same, appended to `out` (a string of any allocator, e.g. one that holds a secret).
template <typename Retezec>
void PridejEscapovane(Retezec& out, std::string_view text) {
  for (const char c : text) {
    switch (c) {
    case '&':
      out += "&amp;";
      break;
    case '<':
      out += "&lt;";
      break;
    case '>':
      out += "&gt;";
      break;
    case '"':
      out += "&quot;";
      break;
    case '\'':
      out += "&apos;";
      break;
    default:
      out += c;
    }
  }
}
// The most bytes escaping can make of `n` bytes.
constexpr std::size_t DelkaEscapovaneho(std::size_t n) {
  return n * 6;
}

} // namespace plg::xml
