// How a profile is to be read, from Python's values: column letters, the delimiter and
// the resampling, as the batch tool's options name them, refused with the option's name.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <pybind11/pybind11.h>

#include "core/read_option_names.h"

namespace quilmar::python {

inline int32_t ColumnOfLetter(const std::string& letter, const char* what) {
  const std::optional<int32_t> index = ColumnIndexOfLetter(letter);
  if (!index) {
    throw pybind11::value_error(std::string(what) + ": '" + letter +
                                "' is not a column letter A to Z");
  }
  return *index;
}

// None or the batch tool's --delimiter names: ",", ";", "tab", "space" (or the characters).
inline FieldDelimiter DelimiterOf(const std::optional<std::string>& name) {
  if (!name) return FieldDelimiter::Whitespace;
  const std::optional<FieldDelimiter> delimiter = DelimiterOfName(*name);
  if (!delimiter) {
    throw pybind11::value_error("delimiter: '" + *name + "' is not one of ',', ';', tab, space");
  }
  return *delimiter;
}

// None, "auto" (the median spacing) or a step in metres, as --resample takes them.
inline std::optional<ResampleRequest> ResampleOf(const pybind11::object& resample) {
  namespace py = pybind11;
  if (resample.is_none()) return std::nullopt;
  const std::string text = py::isinstance<py::str>(resample)
                               ? resample.cast<std::string>()
                               : py::repr(py::float_(resample)).cast<std::string>();
  const std::optional<ResampleRequest> request = ResampleRequestOf(text);
  if (!request) {
    throw py::value_error("resample: '" + text +
                          "' is neither auto nor a positive number of metres");
  }
  return request;
}

}  // namespace quilmar::python
