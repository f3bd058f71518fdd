/*
 * Writes signals as one comma-separated string, with times and row count taken from the first
 * signal. That holds only for signals that table_refusal accepts, so callers run it before
 * csv_table.
 */
#include "csv_table.hpp"

#include "number_text.hpp"
#include "printable_text.hpp"

namespace signal_view {
namespace {

std::string extent(const Signal& signal) {
  return std::to_string(signal.samples.size()) + " samples " + signal.interval.time_text(1) + " s apart";
}

}  // namespace

std::string csv_field(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  // Each quote is doubled, so a"b becomes "a""b".
  for (const char c : text) quoted += c == '"' ? "\"\"" : std::string(1, c);
  return quoted + "\"";
}

std::string table_refusal(const std::vector<Signal>& signals) {
  for (std::size_t i = 1; i < signals.size(); ++i) {
    const Signal& first = signals.front();
    const Signal& other = signals[i];
    // Start and interval are compared as the text the table would show, not as floats, so two NaN
    // intervals count as equal. Signals of equal length that start at different times are refused.
    if (first.samples.size() != other.samples.size() || first.time_text(0) != other.time_text(0) ||
        first.interval.time_text(1) != other.interval.time_text(1)) {
      return "the files " + printable(first.name) + " and " + printable(other.name) +
             " cannot share a table: " + printable(first.name) + " has " + extent(first) + " from " +
             first.time_text(0) + " s, " + printable(other.name) + " " + extent(other) + " from " + other.time_text(0) +
             " s.";
    }
  }
  return "";
}

std::string csv_table(const std::vector<Signal>& signals) {
  std::string table = "time";
  if (signals.size() == 1) {
    table += ",value";
  } else {
    for (const Signal& signal : signals) table += "," + csv_field(signal.name);
  }
  table += "\n";
  // With no signals front() would be undefined, so the count is 0 and only the header "time" is
  // written.
  const std::size_t count = signals.empty() ? 0 : signals.front().samples.size();
  for (std::size_t i = 0; i < count; ++i) {
    table += signals.front().time_text(i);
    for (const Signal& signal : signals) table += "," + shortest_text(signal.samples[i]);
    table += "\n";
  }
  return table;
}

}  // namespace signal_view
