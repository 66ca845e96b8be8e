// The system calls by which the one safe writer (core/replacing_file.h) makes its new
// file, puts its bytes on disk and moves it into place, gathered here so that the tests
// can make any one of them fail (core/file_calls_testing.h).
#pragma once

#include <sys/types.h>

#include <cstddef>

namespace quilmar::file_calls {

int OpenAt(int folder, const char* name, int flags, mode_t mode);
ssize_t Write(int fd, const void* bytes, std::size_t size);
int Sync(int fd);
int LinkAt(int fromFolder, const char* from, int toFolder, const char* to, int flags);
int RenameAt(int fromFolder, const char* from, int toFolder, const char* to);

}  // namespace quilmar::file_calls
