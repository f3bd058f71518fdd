/*
 * Measures a transfer by advancing the record extent it shares with the walk, and charges records,
 * edits and cycles to a TransferCost. Each step answers go_on, or stores its fault and answers
 * done, which is how the walk learns to end. A field of width 0 is edited into scratch storage
 * just for its length. Two flags follow the use of item values: values_checked_ covers the cycle
 * under way and is cleared at reversion, while values_read_ stays set for the whole check.
 */
#include "measuring_sink.hpp"

#include <algorithm>

#include "edit_bits.hpp"
#include "edit_integer.hpp"
#include "edit_real.hpp"
#include "edit_text.hpp"

namespace signal_file::detail {
namespace {

using Fault = TransferFault::Kind;

TransferFault scale_factor_fault(const FormatStep& step, std::size_t item) {
  TransferFault fault = fault_at(Fault::scale_factor, step.column, item);
  fault.digits = step.edit.digits;
  return fault;
}

// A real not yet known may be any.
bool allowed(const DataEdit& edit, const TransferItems& items, const Item& item) {
  if (item.kind == Item::Kind::real64) return real_edit_allowed(edit, item.real64);
  return items.values_known() ? real_edit_allowed(edit, item.real) : real_edit_allowed_for_every_value(edit);
}

TransferFault item_fault(const FormatStep& step, const TransferItems& items, const Item& item, std::size_t number) {
  // Suitability comes first, as the scale factor matters only for a real whose edit can write it
  // at all.
  if (!suits(step.edit.descriptor, item.kind)) {
    TransferFault fault = fault_at(Fault::unsuited_item, step.column, number);
    fault.item_kind = item.kind;
    return fault;
  }
  if (is_real(item.kind) && !allowed(step.edit, items, item)) return scale_factor_fault(step, number);
  return {};
}

}  // namespace

// Leaves the extent untouched when the field does not fit, so a caller may measure the same items
// again from the same position.
bool MeasuringSink::place(std::size_t length) {
  if (!extent_.fits(length)) return false;
  extent_.advance(length);
  return true;
}

std::size_t MeasuringSink::field_length(const DataEdit& edit, const TransferItems& items, const Item& item) {
  if (edit.width > 0) return static_cast<std::size_t>(edit.width);
  if (item.kind == Item::Kind::real && !items.values_known()) {
    std::size_t longest = 0;
    // Each edit overwrites the scratch field; only the greatest length is kept.
    for (const float real : longest_field_reals<float>) longest = std::max(longest, edited_length(edit, Item(real)));
    return longest;
  }
  return edited_length(edit, item);
}

std::size_t MeasuringSink::edited_length(const DataEdit& edit, const Item& item) {
  // Asked before the kind, because an edit of the bits treats integers and reals alike.
  if (edits_bits(edit.descriptor)) return edit_bits(field_, edit, bits_of(item)).length;
  switch (item.kind) {
    case Item::Kind::integer: return edit_integer(field_, edit, item.integer).length;
    case Item::Kind::real: return edit_real(field_, edit, item.real).length;
    case Item::Kind::real64: return edit_real(field_, edit, item.real64).length;
    case Item::Kind::text: break;
  }
  return text_field_length(edit, item.text);
}

// A bound concerns the whole format and every item.
Flow MeasuringSink::bound_passed(TransferCost::Passed passed) {
  if (passed == Fault::none) return Flow::go_on;
  TransferFault fault = fault_at(passed, 1, 0);
  fault.item_count = item_count_;
  return stop(fault);
}

Flow MeasuringSink::edit_items(const FormatStep& step, const TransferItems& items, std::size_t& next, std::size_t end) {
  // Reals not yet known are measured at their longest, the same for every cycle.
  values_checked_ = values_checked_ || items.values_known();
  values_read_ = values_read_ || values_checked_;
  while (next < end) {
    const Item item = items[next++];
    // next has already moved past the item, so it is the item's number counted from 1, as faults
    // give it: index 4 is item 5.
    if (const TransferFault fault = item_fault(step, items, item, next)) return stop(fault);
    if (!place(field_length(step.edit, items, item))) return stop(fault_at(Fault::record_length, step.column, next));
  }
  return Flow::go_on;
}

Flow MeasuringSink::edit_reals(const FormatStep& step, const TransferItems& items, std::size_t& next, std::size_t end) {
  if (step.edit.width == 0) {
    values_checked_ = true;
    values_read_ = true;
    // The editor is rebuilt only when the edit changes, so runs under the same edit share it.
    if (!(minimal_runs_.edit() == step.edit)) minimal_runs_ = RealRunEditor(step.edit);
    // The run is placed as one length. If that fails, neither next nor the extent has moved, and
    // edit_items starts over from the run's first item.
    if (place(minimal_runs_.minimal_length(field_, items.reals().subspan(next, end - next)))) {
      next = end;
      return Flow::go_on;
    }
    return edit_items(step, items, next, end);  // finds the field that passes the record's end
  }
  const auto width = static_cast<std::size_t>(step.edit.width);
  if (real_edit_allowed_for_every_value(step.edit)) {
    // With width 10 at position 99975 of 100000, two fields fit. If five items are left, next
    // moves on by 2 and the fault names next + 1, the third of them, as next is still the index of
    // the first item without room.
    const std::size_t fitting = std::min(end - next, extent_.fields_that_fit(width));
    extent_.advance(fitting * width);
    next += fitting;
    if (next == end) return Flow::go_on;
    return stop(fault_at(Fault::record_length, step.column, next + 1));
  }
  values_checked_ = true;
  values_read_ = true;
  while (next < end) {
    // The value is tested before the room, so an item at fault in both ways is reported for its
    // scale factor.
    if (!allowed(step.edit, items, items[next++])) return stop(scale_factor_fault(step, next));
    if (!place(width)) return stop(fault_at(Fault::record_length, step.column, next));
  }
  return Flow::go_on;
}

Flow MeasuringSink::place_text(const FormatStep& step) {
  if (place(step.text.size())) return Flow::go_on;
  return stop(fault_at(Fault::record_length, step.column, 0));
}

// An internal transfer has one record only.
Flow MeasuringSink::end_record(const FormatStep& step) {
  if (internal_) return stop(fault_at(Fault::second_internal_record, step.column, 0));
  return bound_passed(cost_.record_ended(extent_.length));
}

Flow MeasuringSink::revert(const Cycle& cycle, const TransferItems& items, std::size_t& next) {
  // Taken before the flag is cleared, as it speaks of the cycle just walked: where values were
  // looked at, that cycle proves nothing for the values of later ones.
  const bool count_cycles = !values_checked_;
  values_checked_ = false;
  return bound_passed(cost_.reverted(cycle.repeats, next, items.size(), edits_, count_cycles));
}

}  // namespace signal_file::detail
