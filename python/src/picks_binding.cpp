// picks() for Python: the batch tool's choice of N* (the first interior maximum of Gn max
// against N*, and when its section peaks on an edge the next one that peaks inside).
#include <optional>

#include <pybind11/stl.h>

#include "cli/sweep_summary.h"
#include "python/src/bindings.h"
#include "python/src/sweep_result.h"

namespace quilmar::python {

namespace py = pybind11;

namespace {

// n_star, gn_max, depth, x, point (1-based, 0 when not located), on_edge.
py::object PickOf(const SweepResult& result, std::optional<int32_t> s) {
  if (!s) return py::none();
  const TngSession& session = *result.session;
  const auto nStar = static_cast<int32_t>(session.SweptN[*s]);
  const auto found = result.peaks.find(nStar);
  const SectionPeak peak = found == result.peaks.end() ? SectionPeak{} : found->second;
  const double x = peak.point == 0 ? std::nan("") : PointDistance(session, peak.point);
  return py::make_tuple(nStar, session.GnMaxByN[*s], -session.DepthOfGnMaxByN[*s] + 0.0, x,
                        peak.point, peak.point != 0 && !PeakInsideSection(session, peak));
}

}  // namespace

void BindPicks(py::module_& module) {
  module.def(
      "picks",
      [](const SweepResult& result) {
        const TngSession& session = *result.session;
        const std::optional<int32_t> first = FirstInteriorMaximum(session.GnMaxByN);
        std::optional<int32_t> inside;
        if (first) {
          const auto found = result.peaks.find(static_cast<int32_t>(session.SweptN[*first]));
          if (found != result.peaks.end() && found->second.point != 0 &&
              !PeakInsideSection(session, found->second)) {
            inside = FirstMaximumInsideSection(session, result.peaks, *first + 1);
          }
        }
        return py::make_tuple(PickOf(result, first), PickOf(result, inside));
      },
      py::arg("result"));
}

}  // namespace quilmar::python
