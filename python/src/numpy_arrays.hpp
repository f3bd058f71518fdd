#pragma once
// numpy arrays to and from the library's vectors.

#include <pybind11/numpy.h>

#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace signal_file::python {

// A one-dimensional array that owns the vector's storage: no copy.
template <typename T>
pybind11::array_t<T> array_of(std::vector<T>&& values) {
  auto owned = std::make_unique<std::vector<T>>(std::move(values));
  const pybind11::capsule base(owned.get(), [](void* vector) { delete static_cast<std::vector<T>*>(vector); });
  std::vector<T>& vector = *owned.release();
  return pybind11::array_t<T>(static_cast<pybind11::ssize_t>(vector.size()), vector.data(), base);
}

using Float32Array = pybind11::array_t<float, pybind11::array::c_style | pybind11::array::forcecast>;
using Float64Array = pybind11::array_t<double, pybind11::array::c_style | pybind11::array::forcecast>;
using Int32Array = pybind11::array_t<std::int32_t, pybind11::array::c_style | pybind11::array::forcecast>;

// Whether values are a numpy array (of any dtype).
bool is_array(pybind11::handle values);

// A one-dimensional float32 array, or a sequence of numbers each rounded to float32 (one beyond
// its range an OverflowError), as a contiguous float32 array (the array itself where it is one).
// An array of another dtype is a TypeError, as rounding it to 32 bits is the caller's choice to
// make; another shape a ValueError. `what` names the values in the message.
Float32Array float32_values(pybind11::handle values, std::string_view what);

// A one-dimensional float64 array as a contiguous one (itself where it is one); another shape is
// a ValueError.
Float64Array float64_values(const pybind11::array& values, std::string_view what);

// A one-dimensional array of integers, each within the 32-bit range (else an OverflowError), as a
// contiguous int32 array.
Int32Array int32_values(const pybind11::array& values, std::string_view what);

}  // namespace signal_file::python
