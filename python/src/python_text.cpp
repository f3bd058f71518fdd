/*
 * Carries text between Python's str and raw bytes so that a round trip gives back the same bytes,
 * which holds as long as decoded and encoded name the same codec and error handler.
 */
#include "python_text.hpp"

#include <cstdint>
#include <cstring>

namespace signal_file::python {

namespace py = pybind11;

py::str decoded(std::string_view bytes) {
  PyObject* const text = PyUnicode_DecodeUTF8(bytes.data(), static_cast<Py_ssize_t>(bytes.size()), "surrogateescape");
  if (text == nullptr) throw py::error_already_set();
  return py::reinterpret_steal<py::str>(text);
}

bool is_ascii(std::span<const char> bytes) {
  // The bytes or-ed together eight at a time, then the rest one by one.
  std::uint64_t bits = 0;
  std::size_t at = 0;
  for (; at + 8 <= bytes.size(); at += 8) {
    std::uint64_t word = 0;
    // memcpy reads the word at any alignment.
    std::memcpy(&word, bytes.data() + at, 8);
    bits |= word;
  }
  for (; at < bytes.size(); ++at) bits |= static_cast<unsigned char>(bytes[at]);
  // Bit 7 is set in every byte that is not ASCII: the 0xC3 that starts a UTF-8 é survives the
  // mask. Empty input leaves 0 and counts as ASCII.
  return (bits & 0x8080808080808080u) == 0;
}

std::string str_of(py::handle object) { return py::str(object).cast<std::string>(); }

std::string encoded(py::handle text) {
  if (!PyUnicode_Check(text.ptr())) {
    throw py::type_error("a text must be a str, not " + str_of(py::type::handle_of(text).attr("__name__")));
  }
  // The inverse of decoded: a stray byte 0xE9 came in as U+DCE9 and leaves as 0xE9 again.
  const auto bytes =
      py::reinterpret_steal<py::bytes>(PyUnicode_AsEncodedString(text.ptr(), "utf-8", "surrogateescape"));
  if (!bytes) throw py::error_already_set();
  return std::string(bytes);
}

std::string path_bytes(py::handle path) {
  return std::string(py::bytes(py::module_::import("os").attr("fsencode")(path)));
}

}  // namespace signal_file::python
