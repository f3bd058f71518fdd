/*
 * Turns the steps of a walk into characters of one shared record and hands each finished record to
 * the channel or the internal target. Single items are edited in field_ and copied into the
 * record, while a run of reals is edited in place there. Once the cycles repeat as one run, revert
 * takes the rest of the transfer over from the walk. Whatever edits items also moves next past
 * them, and fields of asterisks are noted under item numbers counted from 1.
 */
#include "writing_sink.hpp"

#include <algorithm>

#include "edit_bits.hpp"
#include "edit_integer.hpp"
#include "edit_real.hpp"
#include "edit_text.hpp"
#include "signal_file/run_control.hpp"

namespace signal_file::detail {
namespace {

[[noreturn]] void report_outgrown_record() {
  report_failed_check("a record outgrew its storage after its transfer was checked.");
}

}  // namespace

// The view returned lies in field_, so it holds only until the next field is edited; put copies it
// into the record before that.
std::string_view WritingSink::edited_field(const DataEdit& edit, const Item& item, std::size_t number) {
  EditedField field;
  if (edits_bits(edit.descriptor)) {
    field = edit_bits(field_, edit, bits_of(item));
  } else {
    switch (item.kind) {
      case Item::Kind::integer: field = edit_integer(field_, edit, item.integer); break;
      case Item::Kind::real: field = edit_real(field_, edit, item.real); break;
      case Item::Kind::real64: field = edit_real(field_, edit, item.real64); break;
      case Item::Kind::text:
        // The length of a text field depends on the text as well as on the edit, so it is measured
        // against field_ before a character is written.
        if (text_field_length(edit, item.text) > field_.size()) report_outgrown_record();
        field.length = edit_text(field_, edit, item.text);
        break;
    }
  }
  if (field.asterisks) asterisks_.add(number);
  return {field_.data(), field.length};
}

void WritingSink::meet_fault(const TransferFault& /*fault*/) {
  report_failed_check("a transfer met a fault of its format after its check found none.");
}

void WritingSink::put(std::string_view text) {
  if (!record_.extent.fits(text.size())) report_outgrown_record();
  record_.put(text);
}

Flow WritingSink::edit_items(const FormatStep& step, const TransferItems& items, std::size_t& next, std::size_t end) {
  for (; next < end; ++next) put(edited_field(step.edit, items[next], next + 1));
  return Flow::go_on;
}

Flow WritingSink::edit_reals(const FormatStep& step, const TransferItems& items, std::size_t& next, std::size_t end) {
  const auto width = static_cast<std::size_t>(step.edit.width);
  const std::size_t count = end - next;
  // Only floats come here with width 0, as is_real_run leaves doubles under F0.d to edit_items.
  // The length of the run is known only once it is edited, so the editor gets all the room left
  // and reports through length how far the record advances.
  if (step.edit.width == 0) {
    if (!record_.extent.fits(0)) report_outgrown_record();
    if (items.reals().size() < end) report_failed_check("a run of reals not yet known was written.");
    if (!(run_editor_.edit() == step.edit)) run_editor_ = RealRunEditor(step.edit);
    std::size_t length = 0;
    const EditedRun run =
        run_editor_.edit_minimal(record_.room_at_position(), items.reals().subspan(next, count), length);
    if (!run.whole) report_outgrown_record();
    asterisks_.add(run, next + 1);
    record_.extent.advance(length);
    next = end;
    return Flow::go_on;
  }
  if (!record_.extent.fits(width * count)) report_outgrown_record();
  // Only one of the two spans is ever filled, so the larger size is that of the items; both are
  // empty for reals of which only the count is known.
  if (std::max(items.reals().size(), items.doubles().size()) < end) {
    report_failed_check("a run of reals not yet known was written.");
  }
  if (!(run_editor_.edit() == step.edit)) run_editor_ = RealRunEditor(step.edit);
  const std::span<char> fields = record_.field_at_position(width * count);
  const EditedRun run = items.holds_only_doubles() ? run_editor_.edit(fields, items.doubles().subspan(next, count))
                                                   : run_editor_.edit(fields, items.reals().subspan(next, count));
  if (!run.whole) report_failed_check("a real field was not written in its width.");
  asterisks_.add(run, next + 1);
  record_.extent.advance(width * count);
  next = end;
  return Flow::go_on;
}

void WritingSink::emit() {
  const std::string_view text = record_.view();
  if (!destination_.internal) {
    destination_.channel->write_record(text);
    return;
  }
  // A record shorter than the target is padded with blanks and a longer one is cut: 6 characters
  // in a target of 10 are followed by 4 blanks.
  const std::span<char> target = destination_.target;
  const std::size_t kept = std::min(text.size(), target.size());
  std::copy_n(text.begin(), kept, target.begin());
  std::fill(target.begin() + static_cast<std::ptrdiff_t>(kept), target.end(), ' ');
}

Flow WritingSink::end_record(const FormatStep& /*step*/) {
  emit();
  return destination_.channel->error() != 0 ? Flow::done : Flow::go_on;
}

// Under "(10F8.3)" with 35 reals, the walk writes items 1 to 10 and 11 to 20; the second reversion
// makes the cycle repeat, and items 21 to 35 are written here. Returning done ends the walk
// without end_transfer, so the last, shorter record must be emitted here as well.
Flow WritingSink::revert(const Cycle& cycle, const TransferItems& items, std::size_t& next) {
  if (!cycle.repeats || cycle.steps != 1 || cycle.run.kind != FormatStep::Kind::data) return Flow::go_on;
  if (cycle.run.edit.width == 0) {
    write_repeated_minimal_runs(cycle.run, items, next);
  } else if (items.holds_only_doubles()) {
    write_repeated_runs(cycle.run, items, items.doubles(), next);
  } else {
    write_repeated_runs(cycle.run, items, items.reals(), next);
  }
  return Flow::done;
}

// Fields of width 0 give records of lengths not known before they are edited: each is edited in
// the record and handed on.
void WritingSink::write_repeated_minimal_runs(const FormatStep& run, const TransferItems& items, std::size_t& next) {
  const auto per_record = static_cast<std::size_t>(run.count);
  const std::size_t count = items.reals().size();
  // The walk clears the record between cycles; here it is done by hand, or each record would begin
  // with the one before it.
  while (next < count) {
    record_.clear();
    edit_reals(run, items, next, std::min(next + per_record, count));
    emit();
    if (destination_.channel->error() != 0) return;  // as in the walk: the rest is lost too
  }
}

template <typename Real>
void WritingSink::write_repeated_runs(const FormatStep& run, const TransferItems& items, std::span<const Real> reals,
                                      std::size_t& next) {
  if (!(run_editor_.edit() == run.edit)) run_editor_ = RealRunEditor(run.edit);
  const auto per_record = static_cast<std::size_t>(run.count);
  const std::size_t record_length = static_cast<std::size_t>(run.edit.width) * per_record;
  OutputChannel& channel = *destination_.channel;
  while (next < reals.size()) {
    const std::size_t left = reals.size() - next;
    // Whole records as many at a time as the buffer holds; the last, shorter one on its own.
    std::span<char> in_place = left >= per_record
                                   ? channel.records_in_place(record_length, left / per_record)
                                   : channel.record_in_place(static_cast<std::size_t>(run.edit.width) * left);
    // An empty span means the channel gives no room in place, so one record is made in record_ and
    // emitted, and the next turn asks again.
    if (in_place.empty()) {
      record_.clear();
      edit_reals(run, items, next, std::min(next + per_record, reals.size()));
      emit();
      continue;
    }
    // Each record in the span takes one character more than its fields, for the line end. With 10
    // fields of width 8 that is 81, so a span of 810 holds 10 records, or 100 reals.
    const std::size_t count = left >= per_record ? in_place.size() / (record_length + 1) * per_record : left;
    const EditedRun edited =
        run_editor_.edit_records(in_place, reals.subspan(next, count), per_record, record_length + 1);
    if (!edited.whole) report_failed_check("a real field was not written in its width.");
    asterisks_.add(edited, next + 1);
    next += count;
    if (channel.error() != 0) return;  // as in the walk: the rest is lost too
  }
}

}  // namespace signal_file::detail
