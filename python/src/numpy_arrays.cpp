/*
 * Brings numpy arrays, and for float32 other sequences too, into contiguous one-dimensional arrays
 * that C++ can walk through data(). An array's shape, and its dtype or range where that matters,
 * is judged before ascontiguousarray, whose result no longer shows what was changed. A refusal
 * leaves as a Python exception.
 */
#include "numpy_arrays.hpp"

#include <cstdint>
#include <limits>
#include <string>

#include "python_numbers.hpp"
#include "python_text.hpp"

namespace signal_file::python {

namespace py = pybind11;

namespace {

void check_one_dimensional(const py::array& values, std::string_view what) {
  if (values.ndim() != 1) {
    throw py::value_error(std::string(what) + " must be one-dimensional, not of shape " + str_of(values.attr("shape")));
  }
}

}  // namespace

bool is_array(py::handle values) { return py::isinstance<py::array>(values); }

Float32Array float32_values(py::handle values, std::string_view what) {
  const py::module_ numpy = py::module_::import("numpy");
  if (is_array(values)) {
    const auto array = py::reinterpret_borrow<py::array>(values);
    const py::dtype dtype = array.dtype();
    // A float32 array of the other byte order passes this test too; building the Float32Array then
    // converts it to the native order.
    if (dtype.kind() != 'f' || dtype.itemsize() != 4) {
      throw py::type_error(std::string(what) + " must be float32, not " + str_of(dtype) +
                           ": astype(numpy.float32) rounds them to 32 bits");
    }
    // The shape is checked first because ascontiguousarray gives a zero-dimensional array one
    // dimension, which would hide it from the check.
    check_one_dimensional(array, what);
    return Float32Array(numpy.attr("ascontiguousarray")(array));  // no copy of a contiguous array
  }
  // A sequence of numbers, through numpy's conversion, which says what cannot be converted; each
  // then rounded to float32 as a float item is.
  const py::array_t<double> numbers(numpy.attr("ascontiguousarray")(values, "float64"));
  check_one_dimensional(numbers, what);
  Float32Array reals(numbers.size());
  // An element such as 1e39 ends the loop with an OverflowError; infinities and NaN go through.
  for (py::ssize_t i = 0; i < numbers.size(); ++i) reals.mutable_data()[i] = float32_of(numbers.data()[i], "a value");
  return reals;
}

Float64Array float64_values(const py::array& values, std::string_view what) {
  check_one_dimensional(values, what);
  return Float64Array(py::module_::import("numpy").attr("ascontiguousarray")(values));
}

Int32Array int32_values(const py::array& values, std::string_view what) {
  check_one_dimensional(values, what);
  // numpy's min and max raise on an empty array, which has no value to check anyway.
  if (values.size() > 0) {
    const py::int_ low(values.attr("min")());
    const py::int_ high(values.attr("max")());
    // Compared as Python ints, so that uint64 values past the signed 64-bit range are judged
    // exactly. This must precede the cast to int32, which keeps just the low 32 bits: 4294967297
    // would arrive as 1.
    if (low < py::int_(std::numeric_limits<std::int32_t>::min()) ||
        high > py::int_(std::numeric_limits<std::int32_t>::max())) {
      raise_overflow(std::string(what) + " from " + str_of(low) + " to " + str_of(high) +
                     " are beyond the 32-bit range");
    }
  }
  return Int32Array(py::module_::import("numpy").attr("ascontiguousarray")(values, "int32"));
}

}  // namespace signal_file::python
