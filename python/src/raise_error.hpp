#pragma once
// The library's errors as Python exceptions: OSError where a file could not be opened or
// written, else SignalFileError, a ValueError; each carries the library's message.

#include <pybind11/pybind11.h>

#include <utility>

#include "signal_file/result.hpp"

namespace signal_file::python {

// Adds SignalFileError to the module; called once, when the module is made.
void add_signal_file_error(pybind11::module_& module);

// Raises the error as its Python exception.
[[noreturn]] void raise_error(const Error& error);

// The value of the result, or its error raised.
template <typename T>
T value_or_raise(Result<T>&& result) {
  if (!result) raise_error(result.error());
  return std::move(result).value();
}
inline void value_or_raise(const Result<void>& result) {
  if (!result) raise_error(result.error());
}

}  // namespace signal_file::python
