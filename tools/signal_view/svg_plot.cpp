/*
 * Draws signals as SVG panels, one for each signal or one for all overlaid. plot_picture groups
 * the signals, lays each panel below the one before and hands its elements to the document. A
 * panel first finds the common range of time and amplitude, makes a scale of each, and then maps
 * grid and traces through the same PlotMapping, so that they agree. Signals are passed on as
 * pointers into the caller's vector, which must stay unchanged meanwhile. plot_panel_lines groups
 * and counts in the same way, for working out heights beforehand.
 */
#include "svg_plot.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

#include "axis_scale.hpp"
#include "envelope.hpp"
#include "number_text.hpp"
#include "signal_statistics.hpp"
#include "svg_elements.hpp"

namespace signal_view {
namespace {

// Where the samples go: time (or sample number) across, amplitude up.
class PlotMapping {
 public:
  // Keeps references only: the layout, the size and both scales must outlive the mapping.
  PlotMapping(const PanelLayout& layout, const PictureSize& size, const AxisScale& time, const AxisScale& amplitude)
      : layout_(layout), size_(size), time_(time), amplitude_(amplitude) {}
  double x(double time) const {
    // On an axis from 0 to 10 at the default width, time 2.5 lies at 90 + 0.25 * 840 = 300.
    return plot_area_left + (time - time_.low) / (time_.high - time_.low) * size_.plot_width();
  }
  double y(double value) const {
    // SVG's y grows downwards, so the value's height is taken off the bottom: on a scale from -1
    // to 1 with the plot area from 40 to 280, 0.5 lies at 280 - 0.75 * 240 = 100.
    return layout_.plot_bottom -
           (value - amplitude_.low) / (amplitude_.high - amplitude_.low) * (layout_.plot_bottom - layout_.plot_top);
  }

 private:
  const PanelLayout& layout_;
  const PictureSize& size_;
  const AxisScale& time_;
  const AxisScale& amplitude_;
};

// The time of a signal's sample i (from 0): its exact time, or its sample number where the
// picture's axis is in sample numbers.
double position(const Signal& signal, std::size_t i, bool in_seconds) {
  return in_seconds ? signal.time_value(i) : static_cast<double>(signal.number(i));
}

// A zero interval would put all samples at one time. A negative one is accepted, and its trace
// runs from right to left.
bool has_seconds(const Signal& signal) {
  const double interval = signal.interval.value();
  return std::isfinite(interval) && interval != 0.0;
}

// A line through every sample, broken where one is not finite.
std::string sample_line(const Signal& signal, const PlotMapping& map, bool in_seconds, std::string_view colour) {
  const std::vector<float>& samples = signal.samples;
  std::string path;
  // Whether the path can be continued from the sample before. Samples 1, NaN, 3, 4 give M, M, L,
  // which leaves the gap open.
  bool drawing = false;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    if (!std::isfinite(samples[i])) {
      drawing = false;
      continue;
    }
    path += (drawing ? "L" : "M") + at(map.x(position(signal, i, in_seconds))) + "," + at(map.y(samples[i]));
    drawing = true;
  }
  std::string svg = "<path d=\"" + path + R"(" fill="none" stroke=")" + std::string(colour) +
                    "\" stroke-width=\"1.5\" stroke-linejoin=\"round\"/>\n";
  // A path of a single M draws nothing, so a lone sample is shown as a dot.
  if (samples.size() == 1 && std::isfinite(samples[0])) {
    svg += "<circle cx=\"" + at(map.x(position(signal, 0, in_seconds))) + "\" cy=\"" + at(map.y(samples[0])) +
           R"(" r="3" fill=")" + std::string(colour) + "\"/>\n";
  }
  return svg;
}

// The band from the least to the greatest sample of each pixel column from left, a closed
// outline per run of columns that hold a finite sample; its stroke shows a band of no height
// as a line.
std::string envelope_band(std::span<const float> samples, const PlotMapping& map, double left, std::size_t width,
                          bool reversed, std::string_view colour) {
  const std::vector<ColumnRange> columns = envelope(samples, width);
  // The centre of a column, counted from the right when time runs backwards: with left 90 and
  // width 100, column 0 lies at 90.5, or at 189.5 reversed.
  const auto column_x = [&](std::size_t column) {
    const double offset = static_cast<double>(column) + 0.5;
    return reversed ? left + static_cast<double>(width) - offset : left + offset;
  };
  std::string path;
  for (std::size_t first = 0; first < columns.size();) {
    if (columns[first].empty) {
      ++first;
      continue;
    }
    std::size_t end = first;
    while (end < columns.size() && !columns[end].empty) ++end;
    // Along the greatest values to the end of the run, then back along the least: columns 2 and 3
    // give high 2, high 3, low 3, low 2.
    for (std::size_t c = first; c < end; ++c)
      path += (c == first ? "M" : "L") + at(column_x(c)) + "," + at(map.y(columns[c].high));
    // The comparison comes before the decrement, so c runs from end - 1 down to first, even where
    // first is 0 and the type unsigned.
    for (std::size_t c = end; c-- > first;) path += "L" + at(column_x(c)) + "," + at(map.y(columns[c].low));
    path += "Z";
    first = end;
  }
  return "<path d=\"" + path + "\" fill=\"" + std::string(colour) + "\" stroke=\"" + std::string(colour) +
         "\" stroke-width=\"1\" stroke-linejoin=\"round\"/>\n";
}

// A signal's trace: a line through its samples where they are no more than the pixel columns
// it spans, else its band.
std::string trace(const Signal& signal, const PlotMapping& map, bool in_seconds, std::string_view colour) {
  // Besides saving work, this keeps an empty signal from the index size() - 1 below, which would
  // wrap around.
  if (!statistics_of(signal.samples).has_figures()) return "";
  const double first_x = map.x(position(signal, 0, in_seconds));
  const double last_x = map.x(position(signal, signal.samples.size() - 1, in_seconds));
  const auto width = static_cast<std::size_t>(std::max(1.0, std::round(std::abs(last_x - first_x))));
  // Over the default 840 columns, 800 samples are drawn as a line and 5000 as a band.
  if (signal.samples.size() <= width) return sample_line(signal, map, in_seconds, colour);
  return envelope_band(signal.samples, map, std::min(first_x, last_x), width, last_x < first_x, colour);
}

std::string figures_line(const SignalStatistics& figures) {
  if (!figures.has_figures()) return figures.count == 0 ? "no samples" : "no finite samples";
  return "min " + shortest_text(figures.minimum) + ", max " + shortest_text(figures.maximum) + ", RMS " +
         six_digits_text(figures.rms);
}

std::string font(double size) { return "font-size=\"" + at(size) + "\""; }

// One panel: a single signal with its comment lines, or several overlaid with a legend.
class PlotPanel {
 public:
  // Needs at least one signal, as signals[0] is read. The settings are held by reference and must
  // outlive the panel.
  PlotPanel(const std::vector<const Signal*>& signals, const PictureSettings& settings, double top, std::size_t number)
      : signals_(signals), settings_(settings), number_(number) {
    const bool legend = signals.size() > 1;
    // plot_panel_lines counts lines by the same rule; were the two to differ, a height worked out
    // from its counts would not fit the panels.
    layout_ = panel_layout(top, static_cast<std::int32_t>(legend ? signals.size() : signals[0]->comments.size()),
                           settings.size.plot_height);
    // One signal without a usable interval puts the whole panel in sample numbers, since the
    // traces share an axis.
    in_seconds_ = std::all_of(signals.begin(), signals.end(), [](const Signal* s) { return has_seconds(*s); });
  }

  std::string svg() const {
    double first_time = std::numeric_limits<double>::infinity();
    double last_time = -std::numeric_limits<double>::infinity();
    double least = std::numeric_limits<double>::infinity();
    double greatest = -std::numeric_limits<double>::infinity();
    for (const Signal* signal : signals_) {
      const std::size_t count = signal->samples.size();
      const double first = position(*signal, 0, in_seconds_);
      // An empty signal gives the position of its first sample for both ends, which avoids the
      // index -1.
      const double last = position(*signal, count == 0 ? 0 : count - 1, in_seconds_);
      // Both ends go into both bounds, as a negative interval makes the last the smaller.
      first_time = std::min({first_time, first, last});
      last_time = std::max({last_time, first, last});
      const SignalStatistics figures = statistics_of(signal->samples);
      // The zeros that stand in for figures here would otherwise widen the amplitude range.
      if (!figures.has_figures()) continue;
      least = std::min(least, double{figures.minimum});
      greatest = std::max(greatest, double{figures.maximum});
    }
    const AxisScale time = axis_scale(first_time, last_time, false);
    // Limits asked for win over the data. Where no signal has a finite sample, least is still
    // infinite and a range of 0 to 0 is passed instead.
    const AxisScale amplitude = settings_.limits ? axis_scale(settings_.limits->low, settings_.limits->high, false)
                                : std::isfinite(least) ? axis_scale(least, greatest, true)
                                                       : axis_scale(0.0, 0.0, true);
    const PlotMapping map(layout_, settings_.size, time, amplitude);

    std::string svg = texts();
    svg += axes(layout_, settings_.size, linear_ticks(time, [&](double t) { return map.x(t); }),
                linear_ticks(amplitude, [&](double v) { return map.y(v); }), in_seconds_ ? "time (s)" : "sample number",
                "amplitude");
    // The clip path's id and the url in the group below are made from the same number and must
    // stay so.
    svg += plot_area_clip(layout_, settings_.size, number_);
    svg += "<g clip-path=\"url(#plot-area-" + std::to_string(number_) + ")\">\n";
    for (std::size_t n = 0; n < signals_.size(); ++n) {
      svg += trace(*signals_[n], map, in_seconds_, signals_.size() > 1 ? trace_colour_of(n) : trace_colour);
    }
    svg += "</g>\n";
    // An overlay names its files in the legend instead.
    if (signals_.size() == 1) {
      svg += text_element(plot_area_left + settings_.size.plot_width(), layout_.axis_title_baseline,
                          font(label_font_size) + R"( text-anchor="end" fill=")" + std::string(note_colour) + "\"",
                          signals_[0]->name);
    }
    return svg;
  }

  double bottom() const { return layout_.bottom; }
  std::string title() const {
    std::string title;
    for (const Signal* signal : signals_) {
      const std::string& own = signal->title.empty() ? signal->name : signal->title;
      // A title already contained in the text is left out: "Run 1" then "Run" gives "Run 1", while
      // the other way round both appear.
      if (title.find(own) == std::string::npos) title += (title.empty() ? "" : "; ") + own;
    }
    return title;
  }

 private:
  // The title, the figures and the comment lines, or the legend: a swatch of each trace's
  // colour, the file's name and title, and its figures.
  std::string texts() const {
    const double right = plot_area_left + settings_.size.plot_width();
    const std::string note = " fill=\"" + std::string(note_colour) + "\"";
    std::string svg =
        text_element(plot_area_left, layout_.title_baseline, font(title_font_size) + " font-weight=\"bold\"", title());
    if (signals_.size() == 1) {
      const Signal& signal = *signals_[0];
      svg += text_element(right, layout_.title_baseline, font(label_font_size) + " text-anchor=\"end\"",
                          figures_line(statistics_of(signal.samples)));
      for (std::size_t i = 0; i < signal.comments.size(); ++i) {
        svg += text_element(plot_area_left,
                            layout_.first_comment_baseline + layout_.comment_spacing * static_cast<double>(i),
                            font(comment_font_size) + note, signal.comments[i]);
      }
      return svg;
    }
    for (std::size_t n = 0; n < signals_.size(); ++n) {
      const Signal& signal = *signals_[n];
      const double baseline = layout_.first_comment_baseline + layout_.comment_spacing * static_cast<double>(n);
      svg += "<rect x=\"" + at(plot_area_left) + "\" y=\"" + at(baseline - 6) + R"(" width="18" height="4" fill=")" +
             std::string(trace_colour_of(n)) + "\"/>\n";
      svg += text_element(plot_area_left + 24, baseline, font(comment_font_size),
                          signal.title.empty() ? signal.name : signal.name + ": " + signal.title);
      svg += text_element(right, baseline, font(label_font_size) + " text-anchor=\"end\"" + note,
                          figures_line(statistics_of(signal.samples)));
    }
    return svg;
  }

  std::vector<const Signal*> signals_;
  const PictureSettings& settings_;
  std::size_t number_;
  PanelLayout layout_;
  bool in_seconds_ = false;
};

std::vector<std::vector<const Signal*>> panels_of(const std::vector<Signal>& signals, bool overlay) {
  std::vector<std::vector<const Signal*>> panels;
  for (const Signal& signal : signals) {
    // A panel is opened only when a signal is about to enter it, so none is empty and panel[0] can
    // be read; no signals give no panels.
    if (!overlay || panels.empty()) panels.emplace_back();
    panels.back().push_back(&signal);
  }
  return panels;
}

}  // namespace

std::vector<std::int32_t> plot_panel_lines(const std::vector<Signal>& signals, bool overlay) {
  std::vector<std::int32_t> lines;
  for (const auto& panel : panels_of(signals, overlay)) {
    lines.push_back(static_cast<std::int32_t>(panel.size() > 1 ? panel.size() : panel[0]->comments.size()));
  }
  return lines;
}

std::string plot_picture(const std::vector<Signal>& signals, const PictureSettings& settings, bool overlay) {
  SvgDocument document(settings.size);
  for (const auto& signals_of_panel : panels_of(signals, overlay)) {
    // The height so far is this panel's top, and the count so far its number, from 0, which keeps
    // the clip path ids distinct. Both are read before add_panel changes them.
    const PlotPanel panel(signals_of_panel, settings, document.height(), document.panel_count());
    document.add_panel(panel.svg(), panel.bottom(), panel.title());
  }
  return document.document();
}

}  // namespace signal_view
