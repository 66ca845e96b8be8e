// The Python sweep host: signals between N*, section peaks after each.
#include "python/src/python_sweep_host.h"

namespace quilmar::python {

PythonSweepHost::~PythonSweepHost() {
  if (errorType_ == nullptr) return;
  // An exception that was never restored: drop it under the GIL.
  const PyGILState_STATE state = PyGILState_Ensure();
  Py_XDECREF(errorType_);
  Py_XDECREF(errorValue_);
  Py_XDECREF(errorTrace_);
  PyGILState_Release(state);
}

void PythonSweepHost::SweepStarting(const SweepResults&, int32_t) {
  sources_.Reset();  // a new sweep begins
  HandleSignals();
}

void PythonSweepHost::AdvanceProgress() {
  // The section of the N* just recorded is still the current one.
  if (!results_.SweptN.empty()) {
    const auto nStar = static_cast<int32_t>(results_.SweptN.back());
    peaks_[nStar] = LocateSectionPeak(profile_, section_);
    gnMaxNodes_[nStar] = LocateGnMaxNode(profile_, section_);
    sources_.Observe(profile_, section_, nStar);
  }
  HandleSignals();
}

void PythonSweepHost::HandleSignals() {
  if (errorType_ != nullptr) return;
  const PyGILState_STATE state = PyGILState_Ensure();
  if (PyErr_CheckSignals() != 0) {
    PyErr_Fetch(&errorType_, &errorValue_, &errorTrace_);
  }
  PyGILState_Release(state);
}

bool PythonSweepHost::RestoreInterrupt() {
  if (errorType_ == nullptr) return false;
  PyErr_Restore(errorType_, errorValue_, errorTrace_);
  errorType_ = errorValue_ = errorTrace_ = nullptr;
  return true;
}

}  // namespace quilmar::python
