#include "transfer.hpp"

#include "measuring_sink.hpp"
#include "transfer_walk.hpp"

namespace signal_file::detail {

TransferFault Transfer::parse(std::string_view format) {
  const FormatFault fault = parse_format(format, format_);
  if (!fault) return {};
  TransferFault transfer_fault = fault_at(TransferFault::Kind::format, fault.column, 0);
  transfer_fault.expected = fault.expected;
  return transfer_fault;
}

TransferFault Transfer::check(const TransferItems& items, bool internal, std::uint64_t max_bytes) {
  // Reals are checked first as if they could be any: fields of width 0 at their longest, scale
  // factors as every value must allow them. That check counts the cycles rather than walk them,
  // and where it finds no fault, the values have none either; else they are checked one by one.
  if (items.holds_only_reals() && items.values_known() &&
      !walk_check(TransferItems(items.size()), internal, max_bytes)) {
    check_read_values_ = false;
    return {};
  }
  return walk_check(items, internal, max_bytes);
}

TransferFault Transfer::walk_check(const TransferItems& items, bool internal, std::uint64_t max_bytes) {
  MeasuringSink sink(record_.extent, field_, internal, items.size(), max_bytes);
  walk_transfer(format_, items, record_, sink);
  check_read_values_ = sink.values_read();
  measured_bytes_ = sink.bytes();
  return sink.fault();
}

TransferFault Transfer::check(const TransferItems& items, const Destination& destination) {
  return check(items, destination.internal, max_transfer_bytes);
}

TransferFault Transfer::descriptor_unsuited_to_reals() const {
  for (std::size_t i = 0; i < format_.node_count; ++i) {
    const FormatNode& node = format_.nodes[i];
    if (node.kind == NodeKind::data && !suits(node.descriptor, Item::Kind::real)) {
      return fault_at(TransferFault::Kind::unsuited_item, node.column, 0);
    }
  }
  return {};
}

TransferFault Transfer::check_reals(std::size_t count, std::uint64_t max_bytes) {
  if (const TransferFault fault = descriptor_unsuited_to_reals()) return fault;
  return check(TransferItems(count), false, max_bytes);
}

TransferFault Transfer::check_reals(std::span<const float> samples, std::uint64_t max_bytes) {
  if (const TransferFault fault = descriptor_unsuited_to_reals()) return fault;
  return check(TransferItems(samples), false, max_bytes);
}

AsteriskItems Transfer::write(const TransferItems& items, const Destination& destination) {
  WritingSink sink(record_, field_, destination);
  walk_transfer(format_, items, record_, sink);
  return sink.asterisks();
}

}  // namespace signal_file::detail
