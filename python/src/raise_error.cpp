/*
 * Makes the SignalFileError type and turns library errors into Python exceptions. The type must be
 * added before raise_error first needs it, as both share one static pointer. Raising sets Python's
 * error indicator and then throws error_already_set, so the caller must hold the interpreter lock.
 */
#include "raise_error.hpp"

#include "python_text.hpp"

namespace signal_file::python {
namespace {

namespace py = pybind11;

// Made once with the module and kept for the life of the process, as the module is.
PyObject* signal_file_error = nullptr;

}  // namespace

void add_signal_file_error(py::module_& module) {
  signal_file_error =
      PyErr_NewExceptionWithDoc("signal_file.SignalFileError",
                                "A signal file that cannot be read as one, a format that is not valid for\n"
                                "its items, or a value beyond a bound of the library.\n\n"
                                "file, line and column say where, when they are known (\"\" and 0 otherwise).",
                                PyExc_ValueError, nullptr);
  if (signal_file_error == nullptr) throw py::error_already_set();
  // add_object takes a reference of its own, so the static pointer keeps the one it was created
  // with.
  module.add_object("SignalFileError", py::handle(signal_file_error));
}

void raise_error(const Error& error) {
  const py::str message = decoded(error.message());
  // These two kinds carry the message alone, without the file, line and column attributes.
  if (error.kind == ErrorKind::cannot_open || error.kind == ErrorKind::cannot_write) {
    PyErr_SetObject(PyExc_OSError, message.ptr());
    throw py::error_already_set();
  }
  // The instance is built before it is raised, so that the place can be set on it as attributes.
  py::object exception = py::reinterpret_borrow<py::object>(signal_file_error)(message);
  exception.attr("file") = decoded(error.file);
  exception.attr("line") = error.line;
  exception.attr("column") = error.column;
  PyErr_SetObject(signal_file_error, exception.ptr());
  throw py::error_already_set();
}

}  // namespace signal_file::python
