#pragma once
// One walk of a parsed format over the items of a transfer, the same for the check and for the
// write: the walker hands out the steps, the walk moves the position of the record for control
// edits, and a sink (TransferSink) does what the other steps make, in that record. The
// MeasuringSink finds the first fault before output; the WritingSink assembles the records and
// hands them on.

#include <concepts>
#include <cstddef>
#include <cstdint>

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

// What the walk asks of a sink. Each step's call tells the walk to go on or that the transfer is
// done (at a fault, or written whole):
//   step_taken: after every step, with the edits walked so far;
//   edit_items, edit_reals (a run of reals, is_real_run): items [next, end), next ending past
//     the last one edited;
//   place_text: a literal; end_record: the record is complete, and the walk clears it next;
//   revert: format control reverted; end_transfer: the format's end;
//   meet_fault: the walk's own fault, where the format has no data edit to revert to.
template <typename Sink>
concept TransferSink = requires(Sink& sink, const FormatStep& step, const TransferItems& items, std::size_t& next,
                                std::size_t end, const Cycle& cycle, std::uint64_t edits, const TransferFault& fault) {
  { sink.step_taken(edits) } -> std::same_as<Flow>;
  { sink.edit_items(step, items, next, end) } -> std::same_as<Flow>;
  { sink.edit_reals(step, items, next, end) } -> std::same_as<Flow>;
  { sink.place_text(step) } -> std::same_as<Flow>;
  { sink.end_record(step) } -> std::same_as<Flow>;
  { sink.revert(cycle, items, next) } -> std::same_as<Flow>;
  sink.end_transfer();
  sink.meet_fault(fault);
};

// A run of reals under a real edit of fixed width, or of known floats under F0.d, the body of
// every signal: a sink can set the edit up once for all its fields. B, O and Z fields of reals
// and the other zero widths are edited one by one.
inline bool is_real_run(const FormatStep& step, const TransferItems& items) {
  const bool minimal_fixed = step.edit.width == 0 && step.edit.descriptor == DataDescriptor::f &&
                             items.values_known() && items.holds_only_reals();
  return (items.holds_only_reals() || items.holds_only_doubles()) && suits(step.edit.descriptor, Item::Kind::real) &&
         !edits_bits(step.edit.descriptor) && (step.edit.width > 0 || minimal_fixed);
}

// Walks the format over the items into the record, until the sink is done or the format ends.
template <TransferSink Sink>
void walk_transfer(const ParsedFormat& format, const TransferItems& items, Record& record, Sink& sink) {
  using Step = FormatStep::Kind;
  FormatWalker walker(format);
  record.clear();
  std::size_t next = 0;
  std::size_t reversions = 0;
  Cycle cycle;
  for (;;) {
    const FormatStep step = walker.next_step(items.size() - next);
    if (sink.step_taken(walker.edits()) == Flow::done) return;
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
        if (sink.end_record(step) == Flow::done) return;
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
      case Step::end: sink.end_transfer(); return;
      case Step::no_data_to_revert:
        sink.meet_fault(fault_at(TransferFault::Kind::no_data_to_revert, step.column, next + 1));
        return;
    }
    if (flow == Flow::done) return;
  }
}

}  // namespace signal_file::detail
