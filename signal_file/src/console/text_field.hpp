#pragma once
// Text input under "(a)" or "(aW)": the A edit takes a field of w characters from the record.

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace signal_file::detail {

// The field width of "(a)" (the target's length) or "(aW)"; empty for any other format.
std::optional<std::size_t> text_field_width(std::string_view format, std::size_t target_length);

// Stores the field, of which `kept` is the part the record held, as the A edit does: a field
// wider than the target gives its rightmost characters, a narrower one is padded with blanks.
void store_text_field(std::string_view kept, std::size_t width, std::span<char> target);

}  // namespace signal_file::detail
