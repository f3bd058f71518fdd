#pragma once
// The 128-bit unsigned integer of the exact conversions and of the packed fields' divisions, and
// the powers of ten it holds.

#include <array>
#include <cstddef>
#include <cstdint>

namespace signal_file::detail {

__extension__ using Uint128 = unsigned __int128;

// 10^i for 0 <= i <= 38: 10^38 < 2^127.
inline constexpr int max_power_of_ten_128 = 38;
inline constexpr std::array<Uint128, max_power_of_ten_128 + 1> powers_of_ten_128 = [] {
  std::array<Uint128, max_power_of_ten_128 + 1> powers{};
  Uint128 power = 1;
  for (auto& entry : powers) {
    entry = power;
    power *= 10;
  }
  return powers;
}();

// The high 64 bits of a b.
inline std::uint64_t high_product(std::uint64_t a, std::uint64_t b) {
  return static_cast<std::uint64_t>((Uint128{a} * b) >> 64);
}

}  // namespace signal_file::detail
