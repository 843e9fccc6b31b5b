#include "platform/xml.h"

namespace plg::xml {

const Prvek* Prvek::Dite(std::string_view localName) const {
  for (const Prvek& d : deti) {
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
  return {};
}

std::string Escapuj(std::string_view text) {
  std::string out;
  out.reserve(text.size());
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
  return out;
}

} // namespace plg::xml
