// Runs code whose fatal stops are caught: the hook of plgUkonciSChybou throws, and the text of
// the stop is returned ("" when the code ran through).
#pragma once

#include "platform/fatal.h"

#include <functional>
#include <stdexcept>
#include <string>

namespace plgtest {

struct ZastaveniPluginu : std::runtime_error {
  using std::runtime_error::runtime_error;
};

inline std::string TextZastaveni(const std::function<void()>& kod) {
  plg::NastavObsluhuUkonceni([](const std::string& text) { throw ZastaveniPluginu(text); });
  std::string text;
  try {
    kod();
  } catch (const ZastaveniPluginu& e) {
    text = e.what();
  }
  plg::NastavObsluhuUkonceni(nullptr);
  return text;
}

} // namespace plgtest
