/*
 * Draws each spectrum as a panel of one SVG document. For each item, spectrum_picture finds the
 * frequency range and the peak and floor of the density, fixes the level axis, and builds two
 * mappings: x from hertz and y from decibels to picture coordinates. The tick and trace code takes
 * these mappings as parameters, so grid, labels and curve agree. Bin 0 is left out of all of this,
 * as a logarithmic axis has no place for 0 Hz. Each item must carry a signal and at least two
 * bins.
 */
#include "svg_spectrum.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "axis_scale.hpp"
#include "number_text.hpp"
#include "svg_elements.hpp"

namespace signal_view {
namespace {

// Bounds the automatic level axis only; limits given in the settings replace it.
constexpr double shown_range_db = 120;

// A density of 0.001 gives -30, and a density of 0 gives -inf, which callers have to skip or
// clamp.
double decibels(double density) { return 10.0 * std::log10(density); }

// Decades labelled, and 2 to 9 times each as grid lines; where fewer than two decades fall in
// the range, 2 and 5 times them are labelled too.
std::vector<Tick> frequency_ticks(double low, double high, const auto& x) {
  std::vector<Tick> ticks;
  // Rounding outwards covers both ends of the range: 20 to 80 Hz gives the exponents 1 and 2. No
  // power of ten lies inside it, so decades stays 0, and of the grid lines at 20, 30 and so on to
  // 80 those at 20 and 50 are labelled.
  const int first = static_cast<int>(std::floor(std::log10(low)));
  const int last = static_cast<int>(std::ceil(std::log10(high)));
  int decades = 0;
  for (int e = first; e <= last; ++e) decades += std::pow(10.0, e) >= low && std::pow(10.0, e) <= high ? 1 : 0;
  for (int e = first; e <= last; ++e) {
    for (int m = 1; m <= 9; ++m) {
      const double f = m * std::pow(10.0, e);
      // The relative slack keeps a tick that misses an end of the range by rounding error alone.
      if (f < low * (1 - 1e-12) || f > high * (1 + 1e-12)) continue;
      const bool labelled = m == 1 || (decades < 2 && (m == 2 || m == 5));
      ticks.push_back({x(f), labelled ? six_digits_text(f) : "", labelled});
    }
  }
  return ticks;
}

std::string window_name(SpectrumWindow window) { return window == SpectrumWindow::hann ? "Hann" : "rectangular"; }

std::string settings_line(const SpectrumOfSignal& item) {
  const Spectrum& spectrum = item.spectrum;
  return "Welch: " + window_name(item.window) + " window, segments of " + std::to_string(spectrum.segment_length) +
         " samples overlapping by half, " + std::to_string(spectrum.segment_count) + " averaged; " +
         std::to_string(item.signal->samples.size()) + " samples " + item.signal->interval.time_text(1) + " s apart";
}

std::string font(double size) { return "font-size=\"" + at(size) + "\""; }

// A line through the densities of the bins above 0 Hz, at most one point of it per pixel column
// going down and up through the least and greatest there.
std::string density_trace(const Spectrum& spectrum, const auto& x, const auto& y) {
  std::string path;
  std::size_t k = 1;
  while (k < spectrum.frequency.size()) {
    // x grows with frequency, so the bins of one pixel column are neighbours and a single forward
    // scan finds them all.
    const double column = std::floor(x(spectrum.frequency[k]));
    // These are y coordinates, which grow downwards in SVG: least belongs to the column's highest
    // density, greatest to its lowest.
    double least = y(decibels(spectrum.density[k]));
    double greatest = least;
    const double first_x = x(spectrum.frequency[k]);
    std::size_t end = k + 1;
    for (; end < spectrum.frequency.size() && std::floor(x(spectrum.frequency[end])) == column; ++end) {
      least = std::min(least, y(decibels(spectrum.density[end])));
      greatest = std::max(greatest, y(decibels(spectrum.density[end])));
    }
    // Both points use the x of the column's first bin, so the stroke between them is vertical; a
    // column with a single level adds just one point.
    path += (path.empty() ? "M" : "L") + at(first_x) + "," + at(least);
    if (greatest != least) path += "L" + at(first_x) + "," + at(greatest);
    k = end;
  }
  return "<path d=\"" + path + R"(" fill="none" stroke=")" + std::string(trace_colour) +
         "\" stroke-width=\"1.5\" stroke-linejoin=\"round\"/>\n";
}

}  // namespace

std::string spectrum_picture(const std::vector<SpectrumOfSignal>& spectra, const PictureSettings& settings) {
  SvgDocument document(settings.size);
  for (const SpectrumOfSignal& item : spectra) {
    const Spectrum& spectrum = item.spectrum;
    const PanelLayout layout = panel_layout(document.height(), spectrum_panel_lines, settings.size.plot_height);
    // A segment of 2 or 3 samples has one frequency above 0: the axis spans an octave each side.
    const bool one_bin = spectrum.frequency.size() < 3;
    // With bins at 0 and 50 Hz the axis runs from 25 to 100 Hz. Without the widening low would
    // equal high, and x would divide by log(1) = 0.
    const double low = spectrum.frequency[1] / (one_bin ? 2 : 1);
    const double high = spectrum.frequency.back() * (one_bin ? 2 : 1);
    double peak = -std::numeric_limits<double>::infinity();
    double peak_frequency = 0;
    double floor = std::numeric_limits<double>::infinity();
    for (std::size_t k = 1; k < spectrum.density.size(); ++k) {
      // A density of 0 has no finite level, and one such bin would pull floor down to -inf.
      if (spectrum.density[k] <= 0) continue;
      if (decibels(spectrum.density[k]) > peak) {
        peak = decibels(spectrum.density[k]);
        peak_frequency = spectrum.frequency[k];
      }
      floor = std::min(floor, decibels(spectrum.density[k]));
    }
    // With no density above 0 the peak is still -inf here; 0 for both ends gives the axis finite
    // numbers, and the corner text then names 0 dB at 0 Hz.
    if (!std::isfinite(peak)) peak = floor = 0;
    // Without limits the lower end is the higher of the floor and the peak less the shown range: a
    // peak of 20 dB and a floor of -150 dB pass on -100 and 20.
    const AxisScale level = settings.limits ? axis_scale(settings.limits->low, settings.limits->high, false)
                                            : axis_scale(std::max(floor, peak - shown_range_db), peak, true);
    const double plot_width = settings.size.plot_width();
    // Equal frequency ratios take equal widths: between 1 and 100 Hz, 10 Hz falls in the middle.
    const auto x = [&](double f) { return plot_area_left + std::log(f / low) / std::log(high / low) * plot_width; };
    // level.low maps to plot_bottom and level.high to plot_top. The clamp turns -inf into a finite
    // coordinate, which path data needs; levels above the axis are not clamped but cut off by the
    // clip path.
    const auto y = [&](double db) {
      // Below the axis (0 Hz's -inf dB included) is drawn at its foot.
      const double shown = std::max(db, level.low - 1);
      return layout.plot_bottom -
             (shown - level.low) / (level.high - level.low) * (layout.plot_bottom - layout.plot_top);
    };
    const Signal& signal = *item.signal;
    std::string svg =
        text_element(plot_area_left, layout.title_baseline, font(title_font_size) + " font-weight=\"bold\"",
                     signal.title.empty() ? signal.name : signal.title);
    svg +=
        text_element(plot_area_left + plot_width, layout.title_baseline, font(label_font_size) + " text-anchor=\"end\"",
                     "peak " + six_digits_text(peak) + " dB at " + six_digits_text(peak_frequency) + " Hz");
    svg += text_element(plot_area_left, layout.first_comment_baseline,
                        font(comment_font_size) + " fill=\"" + std::string(note_colour) + "\"", settings_line(item));
    svg += axes(layout, settings.size, frequency_ticks(low, high, x),
                linear_ticks(level, [&](double db) { return y(db); }), "frequency (Hz)", "density (dB re 1 unit²/Hz)");
    // The clip path and the group that refers to it must carry the same number, and it has to
    // differ between panels because ids are shared by the whole document.
    const std::size_t number = document.panel_count();
    svg += plot_area_clip(layout, settings.size, number);
    svg +=
        "<g clip-path=\"url(#plot-area-" + std::to_string(number) + ")\">\n" + density_trace(spectrum, x, y) + "</g>\n";
    svg += text_element(plot_area_left + plot_width, layout.axis_title_baseline,
                        font(label_font_size) + R"( text-anchor="end" fill=")" + std::string(note_colour) + "\"",
                        signal.name);
    document.add_panel(svg, layout.bottom, signal.title.empty() ? signal.name : signal.title);
  }
  return document.document();
}

}  // namespace signal_view
