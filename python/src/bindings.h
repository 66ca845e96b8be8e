// The parts of the extension module, one per concept, each adding its names to it.
#pragma once

#include <pybind11/pybind11.h>

namespace quilmar::python {

void BindProfile(pybind11::module_& module);
void BindSweep(pybind11::module_& module);
void BindSection(pybind11::module_& module);
void BindPicks(pybind11::module_& module);
void BindSurvey(pybind11::module_& module);
void BindProcessSettings(pybind11::module_& module);

}  // namespace quilmar::python
