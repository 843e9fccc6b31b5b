// Live and peak bytes of the C++ heap of this program, by owner: what is allocated while the
// simulated host serves a call belongs to the host, everything else to the plugin. A block
// stays with its owner until freed, whoever frees it. Blocks from C allocators (SQLite's,
// BSTRs) are not counted.
#pragma once

#include <cstddef>

namespace bench::heap {

struct Counter {
  long long live = 0;
  long long peak = 0;
};

// Allocations made while this is above 0 belong to the host.
extern int hostDepth;

const Counter& Plugin();
const Counter& Host();
// Starts a new peak from the live bytes of now.
void ResetPeaks();

} // namespace bench::heap
