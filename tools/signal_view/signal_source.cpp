/*
 * Reads a file or standard input through the signal-file library and turns the result into the
 * viewer's Signal, with a message for a refusal or a warning for gaps. After a refusal the signal
 * keeps its defaults, so failure has to be looked at first.
 */
#include "signal_source.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "info_report.hpp"
#include "printable_text.hpp"
#include "signal_file/signal_io.hpp"

namespace signal_view {

SignalReading read_signal(std::string_view name) {
  const signal_file::ReadBounds bounds{.asterisks_as_gaps = true};
  signal_file::Result<signal_file::Signal> read =
      name == "-" ? signal_file::read_signal(stdin, "standard input", bounds) : signal_file::read_signal(name, bounds);
  SignalReading reading;
  if (!read) {
    const signal_file::Error& error = read.error();
    reading.failure = printable(error.file);
    // A place is given only where the error has a line, as in "a.txt:3:7: ...".
    if (error.line > 0) reading.failure += ":" + std::to_string(error.line) + ":" + std::to_string(error.column);
    reading.failure += ": " + error.sentence + ".";
    return reading;
  }
  signal_file::Signal& file = *read;
  Signal& signal = reading.signal;
  signal.name = name;
  signal.title = trimmed(file.title);
  for (const std::string& line : file.comments) signal.comments.emplace_back(trimmed(line));
  signal.sampling_interval = file.sampling_interval;
  signal.interval = DecimalInterval(file.sampling_interval);
  // Moved to avoid copying the samples; file.samples is not to be read after this.
  signal.samples = std::move(file.samples);
  signal.gap_count = static_cast<std::int64_t>(file.gap_count);
  signal.first_gap = static_cast<std::int64_t>(file.first_gap);
  // Gaps are NaN themselves, so a higher count means that other samples are NaN too: 3 NaN with 2
  // gaps gives false.
  signal.only_gaps_are_nan = std::count_if(signal.samples.begin(), signal.samples.end(),
                                           [](float x) { return std::isnan(x); }) == signal.gap_count;
  if (signal.gap_count > 0) {
    reading.warning = printable(name) + ": " + std::to_string(signal.gap_count) +
                      (signal.gap_count == 1 ? " sample is a field" : " samples are fields") +
                      " of asterisks, read as " + (signal.gap_count == 1 ? "a gap" : "gaps") +
                      (signal.gap_count == 1 ? ": sample " : ", the first of them sample ") +
                      std::to_string(signal.first_gap) + ".";
  }
  return reading;
}

}  // namespace signal_view
