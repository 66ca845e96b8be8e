// The process-wide settings for Python: a Python process is no program of ours, so it
// makes each of them only when it calls for it.
#include <optional>
#include <string>

#include <pybind11/stl.h>

#include "engine/fft_plans.h"
#include "engine/process_settings.h"
#include "python/src/bindings.h"

namespace quilmar::python {

namespace py = pybind11;

void BindProcessSettings(py::module_& module) {
  module.def(
      "use_fft_wisdom_cache",
      [](std::optional<std::string> path) { UseFftWisdomCache(path.value_or(std::string())); },
      py::arg("path") = py::none(),
      "Measure FFT plans and keep them in FFTW wisdom at `path` (None: the user's cache "
      "folder), as the programs do, so that results repeat from run to run.");
  module.def("release_fft_plans", &ReleaseFftPlans,
             "Free every FFT plan and what FFTW keeps for the process (fftw_cleanup); "
             "later sweeps plan anew.");
  module.def("keep_scratch_memory", &KeepScratchMemory,
             "Keep freed blocks in the heap for reuse (mallopt), as the programs do: "
             "faster sweeps, but freed memory stays with the process.");
  module.def("return_freed_memory", &ReturnFreedMemory,
             "Give the heap's free memory back to the system (malloc_trim).");
}

}  // namespace quilmar::python
