// Formats 120000 varied doubles into memory through the engine's transfer, as formatted_write
// of doubles makes it, and with a std::to_chars loop that writes the same digits; beside them
// the engine's floats under the same F format, for the doubles' target. A summary gives the best
// of each as nanoseconds per value and the targets. On a busy machine, pin it and repeat:
//
//   taskset -c 2 build/default/bench/format_doubles_bench --benchmark_repetitions=10

#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bench_support.hpp"
#include "transfer.hpp"

namespace {

constexpr std::size_t sample_count = 120000;

struct Case {
  std::string_view name;
  std::string_view format;
  std::size_t per_record;
  int width;
  std::chars_format notation;
  int precision;  // of to_chars: the same digits as the format's
  bool doubles;   // else the same values as floats
};

constexpr Case cases[] = {
    {"doubles (8f12.6)", "(8f12.6)", 8, 12, std::chars_format::fixed, 6, true},
    {"doubles (5e23.15)", "(5e23.15)", 5, 23, std::chars_format::scientific, 14, true},
    {"floats (8f12.6)", "(8f12.6)", 8, 12, std::chars_format::fixed, 6, false},
};

const std::vector<double> doubles = bench_support::varied_reals<double>(sample_count, 128);
const std::vector<float> floats(doubles.begin(), doubles.end());

std::vector<char> memory(sample_count * 24);

std::string_view engine_records(const Case& c) {
  namespace detail = signal_file::detail;
  const detail::TransferItems items =
      c.doubles ? detail::TransferItems(std::span<const double>(doubles)) : detail::TransferItems(floats);
  return bench_support::engine_records(c.format, items, memory);
}

std::string_view to_chars_of(const Case& c) {
  return c.doubles
             ? bench_support::to_chars_records<double>(memory, doubles, c.notation, c.precision, c.width, c.per_record)
             : bench_support::to_chars_records<float>(memory, floats, c.notation, c.precision, c.width, c.per_record);
}

// Under F12.6 the engine and the loop write the same bytes, for doubles and floats.
bool fixed_outputs_agree() {
  return std::ranges::all_of(cases, [](const Case& c) {
    if (c.notation != std::chars_format::fixed) return true;
    if (std::string(engine_records(c)) == std::string(to_chars_of(c))) return true;
    std::fprintf(stderr, "format_doubles_bench: the engine and to_chars wrote different records for %s.\n",
                 std::string(c.name).c_str());
    return false;
  });
}

using Formatter = std::string_view (*)(const Case&);
struct Way {
  std::string_view name;
  Formatter format;
};
constexpr Way ways[] = {{"engine", engine_records}, {"to_chars", to_chars_of}};

std::string benchmark_name(const Way& way, const Case& c) { return std::string(way.name) + "/" + std::string(c.name); }

class SummaryReporter : public bench_support::BestTimeReporter {
 public:
  using BestTimeReporter::BestTimeReporter;

  // ns per value of each way, and the targets: doubles under (8f12.6) within 1.5 times the
  // floats, under (5e23.15) at most 25 ns.
  void print_summary() const {
    std::printf("\n%-20s %10s %10s %13s\n", "case", "engine", "to_chars", "to_chars/eng");
    for (const Case& c : cases) {
      const double engine = best(benchmark_name(ways[0], c));
      const double loop = best(benchmark_name(ways[1], c));
      std::printf("%-20s %10.2f %10.2f %12.2fx\n", std::string(c.name).c_str(), engine, loop, loop / engine);
    }
    const double fixed_doubles = best(benchmark_name(ways[0], cases[0]));
    const double fixed_floats = best(benchmark_name(ways[0], cases[2]));
    const double scientific_doubles = best(benchmark_name(ways[0], cases[1]));
    std::printf("target: doubles (8f12.6) <= 1.5 x floats (%.2f ns): %s\n", 1.5 * fixed_floats,
                fixed_doubles <= 1.5 * fixed_floats ? "met" : "MISSED");
    std::printf("target: doubles (5e23.15) <= 25 ns: %s\n", scientific_doubles <= 25.0 ? "met" : "MISSED");
  }

 private:
  double best(const std::string& name) const {
    const auto found = ns_per_value_.find(name);
    return found == ns_per_value_.end() ? 0.0 : found->second;
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (!fixed_outputs_agree()) return 1;
  for (const Case& c : cases) {
    for (const Way& way : ways) {
      const std::function<std::string_view()> run = [&way, &c] { return way.format(c); };
      benchmark::RegisterBenchmark(benchmark_name(way, c).c_str(), [run](benchmark::State& state) {
        for (auto _ : state) {
          const std::string_view records = run();
          benchmark::DoNotOptimize(records.data());
          benchmark::ClobberMemory();
        }
        state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(sample_count));
      })->Unit(benchmark::kMicrosecond);
    }
  }
  SummaryReporter reporter(sample_count);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.print_summary();
  benchmark::Shutdown();
  return 0;
}
