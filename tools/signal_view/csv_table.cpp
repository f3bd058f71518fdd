#include "csv_table.hpp"

#include "number_text.hpp"

namespace signal_view {

std::string csv_table(const signal_file::SignalFileContents& contents) {
  std::string table = "time,value\n";
  for (std::int32_t i = 1; i <= contents.sample_count; ++i) {
    const float time = static_cast<float>(i - 1) * contents.sampling_interval;
    table += shortest_text(time) + "," + shortest_text(contents.samples.at(i)) + "\n";
  }
  return table;
}

}  // namespace signal_view
