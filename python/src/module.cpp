// The Python module signal_file._signal_file, which the package signal_file re-exports: signal
// files and Fortran formatted I/O with numpy, a thin binding over the library's value API.

#include <pybind11/pybind11.h>

#include "bindings.hpp"
#include "raise_error.hpp"

PYBIND11_MODULE(_signal_file, module) {
  module.doc() = "Signal files and Fortran formatted I/O, exact to the byte, with numpy.";
  module.attr("__version__") = SIGNAL_FILE_VERSION;
  signal_file::python::add_signal_file_error(module);
  signal_file::python::bind_signals(module);
  signal_file::python::bind_fortran_format(module);
}
