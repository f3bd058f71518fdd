#include <gtest/gtest.h>

#include <cstdint>

#include "signal_file/text_io.hpp"

namespace signal_file {
namespace {

// The first outputs of std::mt19937 with its default seed 5489, as its definition fixes them.
TEST(UniformRandom, IsTheTop24BitsOfTheDefaultMersenneTwister) {
  const std::uint32_t outputs[] = {3499211612u, 581869302u, 3890346734u, 3586334585u, 545404204u};
  for (const std::uint32_t output : outputs) {
    EXPECT_EQ(uniform_random(), static_cast<float>(output >> 8) * 0x1p-24f);
  }
}

}  // namespace
}  // namespace signal_file
