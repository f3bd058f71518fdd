/*
 * Builds SVG as plain text: small helpers make single elements, axes puts them together for one
 * plot area, and SvgDocument stacks finished panels. Coordinates are absolute in the picture, so a
 * panel must be laid out from the document's current height before add_panel moves that height on.
 * Drawing follows the order of the text, later elements covering earlier ones. Titles gather as
 * they are and are escaped when the document is written out.
 */
#include "svg_elements.hpp"

#include <array>
#include <cstdio>

#include "xml_text.hpp"

namespace signal_view {

std::string_view trace_colour_of(std::size_t n) {
  static constexpr std::array<std::string_view, 8> colours = {trace_colour, "#d62728", "#2ca02c", "#9467bd",
                                                              "#ff7f0e",    "#8c564b", "#e377c2", "#17becf"};
  // The colours repeat after eight: trace 8 has that of trace 0.
  return colours[n % colours.size()];
}

std::string at(double value) {
  std::array<char, 32> text{};
  const int length = std::snprintf(text.data(), text.size(), "%.1f", value);
  return {text.data(), static_cast<std::size_t>(length)};
}

// Only the text is escaped; attributes go in as they stand and must be valid markup already.
std::string text_element(double x, double y, std::string_view attributes, std::string_view text) {
  return "<text x=\"" + at(x) + "\" y=\"" + at(y) + "\" " + std::string(attributes) + ">" + xml_escaped(text) +
         "</text>\n";
}

std::string line_element(double x1, double y1, double x2, double y2, std::string_view colour) {
  return "<line x1=\"" + at(x1) + "\" y1=\"" + at(y1) + "\" x2=\"" + at(x2) + "\" y2=\"" + at(y2) + "\" stroke=\"" +
         std::string(colour) + "\"/>\n";
}

std::string axes(const PanelLayout& layout, const PictureSize& size, const std::vector<Tick>& horizontal,
                 const std::vector<Tick>& vertical, std::string_view horizontal_title,
                 std::string_view vertical_title) {
  // The default width of 960 puts this edge at 90 + 840 = 930.
  const double right = plot_area_left + size.plot_width();
  const std::string label_font = "font-size=\"" + at(label_font_size) + "\"";
  std::string svg;
  for (const Tick& tick : vertical) {
    svg += line_element(plot_area_left, tick.position, right, tick.position, grid_colour);
    if (tick.labelled) {
      // The baseline lies 4 units under the grid line, which sets the middle of the digits about
      // level with it.
      svg += text_element(plot_area_left - 6, tick.position + 4, label_font + " text-anchor=\"end\"", tick.label);
    }
  }
  for (const Tick& tick : horizontal) {
    svg += line_element(tick.position, layout.plot_top, tick.position, layout.plot_bottom, grid_colour);
    // A tick without a label has no mark below the frame either.
    if (!tick.labelled) continue;
    svg += line_element(tick.position, layout.plot_bottom, tick.position, layout.plot_bottom + 5, "#000000");
    svg += text_element(tick.position, layout.tick_label_baseline, label_font + " text-anchor=\"middle\"", tick.label);
  }
  svg += text_element(plot_area_left + size.plot_width() / 2, layout.axis_title_baseline,
                      label_font + " text-anchor=\"middle\"", horizontal_title);
  const double middle = (layout.plot_top + layout.plot_bottom) / 2;
  // The text stands at the origin and is turned there before it is moved to its place; with other
  // coordinates the turn would swing it away.
  svg += R"(<text x="0" y="0" )" + label_font + R"( text-anchor="middle" transform="translate()" + at(24) + " " +
         at(middle) + ") rotate(-90)\">" + xml_escaped(vertical_title) + "</text>\n";
  // The frame goes under the trace, so that a trace along an edge shows.
  svg += "<rect x=\"" + at(plot_area_left) + "\" y=\"" + at(layout.plot_top) + "\" width=\"" + at(size.plot_width()) +
         "\" height=\"" + at(layout.plot_bottom - layout.plot_top) + "\" fill=\"none\" stroke=\"#000000\"/>\n";
  return svg;
}

std::string plot_area_clip(const PanelLayout& layout, const PictureSize& size, std::size_t n) {
  // Half the trace's stroke beyond the frame, so that a trace along an edge shows whole.
  constexpr double margin = 2;
  // The margin counts twice in the size, once for each side: at the default width, 90 and 840
  // become 88 and 844.
  return "<clipPath id=\"plot-area-" + std::to_string(n) + "\"><rect x=\"" + at(plot_area_left - margin) + "\" y=\"" +
         at(layout.plot_top - margin) + "\" width=\"" + at(size.plot_width() + 2 * margin) + "\" height=\"" +
         at(layout.plot_bottom - layout.plot_top + 2 * margin) + "\"/></clipPath>\n";
}

void SvgDocument::add_panel(const std::string& svg, double bottom, std::string_view title) {
  panels_ += "<g>\n" + svg + "</g>\n";
  titles_ += (titles_.empty() ? "" : "; ") + std::string(title);
  // The next panel starts here; after the last one this is the height of the picture.
  height_ = bottom;
  ++panel_count_;
}

// Assembles the text anew at each call and changes nothing, so panels can still be added
// afterwards.
std::string SvgDocument::document() const {
  const std::string width = at(size_.width);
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
