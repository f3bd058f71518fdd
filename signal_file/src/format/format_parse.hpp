#pragma once
// A Fortran format parsed once into a compact list of nodes held in fixed storage.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "data_edit.hpp"
#include "signal_file/limits.hpp"

namespace signal_file::detail {

enum class NodeKind : std::uint8_t {
  group_begin,  // repeat
  group_end,
  format_end,  // the closing parenthesis of the whole format
  data,        // repeat; descriptor, width, digits, exponent_digits
  literal,     // text: offset and length in the literal pool
  skip,        // nX and TRn: characters forward
  tab,         // Tn: tab_column
  tab_left,    // TLn: characters back
  slash,       // repeat
  colon,
  scale,          // kP: scale is k
  sign_plus,      // SP
  sign_default,   // S and SS
  blank_null,     // BN: blanks in an input field are ignored
  blank_zero,     // BZ: blanks in an input field after its first non-blank are zeros
  rounding,       // RN, RZ, RU, RD, RC, RP: rounding is the mode
  decimal_comma,  // DC
  decimal_point,  // DP
};

struct FormatNode {
  NodeKind kind = NodeKind::format_end;
  DataDescriptor descriptor = DataDescriptor::i;
  RoundingMode rounding = RoundingMode::unspecified;  // of RN, RZ, RU, RD, RC and RP
  std::int32_t repeat = 1;                            // of a group, a data edit descriptor or a slash
  std::int32_t characters = 0;                        // of nX, TRn and TLn
  std::int32_t tab_column = 0;                        // of Tn
  std::int32_t scale = 0;                             // k of kP
  std::int32_t width = 0;                             // width, digits and exponent_digits as in DataEdit
  std::int32_t digits = -1;
  std::int32_t exponent_digits = exponent_digits_not_given;
  std::int32_t column = 0;  // where the node begins in the format text, from 1; of a data
                            // edit descriptor, its letter
  std::uint16_t text_offset = 0;
  std::uint16_t text_length = 0;
};

struct ParsedFormat {
  std::array<FormatNode, max_format_nodes> nodes{};
  std::size_t node_count = 0;
  std::array<char, max_literal_chars> literal_chars{};
  std::size_t literal_used = 0;
  // Where format control reverts at the closing parenthesis: the last top-level group, or the start.
  std::size_t reversion_start = 0;
  bool reversion_has_data = false;  // the reverted part holds a data edit descriptor

  // No nodes and no literal text; the storage is left as it is, as only the first node_count
  // nodes and literal_used characters mean anything, so that a parse costs nothing per node unused.
  void clear() {
    node_count = 0;
    literal_used = 0;
    reversion_start = 0;
    reversion_has_data = false;
  }

  std::string_view text_of(const FormatNode& node) const {
    return {literal_chars.data() + node.text_offset, node.text_length};
  }
};

// Where a format is invalid and what was expected there, e.g. "a period and a digit count".
struct FormatFault {
  std::int32_t column = 0;  // 0: no fault
  std::string_view expected;
  explicit operator bool() const { return column != 0; }
};

// Parses the format into out; on a fault, out is left incomplete and the fault is returned.
FormatFault parse_format(std::string_view format, ParsedFormat& out);

}  // namespace signal_file::detail
