#include "transfer.hpp"

#include <algorithm>
#include <array>
#include <cfloat>

#include "edit_integer.hpp"
#include "edit_real.hpp"
#include "edit_text.hpp"
#include "format_parse.hpp"
#include "format_walk.hpp"
#include "record.hpp"
#include "signal_file/run_control.hpp"
#include "transfer_cost.hpp"

namespace signal_file::detail {
namespace {

using Fault = TransferFault::Kind;

// Storage for one edited field. The widest is F0.d of the largest d under the largest kP; a
// field longer than a record is refused after it was edited, so it must still fit here.
std::array<char, max_minimal_real_field(max_record_length, max_record_length)> field_chars;
ParsedFormat parsed_format;
Record record;

bool suits(DataDescriptor descriptor, Item::Kind kind) {
  switch (descriptor) {
    case DataDescriptor::i: return kind == Item::Kind::integer;
    case DataDescriptor::g: return true;
    case DataDescriptor::a: return kind == Item::Kind::text;
    case DataDescriptor::l: return false;  // no item is a logical
    default: return kind == Item::Kind::real;
  }
}

RealEdit real_edit_of(const DataEdit& edit) {
  constexpr std::array descriptors{RealDescriptor::f,  RealDescriptor::f, RealDescriptor::e, RealDescriptor::en,
                                   RealDescriptor::es, RealDescriptor::d, RealDescriptor::g};
  return {.descriptor = descriptors[static_cast<std::size_t>(edit.descriptor)],
          .width = edit.width,
          .digits = edit.digits,
          .exponent_digits = edit.exponent_digits,
          .scale = edit.scale,
          .plus_sign = edit.plus_sign};
}

TransferFault fault_at(Fault kind, std::int32_t column, std::size_t item) {
  TransferFault fault;
  fault.kind = kind;
  fault.column = column;
  fault.item = item;
  return fault;
}

TransferFault scale_factor_fault(const DataEdit& edit, std::size_t number) {
  TransferFault fault = fault_at(Fault::scale_factor, edit.column, number);
  fault.digits = edit.digits;
  return fault;
}

TransferFault item_fault(const DataEdit& edit, const Item& item, std::size_t number) {
  if (!suits(edit.descriptor, item.kind)) {
    TransferFault fault = fault_at(Fault::unsuited_item, edit.column, number);
    fault.item_kind = item.kind;
    return fault;
  }
  if (item.kind == Item::Kind::real && !real_edit_allowed(real_edit_of(edit), item.real)) {
    return scale_factor_fault(edit, number);
  }
  return {};
}

enum class Pass { check, write };

// The item's field. While checking, a field of fixed width is not edited: only its length counts.
std::string_view edit_field(const DataEdit& edit, const Item& item, Pass pass) {
  const std::span<char> out(field_chars);
  if (pass == Pass::check && edit.has_width && edit.width > 0) {
    return {field_chars.data(), static_cast<std::size_t>(edit.width)};
  }
  std::size_t length = 0;
  switch (item.kind) {
    case Item::Kind::integer: {
      const std::int32_t min_digits = edit.descriptor == DataDescriptor::i ? edit.digits : -1;
      length = edit_integer(out, edit.width, min_digits, edit.plus_sign, item.integer);
      break;
    }
    case Item::Kind::real: length = edit_real(out, real_edit_of(edit), item.real); break;
    case Item::Kind::text:
      // A text longer than any record cannot be placed; a length beyond the bound says so.
      if (!edit.has_width && item.text.size() > field_chars.size()) return {field_chars.data(), field_chars.size()};
      length = edit_text(out, edit.has_width, edit.width, item.text);
      break;
  }
  return {field_chars.data(), length};
}

void report_outgrown_record() { report_failed_check("a record outgrew its storage after its transfer was checked."); }

// Places the text at the record's position, or while checking only finds whether it fits.
bool place(std::string_view text, Pass pass) {
  if (!record.extent.fits(text.size())) {
    if (pass == Pass::write) report_outgrown_record();
    return false;
  }
  if (pass == Pass::write) {
    record.put(text);
  } else {
    record.extent.advance(text.size());
  }
  return true;
}

// The items [next, end) of one data step; next ends past the last item edited.
TransferFault edit_items(const FormatStep& step, const TransferItems& items, std::size_t& next, std::size_t end,
                         Pass pass) {
  while (next < end) {
    const Item item = items[next++];
    if (pass == Pass::check) {
      if (const TransferFault fault = item_fault(step.edit, item, next)) return fault;
    }
    if (!place(edit_field(step.edit, item, pass), pass)) return fault_at(Fault::record_length, step.column, next);
  }
  return {};
}

// As edit_items for reals under a real edit of fixed width, the body of every signal: the edit
// is set up once, each field is written in place in the record, and a check tests only what a
// value can change, whether the scale factor is allowed for it.
TransferFault edit_real_run(const FormatStep& step, const TransferItems& items, std::size_t& next, std::size_t end,
                            Pass pass) {
  const RealEdit edit = real_edit_of(step.edit);
  const auto width = static_cast<std::size_t>(step.edit.width);
  if (pass == Pass::write) {
    const std::size_t count = end - next;
    if (!record.extent.fits(width * count)) report_outgrown_record();
    if (items.reals().size() < end) report_failed_check("a run of reals was written from stand-ins.");
    if (!edit_real_run(record.field_at_position(width * count), edit, items.reals().subspan(next, count))) {
      report_failed_check("a real field was not written in its width.");
    }
    record.extent.advance(width * count);
    next = end;
    return {};
  }
  const std::string_view unedited(field_chars.data(), width);
  while (next < end) {
    if (!real_edit_allowed(edit, items.real(next++))) return scale_factor_fault(step.edit, next);
    if (!place(unedited, pass)) return fault_at(Fault::record_length, step.column, next);
  }
  return {};
}

// The check of such a run where every value is allowed: only the record length can fail, and
// it is tested for the whole run at once.
TransferFault check_real_run_at_once(const FormatStep& step, std::size_t& next, std::size_t end) {
  const auto width = static_cast<std::size_t>(step.edit.width);
  const std::size_t fitting = std::min(end - next, record.extent.fields_that_fit(width));
  record.extent.advance(fitting * width);
  next += fitting;
  if (next == end) return {};
  return fault_at(Fault::record_length, step.column, next + 1);
}

void emit(const Destination& destination) {
  const std::string_view text = record.view();
  if (!destination.internal) {
    destination.channel->write_record(text);
    return;
  }
  const std::span<char> target = destination.target;
  const std::size_t kept = std::min(text.size(), target.size());
  std::copy_n(text.begin(), kept, target.begin());
  std::fill(target.begin() + static_cast<std::ptrdiff_t>(kept), target.end(), ' ');
}

// From a reversion on where the format repeats one run of reals per record and nothing else,
// the rest of the records are made without walking it, each straight in the channel's buffer
// where it takes them so.
void write_repeated_runs(const FormatStep& run, const TransferItems& items, std::size_t& next,
                         const Destination& destination) {
  const RealEdit edit = real_edit_of(run.edit);
  const auto width = static_cast<std::size_t>(run.edit.width);
  while (next < items.size()) {
    const std::size_t end = std::min(next + static_cast<std::size_t>(run.count), items.size());
    const std::span<char> in_place = destination.channel->record_in_place(width * (end - next));
    if (in_place.empty()) {
      record.clear();
      edit_real_run(run, items, next, end, Pass::write);
      emit(destination);
      continue;
    }
    if (!edit_real_run(in_place, edit, items.reals().subspan(next, end - next))) {
      report_failed_check("a real field was not written in its width.");
    }
    next = end;
    if (destination.channel->error() != 0) return;  // as in the walk: the rest is lost too
  }
}

// The fault of a bound passed, or none; it concerns the whole format and every item.
TransferFault bound_fault(Fault passed, const TransferItems& items) {
  if (passed == Fault::none) return {};
  TransferFault fault = fault_at(passed, 1, 0);
  fault.item_count = items.size();
  return fault;
}

// One walk of the parsed format over the items; the check pass stops at the first fault, and
// at the first bound that the records or the edits would pass.
TransferFault walk(const TransferItems& items, const Destination& destination, Pass pass, std::uint64_t max_bytes) {
  using Step = FormatStep::Kind;
  FormatWalker walker(parsed_format);
  record.clear();
  std::size_t next = 0;
  std::size_t reversions_seen = 0;
  bool checks_depend_on_values = false;  // since the last reversion
  std::size_t steps_in_cycle = 0;        // since the last reversion
  FormatStep cycle_run;                  // the last run of reals, when it is the cycle's only step
  TransferCost cost(max_bytes);          // while checking
  for (;;) {
    const FormatStep step = walker.next_step(items.size() - next);
    if (pass == Pass::check) {
      if (const TransferFault fault = bound_fault(cost.after_step(walker.edits()), items)) return fault;
    }
    if (step.kind != Step::record_end) ++steps_in_cycle;
    switch (step.kind) {
      case Step::data: {
        const std::size_t end = next + static_cast<std::size_t>(step.count);
        const bool real_run = items.holds_only_reals() && suits(step.edit.descriptor, Item::Kind::real) &&
                              step.edit.has_width && step.edit.width > 0;
        cycle_run = real_run ? step : FormatStep{};
        if (pass == Pass::check && real_run && real_edit_allowed_for_every_value(real_edit_of(step.edit))) {
          if (const TransferFault fault = check_real_run_at_once(step, next, end)) return fault;
          break;
        }
        checks_depend_on_values = true;
        const TransferFault fault = real_run ? edit_real_run(step, items, next, end, pass)
                                             : edit_items(step, items, next, end, pass);
        if (fault) return fault;
        break;
      }
      case Step::literal:
        if (!place(step.text, pass)) return fault_at(Fault::record_length, step.column, 0);
        break;
      case Step::skip: record.extent.skip(step.count); break;
      case Step::tab: record.extent.tab(step.count); break;
      case Step::tab_left: record.extent.tab_left(step.count); break;
      case Step::record_end:
        if (destination.internal) return fault_at(Fault::second_internal_record, step.column, 0);
        if (pass == Pass::write) {
          emit(destination);
          // Once a write has failed, the rest of the transfer is lost too: the failure is reported
          // when the file is closed, without formatting what can no longer be written.
          if (destination.channel->error() != 0) return {};
        } else if (const TransferFault fault = bound_fault(cost.record_ended(record.extent.length), items)) {
          return fault;
        }
        record.clear();
        if (walker.reversions() != reversions_seen) {
          reversions_seen = walker.reversions();
          if (pass == Pass::check) {
            const Fault passed =
                cost.reverted(reversions_seen, next, items.size(), walker.edits(), !checks_depend_on_values);
            if (const TransferFault fault = bound_fault(passed, items)) return fault;
          }
          if (pass == Pass::write && reversions_seen >= 2 && steps_in_cycle == 1 && cycle_run.kind == Step::data) {
            write_repeated_runs(cycle_run, items, next, destination);
            return {};
          }
          checks_depend_on_values = false;
          steps_in_cycle = 0;
        } else {
          ++steps_in_cycle;
        }
        break;
      case Step::end:
        if (pass == Pass::write) {
          emit(destination);
          return {};
        }
        return bound_fault(cost.record_ended(record.extent.length), items);
      case Step::no_data_to_revert: return fault_at(Fault::no_data_to_revert, step.column, next + 1);
    }
  }
}

TransferFault parse(std::string_view format) {
  const FormatFault fault = parse_format(format, parsed_format);
  if (!fault) return {};
  TransferFault transfer_fault = fault_at(Fault::format, fault.column, 0);
  transfer_fault.expected = fault.expected;
  return transfer_fault;
}

}  // namespace

TransferFault check_transfer(std::string_view format, const TransferItems& items, bool internal) {
  if (const TransferFault fault = parse(format)) return fault;
  return walk(items, {nullptr, {}, internal}, Pass::check, max_transfer_bytes);
}

TransferFault check_real_transfer(std::string_view format, std::size_t count, std::uint64_t max_bytes) {
  if (const TransferFault fault = parse(format)) return fault;
  for (std::size_t i = 0; i < parsed_format.node_count; ++i) {
    const FormatNode& node = parsed_format.nodes[i];
    if (node.kind == NodeKind::data && !suits(node.descriptor, Item::Kind::real)) {
      return fault_at(Fault::unsuited_item, node.column, 0);
    }
  }
  return walk(TransferItems(count, -FLT_MAX), {}, Pass::check, max_bytes);
}

void write_transfer(const TransferItems& items, const Destination& destination) {
  walk(items, destination, Pass::write, max_transfer_bytes);
}

}  // namespace signal_file::detail
