#pragma once
// The sink of the check: measures what each step would write, without writing it, and stops at
// the first fault: an item its edit does not suit, a scale factor its value forbids, a record
// that would pass max_record_length, a second record of an internal transfer, or a transfer that
// would pass its bounds on bytes or edits (TransferCost). A field of fixed width is not edited:
// only its width counts.

#include <cstddef>
#include <cstdint>
#include <span>

#include "format_walk.hpp"
#include "real_run_editor.hpp"
#include "record.hpp"
#include "transfer_cost.hpp"
#include "transfer_fault.hpp"
#include "transfer_items.hpp"
#include "transfer_walk.hpp"

namespace signal_file::detail {

class MeasuringSink {
 public:
  // field: room for any field of variable width, edited there to find its length. The records
  // of the item_count items may hold max_bytes, line ends included.
  MeasuringSink(RecordExtent& extent, std::span<char> field, bool internal, std::size_t item_count,
                std::uint64_t max_bytes)
      : extent_(extent), field_(field), internal_(internal), item_count_(item_count), cost_(max_bytes) {}

  Flow step_taken(std::uint64_t edits) {
    edits_ = edits;
    return bound_passed(cost_.after_step(edits));
  }
  Flow edit_items(const FormatStep& step, const TransferItems& items, std::size_t& next, std::size_t end);
  // Under an edit that every value allows, only the record length can fail: it is tested for
  // the whole run at once. A run under F0.d is edited whole to learn its length.
  Flow edit_reals(const FormatStep& step, const TransferItems& items, std::size_t& next, std::size_t end);
  Flow place_text(const FormatStep& step);
  Flow end_record(const FormatStep& step);
  // Once the cycles repeat, the rest is counted rather than walked where the check of the cycle
  // just walked found no fault without looking at the values: none is left to find.
  Flow revert(const Cycle& cycle, const TransferItems& items, std::size_t& next);
  void end_transfer() { bound_passed(cost_.record_ended(extent_.length)); }
  void meet_fault(const TransferFault& fault) { stop(fault); }
  // The first fault found, or none.
  TransferFault fault() const { return fault_; }
  // Whether the check looked at the values, so that other values could give another outcome.
  bool values_read() const { return values_read_; }
  // The bytes of the records measured, line ends included: all of them once the walk is done.
  std::uint64_t bytes() const { return cost_.bytes(); }

 private:
  bool place(std::size_t length);
  // Of a field of width 0, edited to find it; at the longest for a real not yet known.
  std::size_t field_length(const DataEdit& edit, const TransferItems& items, const Item& item);
  std::size_t edited_length(const DataEdit& edit, const Item& item);
  Flow stop(const TransferFault& fault) {
    fault_ = fault;
    return Flow::done;
  }
  Flow bound_passed(TransferCost::Passed passed);

  RecordExtent& extent_;
  std::span<char> field_;
  bool internal_;
  std::size_t item_count_;
  TransferCost cost_;
  std::uint64_t edits_ = 0;      // walked so far
  bool values_checked_ = false;  // in the cycle under way
  bool values_read_ = false;     // in any cycle
  RealRunEditor minimal_runs_;   // of the last run under F0.d
  TransferFault fault_;
};

}  // namespace signal_file::detail
