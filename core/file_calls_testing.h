// For tests only: makes the k-th call of core/file_calls.h from now fail with a chosen
// error, the way a full disk or a failing device would, to show that no such failure
// costs an old file or leaves a new one cut.
#pragma once

namespace quilmar::file_calls_testing {

// Counting starts again at 0; call number `k` (1 for the next) fails with `error`, and
// the ones after it succeed. A `k` of 0 fails none.
void FailCall(long k, int error);
// The calls made since the last FailCall.
long CallsMade();
// Whether the chosen call has failed yet.
bool Failed();

}  // namespace quilmar::file_calls_testing
