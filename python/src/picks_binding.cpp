// picks() for Python: the batch tool's choice of N* (the first interior maximum of Gn max
// against N*, and when its section peaks on an edge the next one that peaks inside), and
// the sources it followed through the sections, or why it found none.
#include <cmath>
#include <optional>

#include <pybind11/stl.h>

#include "report/source_picks_text.h"
#include "report/sweep_picks.h"
#include "picks/source_picks.h"
#include "python/src/bindings.h"
#include "python/src/sweep_result.h"

namespace quilmar::python {

namespace py = pybind11;

namespace {

// n_star, gn_max, depth, x (NaN when not located), point (0 then), edge.
py::object PickOf(const std::optional<SweepPick>& pick) {
  if (!pick) return py::none();
  return py::make_tuple(pick->nStar, pick->gnMax, pick->depth,
                        pick->point == 0 ? std::nan("") : pick->x, pick->point,
                        PeakEdgeName(pick->edge));
}

}  // namespace

void BindPicks(py::module_& module) {
  module.def(
      "picks",
      [](const SweepResult& result) {
        const TngSession& s = *result.session;
        const SweepPicks picks = PicksOfSweep(s.Profile(), s.Section(), s.Results(), result.peaks);
        return py::make_tuple(PickOf(picks.firstInteriorMaximum), PickOf(picks.nextInsideSection));
      },
      py::arg("result"));

  module.def(
      "sources",
      [](const SweepResult& result) {
        py::list sources;
        for (const SourcePick& s : result.sources) {
          const bool contact = s.kind == SourceKind::Contact || s.kind == SourceKind::Prism;
          sources.append(py::make_tuple(s.depth, s.depthLow, s.depthHigh, s.distance, s.nStar, s.gn,
                                        SourceKindName(s.kind),
                                        contact ? py::object(py::float_(s.top)) : py::none(),
                                        contact ? py::object(py::float_(s.bottom)) : py::none()));
        }
        return sources;
      },
      py::arg("result"));

  // The term from which the series is noise, and why no source was listed: None when not
  // seen, or when sources were.
  module.def(
      "source_noise",
      [](const SweepResult& result) {
        const py::object term = result.noiseFromTerm > 0 ? py::int_(result.noiseFromTerm)
                                                          : py::object(py::none());
        const py::object reason = result.sources.empty()
                                      ? py::str(NoSourceReason(result.noiseFromTerm, result.readingsWithinNoise))
                                      : py::object(py::none());
        return py::make_tuple(term, reason);
      },
      py::arg("result"));
}

}  // namespace quilmar::python
