#pragma once
// The SVG elements a picture is made of, and the document that holds its panels.

#include <string>
#include <string_view>
#include <vector>

#include "axis_scale.hpp"
#include "plot_layout.hpp"

namespace signal_view {

inline constexpr std::string_view trace_colour = "#1f5fbf";
inline constexpr std::string_view grid_colour = "#dddddd";
inline constexpr std::string_view note_colour = "#555555";

// The colour of the n-th trace of an overlay, from 0; the first is trace_colour.
std::string_view trace_colour_of(std::size_t n);

// A coordinate to a tenth of a unit: 12.25 -> "12.2".
std::string at(double value);
std::string text_element(double x, double y, std::string_view attributes, std::string_view text);
std::string line_element(double x1, double y1, double x2, double y2, std::string_view colour);

// A tick of an axis: where it is, in units of the picture, and its label.
struct Tick {
  double position = 0;
  std::string label;
  bool labelled = true;  // else a grid line alone
};

// The grid, the tick labels and the axis titles of a plot area, and its frame.
std::string axes(const PanelLayout& layout, const PictureSize& size, const std::vector<Tick>& horizontal,
                 const std::vector<Tick>& vertical, std::string_view horizontal_title, std::string_view vertical_title);

// The ticks of a linear scale mapped by position(value).
template <typename Position>
std::vector<Tick> linear_ticks(const AxisScale& scale, Position position) {
  std::vector<Tick> ticks;
  for (const double tick : scale.ticks) ticks.push_back({position(tick), tick_label(tick, scale)});
  return ticks;
}

// A clip path of the plot area, so that a trace beyond --ylim stops at its edge; its id is
// "plot-area-<n>".
std::string plot_area_clip(const PanelLayout& layout, const PictureSize& size, std::size_t n);

// Panels stacked into one self-contained document.
class SvgDocument {
 public:
  explicit SvgDocument(const PictureSize& size) : size_(size) {}
  const PictureSize& size() const { return size_; }
  double height() const { return height_; }
  std::size_t panel_count() const { return panel_count_; }
  // Adds a panel's elements, which end at bottom; title names it in the document's title.
  void add_panel(const std::string& svg, double bottom, std::string_view title);
  std::string document() const;

 private:
  PictureSize size_;
  std::string panels_;
  std::string titles_;
  double height_ = 0;
  std::size_t panel_count_ = 0;
};

}  // namespace signal_view
