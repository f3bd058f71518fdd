#pragma once
// What the check of a transfer counts against the transfer's bounds: the bytes of its records,
// line ends included, and the edits walked. From the format's second reversion on, every cycle
// costs what the one just walked cost, so the cycles left are counted, not walked: a check of
// "(f1.0,99999/)" over 120000 items walks two cycles, not twelve billion edits.

#include <cstddef>
#include <cstdint>

#include "signal_file/limits.hpp"
#include "transfer_fault.hpp"

namespace signal_file::detail {

class TransferCost {
 public:
  using Passed = TransferFault::Kind;  // none, too_many_bytes or too_many_edits

  explicit TransferCost(std::uint64_t max_bytes) : max_bytes_(max_bytes) {}

  // After each step, with the edits the walk has passed.
  Passed after_step(std::uint64_t edits_walked) const {
    return edits_walked + edits_counted_ > max_transfer_edits ? Passed::too_many_edits : Passed::none;
  }

  // A record of length characters and its line end.
  Passed record_ended(std::int32_t length) {
    bytes_ += static_cast<std::uint64_t>(length) + 1;
    return bytes_ > max_bytes_ ? Passed::too_many_bytes : Passed::none;
  }

  // The bytes of the records ended so far, and of the cycles counted.
  std::uint64_t bytes() const { return bytes_; }

  // At a reversion, with `next` items of `count` edited and the edits the walk has passed. Once
  // the cycles repeat (from the second reversion on), the cost of the whole cycles left but the
  // last, which the last items reach and which costs no more, is tested; with count_cycles (the
  // cycle's check did not depend on the values, so no fault is left to find in them) they are
  // counted and next moves past their items, leaving the last cycle to walk.
  Passed reverted(bool cycles_repeat, std::size_t& next, std::size_t count, std::uint64_t edits_walked,
                  bool count_cycles) {
    if (cycles_repeat) {
      // Each cycle edits at least one item, as the part that reversion repeats holds a data edit.
      const std::size_t cycle_items = next - cycle_start_.items;
      const std::uint64_t cycle_bytes = bytes_ - cycle_start_.bytes;
      const std::uint64_t cycle_edits = edits_walked + edits_counted_ - cycle_start_.edits;
      const std::uint64_t cycles_left = (count - next - 1) / cycle_items;
      if (would_pass(bytes_, cycles_left, cycle_bytes, max_bytes_)) return Passed::too_many_bytes;
      if (would_pass(edits_walked + edits_counted_, cycles_left, cycle_edits, max_transfer_edits)) {
        return Passed::too_many_edits;
      }
      if (count_cycles) {
        next += cycles_left * cycle_items;
        bytes_ += cycles_left * cycle_bytes;
        edits_counted_ += cycles_left * cycle_edits;
      }
    }
    cycle_start_ = {next, bytes_, edits_walked + edits_counted_};
    return Passed::none;
  }

 private:
  // True when count more times amount on top of total would pass bound.
  static bool would_pass(std::uint64_t total, std::uint64_t count, std::uint64_t amount, std::uint64_t bound) {
    return total > bound || (amount != 0 && count > (bound - total) / amount);
  }

  struct Mark {
    std::size_t items = 0;
    std::uint64_t bytes = 0;
    std::uint64_t edits = 0;
  };

  std::uint64_t max_bytes_;
  std::uint64_t bytes_ = 0;          // of the records ended
  std::uint64_t edits_counted_ = 0;  // of the cycles counted rather than walked
  Mark cycle_start_;                 // at the last reversion
};

}  // namespace signal_file::detail
