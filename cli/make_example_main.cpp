// quilmar-make-example: writes the worked example profiles into a folder.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>

#include "cli/synthetic_profiles.h"
#include "core/whole_file_write.h"

// Creates the output folder, then writes each of the StandardExamples into it as a whole file,
// stopping with exit status 1 at the first failure and leaving the files already written in place.
int main(int argc, char** argv) {
  CLI::App app{"Writes the synthetic example profiles (closed-form anomalies of a cylinder, a "
               "sphere, a step, two cylinders and a noisy cylinder) into a folder, one file "
               "each, every file opening with a '/' line that gives its model and true depth.",
               "quilmar-make-example"};
  std::string folder = ".";
  app.add_option("--out-dir", folder, "folder for the files (created when missing)")
      ->capture_default_str();
  CLI11_PARSE(app, argc, argv);

  std::error_code error;
  // With the error_code overload a failure is reported below instead of thrown, and a folder that
  // already exists is no error.
  std::filesystem::create_directories(folder, error);
  if (error) {
    std::cerr << "quilmar-make-example: cannot create " << folder << ": " << error.message()
              << "\n";
    return 1;
  }
  for (const quilmar::SyntheticProfile& profile : quilmar::StandardExamples()) {
    const std::filesystem::path path = std::filesystem::path(folder) / profile.fileName;
    const std::string text = quilmar::ProfileFileText(profile);
    // Through the one safe writer: an example file is replaced only by a whole one.
    if (const int reason = quilmar::WriteWholeFile(path.string(), text); reason != 0) {
      std::cerr << "quilmar-make-example: cannot write " << path.string() << ": "
                << std::strerror(reason) << "\n";
      return 1;
    }
    // Printed only after the write succeeded, so standard output lists just the files that were
    // written.
    std::cout << path.string() << "\n";
  }
  return 0;
}
