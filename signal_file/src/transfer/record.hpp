#pragma once
// One output record under assembly: the position of the next character and the characters
// written, in fixed storage of max_record_length characters. Writing after a move, even nothing,
// makes the positions moved over blanks, as GNU Fortran does.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

#include "record_position.hpp"
#include "signal_file/limits.hpp"

namespace signal_file::detail {

// Where the next character goes and how long the record is. Positions moved over but never
// written before the record ends are not part of it; a field at a position past the bound does
// not fit.
struct RecordExtent : RecordPosition {
  std::int32_t length = 0;

  bool fits(std::size_t width) const {
    return position <= max_record_length && width <= static_cast<std::size_t>(max_record_length - position);
  }
  // How many fields of width (> 0) fit one after another from the position.
  std::size_t fields_that_fit(std::size_t width) const {
    return position > max_record_length ? 0 : static_cast<std::size_t>(max_record_length - position) / width;
  }
  // Precondition: fits(width).
  void advance(std::size_t width) {
    position += static_cast<std::int64_t>(width);
    length = std::max(length, static_cast<std::int32_t>(position));
  }
};

class Record {
 public:
  RecordExtent extent;

  // The width characters at the position, for a field written in place and then kept with
  // extent.advance(width); positions moved over before them become blanks.
  // Precondition: extent.fits(width).
  std::span<char> field_at_position(std::size_t width) {
    if (extent.position > extent.length)
      std::fill(chars_.begin() + extent.length, chars_.begin() + extent.position, ' ');
    return std::span<char>(chars_).subspan(static_cast<std::size_t>(extent.position), width);
  }

  // The characters from the position to the end of the storage, for fields of variable width
  // written in place and then kept with extent.advance; positions moved over before them become
  // blanks. Precondition: extent.fits(0).
  std::span<char> room_at_position() {
    return field_at_position(static_cast<std::size_t>(max_record_length - extent.position));
  }

  // Writes text at the position; precondition: extent.fits(text.size()).
  void put(std::string_view text) {
    const std::size_t size = text.size();
    char* const at = field_at_position(size).data();
    // Most texts are fields of a few characters: two overlapping fixed-size moves beat a call.
    if (size >= 8 && size <= 16) {
      std::memcpy(at, text.data(), 8);
      std::memcpy(at + size - 8, text.data() + size - 8, 8);
    } else {
      std::copy(text.begin(), text.end(), at);
    }
    extent.advance(size);
  }
  std::string_view view() const { return {chars_.data(), static_cast<std::size_t>(extent.length)}; }
  void clear() { extent = {}; }

 private:
  std::array<char, max_record_length> chars_{};
};

}  // namespace signal_file::detail
