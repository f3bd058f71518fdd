// The triangle's samples bit for bit, as the program makes them: samples cleared to n, the ramp,
// then the periodic part. The expected values are the program's own output before its signal
// generation moved beside main.

#include "triangle_generation.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "generated_samples.hpp"

namespace triangle_signal {
namespace {

// Both tests work on this one buffer, so each has to put its own marker values in before it calls
// the generators.
Samples samples;
using signal_file::expect_samples;
using signal_file::fill_untouched;
using signal_file::untouched;

// The counts go straight to the generators and are not derived here from dt and period, so a new
// row must give counts that agree with both. A period of 12.5 intervals gives 13, 6 and 3 (from
// 12.5, 6.25 and 3.125); one of -1.5 gives -2, -1 and 0.
struct TriangleCase {
  const char* name;
  std::int32_t n;
  float dt;
  float period;
  float amplitude;
  std::int32_t np, nh, nq;      // the period's sampling intervals q, q / 2, q / 4, rounded
  std::vector<float> expected;  // samples 1 to max(n, nq); the next is left alone
};

// clang-format off
const TriangleCase triangle_cases[] = {
    {"worked example", 12, 1.0f, 8.0f, 1.0f, 8, 4, 2,
     {0.0f, 0.5f, 0.5f, 0.0f, -0.5f, -1.0f, -0.5f, 0.0f, 0.5f, 1.0f, 0.5f, 0.0f}},
    {"a sampling interval of 0.1", 10, 0.1f, 0.8f, 2.5f, 8, 4, 2,
     {0.0f, 1.25f, 1.25f, 0.0f, -1.25f, -2.5f, -1.25f, 0.0f, 1.25f, 2.5f}},
    {"an odd period: the ramp's slope is not the triangle's", 9, 0.25f, 1.75f, 3.0f, 7, 4, 2,
     {0.0f, 1.7142857f, 1.5f, 0.0f, -1.5f, -3.0f, -1.5f, 0.0f, 3.0f}},
    {"q a little above 7", 12, 0.01f, 0.07f, 1e3f, 7, 4, 2,
     {0.0f, 571.4286f, 500.0f, 0.0f, -500.0f, -1000.0f, -500.0f, 0.0f, 1000.0f, 500.0f, 0.0f, -500.0f}},
    {"halves round away from zero: 12.5 samples", 13, 1.0f, 12.5f, 1.0f, 13, 6, 3,
     {0.0f, 0.32f, 0.64f, 0.6666666f, 0.3333333f, 0.0f, -0.33333337f, -0.6666666f, -1.0f, -0.66666675f, -0.33333325f,
      0.0f, 0.33333325f}},
    {"a period of one sample has no ramp", 6, 1.0f, 1.0f, 1.0f, 1, 1, 0, {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f}},
    {"a period of two samples", 8, 1.0f, 2.0f, -1.5f, 2, 1, 1, {-0.0f, 1.5f, -1.5f, 1.5f, -1.5f, 1.5f, -1.5f, 1.5f}},
    {"a period of three samples", 8, 1.0f, 3.0f, 1.0f, 3, 2, 1, {0.0f, 0.0f, -1.0f, 1.0f, 0.0f, -1.0f, 1.0f, 0.0f}},
    {"a period of 3.33 samples", 7, 0.3f, 1.0f, -0.7f, 3, 2, 1, {-0.0f, -0.0f, 0.7f, -0.7f, -0.0f, 0.7f, -0.7f}},
    {"a period of -1 sample stays below the crest", 6, 1.0f, -1.0f, 1.0f, -1, -1, 0,
     {-3.0f, -3.0f, -3.0f, -3.0f, -3.0f, -3.0f}},
    {"a period of -1.5 samples", 8, 1.0f, -1.5f, 2.0f, -2, -1, 0,
     {-2.0f, -6.0f, -10.0f, -6.0f, -10.0f, -6.0f, -10.0f, -6.0f}},
    {"a negative period over a negative interval is a positive one", 10, -1.0f, -8.0f, 1.0f, 8, 4, 2,
     {0.0f, 0.5f, 0.5f, 0.0f, -0.5f, -1.0f, -0.5f, 0.0f, 0.5f, 1.0f}},
    {"an amplitude of 0 keeps the signs of the products", 6, 1.0f, 4.0f, 0.0f, 4, 2, 1,
     {0.0f, 0.0f, -0.0f, 0.0f, 0.0f, 0.0f}},
    {"the ramp fills its quarter period past n", 3, 1.0f, 40.0f, 1.0f, 40, 20, 10,
     {0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f}},
    {"no samples: the ramp alone", 0, 1.0f, 8.0f, 1.0f, 8, 4, 2, {0.0f, 0.5f}},
};
// clang-format on

TEST(TriangleGeneration, MakesTheRampThenThePeriodicPartBitForBit) {
  for (const TriangleCase& c : triangle_cases) {
    SCOPED_TRACE(c.name);
    // The markers go in before the clearing: filling afterwards would wipe out the zeros, and
    // without markers a write past the last expected sample could go unseen.
    fill_untouched(samples);
    samples.clear(c.n);
    // The ramp takes the unrounded dt and period, the periodic part the rounded counts, so their
    // slopes can differ. With dt 0.25, period 1.75 and amplitude 3 the ramp climbs 4 * 3 * 0.25 /
    // 1.75 = 1.714 a sample, while the fall after it is 2 * 3 / 4 = 1.5.
    make_triangle_ramp(samples, c.nq, c.dt, c.period, c.amplitude);
    make_triangle_periodic_part(samples, c.n, c.np, c.nh, c.nq, c.amplitude);
    expect_samples(samples, c.expected);
  }
}

TEST(TriangleGeneration, NegativeCountsMakeNothing) {
  // The smallest 32-bit value is tried as well because subtracting from it would overflow.
  for (const std::int32_t n : {-1, std::numeric_limits<std::int32_t>::min()}) {
    samples.at(1) = untouched;
    samples.clear(n);
    // A period of 8 would have nq = 2; 0 is passed so that the ramp has nothing to write and
    // sample 1 keeps its marker.
    make_triangle_ramp(samples, 0, 1.0f, 8.0f, 1.0f);
    make_triangle_periodic_part(samples, n, 8, 4, 0, 1.0f);
    EXPECT_EQ(samples.at(1), untouched);
  }
}

}  // namespace
}  // namespace triangle_signal
