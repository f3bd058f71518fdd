#pragma once
// The position within a record that the control edits move, one rule for output and input: X,
// TR and a literal passed over move it forward, Tn to column n, TL back, no further than the
// record's start, the left tab limit of a transfer that starts each record it reads or writes.
// The position is held as the moves make it, past the record's end too, so that a TL after a
// move past the end comes back where the standard puts it: on output a field there is written,
// or refused as a record too long, and on input it reads what the record holds there.

#include <algorithm>
#include <cstdint>

#include "signal_file/limits.hpp"

namespace signal_file::detail {

struct RecordPosition {
  // Moves forward stop here, where no count of them overflows. Each move and each field is an
  // edit of at most max_record_length characters, and a walk takes at most max_transfer_edits
  // of them, so no walk within the bounds comes here: the position is always the one the moves
  // make.
  static constexpr std::int64_t bound = std::int64_t{max_record_length} * std::int64_t{max_transfer_edits};

  std::int64_t position = 0;  // from 0

  void skip(std::int64_t count) { position = std::min(position + count, bound); }
  void tab(std::int32_t column) { position = column - 1; }
  void tab_left(std::int32_t count) { position = std::max<std::int64_t>(position - count, 0); }
};

}  // namespace signal_file::detail
