// survey_row() for Python: one profile run exactly as one profile of the batch tool's
// survey (load, sweep, picks, warnings), and its line of the survey table. Its grid goes
// to a scratch folder that is removed again: a survey task returns its row only.
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>

#include <pybind11/stl.h>

#include "cli/batch_options.h"
#include "cli/profile_run.h"
#include "report/survey_table.h"
#include "python/src/bindings.h"
#include "python/src/parameter_texts.h"
#include "python/src/read_options.h"

namespace quilmar::python {

namespace py = pybind11;

namespace {

// A folder of its own under the system's temporary folder, removed with everything in it.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quilmar-tng-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::system_error(errno, std::generic_category(), "mkdtemp");
    path_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};


// A column letter as survey() takes it: any value, refused with ValueError unless a letter.
int32_t ColumnOfValue(const py::handle& letter, const char* what) {
  if (!py::isinstance<py::str>(letter)) {
    throw py::value_error(std::string(what) + ": " + py::repr(letter).cast<std::string>() +
                          " is not a column letter A to Z");
  }
  return ColumnOfLetter(letter.cast<std::string>(), what);
}

}  // namespace

void BindSurvey(py::module_& module) {
  module.def(
      "survey_row",
      [](const std::string& path, const py::object& xColumn, const py::object& cbaColumn,
         const std::optional<std::string>& delimiter, const py::object& resample,
         std::optional<double> h1, std::optional<double> h2, std::optional<int64_t> n1,
         std::optional<int64_t> n2, std::optional<int64_t> step, int32_t threads) {
        BatchOptions options;
        options.profiles = {path};
        options.xColumn = ColumnOfValue(xColumn, "x_column");
        options.cbaColumn = ColumnOfValue(cbaColumn, "cba_column");
        options.delimiter = DelimiterOf(delimiter);
        options.resample = ResampleOf(resample);
        options.startDepth = TextOf(h1);
        options.endDepth = TextOf(h2);
        options.firstN = TextOf(n1);
        options.lastN = TextOf(n2);
        options.step = TextOf(step);
        options.verbosity = Verbosity::Quiet;
        options.threads = threads;

        ProfileReport report;
        {
          py::gil_scoped_release released;
          const ScratchFolder scratch;
          ProfileTargets targets;
          targets.profilePath = path;
          targets.gridName = (scratch.Path() / "profile.grd").string();
          targets.threads = threads;
          std::ostringstream said;
          const BatchOutput output{said, said, false, nullptr, {}, nullptr, {}};
          RunProfile(options, targets, output, said, said, report);
        }
        return SurveyTableCsv({report});
      },
      py::arg("path"), py::arg("x_column"), py::arg("cba_column"), py::arg("delimiter"),
      py::arg("resample"), py::arg("h1"), py::arg("h2"), py::arg("n1"), py::arg("n2"),
      py::arg("step"), py::arg("threads"));

  module.def("survey_header", [] { return SurveyTableCsv({}); });
}

}  // namespace quilmar::python
