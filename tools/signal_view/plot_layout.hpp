#pragma once
// Where a panel of a picture puts its parts, in SVG user units (one a pixel at 100 %). One panel
// per file (or one for all, overlaid), stacked from the top: the title, the comment lines (or
// the legend), then the plot area with its axes.

#include <cstdint>

namespace signal_view {

inline constexpr double plot_document_width = 960;  // the default width
inline constexpr double plot_area_left = 90;
inline constexpr double plot_area_right_margin = 30;
inline constexpr double plot_area_width = plot_document_width - plot_area_left - plot_area_right_margin;
inline constexpr double plot_area_height = 240;  // the default height of a panel's plot area
inline constexpr double title_font_size = 18;
inline constexpr double comment_font_size = 13;
inline constexpr double label_font_size = 12;

// The bounds of --width and --height: a plot area of at least 120 by 60 units, a picture of at
// most 8192 in either direction, which a PNG keeps to as well (one that size takes 256 MiB).
inline constexpr double least_picture_width = 240;
inline constexpr double least_plot_area_height = 60;
inline constexpr double greatest_picture_side = 8192;

// The width of the picture and the height of each panel's plot area.
struct PictureSize {
  double width = plot_document_width;
  double plot_height = plot_area_height;
  double plot_width() const { return width - plot_area_left - plot_area_right_margin; }
};

struct PanelLayout {
  double top = 0;
  double title_baseline = 0;  // the min/max/RMS line sits on it too, right-aligned
  double first_comment_baseline = 0;
  double comment_spacing = 0;
  double plot_top = 0;
  double plot_bottom = 0;
  double tick_label_baseline = 0;  // of the horizontal axis
  double axis_title_baseline = 0;  // of the horizontal axis
  double bottom = 0;               // where the next panel begins
};

constexpr PanelLayout panel_layout(double top, std::int32_t comment_count, double plot_height = plot_area_height) {
  PanelLayout layout;
  layout.top = top;
  layout.title_baseline = top + 26;
  layout.comment_spacing = 17;
  layout.first_comment_baseline = layout.title_baseline + layout.comment_spacing + 2;
  layout.plot_top = layout.title_baseline + 14 + layout.comment_spacing * comment_count;
  layout.plot_bottom = layout.plot_top + plot_height;
  layout.tick_label_baseline = layout.plot_bottom + 18;
  layout.axis_title_baseline = layout.plot_bottom + 38;
  layout.bottom = layout.plot_bottom + 52;
  return layout;
}

// The height of a panel besides its plot area.
constexpr double panel_overhead(std::int32_t comment_count) {
  const PanelLayout layout = panel_layout(0, comment_count, 0);
  return layout.bottom;
}

}  // namespace signal_view
