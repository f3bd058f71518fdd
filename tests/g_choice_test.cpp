// G's choice between its forms, tabled for runs of fields, must be the choice itself (g_places)
// for every finite float: at the table's every step and around each of its bounds, and at floats
// spread over the whole range.

#include "g_choice.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

namespace signal_file::detail {
namespace {

void expect_tabled_choice(std::int64_t d, std::uint32_t magnitude_bits) {
  const auto tabled = static_cast<std::size_t>(d - 1);
  for (const std::uint32_t sign : {0u, 0x80000000u}) {
    const auto value = std::bit_cast<float>(magnitude_bits | sign);
    const std::int64_t places = g_places(d, value);
    const bool e_form = g_tabled_e_form(g_e_form_bounds[tabled], magnitude_bits);
    ASSERT_EQ(e_form, places == g_takes_e_form) << "d = " << d << ", bits " << std::hex << magnitude_bits;
    if (!e_form) {
      ASSERT_EQ(g_tabled_places(g_choice_steps[tabled], magnitude_bits), places)
          << "d = " << d << ", bits " << std::hex << magnitude_bits;
    }
  }
}

TEST(GChoice, TabledIsTheChoiceForEveryFiniteFloat) {
  constexpr std::uint32_t infinity_bits = 0x7f800000u;
  for (std::int64_t d = 1; d <= max_tabled_g_digits; ++d) {
    const auto tabled = static_cast<std::size_t>(d - 1);
    std::vector<std::uint32_t> edges = {g_e_form_bounds[tabled].low_less_one + 1, g_e_form_bounds[tabled].top};
    for (const GChoiceStep& step : g_choice_steps[tabled]) edges.push_back(step.threshold);
    for (std::uint32_t binade = 0; binade < 255; ++binade) edges.push_back(binade << 23);
    for (const std::uint32_t edge : edges) {
      for (std::uint32_t offset = 0; offset < 64; ++offset) {
        if (edge + offset < infinity_bits) expect_tabled_choice(d, edge + offset);
        if (edge >= 1 + offset) expect_tabled_choice(d, edge - 1 - offset);
      }
    }
    for (std::uint32_t bits = 0; bits < infinity_bits; bits += 1021) expect_tabled_choice(d, bits);
  }
}

}  // namespace
}  // namespace signal_file::detail
