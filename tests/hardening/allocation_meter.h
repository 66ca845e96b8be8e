// Measures what the program allocates through operator new: the largest single request
// and the peak of the bytes held at once, from the moment a meter is started.
#pragma once

#include <cstddef>

namespace quilmar::testing_support {

class AllocationMeter {
 public:
  AllocationMeter();  // starts measuring from the bytes held now
  std::size_t LargestRequest() const;
  // The most bytes held at once since the start, beyond those held at the start.
  std::size_t PeakGrowth() const;
};

}  // namespace quilmar::testing_support
