#pragma once
// What --width, --height and --ylim ask of a picture, checked.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "plot_layout.hpp"

namespace signal_view {

struct ValueLimits {
  double low = 0;
  double high = 1;
};

struct PictureSettings {
  PictureSize size;
  std::optional<ValueLimits> limits;  // of the vertical axis: amplitude, or dB for a spectrum
};

struct PictureRequest {
  std::optional<double> width;
  std::optional<double> height;         // of the whole picture
  std::vector<double> vertical_limits;  // empty, or low and high
};

// The settings for panels of the given comment (or legend) line counts; the message of a
// refusal, or "".
std::string picture_settings(const PictureRequest& request, const std::vector<std::int32_t>& panel_lines,
                             PictureSettings& settings);

}  // namespace signal_view
