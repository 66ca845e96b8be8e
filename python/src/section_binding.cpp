// Sections for Python: the Gn section of any N* of the swept range as a numpy array, and
// its Surfer grid through the program's own grid saving.
#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>
#include <string>

#include <pybind11/numpy.h>

#include "report/sweep_summary.h"
#include "engine/section_nodes.h"
#include "engine/tng_field.h"
#include "gridfile/grid_saving.h"
#include "python/src/bindings.h"
#include "python/src/last_message_sink.h"
#include "python/src/sweep_result.h"

namespace quilmar::python {

namespace py = pybind11;

namespace {

// The section as depth x distance, level 1 (the shallowest) in row 0, blanks as NaN: the
// one copy that turns the stored point-major rows round.
py::array_t<float> SectionValues(const ProfileData& profile, const SectionData& section) {
  const int32_t levels = section.DepthLevelCount;
  const int32_t points = profile.PointCount;
  py::array_t<float> values({levels, points});
  float* out = values.mutable_data();
  {
    py::gil_scoped_release released;
    // In blocks of points, so that both the rows read and the rows written stay in cache.
    constexpr int32_t kBlock = 64;
    for (int32_t first = 0; first < points; first += kBlock) {
      const int32_t last = std::min(points, first + kBlock);
      for (int32_t k = 1; k <= levels; ++k) {
        float* outRow = out + static_cast<std::size_t>(k - 1) * points;
        for (int32_t j = first; j < last; ++j) {
          const float value = section.GridRows[static_cast<std::size_t>(j)][levels - k];
          outRow[j] = IsBlankNode(value) ? std::numeric_limits<float>::quiet_NaN() : value;
        }
      }
    }
  }
  return values;
}

py::array_t<double> SectionDistances(const ProfileData& profile) {
  py::array_t<double> x(profile.PointCount);
  auto out = x.mutable_unchecked<1>();
  for (int32_t j = 1; j <= profile.PointCount; ++j) out(j - 1) = PointDistance(profile, j);
  return x;
}

py::array_t<double> SectionDepths(const ProfileData& profile, const SectionData& section) {
  py::array_t<double> depth(section.DepthLevelCount);
  auto out = depth.mutable_unchecked<1>();
  for (int32_t k = 1; k <= section.DepthLevelCount; ++k) out(k - 1) = -profile.DepthLevels[k] + 0.0;
  return depth;
}

// The section lock, waited for without the GIL: the holder needs the GIL back to finish.
std::unique_lock<std::mutex> LockSections(SweepResult& result) {
  std::unique_lock<std::mutex> lock(result.sectionMutex, std::defer_lock);
  py::gil_scoped_release released;
  lock.lock();
  return lock;
}

}  // namespace

void HoldSection(SweepResult& result, int32_t nStar) {
  TngSession& session = *result.session;
  // The shown N* follows the point count, not N1 and N2, so it may lie outside the range;
  // its section is the one the sweep ends on, as the batch tool saves it.
  const bool inRange = nStar >= session.NFirst && nStar <= session.NLast;
  if (!inRange && nStar != result.shownN) {
    const bool shownOutside = result.shownN < session.NFirst || result.shownN > session.NLast;
    throw py::value_error("N* " + std::to_string(nStar) + " must lie within the swept range " +
                          std::to_string(session.NFirst) + " to " + std::to_string(session.NLast) +
                          (shownOutside ? " or be the shown N* " + std::to_string(result.shownN)
                                        : std::string()));
  }
  if (nStar == session.NCurrent) return;
  {
    py::gil_scoped_release released;
    ComputeTngField(session.Profile(), session.Section(), nStar);
  }
  session.NCurrent = nStar;
  result.peaks.try_emplace(nStar, LocateSectionPeak(session.Profile(), session.Section()));
}

void BindSection(py::module_& module) {
  module.def(
      "section",
      [](SweepResult& result, int32_t nStar) {
        const auto lock = LockSections(result);
        HoldSection(result, nStar);
        const TngSession& session = *result.session;
        return py::make_tuple(SectionValues(session.Profile(), session.Section()),
                              SectionDistances(session.Profile()),
                              SectionDepths(session.Profile(), session.Section()));
      },
      py::arg("result"), py::arg("n_star"));

  module.def(
      "save_grid",
      [](SweepResult& result, const std::string& gridName, int32_t nStar) {
        const auto lock = LockSections(result);
        HoldSection(result, nStar);
        LastMessageSink messages;
        GridSaveOutcome saved;
        {
          py::gil_scoped_release released;
          saved = SaveCurrentGrid(*result.session, gridName, messages);
        }
        if (saved.kind != GridSaveKind::Saved) {
          const py::object type = py::reinterpret_borrow<py::object>(PyExc_OSError);
          const py::object error = saved.reason.error != 0
                                       ? type(saved.reason.error, saved.message, saved.fileName)
                                       : type(saved.message);
          PyErr_SetObject(reinterpret_cast<PyObject*>(Py_TYPE(error.ptr())), error.ptr());
          throw py::error_already_set();
        }
        return saved.fileName;
      },
      py::arg("result"), py::arg("grid_name"), py::arg("n_star"));
}

}  // namespace quilmar::python
