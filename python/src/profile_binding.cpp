// Profile and read_profile for Python: the reader's result as numpy arrays, with what the
// batch tool reports of a load (the reader's counts, the spacing, the resampling).
#include <memory>
#include <string>

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include "cli/batch_options.h"
#include "core/number_text.h"
#include "python/src/bindings.h"
#include "python/src/loaded_profile.h"
#include "python/src/numpy_views.h"

namespace quilmar::python {

namespace py = pybind11;

namespace {

using DoubleArray = py::array_t<double, py::array::c_style | py::array::forcecast>;

int32_t ColumnOfLetter(const std::string& letter, const char* what) {
  const std::optional<int32_t> index = ColumnIndexOfLetter(letter);
  if (!index) {
    throw py::value_error(std::string(what) + ": '" + letter + "' is not a column letter A to Z");
  }
  return *index;
}

std::string LetterOfColumn(int32_t index) { return std::string(1, static_cast<char>('A' + index)); }

// None or the batch tool's --delimiter names: ",", ";", "tab", "space" (or the characters).
FieldDelimiter DelimiterOf(const std::optional<std::string>& name) {
  if (!name) return FieldDelimiter::Whitespace;
  const std::optional<FieldDelimiter> delimiter = DelimiterOfName(*name);
  if (!delimiter) throw py::value_error("delimiter: '" + *name + "' is not one of ',', ';', tab, space");
  return *delimiter;
}

// None, "auto" (the median spacing) or a step in metres, as --resample takes them.
std::optional<ResampleRequest> ResampleOf(const py::object& resample) {
  if (resample.is_none()) return std::nullopt;
  const std::string text = py::isinstance<py::str>(resample)
                               ? resample.cast<std::string>()
                               : py::repr(py::float_(resample)).cast<std::string>();
  const std::optional<ResampleRequest> request = ResampleRequestOf(text);
  if (!request) {
    throw py::value_error("resample: '" + text + "' is neither auto nor a positive number of metres");
  }
  return request;
}

py::dict ReaderCounts(const ProfileReadReport& r) {
  py::dict d;
  d["lines"] = r.lines;
  d["points"] = r.points;
  d["blank_lines"] = r.blankLines;
  d["comment_lines"] = r.commentLines;
  d["text_lines"] = r.textLines;
  d["missing_column_lines"] = r.missingColumnLines;
  d["out_of_range_lines"] = r.outOfRangeLines;
  d["equal_distance_pairs"] = r.equalDistancePairs;
  d["reversed"] = r.reversed;
  return d;
}

py::dict SpacingFigures(const ProfileSpacing& s) {
  py::dict d;
  d["points"] = s.pointCount;
  d["median_gap"] = s.medianGap;
  d["smallest_gap"] = s.smallestGap;
  d["largest_gap"] = s.largestGap;
  d["equal_distance_pairs"] = s.equalDistancePairs;
  d["largest_shift"] = s.largestShift;
  d["largest_shift_in_gaps"] = s.largestShiftInGaps;
  d["largest_shift_point"] = s.largestShiftPoint;
  d["uneven"] = s.Uneven();
  return d;
}

py::object Resampling(const ProfileLoadReport& report) {
  if (!report.resampling) return py::none();
  py::dict d;
  d["step"] = report.resampling->step;
  d["points_before"] = report.resampling->pointsBefore;
  d["points_after"] = report.resampling->pointsAfter;
  return d;
}

// The state a pickled profile carries: its request, its points and its report.
py::tuple StateOf(const LoadedProfile& p) {
  const ProfileReadReport& r = p.report.reader;
  const ProfileSpacing& s = p.report.spacing;
  const auto& resampled = p.report.resampling;
  return py::make_tuple(
      p.request.path, p.request.xColumn, p.request.cbaColumn, static_cast<int>(p.request.delimiter),
      py::array_t<double>(p.x.size(), p.x.data()), py::array_t<double>(p.cba.size(), p.cba.data()),
      p.xMin, p.xMax,
      py::make_tuple(r.lines, r.points, r.blankLines, r.commentLines, r.textLines,
                     r.missingColumnLines, r.outOfRangeLines, r.equalDistancePairs, r.reversed),
      py::make_tuple(s.pointCount, s.medianGap, s.smallestGap, s.largestGap, s.equalDistancePairs,
                     s.largestShift, s.largestShiftInGaps, s.largestShiftPoint),
      p.report.spacingWarning,
      resampled ? py::object(py::make_tuple(resampled->step, resampled->pointsBefore,
                                            resampled->pointsAfter))
                : py::object(py::none()));
}

std::shared_ptr<LoadedProfile> ProfileOfState(const py::tuple& t) {
  if (t.size() != 12) throw std::runtime_error("not the state of a quilmar_tng.Profile");
  auto p = std::make_shared<LoadedProfile>();
  p->request.path = t[0].cast<std::string>();
  p->request.xColumn = t[1].cast<int32_t>();
  p->request.cbaColumn = t[2].cast<int32_t>();
  p->request.delimiter = static_cast<FieldDelimiter>(t[3].cast<int>());
  const auto x = t[4].cast<DoubleArray>();
  const auto cba = t[5].cast<DoubleArray>();
  p->x.assign(x.data(), x.data() + x.size());
  p->cba.assign(cba.data(), cba.data() + cba.size());
  p->xMin = t[6].cast<double>();
  p->xMax = t[7].cast<double>();
  const auto r = t[8].cast<py::tuple>();
  p->report.reader = {r[0].cast<int64_t>(), r[1].cast<int64_t>(), r[2].cast<int64_t>(),
                      r[3].cast<int64_t>(), r[4].cast<int64_t>(), r[5].cast<int64_t>(),
                      r[6].cast<int64_t>(), r[7].cast<int64_t>(), r[8].cast<bool>()};
  const auto s = t[9].cast<py::tuple>();
  p->report.spacing = {s[0].cast<int32_t>(), s[1].cast<double>(), s[2].cast<double>(),
                       s[3].cast<double>(), s[4].cast<int32_t>(), s[5].cast<double>(),
                       s[6].cast<double>(), s[7].cast<int32_t>()};
  p->report.spacingWarning = t[10].cast<bool>();
  if (!t[11].is_none()) {
    const auto m = t[11].cast<py::tuple>();
    p->report.resampling = ResampleSummary{m[0].cast<double>(), m[1].cast<int32_t>(),
                                           m[2].cast<int32_t>()};
  }
  return p;
}

}  // namespace

void BindProfile(py::module_& module) {
  py::class_<LoadedProfile, std::shared_ptr<LoadedProfile>>(module, "Profile",
                                                           "A gravity profile as read from its file.")
      .def_property_readonly(
          "path", [](const LoadedProfile& p) { return p.request.path; }, "The file it was read from.")
      .def_property_readonly(
          "x", [](py::object self) { return ReadOnlyView(self.cast<const LoadedProfile&>().x, self); },
          "Distance of each point along the profile, metres (read-only; rising).")
      .def_property_readonly(
          "cba",
          [](py::object self) { return ReadOnlyView(self.cast<const LoadedProfile&>().cba, self); },
          "Complete Bouguer anomaly of each point, mGal (read-only).")
      .def_property_readonly(
          "points", [](const LoadedProfile& p) { return p.x.size(); }, "Number of points, M.")
      .def_property_readonly(
          "x_min", [](const LoadedProfile& p) { return p.xMin; }, "Smallest distance, metres.")
      .def_property_readonly(
          "x_max", [](const LoadedProfile& p) { return p.xMax; }, "Largest distance, metres.")
      .def_property_readonly(
          "x_column", [](const LoadedProfile& p) { return LetterOfColumn(p.request.xColumn); },
          "Column letter the distances were read from.")
      .def_property_readonly(
          "cba_column", [](const LoadedProfile& p) { return LetterOfColumn(p.request.cbaColumn); },
          "Column letter the anomalies were read from.")
      .def_property_readonly(
          "read_report", [](const LoadedProfile& p) { return ReaderCounts(p.report.reader); },
          "What the reader did with the file's lines: lines, points, the lines skipped by\n"
          "kind (blank, comment, text, missing_column, out_of_range), equal_distance_pairs,\n"
          "and reversed (the distances fell and the points were turned round).")
      .def_property_readonly(
          "spacing", [](const LoadedProfile& p) { return SpacingFigures(p.report.spacing); },
          "How evenly the points as read are spaced, metres: median_gap, smallest_gap,\n"
          "largest_gap, largest_shift from the even axis the series assumes (and in gaps,\n"
          "and its point), equal_distance_pairs, uneven.")
      .def_property_readonly(
          "resampling", [](const LoadedProfile& p) { return Resampling(p.report); },
          "None, or the resampling: step (metres), points_before, points_after.")
      .def_property_readonly(
          "spacing_warning",
          [](const LoadedProfile& p) {
            return p.report.spacingWarning ? py::object(py::str(SpacingWarningText(p.report.spacing)))
                                           : py::object(py::none());
          },
          "The batch tool's warning on an unevenly spaced profile read without resampling,\n"
          "or None.")
      .def("__len__", [](const LoadedProfile& p) { return p.x.size(); })
      .def("__repr__",
           [](const LoadedProfile& p) {
             return "<quilmar_tng.Profile " + p.request.path + ": " + std::to_string(p.x.size()) +
                    " points>";
           })
      // Pickled as its numbers, so that Dask can send a profile to a worker.
      .def(py::pickle([](const LoadedProfile& p) { return StateOf(p); }, &ProfileOfState));

  module.def(
      "read_profile",
      [](const std::string& path, const std::string& xColumn, const std::string& cbaColumn,
         const std::optional<std::string>& delimiter, const py::object& resample) {
        ProfileReadRequest request;
        request.path = path;
        request.xColumn = ColumnOfLetter(xColumn, "x_column");
        request.cbaColumn = ColumnOfLetter(cbaColumn, "cba_column");
        request.decimalSeparator = '.';
        request.delimiter = DelimiterOf(delimiter);
        return std::make_shared<LoadedProfile>(LoadProfile(request, ResampleOf(resample)));
      },
      py::arg("path"), py::arg("x_column") = "A", py::arg("cba_column") = "B",
      py::arg("delimiter") = py::none(), py::arg("resample") = py::none());
}

}  // namespace quilmar::python
