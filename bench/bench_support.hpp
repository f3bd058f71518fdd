#pragma once
// What the benchmarks share: their samples, the engine's records and std::to_chars's of them in
// memory, and the best time per value of every benchmark for their summaries.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "output_channel.hpp"
#include "transfer.hpp"

namespace bench_support {

// Signs at random, magnitudes spread evenly over 10^-4 to 10^4, every eighth value a multiple of
// 1/tie_denominator: an exact binary tie at the field's last decimal, which rounds to even both
// up and down.
template <typename Real>
std::vector<Real> varied_reals(std::size_t count, int tie_denominator) {
  std::mt19937 random(2024);
  std::uniform_real_distribution<Real> decades(Real{-4}, Real{4});
  std::uniform_int_distribution<int> ties(-tie_denominator * 999, tie_denominator * 999);
  std::vector<Real> reals(count);
  for (std::size_t i = 0; i < reals.size(); ++i) {
    if (i % 8 == 7) {
      reals[i] = static_cast<Real>(ties(random)) / static_cast<Real>(tie_denominator);
    } else {
      const Real magnitude = std::pow(Real{10}, decades(random));
      reals[i] = (random() & 1) != 0 ? -magnitude : magnitude;
    }
  }
  return reals;
}

// The items under the format as formatted_write makes a transfer, checked whole and then written,
// into memory; a fault ends the benchmark.
inline std::string_view engine_records(std::string_view format, const signal_file::detail::TransferItems& items,
                                       std::span<char> memory) {
  namespace detail = signal_file::detail;
  static detail::OutputChannel channel(-1);
  static detail::Transfer transfer;
  channel.connect(memory);
  const detail::Destination destination{&channel, {}, false};
  if (transfer.parse(format) || transfer.check(items, destination)) std::abort();
  transfer.write(items, destination);
  channel.flush();
  return channel.memory_written();
}

// The values by std::to_chars in the notation and precision, each right-aligned in a field of the
// width, per_record to a line, into memory.
template <typename Real>
std::string_view to_chars_records(std::span<char> memory, std::span<const Real> values, std::chars_format notation,
                                  int precision, int width, std::size_t per_record) {
  char* p = memory.data();
  for (std::size_t i = 0; i < values.size(); ++i) {
    char field[64];
    const std::to_chars_result result = std::to_chars(field, field + sizeof field, values[i], notation, precision);
    const auto length = static_cast<int>(result.ptr - field);
    const int blanks = std::max(width - length, 0);
    std::memset(p, ' ', static_cast<std::size_t>(blanks));
    std::memcpy(p + blanks, field, static_cast<std::size_t>(length));
    p += blanks + length;
    if ((i + 1) % per_record == 0 || i + 1 == values.size()) *p++ = '\n';
  }
  return {memory.data(), static_cast<std::size_t>(p - memory.data())};
}

// The console report, and the best time per value of every benchmark, by its function name.
class BestTimeReporter : public benchmark::ConsoleReporter {
 public:
  explicit BestTimeReporter(std::size_t values_per_run) : values_per_run_(values_per_run) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      const double seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
      const double per_value = seconds * 1e9 / static_cast<double>(values_per_run_);
      auto [entry, added] = ns_per_value_.emplace(run.run_name.function_name, per_value);
      if (!added) entry->second = std::min(entry->second, per_value);
    }
  }

 protected:
  std::map<std::string, double> ns_per_value_;

 private:
  std::size_t values_per_run_;
};

}  // namespace bench_support
