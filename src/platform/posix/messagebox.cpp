/*
 * Prints a message to standard error as "[caption] text", with carriage returns turned into line
 * feeds.
 */
#include "platform/messagebox.h"

#include <cstdio>

namespace plg {

void ZobrazSystemovouZpravu(const std::string& text, const std::string& caption) {
  std::string shown = text;
  for (char& c : shown) {
    if (c == '\r') {
      c = '\n';
    }
  }
  std::fprintf(stderr, "[%s] %s\n", caption.c_str(), shown.c_str());
}

} // namespace plg
