// Claims about every 32-bit float, checked on every one of them, in parallel on all processors:
// the decimal exponent of the packed fields, G's choice between its forms by one branch-free
// step, and the same choice tabled for runs of fields. Each claim depends on |value| alone, so
// the sweeps take every magnitude, the sign bit clear. Under the sanitizers, whose checks make a
// sweep take many times as long, they take every 61st magnitude from each start instead.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "g_choice.hpp"
#include "runtime_g_choice.hpp"
#include "significant_rounding.hpp"

#if defined(__SANITIZE_ADDRESS__)
#define SIGNAL_TEST_UNDER_SANITIZERS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SIGNAL_TEST_UNDER_SANITIZERS 1
#endif
#endif

namespace signal_file::detail {
namespace {

#ifdef SIGNAL_TEST_UNDER_SANITIZERS
constexpr std::uint32_t stride = 61;
#else
constexpr std::uint32_t stride = 1;
#endif

constexpr std::uint32_t infinity_bits = 0x7f800000u;

// Calls check(bits) for the magnitude bits in [first, end), split among as many threads as there
// are processors; check returns false at a fault. Gives the least bits found at fault, or end
// where there is none.
template <typename Check>
std::uint32_t first_fault(std::uint32_t first, std::uint32_t end, Check check) {
  const std::uint32_t threads = std::max(1u, std::thread::hardware_concurrency());
  const std::uint32_t chunk = (end - first) / threads + 1;
  std::atomic<std::uint32_t> fault{end};
  std::vector<std::thread> workers;
  for (std::uint32_t t = 0; t < threads; ++t) {
    const std::uint32_t from = first + std::min(end - first, t * chunk);
    const std::uint32_t to = first + std::min(end - first, (t + 1) * chunk);
    workers.emplace_back([from, to, &check, &fault] {
      for (std::uint32_t bits = from; bits < to; bits += stride) {
        if (check(bits)) continue;
        std::uint32_t known = fault.load();
        while (bits < known && !fault.compare_exchange_weak(known, bits)) {
        }
        return;
      }
    });
  }
  for (std::thread& worker : workers) worker.join();
  return fault.load();
}

float magnitude_of(std::uint32_t bits) { return std::bit_cast<float>(bits); }

// The decimal exponent of the float's exact value, from its exact decimal expansion: with 120
// digits after the point, more than any float has, the scientific form is not rounded.
int exact_decimal_exponent(float value) {
  std::array<char, 200> text{};
  const auto result = std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::scientific, 120);
  const std::string written(text.data(), result.ptr);
  return std::atoi(written.c_str() + written.find('e') + 1) + 1;
}

// 10^(e-1) <= |value| < 10^e for every normal float, and -38 for zero.
TEST(EveryFloat, DecimalExponentOfThePackedFieldsIsExact) {
  // The least float of each decimal exponent, from the exact expansions of floats near 10^i.
  std::vector<std::uint32_t> starts;
  for (int i = -38; i <= 38; ++i) {
    auto bits = std::bit_cast<std::uint32_t>(std::strtof(("1e" + std::to_string(i)).c_str(), nullptr));
    while (exact_decimal_exponent(magnitude_of(bits)) > i + 1) --bits;
    while (exact_decimal_exponent(magnitude_of(bits)) <= i) ++bits;
    starts.push_back(bits);
  }
  EXPECT_EQ(decimal_exponent(0, 0.0), -38);
  const auto expected = [&starts](std::uint32_t bits) {
    return static_cast<std::int32_t>(std::upper_bound(starts.begin(), starts.end(), bits) - starts.begin()) - 38;
  };
  const std::uint32_t fault = first_fault(0x00800000u, infinity_bits, [&](std::uint32_t bits) {
    return decimal_exponent(bits, static_cast<double>(magnitude_of(bits))) == expected(bits);
  });
  EXPECT_EQ(fault, infinity_bits) << "decimal exponent of bits " << std::hex << fault;
}

// g_places finds the runtime's bound by one step from the binary exponent, for d <= 12.
TEST(EveryFloat, GChoiceByOneStepIsTheRuntimesBisection) {
  constexpr std::int32_t max_digits = 12;
  std::vector<RuntimeGChoice> runtime;
  for (std::int32_t d = 1; d <= max_digits; ++d) runtime.emplace_back(d);
  const std::uint32_t fault = first_fault(0, infinity_bits, [&](std::uint32_t bits) {
    const float m = magnitude_of(bits);
    for (std::int32_t d = 1; d <= max_digits; ++d) {
      if (g_places(d, m) != runtime[static_cast<std::size_t>(d - 1)].places(m)) return false;
    }
    return true;
  });
  EXPECT_EQ(fault, infinity_bits) << "G's choice of bits " << std::hex << fault;
}

// The tables for runs give g_places's choice for every finite float, d <= max_tabled_g_digits.
TEST(EveryFloat, TabledGChoiceIsTheChoiceItself) {
  const std::uint32_t fault = first_fault(0, infinity_bits, [](std::uint32_t bits) {
    for (std::int64_t d = 1; d <= max_tabled_g_digits; ++d) {
      const auto tabled = static_cast<std::size_t>(d - 1);
      const std::int64_t places = g_places(d, magnitude_of(bits));
      const bool e_form = g_tabled_e_form(g_e_form_bounds[tabled], bits);
      if (e_form != (places == g_takes_e_form)) return false;
      if (!e_form && g_tabled_places(g_choice_steps[tabled], bits) != places) return false;
    }
    return true;
  });
  EXPECT_EQ(fault, infinity_bits) << "tabled G choice of bits " << std::hex << fault;
}

}  // namespace
}  // namespace signal_file::detail
