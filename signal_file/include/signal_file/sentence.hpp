#pragma once
// A diagnostic sentence assembled in fixed storage from texts, quoted texts, whole numbers,
// sizes and reals (in their shortest exact form), for fail_run:
//   fail_run(ExitStatus::reply_refused, Sentence() << "the period " << period << " is too short.");
// What does not fit in the storage is dropped; a Sentence holds the longest the library makes.

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace signal_file {

// A text as a message quotes it: in double quotes, its first `limit` characters and "..." if
// there were more; quotes and backslashes are escaped, and so are bytes that do not print, so
// that the message stays one printable line: a\tb"c gives "a\tb\"c".
struct Quoted {
  std::string_view text;
  std::size_t limit;

  // The most characters the quote of a text cut to `limit` takes: each byte may take four.
  static constexpr std::size_t longest(std::size_t limit) { return 1 + 4 * limit + 3 + 1; }
};

inline Quoted quoted(std::string_view text, std::size_t limit) { return {text, limit}; }

// How a message shows one byte of a text: itself where it prints, a backslash doubled, a tab
// and a carriage return as \t and \r, any other byte as \xhh, so that no byte of a text can
// move the cursor, set a terminal's modes or end the message's line.
struct EscapedByte {
  std::array<char, 4> chars{};
  std::size_t length = 0;
  constexpr std::string_view view() const { return {chars.data(), length}; }
};

constexpr EscapedByte escaped_byte(char c) {
  constexpr std::string_view hex = "0123456789abcdef";
  const auto byte = static_cast<unsigned char>(c);
  if (c == '\\') return {{'\\', '\\'}, 2};
  if (c == '\t') return {{'\\', 't'}, 2};
  if (c == '\r') return {{'\\', 'r'}, 2};
  if (byte < 0x20 || byte > 0x7e) return {{'\\', 'x', hex[byte >> 4], hex[byte & 0xf]}, 4};
  return {{c}, 1};
}

template <std::size_t Capacity>
class FixedSentence {
 public:
  static constexpr std::size_t capacity = Capacity;

  FixedSentence& operator<<(std::string_view text) {
    const std::size_t kept = std::min(text.size(), chars_.size() - used_);
    std::copy_n(text.begin(), kept, chars_.begin() + static_cast<std::ptrdiff_t>(used_));
    used_ += kept;
    return *this;
  }
  FixedSentence& operator<<(const char* text) { return *this << std::string_view(text); }
  FixedSentence& operator<<(std::int32_t value) { return append_number(value); }
  FixedSentence& operator<<(std::int64_t value) { return append_number(value); }
  FixedSentence& operator<<(std::size_t size) { return append_number(size); }
  FixedSentence& operator<<(float value) { return append_number(value); }

  FixedSentence& operator<<(const Quoted& quote) {
    *this << "\"";
    for (const char c : quote.text.substr(0, quote.limit)) {
      if (c == '"') {
        *this << "\\\"";
      } else {
        *this << escaped_byte(c).view();
      }
    }
    if (quote.text.size() > quote.limit) *this << "...";
    return *this << "\"";
  }

  std::string_view view() const { return {chars_.data(), used_}; }
  // An empty sentence stands for no diagnostic: a check that found nothing to refuse.
  bool empty() const { return used_ == 0; }
  operator std::string_view() const { return view(); }  // NOLINT: a sentence is passed as text

 private:
  template <typename Number>
  FixedSentence& append_number(Number value) {
    std::array<char, 32> digits{};
    const auto [end, error] = std::to_chars(digits.data(), digits.data() + digits.size(), value);
    return *this << std::string_view(digits.data(), error == std::errc() ? end : digits.data());
  }

  std::array<char, Capacity> chars_{};
  std::size_t used_ = 0;
};

using Sentence = FixedSentence<1024>;

}  // namespace signal_file
