/*
 * Checks the width, then the height, then the limits, and stops at the first refusal, by which
 * time the settings accepted before it are already stored. What was not asked for keeps the value
 * that settings came with.
 */
#include "picture_settings.hpp"

#include <cmath>

#include "number_text.hpp"

namespace signal_view {

std::string picture_settings(const PictureRequest& request, const std::vector<std::int32_t>& panel_lines,
                             PictureSettings& settings) {
  const auto whole_within = [](double value, double least) {
    return std::isfinite(value) && value == std::floor(value) && value >= least && value <= greatest_picture_side;
  };
  if (request.width) {
    if (!whole_within(*request.width, least_picture_width)) {
      return "the width " + six_digits_text(*request.width) + " is refused: a whole number of pixels from " +
             six_digits_text(least_picture_width) + " to " + six_digits_text(greatest_picture_side) + " was expected.";
    }
    settings.size.width = *request.width;
  }
  double overhead = 0;
  for (const std::int32_t lines : panel_lines) overhead += panel_overhead(lines);
  const auto panels = static_cast<double>(panel_lines.size());
  if (request.height) {
    // A panel without comment lines takes 26 + 14 + 52 = 92 units besides its plot area, so one
    // such panel needs a height of at least 152 and two need 304.
    const double least = std::ceil(overhead + panels * least_plot_area_height);
    if (!whole_within(*request.height, least)) {
      return "the height " + six_digits_text(*request.height) + " is refused: a whole number of pixels from " +
             six_digits_text(least) + " to " + six_digits_text(greatest_picture_side) +
             " was expected for these panels.";
    }
    // What the panels' fixed parts leave is shared equally: 400 for two panels without comments
    // gives (400 - 184) / 2 = 108 each.
    settings.size.plot_height = (*request.height - overhead) / panels;
  }
  if (!request.vertical_limits.empty()) {
    // A list that is not empty must hold both values.
    const double low = request.vertical_limits[0];
    const double high = request.vertical_limits[1];
    if (!std::isfinite(low) || !std::isfinite(high) || low >= high) {
      return "the limits " + six_digits_text(low) + " " + six_digits_text(high) +
             " of --ylim are refused: two finite numbers, the lower first, were expected.";
    }
    settings.limits = ValueLimits{low, high};
  }
  return "";
}

}  // namespace signal_view
