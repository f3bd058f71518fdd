#pragma once
// Why a transfer cannot be made: the kind of fault, where in the format, and for which item.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "data_edit.hpp"
#include "signal_file/item.hpp"

namespace signal_file::detail {

struct TransferFault {
  enum class Kind {
    none,
    format,                  // the format is not valid: expected says what was expected at column
    unsuited_item,           // the data edit descriptor at column cannot write item
    scale_factor,            // the scale factor is outside -d < k < d+2 for the E or D edit at column
    no_data_to_revert,       // items are left, and the part reversion repeats has no data edit descriptor
    record_length,           // a record would pass max_record_length at column
    second_internal_record,  // an internal write would begin a second record at column
    too_many_bytes,          // the records would pass the transfer's bound on bytes
    too_many_edits,          // the walk would pass max_transfer_edits
  };
  Kind kind = Kind::none;
  std::int32_t column = 0;
  std::size_t item = 0;  // from 1; 0 when the fault concerns every item of item_kind
  Item::Kind item_kind = Item::Kind::real;
  std::int32_t digits = 0;  // d of the edit whose scale factor is out of range
  std::string_view expected;
  std::size_t item_count = 0;  // of a transfer that would pass a bound
  explicit operator bool() const { return kind != Kind::none; }
};

inline TransferFault fault_at(TransferFault::Kind kind, std::int32_t column, std::size_t item) {
  TransferFault fault;
  fault.kind = kind;
  fault.column = column;
  fault.item = item;
  return fault;
}

constexpr bool is_real(Item::Kind kind) { return kind == Item::Kind::real || kind == Item::Kind::real64; }

// Whether the descriptor can edit an item of the kind: G, B, O and Z edit every kind, L none.
constexpr bool suits(DataDescriptor descriptor, Item::Kind kind) {
  switch (descriptor) {
    case DataDescriptor::i: return kind == Item::Kind::integer;
    case DataDescriptor::f:
    case DataDescriptor::e:
    case DataDescriptor::en:
    case DataDescriptor::es:
    case DataDescriptor::d: return is_real(kind);
    case DataDescriptor::g:
    case DataDescriptor::b:
    case DataDescriptor::o:
    case DataDescriptor::z: return true;
    case DataDescriptor::l: return false;  // no item is a logical
    case DataDescriptor::a: break;
  }
  return kind == Item::Kind::text;
}

}  // namespace signal_file::detail
