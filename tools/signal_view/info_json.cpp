/*
 * Builds one JSON object per signal from its header values and the figures of statistics_of, then
 * writes them all as one array. Keys keep the order in which they are assigned, as the type is
 * ordered_json, and a missing figure stays present as null.
 */
#include "info_json.hpp"

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "number_text.hpp"
#include "signal_statistics.hpp"

namespace signal_view {
namespace {

using json = nlohmann::ordered_json;

// A float as the double of its shortest text, so that 0.1f is written 0.1.
double shortest_double(float value) { return std::strtod(shortest_text(value).c_str(), nullptr); }

json signal_object(const Signal& signal) {
  const auto count = static_cast<std::int64_t>(signal.samples.size());
  json object;
  object["file"] = signal.name;
  object["title"] = signal.title;
  object["comments"] = signal.comments;
  object["samples"] = count;
  object["sampling_interval"] = signal.interval.value();
  // 100 samples 0.01 s apart last 1 s, although the first and last are only 0.99 s apart.
  object["duration"] = signal.interval.time_value(count);
  object["first_sample"] = count > 0 ? json(signal.number(0)) : json();
  // The count is tested first because size() - 1 would wrap round for a signal without samples.
  object["last_sample"] = count > 0 ? json(signal.number(signal.samples.size() - 1)) : json();
  object["start_time"] = count > 0 ? json(signal.time_value(0)) : json();
  object["end_time"] = count > 0 ? json(signal.time_value(signal.samples.size() - 1)) : json();
  object["gaps"] = signal.gap_count;
  object["first_gap"] = signal.gap_count > 0 ? json(signal.first_gap) : json();
  const SignalStatistics figures = statistics_of(signal.samples);
  object["not_finite"] = figures.not_finite;
  const bool has = figures.has_figures();
  // Without a finite sample the figures mean nothing, so null is written instead of whatever
  // number they hold.
  const auto figure = [has](double value) { return has ? json(value) : json(); };
  object["minimum"] = has ? json(shortest_double(figures.minimum)) : json();
  object["maximum"] = has ? json(shortest_double(figures.maximum)) : json();
  object["mean"] = figure(figures.mean);
  object["rms"] = figure(figures.rms);
  object["standard_deviation"] = figure(figures.standard_deviation);
  object["peak_to_peak"] = figure(figures.peak_to_peak);
  object["crest_factor"] = has && figures.rms > 0.0 ? json(figures.crest_factor) : json();
  object["minimum_sample"] = has ? json(signal.number(figures.minimum_index)) : json();
  object["minimum_time"] = has ? json(signal.time_value(figures.minimum_index)) : json();
  object["maximum_sample"] = has ? json(signal.number(figures.maximum_index)) : json();
  object["maximum_time"] = has ? json(signal.time_value(figures.maximum_index)) : json();
  return object;
}

}  // namespace

std::string info_json(const std::vector<Signal>& signals) {
  json array = json::array();
  for (const Signal& signal : signals) array.push_back(signal_object(signal));
  // With the library's default handler, a name or title that is not UTF-8 would throw here;
  // replace lets the dump go on. NaN and infinite numbers are written as null.
  return array.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

}  // namespace signal_view
