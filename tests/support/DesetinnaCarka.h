// The customers' machines write numbers with a decimal comma. A test that must hold there sets
// LC_NUMERIC to such a locale for its lifetime (cs_CZ on Linux, where scripts/setup generates
// it; Czech under Windows) and restores the one before.
#pragma once

#include <clocale>
#include <string>

namespace plgtest {

class DesetinnaCarka {
public:
  DesetinnaCarka() : puvodni_(std::setlocale(LC_NUMERIC, nullptr)) {
    for (const char* jazyk : {"cs_CZ.UTF-8", "cs_CZ.utf8", "Czech", "cs-CZ"}) {
      if (std::setlocale(LC_NUMERIC, jazyk) != nullptr &&
          std::string(std::localeconv()->decimal_point) == ",") {
        plati_ = true;
        return;
      }
    }
    std::setlocale(LC_NUMERIC, puvodni_.c_str());
  }
  ~DesetinnaCarka() { std::setlocale(LC_NUMERIC, puvodni_.c_str()); }
  DesetinnaCarka(const DesetinnaCarka&) = delete;
  DesetinnaCarka& operator=(const DesetinnaCarka&) = delete;

  // Whether a locale with a decimal comma is in force; a test skips without one.
  bool Plati() const { return plati_; }

private:
  std::string puvodni_;
  bool plati_ = false;
};

} // namespace plgtest
