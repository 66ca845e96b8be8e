// Helpers for the batch tool's tests: a scratch folder per test, and one run of the tool
// in process from a command line.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>
#include <unistd.h>

#include "cli/batch_options.h"
#include "cli/batch_run.h"
#include "cli/netcdf_sections.h"

namespace quilmar::testing_support {

// A fresh folder named after the running test, removed with everything in it.
class ScratchFolder {
 public:
  ScratchFolder() {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string("quilmar_cli_") + test->test_suite_name() + "_" +
                       test->name() + "_" + std::to_string(getpid());
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    path_ = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  std::string File(const std::string& name) const { return (path_ / name).string(); }
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

inline std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteWholeFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

inline std::string ExamplePath(const std::string& name) {
  return std::string(QUILMAR_SOURCE_DIR) + "/examples/" + name;
}

struct BatchResult {
  int status = -1;
  std::string out;
  std::string err;
};

// Parses `arguments` (without the program name) as the tool does and runs it.
inline BatchResult RunBatchCommand(const std::vector<std::string>& arguments,
                                   bool errIsTerminal = false, PictureWriter pictures = {}) {
  std::vector<const char*> argv{"quilmar-tng-batch"};
  for (const std::string& a : arguments) argv.push_back(a.c_str());
  std::ostringstream out;
  std::ostringstream err;
  BatchResult result;
  BatchOptions options;
  if (const auto status = ParseBatchCommandLine(static_cast<int>(argv.size()), argv.data(),
                                                options, out, err)) {
    result.status = *status;
  } else {
    BatchOutput output{out, err, errIsTerminal, nullptr, std::move(pictures), nullptr, {}};
    output.sectionsFile = [] { return std::make_unique<NetcdfSections>(); };
    result.status = RunBatch(options, output);
  }
  result.out = out.str();
  result.err = err.str();
  return result;
}

}  // namespace quilmar::testing_support
