// Each call passes to the system unless it is the one a test chose to fail.
#include "core/file_calls.h"

#include <atomic>
#include <cerrno>

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include "core/file_calls_testing.h"

namespace quilmar {

namespace {

std::atomic<long> callsMade{0};
std::atomic<long> callToFail{0};
std::atomic<int> errorToGive{0};
std::atomic<bool> failed{false};

// Counts the call; true when it is the one to fail, with errno set.
bool FailsNow() {
  const long k = callToFail.load(std::memory_order_relaxed);
  const long number = ++callsMade;
  if (k == 0 || number != k) return false;
  failed = true;
  errno = errorToGive.load(std::memory_order_relaxed);
  return true;
}

}  // namespace

namespace file_calls {

int OpenAt(int folder, const char* name, int flags, mode_t mode) {
  return FailsNow() ? -1 : ::openat(folder, name, flags, mode);
}

ssize_t Write(int fd, const void* bytes, std::size_t size) {
  return FailsNow() ? -1 : ::write(fd, bytes, size);
}

int Sync(int fd) { return FailsNow() ? -1 : ::fsync(fd); }

int LinkAt(int fromFolder, const char* from, int toFolder, const char* to, int flags) {
  return FailsNow() ? -1 : ::linkat(fromFolder, from, toFolder, to, flags);
}

int RenameAt(int fromFolder, const char* from, int toFolder, const char* to) {
  return FailsNow() ? -1 : ::renameat(fromFolder, from, toFolder, to);
}

}  // namespace file_calls

namespace file_calls_testing {

void FailCall(long k, int error) {
  callToFail = 0;
  callsMade = 0;
  failed = false;
  errorToGive = error;
  callToFail = k;
}

long CallsMade() { return callsMade; }

bool Failed() { return failed; }

}  // namespace file_calls_testing

}  // namespace quilmar
