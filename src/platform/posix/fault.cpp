#include "platform/fault.h"

namespace plg {

// The native build runs under tests and the simulated host only: a fault stays a crash there,
// where the debugger and the sanitizers want to see it.
StrazPoruch::StrazPoruch() = default;
StrazPoruch::~StrazPoruch() = default;

} // namespace plg
