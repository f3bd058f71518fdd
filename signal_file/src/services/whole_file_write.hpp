#pragma once
// write_whole_file for callers that name the file beside its failures, as an Error does.

#include <string_view>

#include "signal_file/write_whole_file.hpp"

namespace signal_file::detail {

// As write_whole_file; where name_quoted is false the failure says "the file could not be
// written: ..." without quoting the path.
WriteFailure write_whole_file(std::string_view path, std::string_view bytes, bool name_quoted);

}  // namespace signal_file::detail
