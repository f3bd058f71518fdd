/*
 * Formats items to a string or a buffer, measures them, and reads values back from text, all under
 * a Fortran format. The writing calls wrap their items in TransferItems and share the thread's
 * engine: checked parses the format and checks the items there, and only then are records made or
 * their bytes read off. The reading calls meet in read_values, which uses a parsed format and a
 * record reader of its own. Faults come back as an Error in the Result, with the column where it
 * is known.
 */
#include "signal_file/fortran_format.hpp"

#include <algorithm>
#include <memory>
#include <type_traits>

#include "format_parse.hpp"
#include "formatted_read.hpp"
#include "record_reader.hpp"
#include "signal_file/limits.hpp"
#include "signal_file/sentence.hpp"
#include "value_engine.hpp"

namespace signal_file {
namespace {

using detail::TransferFault;
using detail::TransferItems;

// Parses the format into the thread's transfer and checks the items: the fault's error, or none.
std::optional<Error> checked(detail::ValueEngine& engine, std::string_view format, const TransferItems& items) {
  // The check works on the format that parse leaves in the engine, so it runs only when parsing
  // found no fault. The destination is a channel and not an internal write, so the format may make
  // more than one record. The write and measured_bytes rely on this call having come first.
  TransferFault fault = engine.transfer.parse(format);
  if (!fault) fault = engine.transfer.check(items, {&engine.channel, {}, false});
  if (fault) return detail::transfer_error(format, fault);
  return std::nullopt;
}

Result<std::string> format_to_string(std::string_view format, const TransferItems& items) {
  return detail::without_throwing([&]() -> Result<std::string> {
    detail::ValueEngine& engine = detail::thread_engine();
    if (std::optional<Error> error = checked(engine, format, items)) return std::move(*error);
    return detail::checked_records(engine, items);
  });
}

// Nothing is written: the result is the check's count, line ends included. 25 reals under
// "(10F8.3)" make records of 80, 80 and 40 characters, so 203. As a field of width 0 is counted at
// its longest, the records themselves can be shorter than the result.
Result<std::size_t> measured_length(std::string_view format, const TransferItems& items) {
  return detail::without_throwing([&]() -> Result<std::size_t> {
    detail::ValueEngine& engine = detail::thread_engine();
    if (std::optional<Error> error = checked(engine, format, items)) return std::move(*error);
    return static_cast<std::size_t>(engine.transfer.measured_bytes());
  });
}

Result<std::size_t> format_to_buffer(std::span<char> buffer, std::string_view format, const TransferItems& items) {
  return detail::without_throwing([&]() -> Result<std::size_t> {
    detail::ValueEngine& engine = detail::thread_engine();
    if (std::optional<Error> error = checked(engine, format, items)) return std::move(*error);
    // Records that the check's count says fit (it counts a field of width 0 at its longest) are
    // written straight into the buffer, with no copy; any others are made apart, and the buffer
    // written only if they fit.
    if (engine.transfer.measured_bytes() <= buffer.size()) {
      // The flush must come before the error is tested and the size taken, so that both cover the
      // whole transfer. If the channel reports an error, control falls through to the records made
      // apart.
      engine.channel.connect(buffer);
      engine.transfer.write(items, {&engine.channel, {}, false});
      engine.channel.flush();
      if (engine.channel.error() == 0) return engine.channel.memory_written().size();
    }
    const std::string records = detail::checked_records(engine, items);
    if (records.size() > buffer.size()) {
      return detail::error_of(ErrorKind::over_bound, Sentence() << "the records of " << items.size() << " items take "
                                                                << records.size() << " characters, more than the "
                                                                << buffer.size() << " of the buffer");
    }
    std::copy(records.begin(), records.end(), buffer.begin());
    return records.size();
  });
}

// The error of an input fault of item number `fault.item`, called what items are called.
Error input_error(const detail::InputFault& fault, std::string_view item, std::size_t count) {
  using Kind = detail::InputFault::Kind;
  // The number names the item in most sentences, as "real 12".
  Sentence number;
  number << item << " " << fault.item;
  ErrorKind kind = ErrorKind::not_a_signal_file;
  Sentence sentence;
  // The two kinds that are faults of the format rather than of a line of the text set line to 0
  // below, and the message then names no line or column.
  std::int32_t line = fault.line;
  switch (fault.kind) {
    case Kind::asterisks: sentence << number << " is a field of asterisks, a value that did not fit"; break;
    case Kind::not_a_number:
      sentence << number << " is not a number: " << quoted(fault.field(), fault.field_chars.size());
      break;
    case Kind::end_of_file: sentence << number << " of " << count << " was expected, but the text ends"; break;
    case Kind::cut_short:
      sentence << number << " of " << count
               << " was expected whole, but the text ends within its field, in a line without a line end";
      break;
    case Kind::too_many_bytes:
      // The sentence spells the bound out in digits, so the assertion stops the build when the
      // limit changes and the words do not; the two cases below do the same.
      static_assert(max_transfer_bytes == 268'435'456, "the bound is quoted below");
      kind = ErrorKind::over_bound;
      sentence << "a text of at most 268435456 bytes (256 MiB) was expected for " << number;
      break;
    case Kind::too_many_edits:
      static_assert(max_transfer_edits == 10'000'000, "the bound is quoted below");
      kind = ErrorKind::over_bound;
      line = 0;
      sentence << "for " << count << " items the format would take more than 10000000 edits";
      break;
    case Kind::record_too_long:
      static_assert(max_record_length == 100'000, "the bound is quoted below");
      kind = ErrorKind::over_bound;
      sentence << "a line of at most 100000 characters was expected for " << number;
      break;
    case Kind::no_data_to_revert:
      kind = ErrorKind::bad_format;
      line = 0;
      sentence << "the format has no data edit descriptor to repeat for " << number;
      break;
    case Kind::read_error:
    case Kind::none:
      kind = ErrorKind::cannot_open;
      sentence << "the text could not be read";
      break;
  }
  return detail::error_of(kind, sentence, {}, line, fault.column);
}

// A format that cannot read the values: the column in the format and what was expected there.
Error format_fault_error(std::string_view format, const detail::FormatFault& fault, std::string_view why) {
  // Trailing blanks are not shown. For a format of blanks alone find_last_not_of gives npos, and
  // adding 1 wraps it to 0, so the text shown is empty.
  const std::string_view shown = format.substr(0, format.find_last_not_of(' ') + 1);
  return detail::error_of(ErrorKind::bad_format,
                          Sentence() << "the format " << quoted(shown, quoted_format_length) << " " << why
                                     << " at column " << fault.column << ": " << fault.expected,
                          {}, 0, fault.column);
}

// These overloads let read_values make one call for its three types: the span's element type picks
// read_reals for float and double, and read_integers for 32-bit integers.
detail::InputFault read_into(const detail::ParsedFormat& format, detail::RecordReader& records,
                             std::span<float> values) {
  return detail::read_reals(format, records, values);
}
detail::InputFault read_into(const detail::ParsedFormat& format, detail::RecordReader& records,
                             std::span<double> values) {
  return detail::read_reals(format, records, values);
}
detail::InputFault read_into(const detail::ParsedFormat& format, detail::RecordReader& records,
                             std::span<std::int32_t> values) {
  return detail::read_integers(format, records, values);
}

// count values read from the text under the format, reals of either kind or integers.
template <typename Value>
Result<std::vector<Value>> read_values(std::string_view text, std::string_view format, std::size_t count) {
  constexpr bool reals = std::is_floating_point_v<Value>;
  return detail::without_throwing([&]() -> Result<std::vector<Value>> {
    const auto parsed = std::make_unique<detail::ParsedFormat>();
    // Both tests of the format come before the values are allocated and the text is read, so a bad
    // format is reported even when the text is faulty too or count is 0.
    if (const detail::FormatFault fault = detail::parse_format(format, *parsed)) {
      return format_fault_error(format, fault, "is invalid");
    }
    if (const detail::FormatFault fault =
            reals ? detail::real_input_fault(*parsed) : detail::integer_input_fault(*parsed)) {
      return format_fault_error(format, fault, reals ? "cannot read reals" : "cannot read integers");
    }
    std::vector<Value> values(count);
    const auto records = std::make_unique<detail::RecordReader>(text);
    // A fault part way discards the values already read: the caller gets all count of them or an
    // error.
    if (const detail::InputFault fault = read_into(*parsed, *records, std::span<Value>(values))) {
      return input_error(fault, reals ? "real" : "integer", count);
    }
    return values;
  });
}

}  // namespace

Result<std::string> format_items(std::string_view format, std::span<const Item> items) {
  return format_to_string(format, TransferItems(items));
}

// The span refers to the list's own array, which lives until the call ends; the result is a string
// of its own and keeps nothing of it.
Result<std::string> format_items(std::string_view format, std::initializer_list<Item> items) {
  return format_items(format, std::span<const Item>(items.begin(), items.size()));
}

Result<std::string> format_reals(std::string_view format, std::span<const float> reals) {
  return format_to_string(format, TransferItems(reals));
}

// The doubles stay doubles up to the edit, so no digits are lost by narrowing them to float first.
Result<std::string> format_reals(std::string_view format, std::span<const double> reals) {
  return format_to_string(format, TransferItems(reals));
}

// The result is the number of characters written, which may be less than the buffer's size; no
// terminating null is added to it.
Result<std::size_t> format_items_into(std::span<char> buffer, std::string_view format, std::span<const Item> items) {
  return format_to_buffer(buffer, format, TransferItems(items));
}

Result<std::size_t> format_reals_into(std::span<char> buffer, std::string_view format, std::span<const float> reals) {
  return format_to_buffer(buffer, format, TransferItems(reals));
}

Result<std::size_t> format_reals_into(std::span<char> buffer, std::string_view format, std::span<const double> reals) {
  return format_to_buffer(buffer, format, TransferItems(reals));
}

Result<std::size_t> formatted_length(std::string_view format, std::span<const Item> items) {
  return measured_length(format, TransferItems(items));
}

Result<std::size_t> formatted_length(std::string_view format, std::span<const float> reals) {
  return measured_length(format, TransferItems(reals));
}

Result<std::vector<float>> read_reals(std::string_view text, std::string_view format, std::size_t count) {
  return read_values<float>(text, format, count);
}

// Measures doubles as the overload above measures floats, and the count can likewise exceed what
// is written for fields of width 0.
Result<std::size_t> formatted_length(std::string_view format, std::span<const double> reals) {
  return measured_length(format, TransferItems(reals));
}

Result<std::vector<double>> read_reals64(std::string_view text, std::string_view format, std::size_t count) {
  return read_values<double>(text, format, count);
}

// Under "(2I4)" the line "  12  34" gives 12 from columns 1 to 4 and 34 from columns 5 to 8.
Result<std::vector<std::int32_t>> read_integers(std::string_view text, std::string_view format, std::size_t count) {
  return read_values<std::int32_t>(text, format, count);
}

}  // namespace signal_file
