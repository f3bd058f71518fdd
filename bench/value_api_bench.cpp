// The value API against the engine and the reader beneath it, on the same 120000 varied samples
// as format_samples_bench: formatting into memory through the transfer driver and through
// format_reals, reading the records back through the input walk and through read_reals, and a
// whole signal file read into the programs' fixed types and into a Signal. The summary gives the
// best nanoseconds per value of each and the value API's time over the layer's beneath (the whole
// file's read over the walk of its samples too), whose target is at most 1.10. On a busy machine, pin it to one
// processor and repeat:
//
//   taskset -c 2 build/default/bench/value_api_bench --benchmark_repetitions=10

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "bench_support.hpp"
#include "format_parse.hpp"
#include "formatted_read.hpp"
#include "record_reader.hpp"
#include "signal_file/fortran_format.hpp"
#include "signal_file/read_signal_file.hpp"
#include "signal_file/signal_io.hpp"
#include "transfer.hpp"

namespace {

namespace detail = signal_file::detail;

constexpr std::size_t sample_count = 120000;
constexpr std::string_view formats[] = {"(8f9.3)", "(5e15.6)", "(6g13.5)"};

const std::vector<float> samples = bench_support::varied_reals<float>(sample_count, 16);
std::vector<char> memory(sample_count * 16);
std::vector<float> read_back(sample_count);

// As formatted_write makes a transfer, checked whole and then written, into a memory channel.
void engine_format(std::string_view format) {
  benchmark::DoNotOptimize(bench_support::engine_records(format, detail::TransferItems(samples), memory).data());
}

void api_format(std::string_view format) {
  const signal_file::Result<std::string> records = signal_file::format_reals(format, samples);
  if (!records) std::abort();
  benchmark::DoNotOptimize(records->data());
}

std::string records_of(std::string_view format) { return signal_file::format_reals(format, samples).value(); }

// As the programs' reader reads the samples: the parsed format walked over the records.
void input_read(std::string_view format, const std::string& records) {
  static detail::ParsedFormat parsed;
  if (detail::parse_format(format, parsed)) std::abort();
  const auto reader = std::make_unique<detail::RecordReader>(records);
  if (detail::read_reals(parsed, *reader, read_back)) std::abort();
  benchmark::DoNotOptimize(read_back.data());
}

void api_read(std::string_view format, const std::string& records) {
  const signal_file::Result<std::vector<float>> values = signal_file::read_reals(records, format, sample_count);
  if (!values) std::abort();
  benchmark::DoNotOptimize(values->data());
}

std::string file_of(std::string_view format) {
  return signal_file::signal_file_text({.title = "     Test signal",
                                        .comments = {"% varied samples"},
                                        .format = std::string(format),
                                        .sampling_interval = 0.01f,
                                        .samples = samples})
      .value();
}

// The programs' reader, into its fixed types: 120000 samples, as large as it reads.
void contents_read(std::string_view /*format*/, const std::string& file) {
  static signal_file::SignalFileContents contents;
  if (signal_file::read_signal_text(file, "bench", contents)) std::abort();
  benchmark::DoNotOptimize(contents.samples.all().data());
}

void signal_read(std::string_view /*format*/, const std::string& file) {
  const signal_file::Result<signal_file::Signal> signal = signal_file::read_signal_text(file, "bench");
  if (!signal) std::abort();
  benchmark::DoNotOptimize(signal->samples.data());
}

// A way beside the layer it stands on; the value API's ways are the second of each pair.
struct Pair {
  std::string_view beneath;
  std::string_view api;
};
constexpr Pair pairs[] = {{"engine", "format_reals"},
                          {"input_walk", "read_reals"},
                          {"input_walk", "read_signal_text"},
                          {"contents", "read_signal_text"}};

class SummaryReporter : public bench_support::BestTimeReporter {
 public:
  using BestTimeReporter::BestTimeReporter;

  void print_summary() const {
    std::printf("\n%-10s %-17s %10s %17s %10s %8s  %s\n", "format", "beneath", "ns/value", "value API", "ns/value",
                "ratio", "target");
    for (const std::string_view format : formats) {
      for (const Pair& pair : pairs) {
        const auto beneath = ns_per_value_.find(std::string(pair.beneath) + "/" + std::string(format));
        const auto api = ns_per_value_.find(std::string(pair.api) + "/" + std::string(format));
        if (beneath == ns_per_value_.end() || api == ns_per_value_.end()) continue;
        const double ratio = api->second / beneath->second;
        std::printf("%-10s %-17s %10.2f %17s %10.2f %8.3f  <= 1.10: %s\n", std::string(format).c_str(),
                    std::string(pair.beneath).c_str(), beneath->second, std::string(pair.api).c_str(), api->second,
                    ratio, ratio <= 1.10 ? "met" : "MISSED");
      }
    }
  }
};

void add(std::string_view way, std::string_view format, const std::function<void()>& run) {
  benchmark::RegisterBenchmark((std::string(way) + "/" + std::string(format)).c_str(), [run](benchmark::State& state) {
    for (auto _ : state) run();
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(sample_count));
  })->Unit(benchmark::kMicrosecond);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  for (const std::string_view format : formats) {
    add("engine", format, [format] { engine_format(format); });
    add("format_reals", format, [format] { api_format(format); });
    const auto records = std::make_shared<const std::string>(records_of(format));
    add("input_walk", format, [format, records] { input_read(format, *records); });
    add("read_reals", format, [format, records] { api_read(format, *records); });
    const auto file = std::make_shared<const std::string>(file_of(format));
    add("contents", format, [format, file] { contents_read(format, *file); });
    add("read_signal_text", format, [format, file] { signal_read(format, *file); });
  }
  SummaryReporter reporter(sample_count);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.print_summary();
  benchmark::Shutdown();
  return 0;
}
