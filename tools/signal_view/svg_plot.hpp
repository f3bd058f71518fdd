#pragma once
// A picture of signals as one self-contained SVG document: a panel per signal with its title,
// comment lines and min/max/RMS as text, or one panel for all of them overlaid, each trace in
// its colour and named in a legend; a time axis (sample numbers where an interval is 0) and an
// amplitude axis with tick labels; each trace drawn, for a signal longer than the plot is wide,
// as the band between the least and greatest sample of each pixel column.

#include <string>
#include <vector>

#include "picture_settings.hpp"
#include "signal.hpp"

namespace signal_view {

// The panels' comment (or legend) line counts, for picture_settings.
std::vector<std::int32_t> plot_panel_lines(const std::vector<Signal>& signals, bool overlay);

std::string plot_picture(const std::vector<Signal>& signals, const PictureSettings& settings, bool overlay);

}  // namespace signal_view
