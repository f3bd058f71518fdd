#include "info_report.hpp"

#include <algorithm>

#include "number_text.hpp"
#include "printable_text.hpp"
#include "signal_statistics.hpp"

namespace signal_view {

std::string_view trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string info_report(std::string_view name, const signal_file::SignalFileContents& contents) {
  const std::int32_t count = std::max(contents.sample_count, 0);
  const float interval = contents.sampling_interval;
  std::string report = "file: " + printable(name) + "\n";
  report += "title: " + printable(trimmed(contents.title)) + "\n";
  for (std::int32_t i = 0; i < contents.comment_count; ++i) {
    report += "comment: " + printable(trimmed(contents.comments.all()[static_cast<std::size_t>(i)])) + "\n";
  }
  report += "samples: " + std::to_string(count) + "\n";
  report += "sampling interval: " + shortest_text(interval) + " s\n";
  report += "duration: " + six_digits_text(double{interval} * count) + " s\n";
  const SignalStatistics figures = statistics_of(contents.samples.all().first(static_cast<std::size_t>(count)));
  if (figures.not_finite > 0)
    report += "not finite: " + std::to_string(figures.not_finite) + " samples, left out below\n";
  if (figures.count > figures.not_finite) {
    report += "minimum: " + shortest_text(figures.minimum) + "\n";
    report += "maximum: " + shortest_text(figures.maximum) + "\n";
    report += "mean: " + six_digits_text(figures.mean) + "\n";
    report += "RMS: " + six_digits_text(figures.rms) + "\n";
  }
  return report;
}

}  // namespace signal_view
