// What the self-check's files share: the stop with a rule's text and a list of names whose
// lookups ignore letter case.
#pragma once

#include "data/PomFunk.h"
#include "data/plgFormat.h"
#include "platform/fatal.h"

#include <initializer_list>
#include <set>
#include <string>
#include <string_view>

namespace plg::kontrola {

// Stops the plugin with the rule's text filled from the arguments.
[[noreturn]] inline void Chyba(std::string_view vzor, std::initializer_list<FormatArg> argumenty) {
  plgUkonciSChybou(Format(vzor, argumenty));
}

// A sorted text list whose lookups ignore letter case.
class TSeznamJmen {
public:
  bool Obsahuje(std::string_view jmeno) const { return jmena_.count(UpperCase(jmeno)) != 0; }
  void Pridej(std::string_view jmeno) { jmena_.insert(UpperCase(jmeno)); }
  void Vyprazdni() { jmena_.clear(); }

private:
  std::set<std::string> jmena_;
};

} // namespace plg::kontrola
