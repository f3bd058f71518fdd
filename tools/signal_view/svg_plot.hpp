#pragma once
// A picture of signals as one self-contained SVG document: a panel per signal with its title,
// comment lines and min/max/RMS as text, a time axis (sample numbers where the interval is 0)
// and an amplitude axis with tick labels, and the trace, drawn for a signal longer than the
// plot is wide as the band between the least and greatest sample of each pixel column.

#include <string>
#include <string_view>

#include "signal_file/read_signal_file.hpp"

namespace signal_view {

inline constexpr std::string_view trace_colour = "#1f5fbf";

class SvgPlot {
 public:
  // Adds the panel of one signal below those added before; name is the file's.
  void add_panel(std::string_view name, const signal_file::SignalFileContents& contents);
  // The whole document.
  std::string document() const;

 private:
  std::string panels_;
  std::string titles_;
  double height_ = 0;
};

}  // namespace signal_view
