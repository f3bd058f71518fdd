// The transfer driver: parses the format, walks it over the items once to find every fault
// before any output, then walks it again to assemble and write the records.

#include <algorithm>
#include <array>
#include <cfloat>
#include <span>
#include <string_view>

#include "edit_integer.hpp"
#include "edit_real.hpp"
#include "edit_text.hpp"
#include "format_faults.hpp"
#include "format_parse.hpp"
#include "format_walk.hpp"
#include "formatted_write.hpp"
#include "output_channel.hpp"
#include "record.hpp"
#include "signal_file/run_control.hpp"
#include "signal_file/text_io.hpp"

namespace signal_file {
namespace detail {
namespace {

// The items of one transfer: a list of items, the reals of a signal, or, to check a format
// for reals not yet known, a count of stand-ins.
class TransferItems {
 public:
  explicit TransferItems(std::span<const Item> items) : items_(items), size_(items.size()) {}
  explicit TransferItems(std::span<const float> reals) : reals_(reals), size_(reals.size()) {}
  TransferItems(std::size_t count, float stand_in) : size_(count), stand_in_(stand_in) {}

  std::size_t size() const { return size_; }
  Item operator[](std::size_t index) const {
    if (!items_.empty()) return items_[index];
    if (!reals_.empty()) return Item(reals_[index]);
    return Item(stand_in_);
  }

 private:
  std::span<const Item> items_;
  std::span<const float> reals_;
  std::size_t size_ = 0;
  float stand_in_ = 0.0f;
};

// Where the records go: a channel, or the one record of an internal write.
struct Destination {
  OutputChannel* channel = nullptr;
  std::span<char> internal;  // empty unless internal
  bool is_internal() const { return !internal.empty(); }
};

enum class Pass { check, write };

// Storage for one edited field: the widest is a minimal F0.d field of the largest d.
std::array<char, max_minimal_real_field(max_record_length)> field_chars;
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
  constexpr std::array descriptors{RealDescriptor::f,  RealDescriptor::f,  RealDescriptor::e,
                                   RealDescriptor::en, RealDescriptor::es, RealDescriptor::d,
                                   RealDescriptor::g};
  return {.descriptor = descriptors[static_cast<std::size_t>(edit.descriptor)],
          .width = edit.width,
          .digits = edit.digits,
          .exponent_digits = edit.exponent_digits,
          .scale = edit.scale,
          .plus_sign = edit.plus_sign};
}

void check_item(std::string_view format, const DataEdit& edit, const Item& item, std::size_t number) {
  if (!suits(edit.descriptor, item.kind)) refuse_unsuited_item(format, edit.column, number, item.kind);
  if (item.kind == Item::Kind::real && !real_edit_allowed(real_edit_of(edit), item.real)) {
    refuse_scale_factor(format, edit.column, number, edit.digits);
  }
}

// The item's field. While checking, a field of fixed width is not edited: only its length counts.
std::string_view edit_field(const DataEdit& edit, const Item& item, Pass pass) {
  const std::span<char> out(field_chars);
  const bool length_only = pass == Pass::check && edit.has_width && edit.width > 0;
  if (length_only) return {field_chars.data(), static_cast<std::size_t>(edit.width)};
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

void place(std::string_view format, std::string_view text, std::int32_t column, Pass pass) {
  if (!record.extent.fits(text.size())) {
    if (pass == Pass::check) refuse_record_length(format, column);
    report_failed_check("a record outgrew its storage after the format was checked.");
  }
  if (pass == Pass::write) {
    record.put(text);
  } else {
    record.extent.advance(text.size());
  }
}

void emit(const Destination& destination) {
  const std::string_view text = record.view();
  if (!destination.is_internal()) {
    destination.channel->write_record(text);
    return;
  }
  const std::span<char> target = destination.internal;
  const std::size_t kept = std::min(text.size(), target.size());
  std::copy_n(text.begin(), kept, target.begin());
  std::fill(target.begin() + static_cast<std::ptrdiff_t>(kept), target.end(), ' ');
}

// One walk of the format over the items. The check pass ends the run at the first fault.
void walk(std::string_view format, const TransferItems& items, const Destination& destination, Pass pass) {
  using Kind = FormatStep::Kind;
  FormatWalker walker(parsed_format);
  record.clear();
  std::size_t next = 0;
  for (;;) {
    const FormatStep step = walker.next_step(next < items.size());
    switch (step.kind) {
      case Kind::data: {
        const Item item = items[next++];
        if (pass == Pass::check) check_item(format, step.edit, item, next);
        place(format, edit_field(step.edit, item, pass), step.column, pass);
        break;
      }
      case Kind::literal: place(format, step.text, step.column, pass); break;
      case Kind::skip: record.extent.skip(step.count); break;
      case Kind::tab: record.extent.tab(step.count); break;
      case Kind::tab_left: record.extent.tab_left(step.count); break;
      case Kind::record_end:
        if (pass == Pass::check && destination.is_internal()) {
          report_second_internal_record(format, step.column);
        }
        if (pass == Pass::write) emit(destination);
        record.clear();
        break;
      case Kind::end:
        if (pass == Pass::write) emit(destination);
        return;
      case Kind::no_data_to_revert: refuse_reversion(format, step.column, next + 1);
    }
  }
}

void parse(std::string_view format) {
  if (const FormatFault fault = parse_format(format, parsed_format)) refuse_format(format, fault);
}

void transfer(std::string_view format, const TransferItems& items, const Destination& destination) {
  parse(format);
  walk(format, items, destination, Pass::check);
  walk(format, items, destination, Pass::write);
}

OutputChannel& output_channel(Channel channel) {
  switch (channel) {
    case Channel::console_output:
    case Channel::default_output: return console_output_channel();
    case Channel::signal_file: return signal_file_channel();
    case Channel::console_input: break;
  }
  report_failed_check("formatted output was directed to console input.");
}

}  // namespace

void formatted_write(OutputChannel& channel, std::string_view format, std::span<const float> reals) {
  transfer(format, TransferItems(reals), {&channel, {}});
}

}  // namespace detail

void formatted_write(Channel channel, std::string_view format, std::initializer_list<Item> items) {
  formatted_write(channel, format, std::span<const Item>(items.begin(), items.size()));
}

void formatted_write(Channel channel, std::string_view format, std::span<const Item> items) {
  detail::transfer(format, detail::TransferItems(items), {&detail::output_channel(channel), {}});
}

void formatted_write(Channel channel, std::string_view format, std::span<const float> reals) {
  detail::formatted_write(detail::output_channel(channel), format, reals);
}

void check_real_format(std::string_view format, std::int32_t count) {
  detail::parse(format);
  for (std::size_t i = 0; i < detail::parsed_format.node_count; ++i) {
    const detail::FormatNode& node = detail::parsed_format.nodes[i];
    if (node.kind == detail::NodeKind::data && !detail::suits(node.descriptor, Item::Kind::real)) {
      detail::refuse_unsuited_item(format, node.column, 0, Item::Kind::real);
    }
  }
  // The largest real stands in for every value: it takes the E form of G and the longest F0.d field.
  const detail::TransferItems stand_ins(static_cast<std::size_t>(std::max(count, std::int32_t{0})), -FLT_MAX);
  detail::walk(format, stand_ins, {}, detail::Pass::check);
}

void internal_write(std::span<char> target, std::string_view format, std::initializer_list<Item> items) {
  internal_write(target, format, std::span<const Item>(items.begin(), items.size()));
}

void internal_write(std::span<char> target, std::string_view format, std::span<const Item> items) {
  if (target.empty()) report_failed_check("an internal write was given a target of no characters.");
  detail::transfer(format, detail::TransferItems(items), {nullptr, target});
}

}  // namespace signal_file
