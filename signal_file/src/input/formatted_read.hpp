#pragma once
// One formatted input transfer of reals: the parsed format is walked over the items as on
// output, each data edit reading its field from the record at the position, control edits
// moving the position, and slashes and reversion going on to the next record.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "format_parse.hpp"
#include "record_reader.hpp"

namespace signal_file::detail {

// Why a format cannot read reals: the column of the node in the format text and what was
// expected there; column 0 when it can.
FormatFault real_input_fault(const ParsedFormat& format);
// The same for integers: I, B, O and Z alone.
FormatFault integer_input_fault(const ParsedFormat& format);

struct InputFault {
  enum class Kind {
    none,
    asterisks,          // item's field holds asterisks only
    not_a_number,       // item's field is not a number
    end_of_file,        // the records ended before item
    cut_short,          // item's field reaches past the last line of a text that ends without a line feed
    record_too_long,    // the record for item is longer than max_record_length
    too_many_bytes,     // the records read for item pass max_transfer_bytes
    too_many_edits,     // the walk would pass max_transfer_edits before the last item
    read_error,         // the records could not be read
    no_data_to_revert,  // items are left, and the part reversion repeats has no data edit descriptor
  };
  Kind kind = Kind::none;
  std::size_t item = 0;                // from 1
  std::int32_t line = 0;               // of the record, from the reader
  std::int32_t column = 0;             // of the field in the record, from 1; of the format node for no_data_to_revert
  std::array<char, 24> field_chars{};  // the start of the field, for a message
  std::size_t field_length = 0;

  std::string_view field() const { return {field_chars.data(), field_length}; }
  explicit operator bool() const { return kind != Kind::none; }
};

// Fields of asterisks read as NaN: how many, and the first one's item (from 1).
struct AsteriskGaps {
  std::size_t count = 0;
  std::size_t first = 0;
};

// Reads one value into each of the items from the records, starting with the reader's next
// record; the first fault stops it. Precondition: real_input_fault(format) finds none.
// Records are read only as fields need them, so a final slash does not ask for one more. The
// walk is bounded as a write's is, on the same count of edits, so that whatever a write may
// make reads back; from the second reversion on, a read that would pass the bound is refused
// at once, as each cycle left costs what the one before it cost.
// With gaps, a field of asterisks is a NaN counted there instead of a fault.
InputFault read_reals(const ParsedFormat& format, RecordReader& records, std::span<float> items,
                      AsteriskGaps* gaps = nullptr);
// The same for doubles, each read as GNU Fortran reads a real(8).
InputFault read_reals(const ParsedFormat& format, RecordReader& records, std::span<double> items,
                      AsteriskGaps* gaps = nullptr);
// The same for integers, under I fields and B, O and Z fields of their bits. Precondition:
// integer_input_fault(format) finds none.
InputFault read_integers(const ParsedFormat& format, RecordReader& records, std::span<std::int32_t> items);

}  // namespace signal_file::detail
