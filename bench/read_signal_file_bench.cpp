// Reads signal files of 120000 varied samples back under the benchmark formats: from a file, as
// read_signal_file(path) reads it, and from the same text in memory. After the runs, a summary
// gives the best of each as nanoseconds per sample against the target. Before the runs, it checks
// that every sample reads back as the nearest float to the decimal written for it. On a busy
// machine, pin it to one processor and repeat:
//
//   taskset -c 2 build/default/bench/read_signal_file_bench --benchmark_repetitions=10

#include <benchmark/benchmark.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "bench_support.hpp"
#include "signal_file/read_signal_file.hpp"
#include "transfer.hpp"

namespace {

constexpr std::size_t sample_count = 120000;
// At most this many nanoseconds per sample read, from the file.
constexpr double max_ns_per_sample = 6.0;

constexpr std::string_view formats[] = {"(8f9.3)", "(5e15.6)", "(6g13.5)"};

// Signs at random and magnitudes spread evenly over 10^-4 to 10^4, as the writer's benchmark
// makes them.
std::vector<float> varied_samples() {
  std::mt19937 random(2024);
  std::uniform_real_distribution<float> decades(-4.0f, 4.0f);
  std::vector<float> samples(sample_count);
  for (float& sample : samples) {
    const float magnitude = std::pow(10.0f, decades(random));
    sample = (random() & 1) != 0 ? -magnitude : magnitude;
  }
  return samples;
}

// The signal file of the samples under the format, made by the library's transfer.
std::string signal_text(std::string_view format, const std::vector<float>& samples) {
  static std::vector<char> memory(sample_count * 16);
  const std::string_view records =
      bench_support::engine_records(format, signal_file::detail::TransferItems(samples), memory);
  std::string header = std::to_string(sample_count);
  header = std::string(10 - header.size(), ' ') + header + std::string(format);
  header.resize(30, ' ');
  return "     Test signal\n% benchmark\n" + header + "     0.001\n" + std::string(records);
}

struct File {
  std::string_view format;
  std::string text;
  std::string path;
};

std::vector<File> files;
const auto contents = std::make_unique<signal_file::SignalFileContents>();

// Every sample reads back, and as strtof reads the field it was written in.
bool reads_back(const File& file) {
  if (read_signal_file(file.path, *contents)) return false;
  std::size_t i = 0;
  for (std::size_t at = file.text.find('\n', file.text.find("     0.001\n")) + 1; at < file.text.size();) {
    const std::size_t end = file.text.find('\n', at);
    const std::string line = file.text.substr(at, end - at);
    for (std::size_t field = 0; field < line.size(); ++i) {
      const std::size_t width = file.format == "(8f9.3)" ? 9 : file.format == "(5e15.6)" ? 15 : 13;
      const float expected = std::strtof(line.substr(field, width).c_str(), nullptr);
      if (std::bit_cast<std::uint32_t>(contents->samples.all()[i]) != std::bit_cast<std::uint32_t>(expected)) {
        std::fprintf(stderr, "read_signal_file_bench: sample %zu of %s reads as %a, not %a.\n", i + 1,
                     file.path.c_str(), static_cast<double>(contents->samples.all()[i]), static_cast<double>(expected));
        return false;
      }
      field += width;
    }
    at = end + 1;
  }
  return i == sample_count;
}

class SummaryReporter : public bench_support::BestTimeReporter {
 public:
  using BestTimeReporter::BestTimeReporter;

  void print_summary() const {
    std::printf("\n%-10s %12s %12s  target\n%-10s %12s %12s\n", "format", "file", "memory", "", "ns/sample",
                "ns/sample");
    for (const std::string_view format : formats) {
      const auto file = ns_per_value_.find("file/" + std::string(format));
      const auto memory = ns_per_value_.find("memory/" + std::string(format));
      if (file == ns_per_value_.end() || memory == ns_per_value_.end()) continue;
      std::printf("%-10s %12.2f %12.2f  <= %.0f ns from the file: %s\n", std::string(format).c_str(), file->second,
                  memory->second, max_ns_per_sample, file->second <= max_ns_per_sample ? "met" : "MISSED");
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const std::vector<float> samples = varied_samples();
  const std::filesystem::path directory = std::filesystem::temp_directory_path();
  for (const std::string_view format : formats) {
    File file{format, signal_text(format, samples), {}};
    file.path = (directory / ("read_signal_file_bench" + std::to_string(files.size()) + ".dat")).string();
    std::ofstream(file.path, std::ios::binary) << file.text;
    files.push_back(std::move(file));
  }
  int status = 0;
  for (const File& file : files) {
    if (!reads_back(file)) status = 1;
  }
  if (status == 0) {
    for (const File& file : files) {
      benchmark::RegisterBenchmark(("file/" + std::string(file.format)).c_str(), [&file](benchmark::State& state) {
        for (auto _ : state) benchmark::DoNotOptimize(read_signal_file(file.path, *contents));
        state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(sample_count));
      })->Unit(benchmark::kMicrosecond);
      benchmark::RegisterBenchmark(("memory/" + std::string(file.format)).c_str(), [&file](benchmark::State& state) {
        for (auto _ : state) benchmark::DoNotOptimize(read_signal_text(file.text, "memory", *contents));
        state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(sample_count));
      })->Unit(benchmark::kMicrosecond);
    }
    SummaryReporter reporter(sample_count);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.print_summary();
  }
  for (const File& file : files) std::filesystem::remove(file.path);
  benchmark::Shutdown();
  return status;
}
