// numpy arrays over C++ storage: read-only views that keep their owner alive, and
// copies where the values must change on the way (placeholders, blanks).
#pragma once

#include <cstddef>
#include <vector>

#include <pybind11/numpy.h>

namespace quilmar::python {

// A read-only 1-D array over `values`, which `owner` keeps alive.
inline pybind11::array_t<double> ReadOnlyView(const std::vector<double>& values,
                                              pybind11::handle owner) {
  pybind11::array_t<double> view({values.size()}, {sizeof(double)}, values.data(), owner);
  pybind11::detail::array_proxy(view.ptr())->flags &=
      ~pybind11::detail::npy_api::NPY_ARRAY_WRITEABLE_;
  return view;
}

}  // namespace quilmar::python
