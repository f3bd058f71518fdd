/*
 * Composes the report line by line from the signal's header values and the figures of
 * statistics_of. Lines that do not apply are left out, so readers of the text cannot count on
 * fixed line positions.
 */
#include "info_report.hpp"

#include "number_text.hpp"
#include "printable_text.hpp"
#include "signal_statistics.hpp"

namespace signal_view {

// Strips spaces only, not tabs. The result views the caller's characters, so it must not outlive
// them.
std::string_view trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  // For text that is all spaces, substr would throw on a start of npos.
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string info_report(const Signal& signal, const TimeRange& range) {
  const auto count = static_cast<std::int64_t>(signal.samples.size());
  std::string report = "file: " + printable(signal.name) + "\n";
  report += "title: " + printable(signal.title) + "\n";
  for (const std::string& comment : signal.comments) report += "comment: " + printable(comment) + "\n";
  report += "samples: " + std::to_string(count) + "\n";
  report += "sampling interval: " + shortest_text(signal.sampling_interval) + " s\n";
  report += "duration: " + six_digits_text(signal.interval.time_value(count)) + " s\n";
  if (!range.whole()) report += "range: " + range_text(signal) + "\n";
  // The gaps come from the signal's own record, while the count of samples that are not finite is
  // taken from the samples held now, so the two can differ.
  if (signal.gap_count > 0) {
    report += "gaps: " + std::to_string(signal.gap_count) +
              (signal.gap_count == 1 ? " field of asterisks in the file, sample "
                                     : " fields of asterisks in the file, the first sample ") +
              std::to_string(signal.first_gap) + "\n";
  }
  const SignalStatistics figures = statistics_of(signal.samples);
  if (figures.not_finite > 0)
    report += "not finite: " + std::to_string(figures.not_finite) + " samples, left out below\n";
  // With no finite sample the figures are omitted altogether.
  if (figures.has_figures()) {
    report += "minimum: " + shortest_text(figures.minimum) + "\n";
    report += "maximum: " + shortest_text(figures.maximum) + "\n";
    report += "mean: " + six_digits_text(figures.mean) + "\n";
    report += "RMS: " + six_digits_text(figures.rms) + "\n";
    report += "standard deviation: " + six_digits_text(figures.standard_deviation) + "\n";
    report += "peak-to-peak: " + six_digits_text(figures.peak_to_peak) + "\n";
    report +=
        "crest factor: " + (figures.rms > 0.0 ? six_digits_text(figures.crest_factor) : "none, as the RMS is 0") + "\n";
    // The indices are positions in the samples held; number() and time_text() turn them into the
    // sample number and time shown.
    for (const auto& [what, index] :
         {std::pair{"minimum at", figures.minimum_index}, std::pair{"maximum at", figures.maximum_index}}) {
      report += std::string(what) + ": sample " + std::to_string(signal.number(index)) + ", " +
                signal.time_text(index) + " s\n";
    }
  }
  return report;
}

}  // namespace signal_view
