#include "svg_plot.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <span>
#include <vector>

#include "axis_scale.hpp"
#include "envelope.hpp"
#include "info_report.hpp"
#include "number_text.hpp"
#include "plot_layout.hpp"
#include "signal_statistics.hpp"
#include "xml_text.hpp"

namespace signal_view {
namespace {

constexpr std::string_view grid_colour = "#dddddd";
constexpr std::string_view note_colour = "#555555";

// A coordinate to a tenth of a unit: 12.25 -> "12.2".
std::string at(double value) {
  std::array<char, 32> text{};
  const int length = std::snprintf(text.data(), text.size(), "%.1f", value);
  return {text.data(), static_cast<std::size_t>(length)};
}

std::string text_element(double x, double y, std::string_view attributes, std::string_view text) {
  return "<text x=\"" + at(x) + "\" y=\"" + at(y) + "\" " + std::string(attributes) + ">" + xml_escaped(text) +
         "</text>\n";
}

std::string line_element(double x1, double y1, double x2, double y2, std::string_view colour) {
  return "<line x1=\"" + at(x1) + "\" y1=\"" + at(y1) + "\" x2=\"" + at(x2) + "\" y2=\"" + at(y2) + "\" stroke=\"" +
         std::string(colour) + "\"/>\n";
}

// Where the samples go: time (or sample number) across, amplitude up.
class PlotMapping {
 public:
  PlotMapping(const PanelLayout& layout, const AxisScale& time, const AxisScale& amplitude)
      : layout_(layout), time_(time), amplitude_(amplitude) {}
  double x(double time) const {
    return plot_area_left + (time - time_.low) / (time_.high - time_.low) * plot_area_width;
  }
  double y(double value) const {
    return layout_.plot_bottom - (value - amplitude_.low) / (amplitude_.high - amplitude_.low) * plot_area_height;
  }

 private:
  const PanelLayout& layout_;
  const AxisScale& time_;
  const AxisScale& amplitude_;
};

// The time of sample i (from 0): i * dt, or the sample number i + 1 where dt is 0 or not finite.
struct TimeAxis {
  bool in_seconds = false;
  double interval = 1.0;
  double time(std::size_t i) const {
    return in_seconds ? static_cast<double>(i) * interval : static_cast<double>(i + 1);
  }
};

std::string axes(const PanelLayout& layout, const PlotMapping& map, const AxisScale& time, const AxisScale& amplitude,
                 const TimeAxis& axis) {
  const double right = plot_area_left + plot_area_width;
  const std::string label_font = "font-size=\"" + at(label_font_size) + "\"";
  std::string svg;
  for (const double tick : amplitude.ticks) {
    const double y = map.y(tick);
    svg += line_element(plot_area_left, y, right, y, grid_colour);
    svg += text_element(plot_area_left - 6, y + 4, label_font + " text-anchor=\"end\"", tick_label(tick, amplitude));
  }
  for (const double tick : time.ticks) {
    const double x = map.x(tick);
    svg += line_element(x, layout.plot_top, x, layout.plot_bottom, grid_colour);
    svg += line_element(x, layout.plot_bottom, x, layout.plot_bottom + 5, "#000000");
    svg += text_element(x, layout.tick_label_baseline, label_font + " text-anchor=\"middle\"", tick_label(tick, time));
  }
  svg += text_element(plot_area_left + plot_area_width / 2, layout.axis_title_baseline,
                      label_font + " text-anchor=\"middle\"", axis.in_seconds ? "time (s)" : "sample number");
  const double middle = (layout.plot_top + layout.plot_bottom) / 2;
  svg += "<text x=\"0\" y=\"0\" " + label_font + " text-anchor=\"middle\" transform=\"translate(" + at(24) + " " +
         at(middle) + ") rotate(-90)\">amplitude</text>\n";
  return svg;
}

// A line through every sample, broken where one is not finite.
std::string sample_line(std::span<const float> samples, const PlotMapping& map, const TimeAxis& axis) {
  std::string path;
  bool drawing = false;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    if (!std::isfinite(samples[i])) {
      drawing = false;
      continue;
    }
    path += (drawing ? "L" : "M") + at(map.x(axis.time(i))) + "," + at(map.y(samples[i]));
    drawing = true;
  }
  std::string svg = "<path d=\"" + path + "\" fill=\"none\" stroke=\"" + std::string(trace_colour) +
                    "\" stroke-width=\"1.5\" stroke-linejoin=\"round\"/>\n";
  if (samples.size() == 1 && std::isfinite(samples[0])) {
    svg += "<circle cx=\"" + at(map.x(axis.time(0))) + "\" cy=\"" + at(map.y(samples[0])) + "\" r=\"3\" fill=\"" +
           std::string(trace_colour) + "\"/>\n";
  }
  return svg;
}

// The band from the least to the greatest sample of each pixel column, a closed outline per run
// of columns that hold a finite sample; its stroke shows a band of no height as a line.
std::string envelope_band(std::span<const float> samples, const PlotMapping& map, bool reversed) {
  const std::vector<ColumnRange> columns = envelope(samples, static_cast<std::size_t>(plot_area_width));
  const auto column_x = [reversed](std::size_t column) {
    const double offset = static_cast<double>(column) + 0.5;
    return reversed ? plot_area_left + plot_area_width - offset : plot_area_left + offset;
  };
  std::string path;
  for (std::size_t first = 0; first < columns.size();) {
    if (columns[first].empty) {
      ++first;
      continue;
    }
    std::size_t end = first;
    while (end < columns.size() && !columns[end].empty) ++end;
    for (std::size_t c = first; c < end; ++c)
      path += (c == first ? "M" : "L") + at(column_x(c)) + "," + at(map.y(columns[c].high));
    for (std::size_t c = end; c-- > first;) path += "L" + at(column_x(c)) + "," + at(map.y(columns[c].low));
    path += "Z";
    first = end;
  }
  return "<path d=\"" + path + "\" fill=\"" + std::string(trace_colour) + "\" stroke=\"" + std::string(trace_colour) +
         "\" stroke-width=\"1\" stroke-linejoin=\"round\"/>\n";
}

std::string figures_line(const SignalStatistics& figures) {
  if (figures.count == figures.not_finite) return figures.count == 0 ? "no samples" : "no finite samples";
  return "min " + shortest_text(figures.minimum) + ", max " + shortest_text(figures.maximum) + ", RMS " +
         six_digits_text(figures.rms);
}

}  // namespace

void SvgPlot::add_panel(std::string_view name, const signal_file::SignalFileContents& contents) {
  const PanelLayout layout = panel_layout(height_, contents.comment_count);
  const auto count = static_cast<std::size_t>(std::max(contents.sample_count, 0));
  const std::span<const float> samples = contents.samples.all().first(count);
  const SignalStatistics figures = statistics_of(samples);
  const bool has_figures = figures.count > figures.not_finite;

  TimeAxis axis;
  axis.in_seconds = std::isfinite(contents.sampling_interval) && contents.sampling_interval != 0.0f;
  axis.interval = contents.sampling_interval;
  const double first_time = axis.time(0);
  const double last_time = axis.time(count == 0 ? 0 : count - 1);
  const AxisScale time = axis_scale(first_time, last_time, false);
  const AxisScale amplitude =
      has_figures ? axis_scale(figures.minimum, figures.maximum, true) : axis_scale(0.0, 0.0, true);
  const PlotMapping map(layout, time, amplitude);

  const std::string_view title = trimmed(contents.title);
  std::string svg = "<g>\n";
  svg += text_element(plot_area_left, layout.title_baseline,
                      "font-size=\"" + at(title_font_size) + "\" font-weight=\"bold\"", title);
  svg += text_element(plot_area_left + plot_area_width, layout.title_baseline,
                      "font-size=\"" + at(label_font_size) + "\" text-anchor=\"end\"", figures_line(figures));
  for (std::int32_t i = 0; i < contents.comment_count; ++i) {
    svg += text_element(plot_area_left, layout.first_comment_baseline + layout.comment_spacing * i,
                        "font-size=\"" + at(comment_font_size) + "\" fill=\"" + std::string(note_colour) + "\"",
                        trimmed(contents.comments.all()[static_cast<std::size_t>(i)]));
  }
  svg += axes(layout, map, time, amplitude, axis);
  // The frame goes under the trace, so that a trace along an edge shows.
  svg += "<rect x=\"" + at(plot_area_left) + "\" y=\"" + at(layout.plot_top) + "\" width=\"" + at(plot_area_width) +
         "\" height=\"" + at(plot_area_height) + "\" fill=\"none\" stroke=\"#000000\"/>\n";
  if (has_figures) {
    svg += count > static_cast<std::size_t>(plot_area_width) ? envelope_band(samples, map, last_time < first_time)
                                                             : sample_line(samples, map, axis);
  }
  svg += text_element(
      plot_area_left + plot_area_width, layout.axis_title_baseline,
      "font-size=\"" + at(label_font_size) + "\" text-anchor=\"end\" fill=\"" + std::string(note_colour) + "\"", name);
  svg += "</g>\n";

  panels_ += svg;
  titles_ += (titles_.empty() ? "" : "; ") + std::string(title.empty() ? name : title);
  height_ = layout.bottom;
}

std::string SvgPlot::document() const {
  const std::string width = at(plot_document_width);
  const std::string height = at(height_);
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
         width + "\" height=\"" + height + "\" viewBox=\"0 0 " + width + " " + height +
         "\" font-family=\"DejaVu Sans, Liberation Sans, sans-serif\" role=\"img\">\n"
         "<title>" +
         xml_escaped(titles_) +
         "</title>\n"
         "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n" +
         panels_ + "</svg>\n";
}

}  // namespace signal_view
