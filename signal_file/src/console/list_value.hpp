#pragma once
// The first value of a line of list-directed input: an integer or a real constant, alone or
// repeated as r*c, ended by a blank, tab, comma, slash or the line end. The rest of the line is
// not looked at. A reply the rules cannot take comes back with the reason it was refused. Under
// the decimal comma (DC) a comma is the decimal symbol of a real, a period too as GNU Fortran
// reads it, and a semicolon ends a value in place of the comma.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "signal_file/limits.hpp"

namespace signal_file::detail {

enum class Refusal {
  none,
  not_whole_number,
  not_number,
  not_finite,
  beyond_integer_range,
  beyond_real_range,
  no_value,          // a null value: a lone comma or slash, or r* with no constant
  bad_repeat_count,  // the r of r*c is zero or beyond the 32-bit range
  too_long,
};

template <typename T>
struct ListValue {
  T value{};
  Refusal refusal = Refusal::none;
};

// Blank lines are passed over before a value is looked for.
constexpr bool is_blank_line(std::string_view line) {
  return line.find_first_not_of(" \t\r") == std::string_view::npos;
}

// The first value of the line as typed, its repeat count included, without the blanks before it
// and the separator that ends it (a semicolon in place of the comma under DC); empty for a null value.
std::string_view first_value_text(std::string_view line, bool decimal_comma = false);

ListValue<std::int32_t> parse_list_integer(std::string_view line);
ListValue<float> parse_list_real(std::string_view line);
ListValue<float> parse_list_real(std::string_view line, bool decimal_comma);
ListValue<double> parse_list_real64(std::string_view line, bool decimal_comma);

}  // namespace signal_file::detail
