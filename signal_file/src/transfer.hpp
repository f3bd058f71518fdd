#pragma once
// One formatted transfer: the format is parsed and walked over all the items to find any fault
// before output, then walked again to assemble the records and hand them to their destination.
// The parsed format and the record live in fixed storage of the engine, one transfer at a time.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "output_channel.hpp"
#include "signal_file/text_io.hpp"

namespace signal_file::detail {

// The items of one transfer: a list of items, the reals of a signal, or, to check a format for
// reals not yet known, a count of one stand-in.
class TransferItems {
 public:
  explicit TransferItems(std::span<const Item> items) : items_(items), size_(items.size()) {}
  explicit TransferItems(std::span<const float> reals) : reals_(reals), size_(reals.size()) {}
  TransferItems(std::size_t count, float stand_in) : size_(count), stand_in_(stand_in) {}

  std::size_t size() const { return size_; }
  // True for the reals of a signal and for stand-ins: every item is a real.
  bool holds_only_reals() const { return items_.empty(); }
  // Item index of such items.
  float real(std::size_t index) const { return reals_.empty() ? stand_in_ : reals_[index]; }
  // The reals of a signal; empty for other items.
  std::span<const float> reals() const { return reals_; }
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
  OutputChannel* channel = nullptr;  // of a file or console transfer
  std::span<char> target;            // of an internal write
  bool internal = false;
};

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

// Parses the format and walks it over the items, writing nothing; the first fault, or none.
// The records may hold max_transfer_bytes, line ends included.
TransferFault check_transfer(std::string_view format, const TransferItems& items, bool internal);

// As check_transfer, for count reals not yet known, whose records may hold max_bytes: also every
// data edit descriptor must suit a real, and the largest real stands in for each value, as it
// takes the E form of G and the longest F0.d field.
TransferFault check_real_transfer(std::string_view format, std::size_t count,
                                  std::uint64_t max_bytes = max_transfer_bytes);

// Writes the transfer last checked. Precondition: check_transfer found no fault in it.
void write_transfer(const TransferItems& items, const Destination& destination);

}  // namespace signal_file::detail
