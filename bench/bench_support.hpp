#pragma once
// What the benchmarks share: their samples, and the best time per value of every benchmark for
// their summaries.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <map>
#include <random>
#include <string>
#include <vector>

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
