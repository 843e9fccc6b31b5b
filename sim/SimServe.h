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
// marked records, the browse's rows, answers to yes/no and to yes/no/cancel questions);
// "Release" lets a query or a browse cursor go; "Quit" ends the server.
//
// GetBrowseData hands out a cursor number (null when the browse offers no rows); a call with
// "cursor" goes to that cursor, and moving it moves the current record:
//
//   -> {"call": "GetBrowseData"}
//   <- {"hr": 0, "out": 1}
//   -> {"call": "Next", "cursor": 1}
//   <- {"hr": 0}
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
  nlohmann::json Cursor(const std::string& name, const nlohmann::json& call);
  SimHost& host_;
  std::map<long, IZaQuery*> queries_;
  long nextQuery_ = 1;
  std::map<long, IZaBrowseData*> cursors_;
  long nextCursor_ = 1;
};

} // namespace zsim
