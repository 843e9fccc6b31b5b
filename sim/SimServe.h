// The simulated host as a server for a host process of another platform (the bridge that
// loads the real plugin library under Wine): every IZalmor and IZaQuery call arrives as one
// JSON line and is answered with one JSON line.
//
//   -> {"call": "OpenSQL", "args": ["SELECT 1"]}
//   <- {"hr": 0, "out": 1}                       (a query number)
//   -> {"call": "FieldByIndex", "query": 1, "args": [0]}
//   <- {"hr": 0, "out": {"vt": 3, "v": 1}}
//   -> {"call": "OpenSQL", "args": ["SELECT * FROM Nic"]}
//   <- {"hr": -2147467259, "error": "Invalid object name 'Nic'."}
//
// "Request" sets what the host answers for the request to come (browse, command, current and
// marked records, answers to yes/no and to yes/no/cancel questions); "Release" lets a query go;
// "Quit" ends the server.
#pragma once

#include "sim/SimHost.h"

#include <nlohmann/json.hpp>

#include <iosfwd>
#include <map>
#include <memory>

namespace zsim {

class SimServer {
public:
  explicit SimServer(SimHost& host) : host_(host) {}
  ~SimServer();
  // The answer to one call.
  nlohmann::json Answer(const nlohmann::json& call);
  // Answers line by line until the input ends or "Quit" comes; returns the exit code.
  int Serve(std::istream& in, std::ostream& out);

private:
  IZaQuery* Query(const nlohmann::json& call);
  SimHost& host_;
  std::map<long, IZaQuery*> queries_;
  long nextQuery_ = 1;
};

} // namespace zsim
