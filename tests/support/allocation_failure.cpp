// Replaces the global operator new and delete of the test program that links it with
// malloc and free plus one armed failure. All plain forms are replaced together, so that
// memory is always released by the family that allocated it (the address sanitizer
// checks that).
#include "tests/support/allocation_failure.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<std::size_t> armedMinBytes{0};  // 0: disarmed
std::atomic<bool> failureFired{false};

void* Allocate(std::size_t size) {
  std::size_t threshold = armedMinBytes.load(std::memory_order_relaxed);
  if (threshold != 0 && size >= threshold && armedMinBytes.compare_exchange_strong(threshold, 0)) {
    failureFired = true;
    throw std::bad_alloc();
  }
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}

void* AllocateNoThrow(std::size_t size) noexcept {
  try {
    return Allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return AllocateNoThrow(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return AllocateNoThrow(size);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace quilmar::testing_support {

FailNextLargeAllocation::FailNextLargeAllocation(std::size_t minBytes) {
  failureFired = false;
  armedMinBytes = minBytes == 0 ? 1 : minBytes;
}

FailNextLargeAllocation::~FailNextLargeAllocation() { armedMinBytes = 0; }

bool FailNextLargeAllocation::fired() const { return failureFired; }

}  // namespace quilmar::testing_support
