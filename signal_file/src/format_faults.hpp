#pragma once
// The diagnostics of a format that cannot be used: each ends the run with one sentence that
// quotes the format and names the column and what was expected there.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "format_parse.hpp"
#include "signal_file/text_io.hpp"

namespace signal_file::detail {

// The format text is not a valid format.
[[noreturn]] void refuse_format(std::string_view format, const FormatFault& fault);

// Item number item (from 1; 0 for any item of the kind) meets a data edit descriptor at column
// that cannot write it.
[[noreturn]] void refuse_unsuited_item(std::string_view format, std::int32_t column, std::size_t item,
                                       Item::Kind kind);

// A finite real meets an E or D edit whose digit count d the scale factor is not within -d < k < d+2 of.
[[noreturn]] void refuse_scale_factor(std::string_view format, std::int32_t column, std::size_t item,
                                      std::int32_t digits);

// Items remain at the closing parenthesis, and the part of the format that reversion repeats
// holds no data edit descriptor.
[[noreturn]] void refuse_reversion(std::string_view format, std::int32_t column, std::size_t item);

// A record would grow beyond max_record_length at the edit descriptor at column.
[[noreturn]] void refuse_record_length(std::string_view format, std::int32_t column);

// An internal write would begin a second record at column.
[[noreturn]] void report_second_internal_record(std::string_view format, std::int32_t column);

}  // namespace signal_file::detail
