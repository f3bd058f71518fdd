#pragma once
// The recorded cases where GNU Fortran 12.2's runtime wrote other bytes than the engine writes:
// where it is wrong, or leaves out what the standard asks for. One table for every test that holds
// the engine to the recorded output; the README's "Departures from GNU Fortran 12" says why.

#include <span>
#include <string>
#include <string_view>

#include "format_vectors.hpp"

namespace signal_file::testing {

// A file transfer of the table: its format and items as the table writes them, and the bytes the
// engine writes for them.
struct Erratum {
  std::string_view format;
  std::string_view items;
  std::string_view written;
};

std::span<const Erratum> runtime_errata();

// The recorded case's erratum, or nullptr where the runtime wrote what the engine writes.
const Erratum* erratum_of(const RecordedWrite& recorded);

// The bytes the engine writes for a recorded case: the recorded ones, or its erratum's.
std::string expected_bytes(const RecordedWrite& recorded);

}  // namespace signal_file::testing
