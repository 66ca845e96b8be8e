// Profile and read_profile for Python: the reader's result as numpy arrays, with what the
// batch tool reports of a load (the reader's counts, the spacing, the resampling).
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include "python/src/bindings.h"
#include "python/src/loaded_profile.h"
#include "python/src/numpy_views.h"
#include "python/src/read_options.h"

namespace quilmar::python {

namespace py = pybind11;

namespace {

using DoubleArray = py::array_t<double, py::array::c_style | py::array::forcecast>;

// A record's fields by the names Python sees, listed once: they give the dicts the
// properties return and the pickled state, which is read back through the same list.
template <typename Record, typename Value>
struct Field {
  // Serves as the key both in the dicts Python sees and in the pickled state, so renaming one
  // changes the public properties, and a state pickled under the old name then fails on the
  // missing key.
  const char* name;
  // A pointer to member, so one entry can read the field from a const record in DictOf and write
  // it into a new one in RecordOf.
  Value Record::*member;
};

// Deduces both types from the member pointer, so the lists below need only a name and a member.
template <typename Record, typename Value>
Field(const char*, Value Record::*) -> Field<Record, Value>;

// A tuple and not an array, because the members differ in type and each Field is then a type of
// its own. The order here is the order of the keys in the dict; reading back goes by name and does
// not depend on it.
constexpr auto kReaderFields = std::make_tuple(
    Field{"lines", &ProfileReadReport::lines}, Field{"points", &ProfileReadReport::points},
    Field{"blank_lines", &ProfileReadReport::blankLines},
    Field{"comment_lines", &ProfileReadReport::commentLines},
    Field{"text_lines", &ProfileReadReport::textLines},
    Field{"missing_column_lines", &ProfileReadReport::missingColumnLines},
    Field{"out_of_range_lines", &ProfileReadReport::outOfRangeLines},
    Field{"equal_distance_pairs", &ProfileReadReport::equalDistancePairs},
    Field{"reversed", &ProfileReadReport::reversed});

// "points" and "equal_distance_pairs" also occur among the reader's fields; the two records go
// into separate dicts, so the names do not collide. Uneven() is a computed figure without a member
// to point to, and SpacingFigures adds it.
constexpr auto kSpacingFields = std::make_tuple(
    Field{"points", &ProfileSpacing::pointCount}, Field{"median_gap", &ProfileSpacing::medianGap},
    Field{"smallest_gap", &ProfileSpacing::smallestGap},
    Field{"largest_gap", &ProfileSpacing::largestGap},
    Field{"equal_distance_pairs", &ProfileSpacing::equalDistancePairs},
    Field{"largest_shift", &ProfileSpacing::largestShift},
    Field{"largest_shift_in_gaps", &ProfileSpacing::largestShiftInGaps},
    Field{"largest_shift_point", &ProfileSpacing::largestShiftPoint});

constexpr auto kResamplingFields = std::make_tuple(
    Field{"step", &ResampleSummary::step}, Field{"points_before", &ResampleSummary::pointsBefore},
    Field{"points_after", &ResampleSummary::pointsAfter});

// Builds a new dict on each call by folding over the field list, so a caller who changes the dict
// leaves the profile as it was. It creates Python objects and needs the GIL.
template <typename Record, typename Fields>
py::dict DictOf(const Record& record, const Fields& fields) {
  py::dict d;
  std::apply([&](const auto&... f) { ((d[f.name] = record.*f.member), ...); }, fields);
  return d;
}

// Keys beyond the listed fields (figures derived from them) are ignored.
template <typename Record, typename Fields>
Record RecordOf(const py::handle& dict, const Fields& fields) {
  const auto d = dict.cast<py::dict>();
  Record record{};
  // Generic because the value type changes from field to field.
  const auto read = [&](const auto& f) {
    using Value = std::remove_cvref_t<decltype(record.*f.member)>;
    // Converts to the member's own type. A key absent from the dict raises KeyError, and a value
    // that does not convert throws too, so no half-filled record is returned.
    record.*f.member = d[f.name].template cast<Value>();
  };
  std::apply([&](const auto&... f) { (read(f), ...); }, fields);
  return record;
}

// Feeds both the spacing property and the pickled state. The state therefore carries "uneven" as
// well, which RecordOf passes over; after unpickling it is worked out again from the restored
// figures.
py::dict SpacingFigures(const ProfileSpacing& s) {
  py::dict d = DictOf(s, kSpacingFields);
  d["uneven"] = s.Uneven();
  return d;
}

// None stands for "not resampled" here and in the pickled state, where ProfileOfState tests for
// it.
py::object Resampling(const ProfileLoadReport& report) {
  if (!report.resampling) return py::none();
  return DictOf(*report.resampling, kResamplingFields);
}

// The state a pickled profile carries: its request, its points and its report.
py::tuple StateOf(const LoadedProfile& p) {
  // The order is a contract with ProfileOfState, which reads by index: x is entry 4, cba 5, the
  // reader's counts 8, the resampling 11. An entry added or moved here must be matched there,
  // along with the size check. The arrays are given no owner, so numpy copies the values and the
  // state does not depend on the profile's lifetime.
  return py::make_tuple(
      p.request.path, p.request.xColumn, p.request.cbaColumn, static_cast<int>(p.request.delimiter),
      py::array_t<double>(p.x.size(), p.x.data()), py::array_t<double>(p.cba.size(), p.cba.data()),
      p.xMin, p.xMax, DictOf(p.report.reader, kReaderFields), SpacingFigures(p.report.spacing),
      p.report.spacingWarning, Resampling(p.report));
}

std::shared_ptr<LoadedProfile> ProfileOfState(const py::tuple& t) {
  // Checked before any entry is read by index; pybind11 turns the exception into a RuntimeError in
  // Python.
  if (t.size() != 12) throw std::runtime_error("not the state of a quilmar_tng.Profile");
  auto p = std::make_shared<LoadedProfile>();
  p->request.path = t[0].cast<std::string>();
  p->request.xColumn = t[1].cast<int32_t>();
  p->request.cbaColumn = t[2].cast<int32_t>();
  p->request.delimiter = static_cast<FieldDelimiter>(t[3].cast<int>());
  // DoubleArray asks for contiguous doubles and converts if needed, which is what lets the assign
  // calls below treat data() to data() + size() as one plain range.
  const auto x = t[4].cast<DoubleArray>();
  const auto cba = t[5].cast<DoubleArray>();
  p->x.assign(x.data(), x.data() + x.size());
  p->cba.assign(cba.data(), cba.data() + cba.size());
  p->xMin = t[6].cast<double>();
  p->xMax = t[7].cast<double>();
  p->report.reader = RecordOf<ProfileReadReport>(t[8], kReaderFields);
  p->report.spacing = RecordOf<ProfileSpacing>(t[9], kSpacingFields);
  // Restored as stored, since the spacing figures alone do not decide it: the warning concerns
  // profiles read without resampling.
  p->report.spacingWarning = t[10].cast<bool>();
  if (!t[11].is_none()) p->report.resampling = RecordOf<ResampleSummary>(t[11], kResamplingFields);
  return p;
}

}  // namespace

void BindProfile(py::module_& module) {
  // The holder matches the shared_ptr that read_profile and ProfileOfState return. No constructor
  // is bound, so Python gets a Profile only from those two. The x and cba getters take the Python
  // object itself because their views need it as owner: an array still in use keeps the profile,
  // and so its vectors, alive.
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
          "x_column", [](const LoadedProfile& p) { return ColumnLetterOfIndex(p.request.xColumn); },
          "Column letter the distances were read from.")
      .def_property_readonly(
          "cba_column", [](const LoadedProfile& p) { return ColumnLetterOfIndex(p.request.cbaColumn); },
          "Column letter the anomalies were read from.")
      .def_property_readonly(
          "read_report", [](const LoadedProfile& p) { return DictOf(p.report.reader, kReaderFields); },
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
            // Both branches are wrapped as py::object because the conditional needs one common
            // type.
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
        // The options are converted before the file is touched, so a bad column, delimiter or
        // resample raises a ValueError naming the option even when the path is wrong too.
        ProfileReadRequest request;
        request.path = path;
        request.xColumn = ColumnOfLetter(xColumn, "x_column");
        request.cbaColumn = ColumnOfLetter(cbaColumn, "cba_column");
        request.decimalSeparator = '.';
        request.delimiter = DelimiterOf(delimiter);
        // ResampleOf runs before LoadProfile as its argument: resample=50 becomes the text "50.0"
        // and is then parsed like the batch tool's option, while None gives no request. The loaded
        // profile is moved into the shared_ptr, so its vectors are not copied.
        return std::make_shared<LoadedProfile>(LoadProfile(request, ResampleOf(resample)));
      },
      py::arg("path"), py::arg("x_column") = "A", py::arg("cba_column") = "B",
      py::arg("delimiter") = py::none(), py::arg("resample") = py::none());
}

}  // namespace quilmar::python
