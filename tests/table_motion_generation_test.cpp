// The table motion's samples bit for bit, as the program makes them: samples cleared to n, then
// the pulses. The expected values are the program's own output before its signal generation
// moved beside main.

#include "table_motion_generation.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "generated_samples.hpp"

namespace table_motion_signal {
namespace {

Samples samples;
using signal_file::expect_samples;
using signal_file::fill_untouched;
using signal_file::untouched;

struct PulseCase {
  const char* name;
  std::int32_t n;
  std::int32_t event_interval;  // M
  std::int32_t pulse_length;    // L
  float amplitude;
  std::vector<float> expected;  // samples 1 to n; the next is left alone
};

// clang-format off
const PulseCase pulse_cases[] = {
    {"worked example: two events, the first at half amplitude", 16, 5, 2, 1.0f,
     {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.5f, -4.371139e-08f, 0.0f, 0.0f, 0.0f, -1.0f, 8.742278e-08f, 0.0f, 0.0f, 0.0f,
      0.0f}},
    {"one event where n is 2M", 10, 5, 2, 1.0f, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.5f, -4.371139e-08f, 0.0f, 0.0f, 0.0f}},
    {"no event where n is 2M - 1", 9, 5, 2, 1.0f, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
    {"the last pulse ends one sample before the record", 15, 5, 4, -2.0f,
     {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, -0.70710677f, -1.0f, -0.70710677f, 8.742278e-08f, 0.0f, 1.4142135f, 2.0f,
      1.4142135f, -1.7484555e-07f, 0.0f}},
    {"one sample short of it there is no second event", 14, 5, 4, -2.0f,
     {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, -0.70710677f, -1.0f, -0.70710677f, 8.742278e-08f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
    {"a pulse of one sample is sin(pi)", 12, 5, 1, 1.0f,
     {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, -4.371139e-08f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
    {"an interval of ten samples", 24, 10, 3, 3.0f,
     {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.2990382f, 1.299038f, -1.3113417e-07f, 0.0f, 0.0f,
      0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
    {"an amplitude of 0 keeps the sign of the sine", 13, 5, 3, 0.0f,
     {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, -0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
    {"the longest pulse, L = M - 1", 11, 5, 4, 1.0f,
     {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.35355338f, 0.5f, 0.35355338f, -4.371139e-08f, 0.0f, 0.0f}},
    {"no pulse for L = 0", 8, 5, 0, 1.0f, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
    {"no samples", 0, 5, 2, 1.0f, {}},
};
// clang-format on

TEST(TableMotionGeneration, MakesHalfSinePulsesAfterEveryEventBitForBit) {
  for (const PulseCase& c : pulse_cases) {
    SCOPED_TRACE(c.name);
    fill_untouched(samples);
    samples.clear(c.n);
    make_table_motion_pulses(samples, c.n, c.event_interval, c.pulse_length, c.amplitude);
    expect_samples(samples, c.expected);
  }
}

// n - M would leave the 32-bit range for the most negative count.
TEST(TableMotionGeneration, NegativeCountsMakeNothing) {
  for (const std::int32_t n : {-1, std::numeric_limits<std::int32_t>::min()}) {
    samples.at(1) = untouched;
    samples.clear(n);
    make_table_motion_pulses(samples, n, 5, 2, 1.0f);
    EXPECT_EQ(samples.at(1), untouched);
  }
}

}  // namespace
}  // namespace table_motion_signal
