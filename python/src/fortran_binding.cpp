// fortran_write and fortran_read: Fortran formatted output and input of numpy arrays and
// sequences, through the library's format engine.

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <span>
#include <string>
#include <vector>

#include "bindings.hpp"
#include "numpy_arrays.hpp"
#include "python_numbers.hpp"
#include "python_text.hpp"
#include "raise_error.hpp"
#include "signal_file/fortran_format.hpp"

namespace signal_file::python {

namespace py = pybind11;

namespace {

// The items of a transfer, and the bytes of their texts, which the items view.
struct Items {
  std::vector<std::string> texts;
  std::vector<Item> items;
};

// Adds one value to the items: a str, an int or a numpy integer, a float or a numpy floating.
void add_item(Items& items, py::handle value) {
  // Kept for the life of the process, as the module is: never released at its end.
  static const py::handle numpy_integer = py::object(py::module_::import("numpy").attr("integer")).release();
  static const py::handle numpy_floating = py::object(py::module_::import("numpy").attr("floating")).release();
  if (PyUnicode_Check(value.ptr())) {
    items.items.emplace_back(std::string_view(items.texts.emplace_back(encoded(value))));
  } else if ((PyLong_Check(value.ptr()) && !PyBool_Check(value.ptr())) || py::isinstance(value, numpy_integer)) {
    items.items.emplace_back(int32_of(value, "the integer"));
  } else if (PyFloat_Check(value.ptr()) || py::isinstance(value, numpy_floating)) {
    items.items.emplace_back(float32_of(py::cast<double>(value), "the real"));
  } else {
    throw py::type_error("a value to format must be a float, an int or a str, not " +
                         str_of(py::type::handle_of(value).attr("__name__")));
  }
}

// The items of a sequence of values, or of one value.
Items items_of(py::handle values) {
  Items items;
  if (PyUnicode_Check(values.ptr()) || !PySequence_Check(values.ptr())) {
    items.texts.reserve(1);
    add_item(items, values);
    return items;
  }
  const auto sequence = py::reinterpret_borrow<py::sequence>(values);
  items.texts.reserve(sequence.size());  // no reallocation: the items view the texts
  items.items.reserve(sequence.size());
  for (const py::handle value : sequence) add_item(items, value);
  return items;
}

Result<std::size_t> format_into(std::span<char> buffer, std::string_view format, std::span<const float> reals) {
  return format_reals_into(buffer, format, reals);
}
Result<std::size_t> format_into(std::span<char> buffer, std::string_view format, std::span<const double> reals) {
  return format_reals_into(buffer, format, reals);
}
Result<std::size_t> format_into(std::span<char> buffer, std::string_view format, std::span<const Item> items) {
  return format_items_into(buffer, format, items);
}

// The records as a str, written straight into the str's own storage, of a size they fit, then
// cut to their length: no second copy of them is made, which would cost as much as making them.
// Records with bytes beyond ASCII (from a literal or a text) are decoded as every other text of
// the library.
template <typename Value>
py::str records_of(std::string_view format, std::span<const Value> values) {
  Result<std::size_t> length = [&] {
    const py::gil_scoped_release unlocked;
    return formatted_length(format, values);
  }();
  const std::size_t size = value_or_raise(std::move(length));
  auto records = py::reinterpret_steal<py::str>(PyUnicode_New(static_cast<Py_ssize_t>(size), 127));
  if (!records) throw py::error_already_set();
  const std::span<char> buffer(reinterpret_cast<char*>(PyUnicode_1BYTE_DATA(records.ptr())), size);
  Result<std::size_t> written = [&] {
    const py::gil_scoped_release unlocked;
    return format_into(buffer, format, values);
  }();
  const std::span<const char> made = buffer.first(value_or_raise(std::move(written)));
  if (!is_ascii(made)) return decoded(std::string_view(made.data(), made.size()));
  PyObject* cut = records.release().ptr();
  if (PyUnicode_Resize(&cut, static_cast<Py_ssize_t>(made.size())) != 0) {
    Py_XDECREF(cut);
    throw py::error_already_set();
  }
  return py::reinterpret_steal<py::str>(cut);
}

py::str fortran_write(const py::str& format_text, const py::object& values) {
  const std::string format = encoded(format_text);
  if (!is_array(values)) return records_of(format, std::span<const Item>(items_of(values).items));
  const auto array = py::reinterpret_borrow<py::array>(values);
  const char kind = array.dtype().kind();
  if (kind == 'f' && array.dtype().itemsize() == 8) {
    const Float64Array reals = float64_values(array, "values");
    return records_of(format, std::span(reals.data(), static_cast<std::size_t>(reals.size())));
  }
  if (kind == 'f') {
    const Float32Array reals = float32_values(array, "values");
    return records_of(format, std::span(reals.data(), static_cast<std::size_t>(reals.size())));
  }
  if (kind != 'i' && kind != 'u') {
    throw py::type_error("values must be float32, float64, integers or texts, not " + str_of(array.dtype()));
  }
  const Int32Array integers = int32_values(array, "values");
  const std::vector<Item> items(integers.data(), integers.data() + integers.size());
  return records_of(format, std::span<const Item>(items));
}

py::array fortran_read(const py::str& format, const py::str& text, py::ssize_t count, const py::object& dtype_name) {
  const py::dtype dtype = py::dtype::from_args(dtype_name);
  if (count < 0) throw py::value_error("count must be 0 or more, not " + std::to_string(count));
  const std::string format_bytes = encoded(format);
  const std::string text_bytes = encoded(text);
  const auto values = static_cast<std::size_t>(count);
  if (dtype.kind() == 'f' && dtype.itemsize() == 4) {
    Result<std::vector<float>> result = [&] {
      const py::gil_scoped_release unlocked;
      return read_reals(text_bytes, format_bytes, values);
    }();
    return array_of(value_or_raise(std::move(result)));
  }
  if (dtype.kind() == 'f' && dtype.itemsize() == 8) {
    Result<std::vector<double>> result = [&] {
      const py::gil_scoped_release unlocked;
      return read_reals64(text_bytes, format_bytes, values);
    }();
    return array_of(value_or_raise(std::move(result)));
  }
  if (dtype.kind() == 'i' && dtype.itemsize() == 4) {
    Result<std::vector<std::int32_t>> result = [&] {
      const py::gil_scoped_release unlocked;
      return read_integers(text_bytes, format_bytes, values);
    }();
    return array_of(value_or_raise(std::move(result)));
  }
  throw py::type_error("dtype must be float32, float64 or int32, not " + str_of(dtype));
}

}  // namespace

void bind_fortran_format(py::module_& module) {
  module.def("fortran_write", &fortran_write, py::arg("format"), py::arg("values"),
             "The records of the values under a Fortran format such as \"(8f9.3)\", each\n"
             "ended by a line feed, with the bytes GNU Fortran writes.\n\n"
             "values: a one-dimensional float32 array (real(4) fields), float64 array\n"
             "(real(8) fields) or integer array (32-bit integers), a str (one text), or a\n"
             "sequence of floats (rounded to float32), ints and str.\n\n"
             "Raises SignalFileError for a format that is not valid for the values,\n"
             "TypeError and ValueError for values of another dtype or shape, OverflowError\n"
             "for a number beyond the 32-bit range.");
  module.def("fortran_read", &fortran_read, py::arg("format"), py::arg("text"), py::arg("count"),
             py::arg("dtype") = py::module_::import("numpy").attr("float32"),
             "Reads count values from the records of the text (lines ended by a line feed)\n"
             "under a Fortran format, as a Fortran READ does, into a new float32 array\n"
             "(each a real(4)), a float64 array for dtype=numpy.float64 (each a real(8)),\n"
             "or an int32 array for dtype=numpy.int32. A short record reads as if padded\n"
             "with blanks.\n\n"
             "Raises SignalFileError for a format that cannot read the values, a field\n"
             "that is not a number, or a text that ends before the last value.");
}

}  // namespace signal_file::python
