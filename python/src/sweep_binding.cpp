// sweep() for Python: the sweep over N* on a profile, and its table as numpy arrays.
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include "report/source_picks_text.h"
#include "report/sweep_table.h"
#include "core/number_text.h"
#include "display/panel_size.h"
#include "core/profile_reader.h"
#include "engine/tng_sweep.h"
#include "python/src/bindings.h"
#include "python/src/loaded_profile.h"
#include "python/src/parameter_texts.h"
#include "python/src/python_sweep_host.h"
#include "python/src/sweep_result.h"

namespace quilmar::python {

namespace py = pybind11;

namespace {

// Marks a missing number in the arrays of doubles, which have no null of their own.
constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();

// Python's numbers as the sweep reads them; unset ones take the window's defaults. A
// number that no field could hold (not finite, or a whole number beyond 32 bits) is
// refused with the text Python would print for it.
ReadParam<double> ReadDepth(std::optional<double> value, ReadParam<double> unset) {
  if (!value) return unset;
  // The value is left empty and the text carries what was passed, so CheckSweepParams receives the
  // number as written even though it cannot be used. Infinity and NaN both end here.
  if (!std::isfinite(*value)) return {std::nullopt, ExactText(*value)};
  return {*value, {}};
}

ReadParam<int32_t> ReadWhole(std::optional<int64_t> value, int32_t unset) {
  if (!value) return {unset, {}};
  // The range is tested before the cast, which would otherwise change the number silently:
  // 2147483647 is taken, 2147483648 is handed on as text.
  if (*value < std::numeric_limits<int32_t>::min() || *value > std::numeric_limits<int32_t>::max()) {
    return {std::nullopt, FormatInteger(*value)};
  }
  return {static_cast<int32_t>(*value), {}};
}

ReadSweepParams ReadArguments(const ProfileData& profile, std::optional<double> h1,
                              std::optional<double> h2, std::optional<int64_t> n1,
                              std::optional<int64_t> n2, std::optional<int64_t> step,
                              int32_t threads) {
  // The defaults for h2, n2 and step depend on the profile, so it must be installed in the session
  // before this call. Those for h1 and n1 are fixed at 0 and 1.
  const ProfileDefaults defaults = DefaultsForProfile(profile, '.');
  return {ReadDepth(h1, {0.0, {}}),
          ReadDepth(h2, {defaults.endDepth, defaults.endDepthText}),
          ReadWhole(n1, 1),
          ReadWhole(n2, defaults.lastN),
          ReadWhole(step, defaults.step),
          threads};
}

std::shared_ptr<SweepResult> Sweep(const LoadedProfile& profile, std::optional<double> h1,
                                   std::optional<double> h2, std::optional<int64_t> n1,
                                   std::optional<int64_t> n2, std::optional<int64_t> step,
                                   std::optional<int32_t> threads) {
  // An unset count passes this test and becomes 0 further down, the same as asking for every core.
  if (threads && (*threads < 0 || *threads > 1024)) {
    throw py::value_error("threads must lie within 0 to 1024 (0: every core)");
  }
  // The result owns the session from the start, so the reference below stays good for as long as
  // the result lives, and an exception on any later line frees both.
  auto result = std::make_shared<SweepResult>();
  TngSession& session = *result->session;
  SetSessionStartValues(session, kPanelWidth, kPanelHeight);
  InstallProfile(profile, session.Profile());
  session.ComputeThreads = threads.value_or(0);
  SweepParams params;
  // Comes after InstallProfile, since both the defaults and the PointCount used by the check are
  // those of the installed profile.
  const ReadSweepParams read =
      ReadArguments(session.Profile(), h1, h2, n1, n2, step, session.ComputeThreads);
  // An empty return means that the parameters were accepted and params is ready for RunSweep;
  // otherwise the refusal's message becomes a ValueError before any sweeping starts.
  if (const std::optional<SweepOutcome> refused =
          CheckSweepParams(read, session.PointCount, params)) {
    throw py::value_error(refused->message);
  }

  PythonSweepHost host(session.Profile(), session.Section(), session.Results());
  SweepOutcome swept;
  {
    // The GIL is released for the sweep alone, so other Python threads can run meanwhile. The
    // closing brace takes it back, which must happen before the lines below raise Python errors;
    // swept is declared outside the block to survive it.
    py::gil_scoped_release released;
    swept = RunSweep(session, params, host);
  }
  // Asked before the outcome is looked at, so that an interrupted sweep raises the interrupt
  // itself and not the general error for a sweep that did not complete.
  if (host.RestoreInterrupt()) throw py::error_already_set();
  if (IsRefusal(swept.kind)) throw py::value_error(swept.message);
  if (swept.kind == SweepKind::OutOfMemory) {
    // error_already_set carries the Python error that is pending at that moment, so the
    // MemoryError with the sweep's message has to be set first.
    PyErr_SetString(PyExc_MemoryError, swept.message.c_str());
    throw py::error_already_set();
  }
  // Only an interrupt stops a sweep here, and that was raised above.
  if (swept.kind != SweepKind::Completed) {
    throw std::runtime_error(swept.message.empty() ? "the sweep did not complete"
                                                   : swept.message);
  }
  session.ResultsReady = true;  // its sections may be saved
  result->peaks = std::move(host.Peaks());
  result->gnMaxNodes = std::move(host.GnMaxNodes());
  result->sources = host.SourcePicks();
  result->noiseFromTerm = NoiseFromTerm(host.SourceNoise());
  // Set only when no source is listed; with even one source it stays false, whatever readings the
  // host saw.
  result->readingsWithinNoise = result->sources.empty() && host.SourceReadings();
  result->shownN = session.NCurrent;
  return result;
}

// One value per swept N*, entry 0 (the placeholder) left out.
template <typename Value>
py::array_t<Value> PerStep(const SweepResult& result, Value (*of)(const SweepResult&, std::size_t)) {
  // Four entries in SweptN give three values, entry 1 going to index 0. The empty case is handled
  // apart because size() - 1 is unsigned and would wrap round to a huge length.
  const SweepResults& results = result.session->Results();
  const std::size_t steps = results.SweptN.empty() ? 0 : results.SweptN.size() - 1;
  py::array_t<Value> values(steps);
  // This view does no bounds checks, so the loop must stay within the steps the array was made
  // with.
  auto out = values.template mutable_unchecked<1>();
  for (std::size_t s = 1; s <= steps; ++s) out(s - 1) = of(result, s);
  return values;
}

int32_t NStarOf(const SweepResult& r, std::size_t s) {
  return static_cast<int32_t>(r.session->SweptN[s]);
}
double GnMaxOf(const SweepResult& r, std::size_t s) {
  const double value = r.session->GnMaxByN[s];
  return GnMaxHasValue(value) ? value : kNoValue;
}
double DepthOf(const SweepResult& r, std::size_t s) {
  // The session keeps depths as negative heights, so the sign is turned: -250 becomes 250. Adding
  // 0.0 changes a negative zero to a plain 0, which would otherwise print as -0.0.
  return GnMaxHasValue(r.session->GnMaxByN[s]) ? -r.session->DepthOfGnMaxByN[s] + 0.0 : kNoValue;
}
double DistanceOf(const SweepResult& r, std::size_t s) {
  // The same test as for the Gn max and its depth, so all three arrays have NaN in the same rows.
  // The distance may also be NaN alone, when no node is known.
  if (!GnMaxHasValue(r.session->GnMaxByN[s])) return kNoValue;
  const auto node = r.gnMaxNodes.find(NStarOf(r, s));
  // A point number of 0 means that the node has no point, so it must not reach PointDistance. The
  // end() test comes first because the second test reads the entry.
  if (node == r.gnMaxNodes.end() || node->second.point == 0) return kNoValue;
  return PointDistance(r.session->Profile(), node->second.point);
}

}  // namespace

void BindSweep(py::module_& module) {
  // The holder is the shared_ptr that Sweep returns, so Python shares ownership of the session.
  // The arrays are built anew at each access, and h1 and h2 are turned from heights into positive
  // depths as in DepthOf.
  py::class_<SweepResult, std::shared_ptr<SweepResult>>(module, "SweepResult")
      .def_property_readonly("n_star",
                             [](const SweepResult& r) { return PerStep(r, NStarOf); })
      .def_property_readonly("gn_max",
                             [](const SweepResult& r) { return PerStep(r, GnMaxOf); })
      .def_property_readonly("gn_max_depth",
                             [](const SweepResult& r) { return PerStep(r, DepthOf); })
      .def_property_readonly("gn_max_x",
                             [](const SweepResult& r) { return PerStep(r, DistanceOf); })
      .def_property_readonly("shown_n_star", [](const SweepResult& r) { return r.shownN; })
      .def_property_readonly("h1", [](const SweepResult& r) { return -r.session->TopZ + 0.0; })
      .def_property_readonly("h2", [](const SweepResult& r) { return -r.session->BottomZ + 0.0; })
      .def_property_readonly("n1", [](const SweepResult& r) { return r.session->NFirst; })
      .def_property_readonly("n2", [](const SweepResult& r) { return r.session->NLast; })
      .def_property_readonly("step", [](const SweepResult& r) { return r.session->NStep; })
      .def_property_readonly("threads", [](const SweepResult& r) { return r.session->ComputeThreads; })
      .def_property_readonly("points", [](const SweepResult& r) { return r.session->PointCount; })
      .def_property_readonly("depth_levels",
                             [](const SweepResult& r) { return r.session->DepthLevelCount; })
      .def_property_readonly("level_spacing",
                             [](const SweepResult& r) { return r.session->DepthStep; })
      .def_property_readonly("path", [](const SweepResult& r) { return r.session->ProfilePath; });

  // None arrives as an empty optional, which lets the sweep tell an argument left out from one
  // given as 0.
  module.def("sweep", &Sweep, py::arg("profile"), py::arg("h1") = py::none(),
             py::arg("h2") = py::none(), py::arg("n1") = py::none(), py::arg("n2") = py::none(),
             py::arg("step") = py::none(), py::arg("threads") = py::none());
}

}  // namespace quilmar::python
