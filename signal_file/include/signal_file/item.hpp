#pragma once
// One item of a formatted transfer: a 32-bit integer, a 32-bit float (real(4)), a 64-bit double
// (real(8)) or a text.

#include <concepts>
#include <cstdint>
#include <string_view>

namespace signal_file {

// A text item is a view: what it views must outlive the call it is passed to.
struct Item {
  enum class Kind { integer, real, real64, text };

  constexpr Item(std::int32_t value) : kind(Kind::integer), integer(value) {}  // NOLINT
  constexpr Item(float value) : kind(Kind::real), real(value) {}               // NOLINT
  constexpr Item(double value) : kind(Kind::real64), real64(value) {}          // NOLINT
  // Any text: a string literal, a std::string, a std::string_view or a FixedText.
  template <typename Text>
  requires std::convertible_to<const Text&, std::string_view>
  constexpr Item(const Text& value) : kind(Kind::text), text(value) {}  // NOLINT

  Kind kind;
  std::int32_t integer = 0;
  float real = 0.0f;
  double real64 = 0.0;
  std::string_view text;
};

}  // namespace signal_file
