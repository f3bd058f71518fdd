#pragma once
// What the tests of the programs' signal generation share: the sample buffer is filled with a
// marker before a signal is made, and its first samples are then held to the expected ones bit
// for bit, the sample after them to the marker.

#include <gtest/gtest.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "signal_file/signal_file.hpp"

namespace signal_file {

inline constexpr float untouched = 99.0f;

template <std::int32_t Capacity>
void fill_untouched(SampleBuffer<Capacity>& samples) {
  for (std::int32_t i = 1; i <= Capacity; ++i) samples.at(i) = untouched;
}

// Samples 1 to expected.size() match bit for bit, and the next one was left alone.
template <std::int32_t Capacity>
void expect_samples(const SampleBuffer<Capacity>& samples, const std::vector<float>& expected) {
  const auto bits = [](float value) { return std::bit_cast<std::uint32_t>(value); };
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const auto index = static_cast<std::int32_t>(i + 1);
    EXPECT_EQ(bits(samples.at(index)), bits(expected[i])) << "sample " << index << " is " << samples.at(index);
  }
  EXPECT_EQ(samples.at(static_cast<std::int32_t>(expected.size()) + 1), untouched);
}

}  // namespace signal_file
