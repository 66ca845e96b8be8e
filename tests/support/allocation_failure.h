// Makes one chosen heap allocation of the test program fail with std::bad_alloc, so that
// the out-of-memory paths can be tested without exhausting the machine.
#pragma once

#include <cstddef>

namespace quilmar::testing_support {

// While alive, the first allocation through operator new of at least `minBytes` bytes
// throws std::bad_alloc; later ones succeed again.
class FailNextLargeAllocation {
 public:
  explicit FailNextLargeAllocation(std::size_t minBytes);
  ~FailNextLargeAllocation();
  FailNextLargeAllocation(const FailNextLargeAllocation&) = delete;
  FailNextLargeAllocation& operator=(const FailNextLargeAllocation&) = delete;
  bool fired() const;
};

}  // namespace quilmar::testing_support
