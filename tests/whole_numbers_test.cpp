/*
 * Checks nearest_int32 and truncated_int32 against one table of floats, where an empty result
 * stands for a value with no 32-bit integer: out of range, infinite or NaN.
 */
#include "signal_file/whole_numbers.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <limits>

namespace signal_file {
namespace {

constexpr std::optional<std::int32_t> none = std::nullopt;

struct Conversion {
  float value;
  std::optional<std::int32_t> nearest;
  std::optional<std::int32_t> truncated;
};

const Conversion conversions[] = {
    {0.0f, 0, 0},
    {-0.0f, 0, 0},
    {0.5f, 1, 0},
    {-0.5f, -1, 0},
    {2.5f, 3, 2},
    {-2.5f, -3, -2},
    {std::bit_cast<float>(0x3effffffu), 0, 0},  // the float just below 0.5
    {-2.7f, -3, -2},
    {2147483520.0f, 2147483520, 2147483520},  // the largest float below 2^31
    {2147483648.0f, none, none},              // 2^31
    {-2147483648.0f, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::min()},
    {-2147483904.0f, none, none},  // the float just below -2^31
    {std::numeric_limits<float>::infinity(), none, none},
    {-std::numeric_limits<float>::infinity(), none, none},
    {std::numeric_limits<float>::quiet_NaN(), none, none},
};

TEST(WholeNumbers, ConvertInsideTheRangeAndRefuseOutside) {
  for (const Conversion& c : conversions) {
    EXPECT_EQ(nearest_int32(c.value), c.nearest) << c.value;
    EXPECT_EQ(truncated_int32(c.value), c.truncated) << c.value;
  }
}

}  // namespace
}  // namespace signal_file
