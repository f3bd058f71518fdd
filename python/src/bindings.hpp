#pragma once
// The module's parts, each adding its functions and types to the module.

#include <pybind11/pybind11.h>

namespace signal_file::python {

// Signal, read and write.
void bind_signals(pybind11::module_& module);
// fortran_write and fortran_read.
void bind_fortran_format(pybind11::module_& module);

}  // namespace signal_file::python
