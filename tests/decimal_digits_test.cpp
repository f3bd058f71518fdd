#include "decimal_digits.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "float_samples.hpp"

namespace signal_file::detail {
namespace {

// "d1d2...e<exponent>" without trailing zeros, or "0": equal strings mean equal values.
std::string normalized(const DecimalDigits& rounded) {
  int count = rounded.count;
  while (count > 0 && rounded.digits[static_cast<std::size_t>(count - 1)] == '0') --count;
  if (count == 0) return "0";
  return std::string(rounded.digits.data(), static_cast<std::size_t>(count)) + "e" + std::to_string(rounded.exponent);
}

// The same form from the text std::to_chars writes with a precision.
std::string normalized(std::string_view text) {
  std::string digits;
  int exponent = 0;
  bool before_point = true;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '.') {
      before_point = false;
    } else if (c == 'e') {
      exponent += std::stoi(std::string(text.substr(i + 1)));
      break;
    } else if (digits.empty() && c == '0') {
      if (!before_point) --exponent;
    } else {
      digits += c;
      if (before_point) ++exponent;
    }
  }
  while (!digits.empty() && digits.back() == '0') digits.pop_back();
  if (digits.empty()) return "0";
  return digits + "e" + std::to_string(exponent);
}

std::string to_chars_fixed(float value, int places) {
  std::array<char, 256> text;
  const auto result =
      std::to_chars(text.data(), text.data() + text.size(), std::fabs(value), std::chars_format::fixed, places);
  return normalized(std::string_view(text.data(), static_cast<std::size_t>(result.ptr - text.data())));
}

std::string to_chars_scientific(float value, int significant) {
  std::array<char, 256> text;
  const auto result = std::to_chars(text.data(), text.data() + text.size(), std::fabs(value),
                                    std::chars_format::scientific, significant - 1);
  return normalized(std::string_view(text.data(), static_cast<std::size_t>(result.ptr - text.data())));
}

// Where the fast conversion applies it must give the general one's value, and both must give
// what std::to_chars gives with the same precision.
void expect_fixed_paths_agree(float value, int places) {
  DecimalDigits general;
  fixed_digits_general(value, places, general);
  DecimalDigits fast;
  if (fixed_digits_fast(value, places, fast)) {
    ASSERT_EQ(normalized(fast), normalized(general))
        << "bits " << std::hex << std::bit_cast<std::uint32_t>(value) << std::dec << " places " << places;
  }
  if (places >= 0) {
    ASSERT_EQ(normalized(general), to_chars_fixed(value, places))
        << "bits " << std::hex << std::bit_cast<std::uint32_t>(value) << std::dec << " places " << places;
  }
}

void expect_scientific_paths_agree(float value, int significant) {
  DecimalDigits general;
  scientific_digits_general(value, significant, general);
  DecimalDigits fast;
  if (scientific_digits_fast(value, significant, fast)) {
    ASSERT_EQ(fast.count, value == 0.0f ? 0 : significant);
    ASSERT_EQ(normalized(fast), normalized(general))
        << "bits " << std::hex << std::bit_cast<std::uint32_t>(value) << std::dec << " digits " << significant;
  }
  ASSERT_EQ(normalized(general), to_chars_scientific(value, significant))
      << "bits " << std::hex << std::bit_cast<std::uint32_t>(value) << std::dec << " digits " << significant;
}

// The exact tie of a value: the place of its last significant digit, one place coarser.
void expect_paths_agree_at_own_tie(float value) {
  DecimalDigits exact;
  fixed_digits_general(value, 200, exact);
  if (exact.count < 2) return;
  expect_fixed_paths_agree(value, exact.count - exact.exponent - 1);
  expect_scientific_paths_agree(value, exact.count - 1);
}

// F and G's F form: places d + k after the point, negative under a negative scale factor.
TEST(DecimalDigits, FixedFastAndGeneralAgreeOverAllExponents) {
  for (const float value : dense_sample()) {
    for (int places = -12; places <= 24; ++places) expect_fixed_paths_agree(value, places);
  }
}

TEST(DecimalDigits, FixedFastAndGeneralAgreeOnTiesAndNearTies) {
  for (const float value : ties_and_neighbours()) {
    for (int places = 0; places <= 9; ++places) expect_fixed_paths_agree(value, places);
    expect_paths_agree_at_own_tie(value);
  }
}

// E, D, ES, EN and G's E form.
TEST(DecimalDigits, ScientificFastAndGeneralAgreeOverAllExponents) {
  for (const float value : dense_sample()) {
    for (int significant = 1; significant <= 18; ++significant) expect_scientific_paths_agree(value, significant);
    expect_paths_agree_at_own_tie(value);
  }
}

TEST(DecimalDigits, ScientificFastAndGeneralAgreeOnTiesAndNearTies) {
  for (const float value : ties_and_neighbours()) {
    for (int significant = 1; significant <= 9; ++significant) expect_scientific_paths_agree(value, significant);
  }
}

TEST(DecimalDigits, FastPathCoversTheFormatsInUse) {
  DecimalDigits rounded;
  for (const float value : {1.5f, -123.456f, 9999.9995f, 1e-6f, 65504.0f, 1e9f}) {
    for (int places = 0; places <= 9; ++places) EXPECT_TRUE(fixed_digits_fast(value, places, rounded)) << value;
    for (int significant = 1; significant <= 9; ++significant) {
      EXPECT_TRUE(scientific_digits_fast(value, significant, rounded)) << value;
    }
  }
}

struct RoundingCase {
  float value;
  int places;
  std::string_view expected;  // normalized
};

// Ties go to the even neighbour of the exact binary value; a carry adds a digit.
TEST(DecimalDigits, RoundsHalfToEvenOnTheExactValue) {
  // clang-format off
  const RoundingCase cases[] = {
      {0.125f, 2, "12e0"},     {0.375f, 2, "38e0"},  {2.5f, 0, "2e1"},       {3.5f, 0, "4e1"},
      {0.5f, 0, "0"},          {1.5f, 0, "2e1"},     {0.15f, 1, "2e0"},      {9.9996f, 3, "1e2"},
      {999.5f, 0, "1e4"},      {0.0004f, 3, "0"},    {123.456f, 6, "123456001e3"},
      {from_parts(0, 1), 45, "1e-44"},  // 2^-149 = 1.4012984...e-45
  };
  // clang-format on
  for (const RoundingCase& c : cases) {
    DecimalDigits rounded;
    fixed_digits(c.value, c.places, rounded);
    EXPECT_EQ(normalized(rounded), c.expected) << c.value << " places " << c.places;
  }
}

// Asked to, ties go away from zero instead; what is no tie rounds to nearest as before.
TEST(DecimalDigits, RoundsTiesAwayFromZeroWhereAsked) {
  const RoundingCase cases[] = {
      {0.125f, 2, "13e0"},     {2.5f, 0, "3e1"},     {0.5f, 0, "1e1"},  {250.0f, -2, "3e3"}, {500.0f, -3, "1e4"},
      {60250.0f, -2, "603e5"}, {-0.375f, 2, "38e0"}, {0.15f, 1, "2e0"}, {249.0f, -2, "2e3"}, {0.0004f, 3, "0"},
  };
  for (const RoundingCase& c : cases) {
    DecimalDigits rounded;
    fixed_digits(c.value, c.places, rounded, Rounding::nearest_ties_away);
    EXPECT_EQ(normalized(rounded), c.expected) << c.value << " places " << c.places;
  }
}

TEST(DecimalDigits, GeneralPathHoldsEveryDigitOfTheExtremes) {
  DecimalDigits rounded;
  fixed_digits_general(from_parts(254, 0x7fffff), 3, rounded);
  EXPECT_EQ(normalized(rounded), "34028234663852885981170418348451692544e39");
  fixed_digits_general(from_parts(0, 0x7fffff), 200, rounded);
  EXPECT_EQ(rounded.count, 112);
  EXPECT_EQ(rounded.exponent, -37);
}

// No multiple of log10 2 in the range comes within 1e-4 of an integer but 0, so long double
// finds every floor exactly.
TEST(DecimalEstimates, FloorLog10OfAPowerOfTwoIsExactOverItsWholeRange) {
  const long double log10_2 = std::log10(2.0L);
  for (int e = -max_log10_pow2_exponent; e <= max_log10_pow2_exponent; ++e) {
    ASSERT_EQ(floor_log10_pow2(e), static_cast<int>(std::floor(e * log10_2))) << "2^" << e;
  }
}

TEST(DecimalEstimates, DecimalLengthAtEveryPowerOfTen) {
  std::uint64_t power = 1;
  for (int digits = 1; digits <= 19; ++digits, power *= 10) {
    EXPECT_EQ(decimal_length(power), digits) << power;
    EXPECT_EQ(decimal_length(power * 10 - 1), digits) << power * 10 - 1;
  }
  EXPECT_EQ(decimal_length(UINT64_MAX), 20);
}

}  // namespace
}  // namespace signal_file::detail

namespace signal_file::detail {
namespace {

// The digits of n as normalized() gives them, n being the value rounded at 10^-places.
std::string normalized_integer(std::uint64_t n, int places) {
  if (n == 0) return "0";
  std::string digits = std::to_string(n);
  const int exponent = static_cast<int>(digits.size()) - places;
  while (digits.back() == '0') digits.pop_back();
  return digits + "e" + std::to_string(exponent);
}

// A double's fast conversions give the general one's digits wherever they apply: random bits,
// random magnitudes of few digits, and exact ties at each place.
TEST(DecimalDigits, DoublesFastAndGeneralAgree) {
  std::mt19937_64 random(1074);
  std::vector<double> values;
  values.reserve(60000);
  for (int i = 0; i < 20000; ++i) values.push_back(std::bit_cast<double>(random()));
  for (int i = 0; i < 20000; ++i) {
    values.push_back(static_cast<double>(random() % 1000000) * std::pow(10.0, static_cast<int>(random() % 40) - 20));
    values.push_back(static_cast<double>(2 * (random() % 100000) + 1) / static_cast<double>(1u << (random() % 20)));
  }
  int fast = 0;
  for (const double value : values) {
    if (!std::isfinite(value)) continue;
    for (int places = 0; places <= 22; places += 1 + static_cast<int>(random() % 4)) {
      std::uint64_t n = 0;
      DecimalDigits general;
      if (!fixed_integer_fast(value, places, n)) continue;
      ++fast;
      fixed_digits_general(value, places, general);
      ASSERT_EQ(normalized_integer(n, places), normalized(general)) << value << " places " << places;
    }
    for (int significant = 1; significant <= 18; significant += 1 + static_cast<int>(random() % 3)) {
      std::uint64_t n = 0;
      std::int32_t exponent = 0;
      DecimalDigits general;
      if (!scientific_integer_fast(value, significant, n, exponent)) continue;
      ++fast;
      scientific_digits_general(value, significant, general);
      ASSERT_EQ(normalized_integer(n, significant - exponent), normalized(general))
          << value << " significant " << significant;
      if (n != 0) {
        ASSERT_EQ(std::to_string(n).size(), static_cast<std::size_t>(significant)) << value;
      }
    }
  }
  EXPECT_GT(fast, 200000);
}

}  // namespace
}  // namespace signal_file::detail
