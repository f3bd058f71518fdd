#include "formatted_read.hpp"

#include <algorithm>
#include <bit>
#include <iterator>
#include <limits>
#include <optional>
#include <type_traits>

#include "format_walk.hpp"
#include "plain_real_field.hpp"
#include "read_bits_field.hpp"
#include "read_integer_field.hpp"
#include "read_real_field.hpp"
#include "record_position.hpp"
#include "right_aligned_real_field.hpp"

namespace signal_file::detail {
namespace {

using Fault = InputFault::Kind;

// The real edits, and B, O and Z, which read the bits of a real.
bool reads_reals(DataDescriptor descriptor) {
  switch (descriptor) {
    case DataDescriptor::i:
    case DataDescriptor::l:
    case DataDescriptor::a: return false;
    default: return true;
  }
}

// I, and B, O and Z, which read the bits of an integer.
bool reads_integers(DataDescriptor descriptor) { return descriptor == DataDescriptor::i || edits_bits(descriptor); }

class RecordCursor {
 public:
  explicit RecordCursor(RecordReader& records) : records_(records) {}

  // Reads the records that slashes and reversion have moved on to; the kind of fault, or none.
  Fault settle() {
    for (; pending_records_ > 0; --pending_records_) {
      switch (records_.next(record_)) {
        case RecordStatus::record: break;
        case RecordStatus::end: return Fault::end_of_file;
        case RecordStatus::too_long:
          pending_records_ = 0;  // the fault names the line just read
          return Fault::record_too_long;
        case RecordStatus::too_many: pending_records_ = 0; return Fault::too_many_bytes;
        case RecordStatus::read_error: return Fault::read_error;
      }
    }
    return Fault::none;
  }
  // Whether a field of width characters at the position reaches past the end of a last line that
  // has no line feed: the text was cut short, as a record written whole always ends with one.
  bool cut_short(std::int32_t width) const {
    return !records_.line_ended() && position_.position + width > std::ssize(record_);
  }
  // How many of count fields of width characters from the position the record holds whole.
  std::int32_t whole_fields(std::int32_t width, std::int32_t count) const {
    const std::int64_t room = std::max<std::int64_t>(std::ssize(record_) - position_.position, 0);
    // A record in the writer's shape holds them all, which needs no division.
    if (room >= std::int64_t{width} * count) return count;
    return static_cast<std::int32_t>(room / width);
  }
  // The position's character; only where the record holds one there.
  const char* at_position() const { return record_.data() + position_.position; }
  std::string_view field(std::int32_t width) const {
    const auto start = static_cast<std::size_t>(std::min<std::int64_t>(position_.position, std::ssize(record_)));
    return record_.substr(start, static_cast<std::size_t>(width));
  }
  // The moves of the control edits, and past a field or a literal.
  RecordPosition& position() { return position_; }
  void next_record() {
    ++pending_records_;
    position_ = {};
  }
  // Whether the next record is the one to read, and nothing of it is read yet.
  bool at_next_record() const { return pending_records_ == 1; }
  // The line and column a fault names: of the next record at its start while one is pending.
  std::int32_t line() const { return records_.line() + (pending_records_ > 0 ? 1 : 0); }
  std::int32_t column() const {
    return pending_records_ > 0 ? 1
                                : static_cast<std::int32_t>(std::min<std::int64_t>(
                                      position_.position + 1, std::numeric_limits<std::int32_t>::max()));
  }

 private:
  RecordReader& records_;
  std::string_view record_;
  RecordPosition position_;
  std::int64_t pending_records_ = 1;
};

InputFault fault_at(Fault kind, std::size_t item, const RecordCursor& cursor) {
  InputFault fault;
  fault.kind = kind;
  fault.item = item;
  fault.line = cursor.line();
  fault.column = cursor.column();
  return fault;
}

InputFault field_fault(Fault kind, std::size_t item, const RecordCursor& cursor, std::string_view field) {
  InputFault fault = fault_at(kind, item, cursor);
  const std::size_t start = std::min(field.find_first_not_of(' '), field.size());
  field = field.substr(start, fault.field_chars.size());
  std::copy(field.begin(), field.end(), fault.field_chars.begin());
  fault.field_length = field.size();
  return fault;
}

// The edits of the walk against max_transfer_edits, as TransferCost counts a write's: from the
// second reversion on, every cycle costs what the one just walked cost, so the cycles left are
// tested there once, and what the walk then passes is what was counted.
class EditBound {
 public:
  explicit EditBound(std::size_t count) : count_(count) {}

  bool passed(std::uint64_t edits) const { return edits > max_transfer_edits; }
  // At a reversion, with next items read and the edits walked: whether the cycles left would
  // pass the bound.
  bool passed_at_reversion(std::size_t reversions, std::size_t next, std::uint64_t edits) {
    if (reversions > 2) return false;
    const std::size_t cycle_items = next - first_cycle_items_;
    const std::uint64_t cycle_edits = edits - first_cycle_edits_;
    first_cycle_items_ = next;
    first_cycle_edits_ = edits;
    if (reversions < 2 || cycle_items == 0 || cycle_edits == 0) return passed(edits);
    const std::uint64_t cycles_left = (count_ - next - 1) / cycle_items;
    return passed(edits) || cycles_left > (max_transfer_edits - edits) / cycle_edits;
  }

 private:
  std::size_t count_;
  std::size_t first_cycle_items_ = 0;  // at the first reversion
  std::uint64_t first_cycle_edits_ = 0;
};

// What one field held, for a real item or an integer item.
enum class FieldKind { number, asterisks, bad };

template <typename Input>
FieldKind kind_of(const Input& input) {
  if (input.kind == Input::Kind::asterisks) return FieldKind::asterisks;
  return input.kind == Input::Kind::bad ? FieldKind::bad : FieldKind::number;
}

// The fields of one data edit read as reals of either kind: floats read to nearest in the
// writer's shape by masks and any other plain decimal number at once, any other field by the
// full rules in the edit's rounding and decimal modes; B, O and Z as a real's bits. The edit is
// set up once for all its fields.
template <typename Real>
class RealFields {
 public:
  explicit RealFields(const DataEdit& edit)
      : edit_{.width = edit.width,
              .digits = edit.digits,
              .scale = edit.scale,
              .blank_zero = edit.blank_zero,
              .rounding = edit.rounding,
              .decimal_comma = edit.decimal_comma},
        bits_edit_{.descriptor = edit.descriptor, .width = edit.width, .blank_zero = edit.blank_zero},
        bits_(edits_bits(edit.descriptor)),
        plain_(std::is_same_v<Real, float> && !bits_ && edit_.rounds_to_nearest()),
        layout_(plain_ ? right_aligned_layout(edit) : RightAlignedLayout{}) {}

  // Whether read_in_shape may take any field.
  bool reads_shapes() const { return layout_.number_end != 0; }
  // Reads the count fields that follow each other from `field` into values, up to the first
  // not in the writer's shape; how many it read (none but for floats).
  std::int32_t read_in_shape(const char* field, std::int32_t count, Real* values) const {
    if constexpr (std::is_same_v<Real, float>) {
      return read_right_aligned_real_fields(field, static_cast<std::size_t>(edit_.width), count, layout_, values);
    }
    return 0;
  }
  // Reads records of count fields from the reader into values while each is the fields and a
  // line feed, all in the writer's shape, up to max_records; how many records it read.
  std::size_t read_records_in_shape(RecordReader& records, std::int32_t count, std::size_t max_records,
                                    Real* values) const {
    if constexpr (std::is_same_v<Real, float>) {
      const auto width = static_cast<std::size_t>(edit_.width);
      const std::size_t length = width * static_cast<std::size_t>(count);
      return read_right_aligned_records(
          width, count, max_records, layout_, values,
          [&](std::size_t max) { return records.peek_records(length, max); },
          [&] { return records.peek_records_start(); },
          [&](std::size_t taken) { records.take_records(length, taken); });
    }
    return 0;
  }

  FieldKind read(std::string_view field, Real& value) const {
    if constexpr (std::is_same_v<Real, float>) {
      if (plain_) {
        if (const std::optional<float> plain = read_plain_real_field(field, edit_)) {
          value = *plain;
          return FieldKind::number;
        }
      }
    }
    const RealInputOf<Real> input =
        bits_ ? read_bits_field<Real>(field, bits_edit_) : read_real_field<Real>(field, edit_);
    value = input.value;
    return kind_of(input);
  }

 private:
  RealInputEdit edit_;
  BitsInputEdit bits_edit_;
  bool bits_;
  bool plain_;  // a plain decimal number may be read the fast way
  RightAlignedLayout layout_;
};

// The fields of one data edit read as integers: I fields, and B, O and Z as an integer's bits.
class IntegerFields {
 public:
  explicit IntegerFields(const DataEdit& edit)
      : bits_edit_{.descriptor = edit.descriptor, .width = edit.width, .blank_zero = edit.blank_zero},
        bits_(edits_bits(edit.descriptor)) {}

  // Integers have no fast path of their own.
  bool reads_shapes() const { return false; }
  std::int32_t read_in_shape(const char* /*field*/, std::int32_t /*count*/, std::int32_t* /*values*/) const {
    return 0;
  }
  std::size_t read_records_in_shape(RecordReader& /*records*/, std::int32_t /*count*/, std::size_t /*max_records*/,
                                    std::int32_t* /*values*/) const {
    return 0;
  }

  FieldKind read(std::string_view field, std::int32_t& value) const {
    if (bits_) {
      const RealInput input = read_bits_field(field, bits_edit_);
      value = std::bit_cast<std::int32_t>(input.value);
      return kind_of(input);
    }
    const IntegerInput input = read_integer_field(field, bits_edit_.width, bits_edit_.blank_zero);
    value = input.value;
    return kind_of(input);
  }

 private:
  BitsInputEdit bits_edit_;
  bool bits_;
};

// The fault of a format whose data edit descriptor cannot read the items, or of width 0.
FormatFault input_fault(const ParsedFormat& format, bool (*reads)(DataDescriptor), std::string_view expected) {
  for (std::size_t i = 0; i < format.node_count; ++i) {
    const FormatNode& node = format.nodes[i];
    if (node.kind != NodeKind::data) continue;
    if (!reads(node.descriptor)) return {node.column, expected};
    if (node.width == 0) return {node.column, "a positive width was expected, as an input field needs one"};
  }
  return {};
}

// The fields of one data edit for items of the kind.
template <typename Value>
using FieldsOf = std::conditional_t<std::is_floating_point_v<Value>, RealFields<Value>, IntegerFields>;

// Reads count fields of width characters into items from next on, from the record at the
// cursor; with gaps, a field of asterisks is a real's NaN counted there.
template <typename Value>
InputFault read_run(RecordCursor& cursor, const FieldsOf<Value>& fields, std::int32_t width, std::int32_t count,
                    std::span<Value> items, std::size_t& next, AsteriskGaps* gaps) {
  if (const Fault fault = cursor.settle(); fault != Fault::none) return fault_at(fault, next + 1, cursor);
  std::int32_t repeat = 0;
  // The fields the record holds whole, up to the first not in the writer's shape.
  if (const std::int32_t whole = fields.reads_shapes() ? cursor.whole_fields(width, count) : 0; whole > 0) {
    repeat = fields.read_in_shape(cursor.at_position(), whole, items.data() + next);
    next += static_cast<std::size_t>(repeat);
    cursor.position().skip(std::int64_t{repeat} * width);
  }
  for (; repeat < count; ++repeat) {
    if (cursor.cut_short(width)) return fault_at(Fault::cut_short, next + 1, cursor);
    const std::string_view field = cursor.field(width);
    const FieldKind kind = fields.read(field, items[next]);
    if (kind == FieldKind::bad) return field_fault(Fault::not_a_number, next + 1, cursor, field);
    if (kind == FieldKind::asterisks) {
      if constexpr (!std::is_floating_point_v<Value>) {
        return field_fault(Fault::asterisks, next + 1, cursor, field);
      } else {
        if (gaps == nullptr) return field_fault(Fault::asterisks, next + 1, cursor, field);
        if (gaps->count++ == 0) gaps->first = next + 1;
        items[next] = std::numeric_limits<Value>::quiet_NaN();
      }
    }
    ++next;
    cursor.position().skip(width);
  }
  return {};
}

// The steps of one cycle of format control, from one reversion to the next: whether it is one
// run of one edit to a record, as "(8f9.3)" is.
class CycleSteps {
 public:
  void data(const FormatStep& step) {
    ++runs_;
    edit_ = step.edit;
    count_ = step.count;
  }
  void other() { others_ = true; }
  void restart() { *this = CycleSteps{}; }
  bool one_run() const { return runs_ == 1 && !others_; }
  const DataEdit& edit() const { return edit_; }
  std::int32_t count() const { return count_; }

 private:
  std::size_t runs_ = 0;
  bool others_ = false;  // a control edit, or a slash within the cycle
  DataEdit edit_;
  std::int32_t count_ = 0;
};

// Reads one value into each of the items, as read_reals and read_integers say.
// With gaps, a field of asterisks is a NaN counted there instead of a fault.
template <typename Value>
InputFault read_values(const ParsedFormat& format, RecordReader& records, std::span<Value> items,
                       AsteriskGaps* gaps = nullptr) {
  using Step = FormatStep::Kind;
  FormatWalker walker(format);
  RecordCursor cursor(records);
  EditBound bound(items.size());
  CycleSteps cycle;
  std::size_t next = 0;
  std::size_t reversions = 0;
  for (;;) {
    const FormatStep step = walker.next_step(items.size() - next);
    if (bound.passed(walker.edits())) return fault_at(Fault::too_many_edits, next + 1, cursor);
    switch (step.kind) {
      case Step::data:
        cycle.data(step);
        if (InputFault fault =
                read_run(cursor, FieldsOf<Value>(step.edit), step.edit.width, step.count, items, next, gaps)) {
          return fault;
        }
        break;
      // Input takes nothing from a literal: it moves past as many characters as it holds.
      case Step::literal:
        cycle.other();
        cursor.position().skip(std::ssize(step.text));
        break;
      case Step::skip:
        cycle.other();
        cursor.position().skip(step.count);
        break;
      case Step::tab:
        cycle.other();
        cursor.position().tab(step.count);
        break;
      case Step::tab_left:
        cycle.other();
        cursor.position().tab_left(step.count);
        break;
      case Step::record_end:
        cursor.next_record();
        if (walker.reversions() == reversions) {
          cycle.other();
          break;
        }
        reversions = walker.reversions();
        if (bound.passed_at_reversion(reversions, next, walker.edits())) {
          return fault_at(Fault::too_many_edits, next + 1, cursor);
        }
        // From the second reversion on every cycle is the one just walked, and the bound holds
        // for all of them: one run to a record is read without the walk, all but the last cycle,
        // which the walk ends. The walker stands at a cycle's start, as after those cycles.
        // A record that is the run's fields and a line feed, all in the writer's shape, is read in
        // place, before the reader takes it, and any other by the cursor.
        if (reversions >= 2 && cycle.one_run()) {
          const FieldsOf<Value> fields(cycle.edit());
          const std::int32_t width = cycle.edit().width;
          const std::int32_t count = cycle.count();
          const auto record_items = static_cast<std::size_t>(count);
          while (items.size() - next > record_items) {
            if (fields.reads_shapes() && cursor.at_next_record()) {
              const std::size_t max_records = (items.size() - next - 1) / record_items;
              next += record_items * fields.read_records_in_shape(records, count, max_records, items.data() + next);
              if (items.size() - next <= record_items) break;
            }
            if (InputFault fault = read_run(cursor, fields, width, count, items, next, gaps)) return fault;
            cursor.next_record();
          }
        }
        cycle.restart();
        break;
      case Step::end: return {};
      case Step::no_data_to_revert: {
        InputFault fault = fault_at(Fault::no_data_to_revert, next + 1, cursor);
        fault.column = step.column;
        return fault;
      }
    }
  }
}

}  // namespace

FormatFault real_input_fault(const ParsedFormat& format) {
  return input_fault(format, reads_reals, "an F, E, EN, ES, D, G, B, O or Z edit descriptor was expected for a real");
}

FormatFault integer_input_fault(const ParsedFormat& format) {
  return input_fault(format, reads_integers, "an I, B, O or Z edit descriptor was expected for an integer");
}

InputFault read_reals(const ParsedFormat& format, RecordReader& records, std::span<float> items, AsteriskGaps* gaps) {
  return read_values(format, records, items, gaps);
}

InputFault read_reals(const ParsedFormat& format, RecordReader& records, std::span<double> items, AsteriskGaps* gaps) {
  return read_values(format, records, items, gaps);
}

InputFault read_integers(const ParsedFormat& format, RecordReader& records, std::span<std::int32_t> items) {
  return read_values(format, records, items);
}

}  // namespace signal_file::detail
