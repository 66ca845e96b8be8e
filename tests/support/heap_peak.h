// The heap a test program uses through operator new: what is in use now, and the most in
// use at once since a reset, for tests of how much memory a run holds.
#pragma once

#include <cstddef>

namespace quilmar::testing_support {

std::size_t HeapBytesInUse();
std::size_t HeapPeakSinceReset();
// The peak starts again from what is in use now.
void ResetHeapPeak();

}  // namespace quilmar::testing_support
