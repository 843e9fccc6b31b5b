// Paths in the plugin keep their Windows form; the posix layer turns "\" into "/" where it
// touches the file system.
#pragma once

#include <string>

namespace plg {

inline std::string NativniCesta(const std::string& path) {
  std::string p = path;
  for (char& c : p) {
    if (c == '\\') {
      c = '/';
    }
  }
  return p;
}

} // namespace plg
