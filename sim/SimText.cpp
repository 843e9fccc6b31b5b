/*
 * Maps each byte through std::toupper or std::tolower after a cast to unsigned char, working on a
 * by-value copy.
 */
#include "sim/SimText.h"

#include <cctype>

namespace zsim {

std::string AsciiUpper(std::string text) {
  for (char& c : text) {
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return text;
}

std::string AsciiLower(std::string text) {
  for (char& c : text) {
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return text;
}

} // namespace zsim
