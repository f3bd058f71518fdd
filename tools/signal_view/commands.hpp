#pragma once
// What each command of signal_view makes, in memory first, so that a file that cannot be read
// or an argument that is refused leaves no output.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "picture_settings.hpp"
#include "signal_file/run_control.hpp"
#include "time_range.hpp"
#include "welch_spectrum.hpp"

namespace signal_view {

struct Outcome {
  std::string text;     // the output's bytes
  std::string failure;  // the message of a refusal; "" when the output was made
  // Of a refusal: reply_refused for an argument or a file, write_failed for an output that cannot
  // be made.
  signal_file::ExitStatus status = signal_file::ExitStatus::in_order;
};

struct CommonRequest {
  std::vector<std::string> files;
  TimeRange range;
};

struct InfoRequest {
  CommonRequest common;
  bool json = false;
};

struct PlotRequest {
  CommonRequest common;
  std::string output = "-";
  PictureRequest picture;
  bool overlay = false;
};

struct SpectrumRequest {
  CommonRequest common;
  std::string output = "-";
  PictureRequest picture;
  std::optional<std::int64_t> segment_length;
  std::string window = "hann";  // or "rectangular"
};

Outcome info_command(const InfoRequest& request);
Outcome csv_command(const CommonRequest& request);
Outcome plot_command(const PlotRequest& request);
Outcome spectrum_command(const SpectrumRequest& request);

}  // namespace signal_view
