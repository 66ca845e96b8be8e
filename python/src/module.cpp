// The extension module quilmar_tng._engine: the C++ reader, engine and savers for Python.
// The package's __init__.py is the public face; this module only binds.
#include "python/src/bindings.h"

PYBIND11_MODULE(_engine, module) {
  module.doc() = "The C++ engine of quilmar_tng (use the package, not this module).";
  module.attr("__version__") = QUILMAR_VERSION;
  quilmar::python::BindProfile(module);
  quilmar::python::BindSweep(module);
  quilmar::python::BindSection(module);
  quilmar::python::BindPicks(module);
  quilmar::python::BindSurvey(module);
  quilmar::python::BindProcessSettings(module);
}
