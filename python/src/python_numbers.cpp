/*
 * Narrows numbers to 32 bits, testing the range before each cast so that a value outside it
 * becomes an OverflowError quoting it.
 */
#include "python_numbers.hpp"

#include <cmath>
#include <limits>
#include <string>

#include "python_text.hpp"

namespace signal_file::python {

namespace py = pybind11;

void raise_overflow(const std::string& message) {
  PyErr_SetString(PyExc_OverflowError, message.c_str());
  throw py::error_already_set();
}

float float32_of(double value, std::string_view what) {
  // Infinities and NaN skip the range test, as float32 has them too.
  if (std::isfinite(value) && std::abs(value) > std::numeric_limits<float>::max()) {
    raise_overflow(std::string(what) + " " + str_of(py::float_(value)) + " is beyond the 32-bit range");
  }
  return static_cast<float>(value);
}

std::int32_t int32_of(py::handle value, std::string_view what) {
  // Goes through __index__, so a float such as 2.0 is a TypeError and is not cut to an int.
  const auto whole = py::reinterpret_steal<py::object>(PyNumber_Index(value.ptr()));
  if (!whole) throw py::error_already_set();
  int overflow = 0;
  const long long number = PyLong_AsLongLongAndOverflow(whole.ptr(), &overflow);
  // -1 is also a valid number; a pending exception tells a failure from it.
  if (number == -1 && PyErr_Occurred() != nullptr) throw py::error_already_set();
  // Beyond 64 bits the call returns -1, which is in range: for 2**70 the overflow flag alone
  // catches it.
  if (overflow != 0 || number < std::numeric_limits<std::int32_t>::min() ||
      number > std::numeric_limits<std::int32_t>::max()) {
    raise_overflow(std::string(what) + " " + str_of(whole) + " is beyond the 32-bit range");
  }
  return static_cast<std::int32_t>(number);
}

}  // namespace signal_file::python
