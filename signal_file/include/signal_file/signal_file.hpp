#pragma once
// The fixed-capacity types of the three programs: texts of a fixed length, buffers of samples and
// lists of comment lines, each indexed from 1 with its bounds checked.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "signal_file/limits.hpp"
#include "signal_file/run_control.hpp"

namespace signal_file {

// A text of exactly N characters: shorter values are padded with blanks, longer ones cut.
template <std::size_t N>
class FixedText {
 public:
  static constexpr std::size_t length = N;

  constexpr FixedText() { chars_.fill(' '); }
  constexpr FixedText(std::string_view value) { assign(value); }  // NOLINT: texts convert freely

  // text = "..." pads or cuts as assign does.
  constexpr FixedText& operator=(std::string_view value) {
    assign(value);
    return *this;
  }

  constexpr void assign(std::string_view value) {
    const std::size_t kept = std::min(value.size(), N);
    std::copy_n(value.begin(), kept, chars_.begin());
    std::fill(chars_.begin() + kept, chars_.end(), ' ');
  }

  constexpr std::string_view view() const { return {chars_.data(), N}; }
  constexpr operator std::string_view() const { return view(); }  // NOLINT
  constexpr std::span<char, N> chars() { return chars_; }

  // Character i, counted from 1.
  char at(std::int32_t index) const {
    check_index(index, 1, N, "character of a text");
    return chars_[static_cast<std::size_t>(index - 1)];
  }

 private:
  std::array<char, N> chars_{};
};

// Texts compare equal when they are equal after the shorter is padded with blanks.
constexpr bool blank_padded_equal(std::string_view a, std::string_view b) {
  if (a.size() < b.size()) std::swap(a, b);
  if (a.substr(0, b.size()) != b) return false;
  return a.substr(b.size()).find_first_not_of(' ') == std::string_view::npos;
}

// The text as a name or a reply means it: "sig.dat   " is "sig.dat".
constexpr std::string_view without_trailing_blanks(std::string_view text) {
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

template <std::size_t N>
constexpr bool operator==(const FixedText<N>& text, std::string_view other) {
  return blank_padded_equal(text.view(), other);
}
template <std::size_t N, std::size_t M>
constexpr bool operator==(const FixedText<N>& a, const FixedText<M>& b) {
  return blank_padded_equal(a.view(), b.view());
}

// A fixed-capacity array of 32-bit samples, indexed from 1.
template <std::int32_t Capacity>
class SampleBuffer {
 public:
  static constexpr std::int32_t capacity = Capacity;

  float& at(std::int32_t index) {
    check_index(index, 1, Capacity, "sample");
    return samples_[static_cast<std::size_t>(index - 1)];
  }
  float at(std::int32_t index) const {
    check_index(index, 1, Capacity, "sample");
    return samples_[static_cast<std::size_t>(index - 1)];
  }
  // Sets samples 1 to n to zero (none when n <= 0): a new signal starts from silence.
  void clear(std::int32_t n) {
    if (n <= 0) return;
    // The first index past the capacity is the one reported, as storing sample by sample would.
    check_index(std::min<std::int64_t>(n, std::int64_t{Capacity} + 1), 1, Capacity, "sample");
    std::fill_n(samples_.begin(), n, 0.0f);
  }
  // Tests a whole range of indices once, before a loop that stores into it.
  static void check_range(std::int32_t first, std::int32_t last) {
    check_index(first, 1, Capacity, "sample");
    check_index(last, 1, Capacity, "sample");
  }
  std::span<const float> all() const { return samples_; }
  std::span<float> all() { return samples_; }

 private:
  std::array<float, static_cast<std::size_t>(Capacity)> samples_{};
};

using CommentLine = FixedText<comment_length>;

// A fixed-capacity list of 50-character comment lines, indexed from 1.
template <std::int32_t Capacity>
class CommentList {
 public:
  static constexpr std::int32_t capacity = Capacity;

  CommentLine& at(std::int32_t index) {
    check_index(index, 1, Capacity, "comment line");
    return lines_[static_cast<std::size_t>(index - 1)];
  }
  std::span<const CommentLine> all() const { return lines_; }

 private:
  std::array<CommentLine, static_cast<std::size_t>(Capacity)> lines_{};
};

}  // namespace signal_file
