#pragma once
// One walk of a parsed format over the items of a transfer, the same for the check and for the
// write: the walker hands out the steps, the walk moves the position of the record for control
// edits, and a sink does what the other steps make, in that record. The MeasuringSink finds the
// first fault before output; the WritingSink assembles the records and hands them on.
//
// A sink offers these, each telling the walk to go on or that the transfer is done; a sink done
// at a fault gives it by fault():
//   Flow step_taken(std::uint64_t edits);  after every step, with the edits walked so far
//   Flow edit_items(const FormatStep&, const TransferItems&, std::size_t& next, std::size_t end);
//   Flow edit_reals(...);  the same for a run of reals (is_real_run)
//                          both edit items [next, end), next ending past the last one edited
//   Flow place_text(const FormatStep&);  a literal
//   Flow end_record(const FormatStep&);  the record is complete; the walk clears it next
//   Flow revert(const Cycle&, const TransferItems&, std::size_t& next);  format control reverted
//   Flow end_transfer();
//   TransferFault fault() const;

#include <cstddef>

#include "format_parse.hpp"
#include "format_walk.hpp"
#include "record.hpp"
#include "transfer_fault.hpp"
#include "transfer_items.hpp"

namespace signal_file::detail {

enum class Flow { go_on, done };

// What the walk met since format control last reverted.
struct Cycle {
  // From the second reversion on, each cycle walks the reverted part in the modes the one before
  // it ended with, which are the same: every cycle from here on is the one just ended.
  bool repeats = false;
  std::size_t steps = 0;  // record ends within the cycle included
  FormatStep run;         // the last run of reals, when it is the cycle's only step
};

// A run of reals under a real edit of fixed width, or of known reals under F0.d, the body of
// every signal: a sink can set the edit up once for all its fields. B, O and Z fields of reals
// and the other zero widths are edited one by one.
inline bool is_real_run(const FormatStep& step, const TransferItems& items) {
  const bool minimal_fixed = step.edit.width == 0 && step.edit.descriptor == DataDescriptor::f && items.values_known();
  return items.holds_only_reals() && suits(step.edit.descriptor, Item::Kind::real) &&
         !edits_bits(step.edit.descriptor) && (step.edit.width > 0 || minimal_fixed);
}

// Walks the format over the items into the record: the sink's first fault, or none.
template <typename Sink>
TransferFault walk_transfer(const ParsedFormat& format, const TransferItems& items, Record& record, Sink& sink) {
  using Step = FormatStep::Kind;
  FormatWalker walker(format);
  record.clear();
  std::size_t next = 0;
  std::size_t reversions = 0;
  Cycle cycle;
  for (;;) {
    const FormatStep step = walker.next_step(items.size() - next);
    if (sink.step_taken(walker.edits()) == Flow::done) return sink.fault();
    if (step.kind != Step::record_end) ++cycle.steps;
    Flow flow = Flow::go_on;
    switch (step.kind) {
      case Step::data: {
        const std::size_t end = next + static_cast<std::size_t>(step.count);
        const bool real_run = is_real_run(step, items);
        cycle.run = real_run ? step : FormatStep{};
        flow = real_run ? sink.edit_reals(step, items, next, end) : sink.edit_items(step, items, next, end);
        break;
      }
      case Step::literal: flow = sink.place_text(step); break;
      case Step::skip: record.extent.skip(step.count); break;
      case Step::tab: record.extent.tab(step.count); break;
      case Step::tab_left: record.extent.tab_left(step.count); break;
      case Step::record_end:
        if (sink.end_record(step) == Flow::done) return sink.fault();
        record.clear();
        if (walker.reversions() == reversions) {
          ++cycle.steps;
          break;
        }
        reversions = walker.reversions();
        cycle.repeats = reversions >= 2;
        flow = sink.revert(cycle, items, next);
        cycle = {};
        break;
      case Step::end: sink.end_transfer(); return sink.fault();
      case Step::no_data_to_revert: return fault_at(TransferFault::Kind::no_data_to_revert, step.column, next + 1);
    }
    if (flow == Flow::done) return sink.fault();
  }
}

}  // namespace signal_file::detail
