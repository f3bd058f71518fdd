#pragma once
// The items of one transfer: a list of items, the reals of a signal, or, to check a format for
// reals not yet known, a count of one stand-in.

#include <cstddef>
#include <span>

#include "signal_file/text_io.hpp"

namespace signal_file::detail {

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

}  // namespace signal_file::detail
