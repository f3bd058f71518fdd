#pragma once
// Where a panel of the plot puts its parts, in SVG user units (one a pixel at 100 %). One panel
// per file, stacked from the top: the title, the comment lines, then the plot area with its axes.

#include <cstdint>

namespace signal_view {

inline constexpr double plot_document_width = 960;
inline constexpr double plot_area_left = 90;
inline constexpr double plot_area_width = 840;  // also the number of envelope columns
inline constexpr double plot_area_height = 240;
inline constexpr double title_font_size = 18;
inline constexpr double comment_font_size = 13;
inline constexpr double label_font_size = 12;

struct PanelLayout {
  double top = 0;
  double title_baseline = 0;  // the min/max/RMS line sits on it too, right-aligned
  double first_comment_baseline = 0;
  double comment_spacing = 0;
  double plot_top = 0;
  double plot_bottom = 0;
  double tick_label_baseline = 0;  // of the time axis
  double axis_title_baseline = 0;  // of the time axis
  double bottom = 0;               // where the next panel begins
};

constexpr PanelLayout panel_layout(double top, std::int32_t comment_count) {
  PanelLayout layout;
  layout.top = top;
  layout.title_baseline = top + 26;
  layout.comment_spacing = 17;
  layout.first_comment_baseline = layout.title_baseline + layout.comment_spacing + 2;
  layout.plot_top = layout.title_baseline + 14 + layout.comment_spacing * comment_count;
  layout.plot_bottom = layout.plot_top + plot_area_height;
  layout.tick_label_baseline = layout.plot_bottom + 18;
  layout.axis_title_baseline = layout.plot_bottom + 38;
  layout.bottom = layout.plot_bottom + 52;
  return layout;
}

}  // namespace signal_view
