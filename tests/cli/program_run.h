// quilmar-tng-batch run as a program through the shell, its streams caught in files.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/scratch_dir.h"

namespace quilmar::testing_support {

inline std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

struct ProgramResult {
  int status = -1;  // the exit status; -1 when killed by a signal
  std::string out;
  std::string err;
};

// Runs the tool with its streams in files of `scratch`; `prefix` goes before the program
// (for example "env -u NAME").
inline ProgramResult RunProgram(const ScratchDir& scratch, const std::vector<std::string>& arguments,
                                const std::string& prefix = "",
                                const std::string& input = "/dev/null") {
  const std::string out = scratch.PathOf("stdout.txt");
  const std::string err = scratch.PathOf("stderr.txt");
  std::string command = prefix;
  command += ' ';
  command += Quoted(QUILMAR_BATCH_PROGRAM);
  for (const std::string& word : arguments) {
    command += ' ';
    command += Quoted(word);
  }
  command += " >" + Quoted(out) + " 2>" + Quoted(err) + " <" + Quoted(input);
  const int raw = std::system(command.c_str());
  ProgramResult result;
  result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  result.out = BytesOf(out);
  result.err = BytesOf(err);
  return result;
}

}  // namespace quilmar::testing_support
