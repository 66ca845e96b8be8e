// survey_row() for Python: one profile run exactly as one profile of the batch tool's
// survey (load, sweep, picks, warnings), in memory, and its line of the survey table.
#include <optional>
#include <string>

#include <pybind11/stl.h>

#include "python/src/bindings.h"
#include "python/src/parameter_texts.h"
#include "python/src/read_options.h"
#include "python/src/survey_row.h"
#include "report/survey_table.h"

namespace quilmar::python {

namespace py = pybind11;

namespace {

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
        ProfileReadRequest request{path, ColumnOfValue(xColumn, "x_column"),
                                   ColumnOfValue(cbaColumn, "cba_column"), '.'};
        request.delimiter = DelimiterOf(delimiter);
        const std::optional<ResampleRequest> resampling = ResampleOf(resample);
        const SurveySweepTexts texts{TextOf(h1), TextOf(h2), TextOf(n1), TextOf(n2), TextOf(step)};
        ProfileReport report;
        {
          py::gil_scoped_release released;
          report = SurveyReport(request, resampling, texts, threads);
        }
        return SurveyTableCsv({report});
      },
      py::arg("path"), py::arg("x_column"), py::arg("cba_column"), py::arg("delimiter"),
      py::arg("resample"), py::arg("h1"), py::arg("h2"), py::arg("n1"), py::arg("n2"),
      py::arg("step"), py::arg("threads"));

  module.def("survey_header", [] { return SurveyTableCsv({}); });
}

}  // namespace quilmar::python
