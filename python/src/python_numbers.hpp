#pragma once
// Python numbers as the library's 32-bit ones.

#include <pybind11/pybind11.h>

#include <cstdint>
#include <string_view>

namespace signal_file::python {

// The float32 nearest to the value; a finite value beyond the 32-bit range is an OverflowError.
float float32_of(double value, std::string_view what);

// An int, or a numpy integer, as a 32-bit integer; beyond that range an OverflowError.
std::int32_t int32_of(pybind11::handle value, std::string_view what);

// Raises an OverflowError with the message.
[[noreturn]] void raise_overflow(const std::string& message);

}  // namespace signal_file::python
