/*
 * Limits a signal to a range of times or sample numbers. range_refusal judges the range by itself,
 * cut_to_range applies it to one signal in place, and range_text describes what the signal then
 * holds. The first two return a message, empty on success. cut_to_range does not repeat the checks
 * on the bounds, so range_refusal belongs before it.
 */
#include "time_range.hpp"

#include <cmath>

#include "number_text.hpp"
#include "printable_text.hpp"

namespace signal_view {
namespace {

std::string bound_text(const TimeRange& range) {
  const std::string unit = range.in_samples ? "" : " s";
  std::string text;
  if (range.from) text += "--from " + six_digits_text(*range.from);
  if (range.to) text += std::string(text.empty() ? "" : " ") + "--to " + six_digits_text(*range.to);
  return text + (range.in_samples ? " (sample numbers)" : " (seconds)");
}

}  // namespace

std::string range_refusal(const TimeRange& range) {
  for (const auto& [bound, option] : {std::pair{range.from, "--from"}, std::pair{range.to, "--to"}}) {
    if (!bound) continue;
    // This comes before the whole-number test, which an infinity would pass, being equal to its
    // own floor.
    if (!std::isfinite(*bound)) return std::string(option) + " " + six_digits_text(*bound) + " is not a number.";
    if (range.in_samples && *bound != std::floor(*bound)) {
      return std::string(option) + " " + six_digits_text(*bound) +
             " is not a sample number: --samples asks for whole numbers.";
    }
  }
  if (range.from && range.to && *range.from > *range.to) {
    return "--from " + six_digits_text(*range.from) + " lies after --to " + six_digits_text(*range.to) + ".";
  }
  return "";
}

std::string cut_to_range(Signal& signal, const TimeRange& range) {
  // An unbounded range leaves even an empty signal alone, which would otherwise be reported below
  // as having no sample in range.
  if (range.whole()) return "";
  const auto position = [&](std::size_t i) {
    return range.in_samples ? static_cast<double>(signal.number(i)) : signal.time_value(i);
  };
  const auto inside = [&](std::size_t i) {
    const double at = position(i);
    return (!range.from || at >= *range.from) && (!range.to || at <= *range.to);
  };
  // Times run one way, so the samples inside are one run of them.
  std::size_t first = 0;
  while (first < signal.samples.size() && !inside(first)) ++first;
  // The run is first up to but not including end: for samples numbered 1 to 10 and a range of 3 to
  // 7, first is 2 and end is 7.
  std::size_t end = first;
  while (end < signal.samples.size() && inside(end)) ++end;
  if (first == end) {
    std::string message = printable(signal.name) + ": no sample lies in the range " + bound_text(range);
    // Returning here keeps size() - 1 below from wrapping around on an empty signal.
    if (signal.samples.empty()) return message + ": the file has no samples.";
    const std::size_t last = signal.samples.size() - 1;
    return message + "; its samples run from " +
           (range.in_samples ? std::to_string(signal.number(0)) + " to " + std::to_string(signal.number(last))
                             : signal.time_text(0) + " s to " + signal.time_text(last) + " s") +
           ".";
  }
  // The tail goes first, as erasing the front would shift the position that end refers to.
  signal.samples.erase(signal.samples.begin() + static_cast<std::ptrdiff_t>(end), signal.samples.end());
  signal.samples.erase(signal.samples.begin(), signal.samples.begin() + static_cast<std::ptrdiff_t>(first));
  // The remaining samples keep their numbers: with 3 to 7 kept out of 1 to 10, first_number goes
  // from 1 to 3.
  signal.first_number += static_cast<std::int64_t>(first);
  return "";
}

std::string range_text(const Signal& signal) {
  if (signal.samples.empty()) return "no samples";
  const std::size_t last = signal.samples.size() - 1;
  return "samples " + std::to_string(signal.number(0)) + " to " + std::to_string(signal.number(last)) + ", " +
         signal.time_text(0) + " s to " + signal.time_text(last) + " s";
}

}  // namespace signal_view
