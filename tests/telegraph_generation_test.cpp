/*
 * Checks the telegraph sample generator and the sine taper directly, without running the program.
 * The generator takes its random source as a function, so next_planned_draw can feed it a fixed
 * sequence and count the calls. The samples, the planned draws and the counter are shared by the
 * tests, so each case must set them anew before its call.
 */
#include "telegraph_generation.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "generated_samples.hpp"

namespace telegraph_signal {
namespace {

// A known draw sequence in place of the random source; counts the draws taken.
std::vector<float> planned_draws;
std::size_t draws_taken = 0;

// A draw beyond the plan is reported as a failure and answered with 0, which keeps the sign, so
// the generator can run to its end without reading past the vector.
float next_planned_draw() {
  if (draws_taken >= planned_draws.size()) {
    ADD_FAILURE() << "more draws than planned";
    return 0.0f;
  }
  return planned_draws[draws_taken++];
}

Samples samples;
using signal_file::expect_samples;
using signal_file::fill_untouched;

struct GenerationCase {
  const char* name;
  std::int32_t clock_interval;
  float amplitude;
  std::vector<float> draws;
  std::vector<float> expected;
};

// A draw follows samples 1, 1 + clock interval, and so on, and flips the sign only above 0.5. In
// the worked example 0.7 after sample 1 flips, 0.2 after sample 3 keeps and 0.9 after sample 5
// flips back. 0.50000006f is the next float above 0.5.
const GenerationCase generation_cases[] = {
    {"worked example", 2, 1.5f, {0.7f, 0.2f, 0.9f}, {1.5f, -1.5f, -1.5f, -1.5f, -1.5f, 1.5f}},
    {"clock interval 1 never draws", 1, 1.5f, {}, {1.5f, 1.5f, 1.5f, 1.5f}},
    {"a draw of exactly 0.5 keeps the sign", 2, 2.0f, {0.5f, 0.50000006f}, {2.0f, 2.0f, 2.0f, -2.0f}},
    {"clock interval above n draws once", 7, 1.0f, {0.9f}, {1.0f, -1.0f, -1.0f, -1.0f}},
    {"the draw at i = n changes no sample", 2, 1.0f, {0.1f, 0.1f, 0.9f}, {1.0f, 1.0f, 1.0f, 1.0f, 1.0f}},
    {"negative amplitude flips back and forth",
     3,
     -0.25f,
     {0.6f, 0.6f, 0.6f},
     {-0.25f, 0.25f, 0.25f, 0.25f, -0.25f, -0.25f, -0.25f}},
    {"a flip of 0 gives negative zero", 2, 0.0f, {0.75f, 0.75f}, {0.0f, -0.0f, -0.0f, 0.0f}},
    {"n = 0 makes nothing", 2, 1.0f, {}, {}},
};

TEST(TelegraphGeneration, StoresThenDrawsAtEachClockTick) {
  for (const GenerationCase& c : generation_cases) {
    SCOPED_TRACE(c.name);
    fill_untouched(samples);
    planned_draws = c.draws;
    draws_taken = 0;
    make_telegraph_samples(samples, static_cast<std::int32_t>(c.expected.size()), c.clock_interval, c.amplitude,
                           next_planned_draw);
    expect_samples(samples, c.expected);
    // Too many draws fail in next_planned_draw; this line catches too few.
    EXPECT_EQ(draws_taken, c.draws.size());
  }
}

TEST(TelegraphGeneration, NegativeCountMakesNothing) {
  fill_untouched(samples);
  planned_draws = {};
  draws_taken = 0;
  make_telegraph_samples(samples, std::numeric_limits<std::int32_t>::min(), 2, 1.0f, next_planned_draw);
  expect_samples(samples, {});
  EXPECT_EQ(draws_taken, 0u);
}

struct TaperCase {
  const char* name;
  std::vector<float> before;
  std::vector<float> after;
};

// Sample i of n is multiplied by sin(pi * i / n): with n = 6 the first factor is 0.5 and the third
// is 1. The last is about -8.74e-08 instead of 0, because the 32-bit pi lies slightly above pi.
const TaperCase taper_cases[] = {
    {"worked example",
     {1.5f, -1.5f, -1.5f, -1.5f, -1.5f, 1.5f},
     {0.75f, -1.2990382f, -1.5f, -1.2990381f, -0.75000006f, -1.3113417e-07f}},
    {"n = 1 multiplies by the sine of the 32-bit pi", {1.0f}, {-8.742278e-08f}},
    {"zeros take the sign of the product; the last factor is negative", {0.0f, -0.0f, 0.0f}, {0.0f, -0.0f, -0.0f}},
};

TEST(TelegraphTaper, MultipliesByTheHalfSine) {
  for (const TaperCase& c : taper_cases) {
    SCOPED_TRACE(c.name);
    fill_untouched(samples);
    // Samples are counted from 1, the vector from 0.
    for (std::size_t i = 0; i < c.before.size(); ++i) samples.at(static_cast<std::int32_t>(i + 1)) = c.before[i];
    apply_sine_taper(samples, static_cast<std::int32_t>(c.before.size()));
    expect_samples(samples, c.after);
  }
}

TEST(TelegraphTaper, CountsOfZeroOrBelowChangeNothing) {
  for (const std::int32_t n : {0, -1, std::numeric_limits<std::int32_t>::min()}) {
    fill_untouched(samples);
    apply_sine_taper(samples, n);
    expect_samples(samples, {});
  }
}

}  // namespace
}  // namespace telegraph_signal
