#pragma once
// Output editing of bits under Bw[.m], Ow[.m] and Zw[.m]: an integer's 32 in two's complement or
// a real's 32 or 64 IEEE bits, written as an unsigned binary, octal or hexadecimal number.

#include <cstddef>
#include <cstdint>
#include <span>

#include "data_edit.hpp"
#include "edited_field.hpp"

namespace signal_file::detail {

// The longest field edit_bits writes when the width is 0: 64 binary digits, or m digits.
inline constexpr std::size_t max_minimal_bits_field(std::int32_t min_digits) {
  return static_cast<std::size_t>(min_digits > 64 ? min_digits : 64);
}

// Writes the field into out and returns its length, and whether it holds asterisks: w characters, the digits
// right-justified with zeros before them up to m digits, asterisks when they do not fit; under a width of 0 as many
// characters as the digits take. Under .0 a zero has no digits: the field is blank (one blank for a width of 0).
// Upper-case hexadecimal digits, and no sign. out must hold max(w, max_minimal_bits_field(m)) characters.
EditedField edit_bits(std::span<char> out, const DataEdit& edit, std::uint64_t bits);

}  // namespace signal_file::detail
