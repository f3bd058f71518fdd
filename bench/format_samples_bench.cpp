// Formats the same 120000 varied samples into memory three ways: through the engine's transfer
// driver, with a std::to_chars loop that pads each field the same way, and with snprintf; where
// the build found GNU Fortran, a fourth way writes them into an internal file of its own. After
// the runs, a summary gives the best of each as nanoseconds per value and the other ways' times
// over the engine's. On a busy machine, pin it to one processor and repeat:
//
//   taskset -c 2 build/default/bench/format_samples_bench --benchmark_repetitions=10

#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bench_support.hpp"
#include "transfer.hpp"

#ifdef SIGNAL_BENCH_GFORTRAN
#include "gfortran_records.hpp"
#endif

namespace {

constexpr std::size_t sample_count = 120000;

// One number format, with what the plain loops do to write the same fields.
struct Case {
  std::string_view format;
  std::size_t per_record;
  int width;
  std::chars_format notation;
  int precision;
  const char* printf_format;
  // The engine's targets: at most this many nanoseconds per value, and where given (not 0) at
  // least this many times faster than the to_chars loop in the same run.
  double max_ns_per_value;
  double min_to_chars_ratio;
};

constexpr Case cases[] = {
    {"(8f9.3)", 8, 9, std::chars_format::fixed, 3, "%9.3f", 10.0, 7.0},
    {"(5e15.6)", 5, 15, std::chars_format::scientific, 5, "%15.5e", 15.0, 0.0},
    {"(6g13.5)", 6, 13, std::chars_format::scientific, 4, "%13.4e", 15.0, 0.0},
    {"(8f0.3)", 8, 0, std::chars_format::fixed, 3, "%.3f", 20.0, 0.0},
    {"(8en12.3)", 8, 12, std::chars_format::scientific, 3, "%12.3e", 15.0, 0.0},
    {"(6g10.2)", 6, 10, std::chars_format::scientific, 1, "%10.1e", 15.0, 0.0},
    {"(4es16.8)", 4, 16, std::chars_format::scientific, 8, "%16.8e", 16.0, 0.0},
    {"(8g15.7)", 8, 15, std::chars_format::scientific, 6, "%15.6e", 16.0, 0.0},
    {"(8f12.6)", 8, 12, std::chars_format::fixed, 6, "%12.6f", 12.0, 0.0},
    {"(2p8f10.3)", 8, 10, std::chars_format::fixed, 3, "%10.3f", 12.0, 0.0},
};

// The room a field takes: its width, or under a width of 0 more than the longest minimal field
// of a sample below 10^4 in magnitude ("-9999.999" under F0.3).
constexpr std::size_t field_room(const Case& c) { return c.width == 0 ? 16 : static_cast<std::size_t>(c.width); }

// The samples fill whole records under every case, as an internal file's records are.
static_assert(std::ranges::all_of(cases, [](const Case& c) { return sample_count % c.per_record == 0; }));

const std::vector<float> samples = bench_support::varied_reals<float>(sample_count, 16);

// The room of the widest field of all the cases.
constexpr std::size_t widest_field_room() {
  std::size_t widest = 0;
  for (const Case& c : cases) widest = std::max(widest, field_room(c));
  return widest;
}

// Room for every case's records: the widest field and a line end for every value.
std::vector<char> memory(sample_count*(widest_field_room() + 1));

// A transfer as formatted_write makes it, checked whole and then written, into a memory channel.
std::string_view engine_records(const Case& c) {
  return bench_support::engine_records(c.format, signal_file::detail::TransferItems(samples), memory);
}

std::string_view to_chars_records(const Case& c) {
  return bench_support::to_chars_records<float>(memory, samples, c.notation, c.precision, c.width, c.per_record);
}

std::string_view snprintf_records(const Case& c) {
  char* p = memory.data();
  char* const end = memory.data() + memory.size();
  for (std::size_t i = 0; i < samples.size(); ++i) {
    p += std::snprintf(p, static_cast<std::size_t>(end - p), c.printf_format, static_cast<double>(samples[i]));
    if ((i + 1) % c.per_record == 0 || i + 1 == samples.size()) *p++ = '\n';
  }
  return {memory.data(), static_cast<std::size_t>(p - memory.data())};
}

#ifdef SIGNAL_BENCH_GFORTRAN
// The records of an internal file, one after the other without line ends.
std::string_view gfortran_internal_records(const Case& c) {
  const auto record_length = static_cast<int>(c.per_record * field_room(c));
  const auto record_count = static_cast<int>(samples.size() / c.per_record);
  if (gfortran_records(samples.data(), static_cast<int>(samples.size()), c.format.data(),
                       static_cast<int>(c.format.size()), memory.data(), record_length, record_count) != 0) {
    std::abort();
  }
  return {memory.data(), static_cast<std::size_t>(record_length) * static_cast<std::size_t>(record_count)};
}

// The internal file's records as lines, as the engine writes them: under a width of 0 the
// blanks that fill each record after its fields are dropped.
std::string gfortran_lines(const Case& c) {
  const std::string_view records = gfortran_internal_records(c);
  const std::size_t record_length = c.per_record * field_room(c);
  std::string lines;
  for (std::size_t at = 0; at < records.size(); at += record_length) {
    std::string_view record = records.substr(at, record_length);
    if (c.width == 0) record = record.substr(0, record.find_last_not_of(' ') + 1);
    lines.append(record);
    lines += '\n';
  }
  return lines;
}
#endif

using Formatter = std::string_view (*)(const Case&);

struct Way {
  std::string_view name;
  Formatter format;
};

constexpr Way ways[] = {
    {"engine", engine_records},
    {"to_chars", to_chars_records},
    {"snprintf", snprintf_records},
#ifdef SIGNAL_BENCH_GFORTRAN
    {"gfortran", gfortran_internal_records},
#endif
};

std::string benchmark_name(const Way& way, const Case& c) {
  return std::string(way.name) + "/" + std::string(c.format);
}

// Under F the engine and the C++ loops must write the same bytes; the loops' E and G forms
// differ from Fortran's notation.
bool fixed_outputs_agree() {
  const Case& fixed = cases[0];
  const std::string engine(engine_records(fixed));
  const std::string loop(to_chars_records(fixed));
  const std::string printed(snprintf_records(fixed));
  if (engine == loop && loop == printed) return true;
  std::fprintf(stderr, "format_samples_bench: the three ways wrote different records under %s.\n",
               std::string(fixed.format).c_str());
  return false;
}

#ifdef SIGNAL_BENCH_GFORTRAN
// GNU Fortran must write the engine's records under every case.
bool gfortran_outputs_agree() {
  return std::ranges::all_of(cases, [](const Case& c) {
    if (std::string(engine_records(c)) == gfortran_lines(c)) return true;
    std::fprintf(stderr, "format_samples_bench: gfortran wrote other records than the engine under %s.\n",
                 std::string(c.format).c_str());
    return false;
  });
}
#endif

class SummaryReporter : public bench_support::BestTimeReporter {
 public:
  using BestTimeReporter::BestTimeReporter;

  // A column of nanoseconds per value for every way, then one of its time over the engine's for
  // every other way, then the engine's targets and whether they are met.
  void print_summary() const {
    std::printf("\n%-10s", "format");
    for (const Way& way : ways) std::printf(" %10s", std::string(way.name).c_str());
    for (const Way& way : std::span(ways).subspan(1)) std::printf(" %13s", (std::string(way.name) + "/eng").c_str());
    std::printf("  %s\n%-10s", "target", "");
    for (std::size_t w = 0; w < std::size(ways); ++w) std::printf(" %10s", "ns/value");
    std::printf("\n");
    for (const Case& c : cases) {
      double times[std::size(ways)];
      bool complete = true;
      for (std::size_t w = 0; w < std::size(ways); ++w) {
        const auto found = ns_per_value_.find(benchmark_name(ways[w], c));
        complete = complete && found != ns_per_value_.end();
        times[w] = complete ? found->second : 0.0;
      }
      if (!complete) continue;
      std::printf("%-10s", std::string(c.format).c_str());
      for (const double time : times) std::printf(" %10.2f", time);
      for (const double time : std::span(times).subspan(1)) std::printf(" %12.2fx", time / times[0]);
      const double ratio = times[1] / times[0];
      const bool met = times[0] <= c.max_ns_per_value && ratio >= c.min_to_chars_ratio;
      std::printf("  <= %.0f ns", c.max_ns_per_value);
      if (c.min_to_chars_ratio > 0) std::printf(", >= %.0fx to_chars", c.min_to_chars_ratio);
      std::printf(": %s\n", met ? "met" : "MISSED");
    }
  }
};

void run_way(benchmark::State& state, const Way& way, const Case& c) {
  for ([[maybe_unused]] auto _ : state) {
    const std::string_view records = way.format(c);
    benchmark::DoNotOptimize(records.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(sample_count));
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (!fixed_outputs_agree()) return 1;
#ifdef SIGNAL_BENCH_GFORTRAN
  if (!gfortran_outputs_agree()) return 1;
#endif
  for (const Case& c : cases) {
    for (const Way& way : ways) {
      benchmark::RegisterBenchmark(benchmark_name(way, c).c_str(), [&way, &c](benchmark::State& state) {
        run_way(state, way, c);
      })->Unit(benchmark::kMicrosecond);
    }
  }
  SummaryReporter reporter(sample_count);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.print_summary();
  benchmark::Shutdown();
  return 0;
}
