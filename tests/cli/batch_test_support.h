// Helpers for the batch tool's tests: a file written whole, the examples' paths, and one
// run of the tool in process from a command line.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/batch_options.h"
#include "cli/batch_run.h"
#include "cli/geo_part.h"
#include "cli/netcdf_sections.h"
#include "tests/support/scratch_dir.h"

namespace quilmar::testing_support {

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
                                   bool errIsTerminal = false, PictureWriter pictures = {},
                                   const FigureWriter* figures = nullptr) {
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
    BatchOutput output{out, err, errIsTerminal, nullptr, std::move(pictures), figures, {}};
    output.sectionsFile = [] { return std::make_unique<NetcdfSections>(); };
    output.geo = &StationsGeoPart();
    result.status = RunBatch(options, output);
  }
  result.out = out.str();
  result.err = err.str();
  return result;
}

}  // namespace quilmar::testing_support
