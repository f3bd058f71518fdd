#pragma once
// Float samples for the tests of decimal conversion and real editing, built from bit patterns.

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace signal_file::detail {

inline float from_parts(std::uint32_t biased_exponent, std::uint32_t significand) {
  return std::bit_cast<float>((biased_exponent << 23) | significand);
}

// Every exponent with its extreme and random significands, powers of ten and their
// neighbours, and both signs.
inline std::vector<float> dense_sample() {
  std::mt19937 random(20240611);
  std::vector<float> sample;
  for (std::uint32_t exponent = 0; exponent < 255; ++exponent) {
    for (const std::uint32_t significand : {0u, 1u, 0x400000u, 0x7fffffu}) {
      sample.push_back(from_parts(exponent, significand));
    }
    for (int i = 0; i < 40; ++i) sample.push_back(from_parts(exponent, random() & 0x7fffffu));
  }
  for (float power = 1e-38f; power < 1e38f; power *= 10.0f) {
    sample.push_back(power);
    sample.push_back(std::nextafter(power, 0.0f));
    sample.push_back(std::nextafter(power, INFINITY));
  }
  for (std::size_t i = 0, n = sample.size(); i < n; i += 3) sample.push_back(-sample[i]);
  return sample;
}

// Values whose exact decimal expansion ends in a 5 at 1 to 10 places after the point:
// odd multiples of 2^-(p+1), each with its neighbours one unit in the last place away.
inline std::vector<float> ties_and_neighbours() {
  std::mt19937 random(7);
  std::vector<float> sample;
  for (int places = 0; places <= 9; ++places) {
    const float unit = std::ldexp(1.0f, -(places + 1));
    for (int i = 0; i < 300; ++i) {
      const std::uint32_t odd =
          2 * (i < 150 ? static_cast<std::uint32_t>(i) : static_cast<std::uint32_t>(random() & 0x7fffffu)) + 1;
      const float tie = static_cast<float>(odd) * unit;  // odd < 2^24: exact
      sample.push_back(tie);
      sample.push_back(std::nextafter(tie, 0.0f));
      sample.push_back(std::nextafter(tie, INFINITY));
    }
  }
  // Ties of significant digits at the integer end: 25, 35, 125, 2500000, ...
  for (std::uint32_t n = 1; n < 100000; n = n * 3 + 1) {
    for (std::uint32_t scale = 1; scale <= 1000000; scale *= 10) {
      const auto tie = static_cast<float>((10 * n + 5) * std::uint64_t{scale});
      sample.push_back(tie);
      sample.push_back(std::nextafter(tie, 0.0f));
      sample.push_back(std::nextafter(tie, INFINITY));
    }
  }
  return sample;
}

}  // namespace signal_file::detail
