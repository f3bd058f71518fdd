// The Python module signal_file._signal_file: signal files and Fortran formatted I/O with numpy.

#include <pybind11/pybind11.h>

namespace py = pybind11;

PYBIND11_MODULE(_signal_file, module) {
  module.doc() = "Signal files and Fortran formatted I/O, exact to the byte, with numpy.";
}
