#pragma once
// The items of one transfer: a list of items, the reals of a signal, a run of doubles, or, to
// check a format for reals not yet known, their count.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>

#include "signal_file/item.hpp"

namespace signal_file::detail {

class TransferItems {
 public:
  explicit TransferItems(std::span<const Item> items) : items_(items), size_(items.size()) {}
  explicit TransferItems(std::span<const float> reals) : reals_(reals), size_(reals.size()) {}
  explicit TransferItems(std::span<const double> doubles) : doubles_(doubles), size_(doubles.size()) {}
  // count reals of which only the kind is known.
  explicit TransferItems(std::size_t count) : size_(count), values_known_(false) {}

  std::size_t size() const { return size_; }
  // True for the reals of a signal and for reals not yet known: every item is a float.
  bool holds_only_reals() const { return items_.empty() && doubles_.empty(); }
  // True for a run of doubles: every item is a double, its value known.
  bool holds_only_doubles() const { return !doubles_.empty(); }
  bool values_known() const { return values_known_; }
  // Item index of such items; 0 for a real not yet known.
  float real(std::size_t index) const { return reals_.empty() ? 0.0f : reals_[index]; }
  // The reals of a signal; empty for other items.
  std::span<const float> reals() const { return reals_; }
  std::span<const double> doubles() const { return doubles_; }
  Item operator[](std::size_t index) const {
    if (!items_.empty()) return items_[index];
    if (!doubles_.empty()) return Item(doubles_[index]);
    return Item(real(index));
  }

 private:
  std::span<const Item> items_;
  std::span<const float> reals_;
  std::span<const double> doubles_;
  std::size_t size_ = 0;
  bool values_known_ = true;
};

// The bits that B, O and Z write of an item: an integer's or a float's 32, a double's 64, and of
// a text the 8 of its first character, as GNU Fortran writes them ("AB" under Z0 is "41"). An
// empty text, whose bits the runtime reads from beyond it, writes 0.
inline std::uint64_t bits_of(const Item& item) {
  switch (item.kind) {
    case Item::Kind::integer: return static_cast<std::uint32_t>(item.integer);
    case Item::Kind::real: return std::bit_cast<std::uint32_t>(item.real);
    case Item::Kind::real64: return std::bit_cast<std::uint64_t>(item.real64);
    case Item::Kind::text: break;
  }
  return item.text.empty() ? 0 : static_cast<unsigned char>(item.text.front());
}

}  // namespace signal_file::detail
