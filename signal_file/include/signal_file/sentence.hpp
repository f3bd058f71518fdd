#pragma once
// A diagnostic sentence assembled in fixed storage from texts, whole numbers and reals (in their
// shortest exact form), for fail_run:
//   fail_run(ExitStatus::reply_refused, Sentence() << "the period " << period << " is too short.");
// What does not fit in the storage is dropped.

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace signal_file {

class Sentence {
 public:
  Sentence& operator<<(std::string_view text) {
    const std::size_t kept = std::min(text.size(), chars_.size() - used_);
    std::copy_n(text.begin(), kept, chars_.begin() + static_cast<std::ptrdiff_t>(used_));
    used_ += kept;
    return *this;
  }
  Sentence& operator<<(const char* text) { return *this << std::string_view(text); }
  Sentence& operator<<(std::int32_t value) { return append_number(value); }
  Sentence& operator<<(float value) { return append_number(value); }

  std::string_view view() const { return {chars_.data(), used_}; }
  operator std::string_view() const { return view(); }  // NOLINT: a sentence is passed as text

 private:
  template <typename Number>
  Sentence& append_number(Number value) {
    std::array<char, 32> digits{};
    const auto [end, error] = std::to_chars(digits.data(), digits.data() + digits.size(), value);
    return *this << std::string_view(digits.data(), error == std::errc() ? end : digits.data());
  }

  std::array<char, 240> chars_{};
  std::size_t used_ = 0;
};

}  // namespace signal_file
