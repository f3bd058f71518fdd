// Runs of fields are made by packed layouts where they apply and by the field editors elsewhere;
// every run must write what edit_real writes for each value, and tell the same asterisk fields.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <limits>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "decimal_integer.hpp"
#include "edit_real.hpp"
#include "float_samples.hpp"
#include "packed_field.hpp"
#include "real_field.hpp"
#include "real_run_editor.hpp"

namespace signal_file::detail {
namespace {

// The dense sample and the ties, and values that round up to one digit more (9.9995 under
// F9.3), fill their fields exactly or just overflow them, or are zero, NaN, Inf or subnormal.
std::vector<float> run_sample() {
  std::vector<float> values = dense_sample();
  const std::vector<float> ties = ties_and_neighbours();
  values.insert(values.end(), ties.begin(), ties.end());
  // Powers of ten from 1e-7 to 1e9, each the float product of the one before and 10.
  float power = 1e-7f;
  for (int decade = 0; decade <= 16; ++decade, power *= 10.0f) {
    for (const float edge : {9.9995f, 9.99949f, 9.5f, 0.5f, 0.05f, 0.0005f, 0.00049999f, 9.999999f}) {
      values.push_back(edge * power);
      values.push_back(-edge * power);
      values.push_back(std::nextafter(edge * power, INFINITY));
    }
  }
  for (const float special : {0.0f, -0.0f, FLT_MAX, -FLT_MAX, FLT_MIN, FLT_TRUE_MIN, -FLT_TRUE_MIN, 1e-40f,
                              std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                              std::numeric_limits<float>::quiet_NaN(), 999.9995f, 9999.9995f, -999.9995f}) {
    values.push_back(special);
  }
  return values;
}

std::string hex_bits(float value) {
  char text[16];
  std::snprintf(text, sizeof text, "%08x", std::bit_cast<std::uint32_t>(value));
  return text;
}

// The run of all values against edit_real of each, in records of 8 fields with a line end
// between them that the run must leave alone.
void expect_run_agrees(const DataEdit& edit, std::span<const float> values) {
  const auto width = static_cast<std::size_t>(edit.width);
  constexpr std::size_t per_record = 8;
  const std::size_t stride = per_record * width + 1;
  const std::size_t records = (values.size() + per_record - 1) / per_record;
  std::string run(records * stride, '\n');
  const EditedRun edited = RealRunEditor(edit).edit_records(run, values, per_record, stride);
  ASSERT_TRUE(edited.whole);
  std::size_t asterisks = 0;
  std::size_t first_asterisks = 0;
  for (std::size_t i = 0; i < values.size(); ++i) {
    std::string single(width, '?');
    const EditedField field = edit_real(single, edit, values[i]);
    ASSERT_EQ(field.length, width);
    if (field.asterisks && asterisks++ == 0) first_asterisks = i;
    const std::size_t at = i / per_record * stride + i % per_record * width;
    ASSERT_EQ(run.substr(at, width), single)
        << "descriptor " << static_cast<int>(edit.descriptor) << " w " << edit.width << " d " << edit.digits << " k "
        << edit.scale << (edit.plus_sign ? " SP" : "") << " of bits " << hex_bits(values[i]);
    if (i % per_record == per_record - 1) {
      ASSERT_EQ(run[at + width], '\n');
    }
  }
  EXPECT_EQ(edited.asterisk_fields, asterisks);
  if (asterisks != 0) {
    EXPECT_EQ(edited.first_asterisk_field, first_asterisks);
  }
}

// Widths around the packed ones (8 to 16), digits around the packed ones, scale factors and SP.
TEST(RealRun, FixedFieldsAgreeWithTheFieldEditor) {
  const std::vector<float> values = run_sample();
  for (const std::int32_t width : {5, 8, 9, 10, 12, 16, 17}) {
    for (std::int32_t d = 0; d <= 7; ++d) {
      for (const std::int32_t k : {0, -1, 2, -(d + 1)}) {
        for (const bool plus : {false, true}) {
          if (plus && width != 9) continue;
          const DataEdit f{.descriptor = DataDescriptor::f, .width = width, .digits = d, .scale = k, .plus_sign = plus};
          expect_run_agrees(f, values);
        }
      }
    }
  }
}

// F fields split at the point (F12.6, F10.3 under 2P): every float, of both signs, within 2^15
// steps of the places where the last digit rounds, where a digit more is rounded up to, and where
// the field fills exactly or overflows, and zero of both signs.
TEST(RealRun, SplitFixedFieldsAgreeWithTheFieldEditorNearEveryEdge) {
  constexpr std::int32_t steps = 1 << 15;
  std::vector<float> values{0.0f, -0.0f};
  for (const float edge : {5e-7f, 5e-4f, 0.5f, 9.9999995f, 999.9995f, 1000.0f, 9999.9995f, 10000.0f, 99999.99f,
                           100000.0f, 999999.9f, 1e7f}) {
    const auto bits = std::bit_cast<std::uint32_t>(edge);
    for (std::uint32_t near = bits - steps; near != bits + steps; ++near) {
      values.push_back(std::bit_cast<float>(near));
      values.push_back(-std::bit_cast<float>(near));
    }
  }
  std::vector<float> small;
  std::copy_if(values.begin(), values.end(), std::back_inserter(small), [](float v) { return std::fabs(v) < 1.0f; });
  for (const auto& [width, d, k, plus] :
       {std::tuple{12, 6, 0, false}, std::tuple{10, 3, 2, false}, std::tuple{10, 3, 0, false},
        std::tuple{12, 6, 0, true}, std::tuple{13, 6, -1, false}, std::tuple{11, 2, 3, true}}) {
    const DataEdit f{.descriptor = DataDescriptor::f, .width = width, .digits = d, .scale = k, .plus_sign = plus};
    expect_run_agrees(f, values);
    // A run of small values only, which the narrow layout takes whole.
    expect_run_agrees(f, small);
  }
}

TEST(RealRun, ExponentFieldsAgreeWithTheFieldEditor) {
  const std::vector<float> values = run_sample();
  for (const DataDescriptor descriptor :
       {DataDescriptor::e, DataDescriptor::d, DataDescriptor::es, DataDescriptor::en}) {
    for (const std::int32_t width : {8, 11, 12, 13, 15, 16, 17}) {
      for (std::int32_t d = 1; d <= 8; ++d) {
        for (const std::int32_t k : {0, 1, -1, 2, d + 1}) {
          const DataEdit e{.descriptor = descriptor, .width = width, .digits = d, .scale = k, .plus_sign = d == 3};
          const bool scale_ignored = descriptor == DataDescriptor::es || descriptor == DataDescriptor::en;
          if (!real_edit_allowed_for_every_value(e) || (scale_ignored && k != 0)) continue;
          expect_run_agrees(e, values);
        }
      }
    }
  }
}

// Widths on both sides of those whose two forms are made from one rounding (12 to 20 under 0P).
TEST(RealRun, GeneralFieldsAgreeWithTheFieldEditor) {
  const std::vector<float> values = run_sample();
  for (const std::int32_t width : {8, 10, 11, 12, 13, 15, 16, 20, 21}) {
    for (std::int32_t d = 1; d <= 8; ++d) {
      for (const std::int32_t k : {0, 1, -1}) {
        const DataEdit g{
            .descriptor = DataDescriptor::g, .width = width, .digits = d, .scale = k, .plus_sign = d == 2 || d == 5};
        if (!real_edit_allowed_for_every_value(g)) continue;
        expect_run_agrees(g, values);
      }
    }
  }
}

// F0.d runs, fields of their own lengths one after another: what edit_real writes for each, and
// the length that the check counts for them.
TEST(RealRun, MinimalFixedFieldsAgreeWithTheFieldEditor) {
  const std::vector<float> values = run_sample();
  std::string field(max_minimal_real_field(12, 16), '?');
  for (std::int32_t d = 0; d <= 8; ++d) {
    for (const std::int32_t k : {0, -1, 2, -d, 6, -(d + 1)}) {
      for (const bool plus : {false, true}) {
        const DataEdit f{.descriptor = DataDescriptor::f, .width = 0, .digits = d, .scale = k, .plus_sign = plus};
        std::string expected;
        for (const float value : values) expected += field.substr(0, edit_real(field, f, value).length);
        const RealRunEditor editor(f);
        std::string run(expected.size() + minimal_fixed_slack, '?');
        std::size_t length = 0;
        ASSERT_TRUE(editor.edit_minimal(run, values, length).whole);
        ASSERT_EQ(run.substr(0, length), expected) << "F0." << d << " under " << k << "P" << (plus ? " SP" : "");
        EXPECT_EQ(editor.minimal_length(field, values), expected.size());
        // Where the room ends, the run stops at the field that does not fit.
        ASSERT_FALSE(editor.edit_minimal(std::span<char>(run).first(expected.size() - 1), values, length).whole);
      }
    }
  }
}

// The packed fields' exponent words are the exponent parts the field editors write under
// E and D without Ee, for every exponent a word holds.
TEST(RealRun, PackedExponentsAreTheFieldEditorsExponents) {
  for (const char letter : {'E', 'D'}) {
    for (std::int32_t exponent = -max_packed_exponent; exponent <= max_packed_exponent; ++exponent) {
      Exponent part;
      ASSERT_TRUE(exponent_part(letter, exponent, exponent_digits_not_given, false, part));
      char expected[4];
      ASSERT_EQ(put_exponent_before(expected + 4, part), expected);
      const std::uint32_t word = exponent_text(static_cast<unsigned char>(letter), exponent);
      char packed[4];
      std::memcpy(packed, &word, 4);
      ASSERT_EQ(std::string(packed, 4), std::string(expected, 4)) << letter << exponent;
    }
  }
}

// The eight digits of every count of digits, and around every power of ten.
TEST(RealRun, EightDigitValuesHoldEveryDigit) {
  const auto expected = [](std::uint32_t n) {
    std::uint64_t digits = 0;
    for (int i = 7; i >= 0; --i, n /= 10) digits |= std::uint64_t{n % 10} << (8 * i);
    return digits;
  };
  std::vector<std::uint32_t> sample;
  for (std::uint32_t n = 0; n < 100'000'000; n += 9973) sample.push_back(n);
  for (std::uint32_t power = 1; power <= 100'000'000; power *= 10) {
    for (const std::uint32_t near : {power - 1, power, power + 1}) {
      if (near < 100'000'000) sample.push_back(near);
    }
  }
  sample.push_back(99'999'999);
  for (const std::uint32_t n : sample) ASSERT_EQ(eight_digit_values(n), expected(n)) << n;
}

}  // namespace
}  // namespace signal_file::detail
