#pragma once
// The sink of the check: measures what each step would write, without writing it, and stops at
// the first fault: an item its edit does not suit, a scale factor its value forbids, or a record
// that would pass max_record_length. A field of fixed width is not edited: only its width counts.

#include <cstddef>
#include <span>
#include <string_view>

#include "format_walk.hpp"
#include "record.hpp"
#include "transfer_fault.hpp"
#include "transfer_items.hpp"
#include "transfer_walk.hpp"

namespace signal_file::detail {

class MeasuringSink {
 public:
  // field: room for any field of variable width, edited there to find its length.
  MeasuringSink(RecordExtent& extent, std::span<char> field) : extent_(extent), field_(field) {}

  TransferFault edit_items(const FormatStep& step, const TransferItems& items, std::size_t& next, std::size_t end);
  // Under an edit that every value allows, only the record length can fail: it is tested for
  // the whole run at once.
  TransferFault edit_reals(const FormatStep& step, const TransferItems& items, std::size_t& next, std::size_t end);
  bool place_text(std::string_view text) { return place(text.size()); }
  Flow end_record() { return Flow::go_on; }
  // Once the cycle repeats: if the one just walked found no fault without looking at the values,
  // none is left to find, nor in the part the last items reach.
  Flow revert(const Cycle& cycle, const TransferItems& items, std::size_t& next);
  void end_transfer() {}

 private:
  bool place(std::size_t length);
  std::size_t field_length(const DataEdit& edit, const Item& item);

  RecordExtent& extent_;
  std::span<char> field_;
  bool values_checked_ = false;  // in the cycle under way
};

}  // namespace signal_file::detail
