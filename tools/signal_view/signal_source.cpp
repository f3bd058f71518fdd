#include "signal_source.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "info_report.hpp"
#include "printable_text.hpp"
#include "signal_file/read_signal_file.hpp"

namespace signal_view {

SignalReading read_signal(std::string_view name) {
  const auto contents = std::make_unique<signal_file::SignalFileContents>();
  const signal_file::ReadOptions options{.asterisks_as_gaps = true};
  const signal_file::ReadRefusal refusal = name == "-" ? read_signal_file(stdin, "standard input", *contents, options)
                                                       : read_signal_file(name, *contents, options);
  SignalReading reading;
  if (refusal) {
    reading.failure = printable(refusal.file);
    if (refusal.line > 0) {
      reading.failure += ":" + std::to_string(refusal.line) + ":" + std::to_string(refusal.column);
    }
    reading.failure += ": " + std::string(refusal.reason.view()) + ".";
    return reading;
  }
  Signal& signal = reading.signal;
  signal.name = name;
  signal.title = trimmed(contents->title);
  for (std::int32_t i = 0; i < contents->comment_count; ++i) {
    signal.comments.emplace_back(trimmed(contents->comments.all()[static_cast<std::size_t>(i)]));
  }
  signal.sampling_interval = contents->sampling_interval;
  signal.interval = DecimalInterval(contents->sampling_interval);
  const auto count = static_cast<std::size_t>(std::max(contents->sample_count, 0));
  const auto samples = contents->samples.all().first(count);
  signal.samples.assign(samples.begin(), samples.end());
  signal.gap_count = contents->gap_count;
  signal.first_gap = contents->first_gap;
  signal.only_gaps_are_nan =
      std::count_if(samples.begin(), samples.end(), [](float x) { return std::isnan(x); }) == signal.gap_count;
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
