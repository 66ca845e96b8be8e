// Replaces the plain global operator new and delete of the hardening test program with
// malloc and free behind a small header that records each block's size, so that the
// bytes held can be counted. The aligned forms keep their own pair.
#include "tests/hardening/allocation_meter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Keeps the block after it aligned as malloc's is.
constexpr std::size_t kHeader = alignof(std::max_align_t);

std::atomic<std::size_t> held{0};
std::atomic<std::size_t> heldAtStart{0};
std::atomic<std::size_t> peakHeld{0};
std::atomic<std::size_t> largestRequest{0};

void RaiseTo(std::atomic<std::size_t>& mark, std::size_t value) {
  std::size_t seen = mark.load(std::memory_order_relaxed);
  while (value > seen && !mark.compare_exchange_weak(seen, value, std::memory_order_relaxed)) {
  }
}

void* Allocate(std::size_t size) noexcept {
  auto* block = static_cast<unsigned char*>(std::malloc(size + kHeader));
  if (block == nullptr) return nullptr;
  *reinterpret_cast<std::size_t*>(block) = size;
  RaiseTo(peakHeld, held.fetch_add(size, std::memory_order_relaxed) + size);
  RaiseTo(largestRequest, size);
  return block + kHeader;
}

void Release(void* p) noexcept {
  if (p == nullptr) return;
  unsigned char* block = static_cast<unsigned char*>(p) - kHeader;
  held.fetch_sub(*reinterpret_cast<std::size_t*>(block), std::memory_order_relaxed);
  std::free(block);
}

void* AllocateOrThrow(std::size_t size) {
  if (void* p = Allocate(size)) return p;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return AllocateOrThrow(size); }
void* operator new[](std::size_t size) { return AllocateOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Release(p); }

namespace quilmar::testing_support {

AllocationMeter::AllocationMeter() {
  const std::size_t now = held.load();
  heldAtStart = now;
  peakHeld = now;
  largestRequest = 0;
}

std::size_t AllocationMeter::LargestRequest() const { return largestRequest.load(); }

std::size_t AllocationMeter::PeakGrowth() const { return peakHeld.load() - heldAtStart.load(); }

}  // namespace quilmar::testing_support
