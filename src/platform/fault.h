// Processor faults of the running request. While a guard lives on a thread, a processor fault
// of that thread (an access violation, a division by zero, ...) is thrown as EExternal from
// the faulting instruction, so the request unwinds like after any other error and fails with
// the fault's message instead of ending the process. The code must be built so that trapping
// instructions may throw (GCC: -fnon-call-exceptions). Without platform support the guard
// does nothing.
#pragma once

namespace plg {

class StrazPoruch {
public:
  StrazPoruch();
  ~StrazPoruch();
  StrazPoruch(const StrazPoruch&) = delete;
  StrazPoruch& operator=(const StrazPoruch&) = delete;
};

} // namespace plg
