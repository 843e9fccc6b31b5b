// The program's replacement of the global operator new and delete: each block carries a small
// header with its size and owner, and the counters follow every allocation and release.
#include "HeapMeter.h"

#include <cstdlib>
#include <new>

namespace bench::heap {

// Only whether this is above zero is read, in allocate, so any positive value, not just 1, makes
// new blocks the host's.
int hostDepth = 0;

namespace {

// Index 0 is the plugin's counter and index 1 the host's. A block's header stores this index, so
// release debits the same counter that allocate credited.
Counter counters[2];

// Aligned to max_align_t, so the address just past the header keeps malloc's alignment for any
// object type.
struct alignas(std::max_align_t) Header {
  std::size_t size;
  int owner;
};

void* allocate(std::size_t size) {
  // A zero-byte request still gets one byte, so each new returns its own pointer; the counted size
  // stays 0.
  auto* header = static_cast<Header*>(std::malloc(sizeof(Header) + (size ? size : 1)));
  if (header == nullptr) {
    return nullptr;
  }
  header->size = size;
  header->owner = hostDepth > 0 ? 1 : 0;
  Counter& c = counters[header->owner];
  c.live += static_cast<long long>(size);
  if (c.live > c.peak) {
    c.peak = c.live;
  }
  // The caller's block starts right after the header; release steps back one Header to find it.
  return header + 1;
}

void release(void* p) noexcept {
  if (p == nullptr) {
    return;
  }
  Header* header = static_cast<Header*>(p) - 1;
  counters[header->owner].live -= static_cast<long long>(header->size);
  std::free(header);
}

} // namespace

const Counter& Plugin() {
  return counters[0];
}

const Counter& Host() {
  return counters[1];
}

void ResetPeaks() {
  for (Counter& c : counters) {
    c.peak = c.live;
  }
}

} // namespace bench::heap

void* operator new(std::size_t size) {
  if (void* p = bench::heap::allocate(size)) {
    return p;
  }
  throw std::bad_alloc();
}

void* operator new[](std::size_t size) {
  // Arrays use the same header scheme, so any of the delete forms below can free them.
  return operator new(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return bench::heap::allocate(size);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return bench::heap::allocate(size);
}

void operator delete(void* p) noexcept {
  bench::heap::release(p);
}

void operator delete[](void* p) noexcept {
  bench::heap::release(p);
}

void operator delete(void* p, std::size_t) noexcept {
  bench::heap::release(p);
}

void operator delete[](void* p, std::size_t) noexcept {
  bench::heap::release(p);
}

void operator delete(void* p, const std::nothrow_t&) noexcept {
  bench::heap::release(p);
}

void operator delete[](void* p, const std::nothrow_t&) noexcept {
  bench::heap::release(p);
}
