// Answers of a plgtest::RecordingZalmor chosen by the statement instead of by the order of the
// queue: a rule whose text starts the statement answers an OpenSQL with its result, or fails
// the call (OpenSQL or ExecSQL) with its error text. Statements without a rule keep the
// recording host's behaviour (the next queued result, or an empty one).
#pragma once

#include "support/RecordingZalmor.h"

#include <string>
#include <utility>
#include <vector>

namespace plgtest {

struct OdpovedSQL {
  std::string zacatek;
  FakeResult vysledek;
  std::string chyba;
};

inline void OdpovidejPodleSQL(RecordingZalmor& z, std::vector<OdpovedSQL> odpovedi) {
  z.failSql = [&z, odpovedi = std::move(odpovedi)](const std::string& sql) -> std::string {
    for (const OdpovedSQL& o : odpovedi) {
      if (sql.rfind(o.zacatek, 0) != 0) {
        continue;
      }
      if (!o.chyba.empty()) {
        return o.chyba;
      }
      if (!z.calls.empty() && z.calls.back() == "OpenSQL") {
        z.results.push_front(o.vysledek);
      }
      return {};
    }
    return {};
  };
}

// One row of values under unnamed columns.
inline FakeResult Radek(std::vector<plg::Variant> hodnoty) {
  FakeResult r;
  for (std::size_t i = 0; i < hodnoty.size(); ++i) {
    r.columns.push_back("C" + std::to_string(i));
  }
  r.rows.push_back(std::move(hodnoty));
  return r;
}

} // namespace plgtest
