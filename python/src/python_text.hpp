#pragma once
// Texts between Python and the library. The library's texts are bytes; they cross as UTF-8, and
// a byte that is not UTF-8 crosses as a lone surrogate (Python's "surrogateescape"), so that
// every byte of a file's text comes back unchanged.

#include <pybind11/pybind11.h>

#include <span>
#include <string>
#include <string_view>

namespace signal_file::python {

pybind11::str decoded(std::string_view bytes);
// Whether every byte is ASCII, so that the bytes are a str's characters as they are.
bool is_ascii(std::span<const char> bytes);
// What str() gives for an object, for a message.
std::string str_of(pybind11::handle object);
// The bytes of a str; a TypeError for anything else.
std::string encoded(pybind11::handle text);
// The bytes of a path: a str, bytes or an os.PathLike, as os.fsencode gives them.
std::string path_bytes(pybind11::handle path);

}  // namespace signal_file::python
