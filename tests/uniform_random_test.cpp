#include "signal_file/uniform_random.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace signal_file {
namespace {

struct SeedCase {
  std::uint32_t seed;
  std::array<std::uint32_t, 5> outputs;  // the first of std::mt19937, as its definition fixes them
};

TEST(UniformRandom, IsTheTop24BitsOfTheMersenneTwisterWithTheSeed) {
  const SeedCase cases[] = {
      {5489, {3499211612u, 581869302u, 3890346734u, 3586334585u, 545404204u}},
      {1, {1791095845u, 4282876139u, 3093770124u, 4005303368u, 491263u}},
  };
  for (const SeedCase& c : cases) {
    UniformRandom uniform_random(c.seed);
    for (const std::uint32_t output : c.outputs) {
      EXPECT_EQ(uniform_random(), static_cast<float>(output >> 8) * 0x1p-24f) << "seed " << c.seed;
    }
  }
}

// The first outputs of std::mt19937 with its default seed 5489, as its definition fixes them.
TEST(UniformRandom, IsTheTop24BitsOfTheDefaultMersenneTwister) {
  const std::uint32_t outputs[] = {3499211612u, 581869302u, 3890346734u, 3586334585u, 545404204u};
  UniformRandom uniform_random;
  for (const std::uint32_t output : outputs) {
    EXPECT_EQ(uniform_random(), static_cast<float>(output >> 8) * 0x1p-24f);
  }
}

}  // namespace
}  // namespace signal_file
