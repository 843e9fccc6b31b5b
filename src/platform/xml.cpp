/*
 * Implements the linear lookups on a Prvek, the refusal texts that the platform readers share, and
 * the escaping that returns a new string.
 */
#include "platform/xml.h"

namespace plg::xml {

const Prvek* Prvek::Dite(std::string_view localName) const {
  for (const Prvek& d : deti) {
    // The first match in document order wins, and later children of the same name are not reached.
    if (d.jmeno == localName) {
      return &d;
    }
  }
  return nullptr;
}

std::string Prvek::Atribut(std::string_view localName) const {
  for (const auto& [jmeno, hodnota] : atributy) {
    if (jmeno == localName) {
      return hodnota;
    }
  }
  // A missing attribute and an attribute with an empty value give the same result.
  return {};
}

std::string TextDtd() {
  return "Odpověď není platný dokument XML: obsahuje definici typu dokumentu (DTD), kterou "
         "klient nepřijímá.";
}

std::string TextHloubka() {
  return "Odpověď není platný dokument XML: prvky jsou vnořeny hlouběji než " +
         std::to_string(kMaxHloubka) + " úrovní.";
}

std::string TextUzlu() {
  return "Odpověď není platný dokument XML: má více než " + std::to_string(kMaxUzlu) +
         " prvků a atributů.";
}

std::string Escapuj(std::string_view text) {
  std::string out;
  // Reserves at least the input length, which is the exact size when nothing needs escaping.
  out.reserve(text.size());
  PridejEscapovane(out, text);
  return out;
}

} // namespace plg::xml
