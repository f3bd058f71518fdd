// Random formats and reals of both kinds, written and read by the engine and by GNU Fortran's
// runtime: the programs that recorded tests/data/fortran_modes/ are built with gfortran and run
// over the same cases. Skipped where gfortran is not found (GFORTRAN_PATH empty).

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "case_writes.hpp"
#include "format_parse.hpp"
#include "formatted_read.hpp"
#include "scratch_directory.hpp"
#include "signal_file/text_io.hpp"

namespace signal_file {
namespace {

constexpr std::string_view gfortran = GFORTRAN_PATH;
constexpr std::string_view generator = "data/fortran_modes/generator/";

struct Case {
  int kind = 4;  // of the real: 4 or 8
  std::uint64_t bits = 0;
  std::string format;
};

double real_of(const Case& c) {
  return c.kind == 4 ? static_cast<double>(std::bit_cast<float>(static_cast<std::uint32_t>(c.bits)))
                     : std::bit_cast<double>(c.bits);
}

// Cases drawn from the forms the engine takes: the real descriptors with widths, digit and
// exponent counts and zero widths, under scale factors each allows, the sign modes, the rounding
// modes and the decimal modes; values of random bits, of a few random decimal digits at any
// magnitude, exact ties, and the extremes.
class CaseMaker {
 public:
  explicit CaseMaker(std::uint64_t seed) : random_(seed) {}

  Case next() {
    Case c;
    c.kind = pick(2) == 0 ? 4 : 8;
    c.bits = value_bits(c.kind);
    const std::string in_force = modes();  // sets the scale factor that descriptor() allows for
    c.format = "(" + in_force + descriptor() + ")";
    return c;
  }

 private:
  int pick(int n) { return static_cast<int>(random_() % static_cast<std::uint64_t>(n)); }
  int between(int low, int high) { return low + pick(high - low + 1); }

  std::uint64_t value_bits(int kind) {
    double value = 0;
    switch (pick(6)) {
      case 0: {  // any bits of the kind
        const std::uint64_t bits = random_();
        return kind == 4 ? bits & 0xffffffffu : bits;
      }
      case 1:
      case 2: {  // a few decimal digits at some magnitude
        const auto digits = static_cast<double>(between(1, 999999));
        value = digits * std::pow(10.0, between(kind == 4 ? -40 : -300, kind == 4 ? 33 : 300));
        break;
      }
      case 3: {  // a tie: an odd number over a power of two
        value = static_cast<double>(2 * between(0, 5000) + 1) / static_cast<double>(1 << between(1, 12));
        break;
      }
      case 4: value = static_cast<double>(between(-99999, 99999)) / 100.0; break;
      default: {
        constexpr std::array<double, 8> extremes{0.0, 1.0, 9.5, 0.05, 1e-310, 1.7976931348623157e308, 5e-324, 3e38};
        value = extremes[static_cast<std::size_t>(pick(8))];
        break;
      }
    }
    if (pick(2) == 0) value = -value;
    if (kind == 4) return std::bit_cast<std::uint32_t>(static_cast<float>(value));
    return std::bit_cast<std::uint64_t>(value);
  }

  std::string modes() {
    std::string text;
    constexpr std::array<std::string_view, 7> roundings{"", "rn,", "rz,", "ru,", "rd,", "rc,", "rp,"};
    text += roundings[static_cast<std::size_t>(pick(7))];
    if (pick(3) == 0) text += pick(2) == 0 ? "dc," : "dp,";
    if (pick(4) == 0) text += pick(2) == 0 ? "sp," : "ss,";
    scale_ = pick(3) == 0 ? between(-3, 3) : 0;
    if (scale_ != 0) text += std::to_string(scale_) + "p,";
    return text;
  }

  std::string exponent_digits() { return pick(3) == 0 ? "e" + std::to_string(between(1, 4)) : ""; }

  std::string descriptor() {
    const int d = between(0, 20);
    const int w = pick(5) == 0 ? 0 : between(1, 40);
    switch (pick(9)) {
      case 0: return "f" + std::to_string(w) + "." + std::to_string(std::min(d, 18));
      case 1:
      case 2: {
        // E and D under the scale factors they allow: -d < k < d + 2.
        const int digits = std::max(d, std::max(1 - scale_, scale_ - 1) + 1);
        const char* letter = pick(2) == 0 ? "e" : "d";
        return letter + std::to_string(w) + "." + std::to_string(digits) + (*letter == 'e' ? exponent_digits() : "");
      }
      case 3: return "es" + std::to_string(w) + "." + std::to_string(d) + exponent_digits();
      case 4: return "en" + std::to_string(w) + "." + std::to_string(d) + exponent_digits();
      case 5:
      case 6: {
        if (w == 0 && pick(3) == 0) return scale_ == 0 ? "g0" : "f0.3";
        // G under the scale factors its E form allows, so that no value is refused.
        const int digits = std::max(std::max(d, 1), std::max(1 - scale_, scale_ - 1) + 1);
        return "g" + std::to_string(w) + "." + std::to_string(digits) + exponent_digits();
      }
      default: {
        constexpr std::array<std::string_view, 3> letters{"b", "o", "z"};
        std::string bits_edit = std::string(letters[static_cast<std::size_t>(pick(3))]) + std::to_string(w);
        if (pick(3) == 0) bits_edit += "." + std::to_string(between(1, w == 0 ? 20 : w));
        return bits_edit;
      }
    }
  }

  std::mt19937_64 random_;
  int scale_ = 0;
};

std::string run(const std::string& command) {
  std::string output;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  std::array<char, 65536> buffer;
  for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) output.append(buffer.data(), n);
  ::pclose(pipe);
  return output;
}

std::string hex_of(const Case& c) {
  std::array<char, 20> hex{};
  std::snprintf(hex.data(), hex.size(), "%0*llX", c.kind == 4 ? 8 : 16, static_cast<unsigned long long>(c.bits));
  return hex.data();
}

// What the runtime wrote for each case, "" for one it refused.
std::vector<std::string> runtime_writes(const std::vector<Case>& cases, const std::filesystem::path& dir) {
  const std::string program = (dir / "write_cases").string();
  const std::string build =
      std::string(gfortran) + " -O0 -o " + program + " " + std::string(generator) + "write_cases.f90";
  EXPECT_EQ(std::system(build.c_str()), 0);
  std::ofstream input(dir / "cases.txt");
  for (const Case& c : cases) input << c.kind << ' ' << hex_of(c) << ' ' << c.format << '\n';
  input.close();
  const std::string output = run(program + " < " + (dir / "cases.txt").string());
  std::vector<std::string> written;
  std::string pending;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("@@ ")) {
      written.push_back(line == "@@ 0" ? pending : "");
      pending.clear();
    } else {
      pending += line + "\n";
    }
  }
  return written;
}

// What the engine writes for each case, through formatted_write into a file.
std::vector<std::string> engine_writes(const std::vector<Case>& cases, const std::filesystem::path& dir) {
  return test_files::writes_of_cases((dir / "engine.dat").string(), cases.size(), [&cases](std::size_t i) {
    const Case& c = cases[i];
    // From the bits, so that a signalling NaN stays one.
    const Item item = c.kind == 4 ? Item(std::bit_cast<float>(static_cast<std::uint32_t>(c.bits)))
                                  : Item(std::bit_cast<double>(c.bits));
    formatted_write(Channel::signal_file, c.format, {item});
  });
}

// The runtime's faults that the engine does not copy (see real_modes_test.cpp): EN fields that
// are not correctly rounded, and RU and RD of values whose digits begin beyond the decimal
// string it rounds (of the last digit only); Zw.0 of a double whose low 32 bits are zero
// (blanks), F0.0 of a negative value rounded to zero under RZ, RU or RD ("**").
bool known_runtime_fault(const Case& c, const std::string& runtime, const std::string& engine) {
  const bool same_shape = runtime.size() == engine.size() && runtime.find_first_of(".,") == engine.find_first_of(".,");
  if (c.format.find("en") != std::string::npos && same_shape) return true;
  const bool directed = c.format.find("ru,") != std::string::npos || c.format.find("rd,") != std::string::npos;
  if (directed && same_shape && std::fabs(real_of(c)) < 1e-10) return true;
  if (c.kind == 8 && c.format.find('z') != std::string::npos && runtime.find_first_not_of(" \n") == std::string::npos)
    return true;
  return runtime == "**\n" && (engine == "-0.\n" || engine == "-0,\n");
}

// What the runtime reads of each record under the case's format: its IOSTAT and the bits.
std::vector<std::pair<int, std::uint64_t>> runtime_reads(const std::vector<Case>& cases,
                                                         const std::vector<std::string>& records,
                                                         const std::filesystem::path& dir) {
  const std::string program = (dir / "read_cases").string();
  const std::string build =
      std::string(gfortran) + " -O0 -o " + program + " " + std::string(generator) + "read_cases.f90";
  EXPECT_EQ(std::system(build.c_str()), 0);
  std::ofstream input(dir / "reads.txt");
  for (std::size_t i = 0; i < cases.size(); ++i)
    input << cases[i].kind << ' ' << cases[i].format << '\n' << records[i] << "|\n";
  input.close();
  std::istringstream output(run(program + " < " + (dir / "reads.txt").string()));
  std::vector<std::pair<int, std::uint64_t>> reads;
  int status = 0;
  std::string bits;
  while (output >> status >> bits) reads.emplace_back(status, std::stoull(bits, nullptr, 16));
  return reads;
}

// A descriptor's letter followed by a width of 0, as in "f0.3", "g0" or "z0".
bool has_zero_width(std::string_view format) {
  for (std::size_t i = 1; i + 1 < format.size(); ++i) {
    const bool after_letter = format[i - 1] >= 'a' && format[i - 1] <= 'z' && format[i - 1] != 'p';
    if (after_letter && format[i] == '0' && (format[i + 1] < '0' || format[i + 1] > '9')) return true;
  }
  return false;
}

std::pair<int, std::uint64_t> engine_read(const Case& c, const std::string& record) {
  detail::ParsedFormat format;
  if (detail::parse_format(c.format, format)) return {-2, 0};
  const std::string text = record + "\n";
  detail::RecordReader records(text);
  if (c.kind == 4) {
    std::array<float, 1> value{};
    if (detail::read_reals(format, records, std::span<float>(value))) return {5010, 0};
    return {0, std::bit_cast<std::uint32_t>(value[0])};
  }
  std::array<double, 1> value{};
  if (detail::read_reals(format, records, std::span<double>(value))) return {5010, 0};
  return {0, std::bit_cast<std::uint64_t>(value[0])};
}

TEST(GfortranDifferential, RandomFormatsOfBothKindsAndEveryModeWriteAsTheRuntimeWrites) {
  if (gfortran.empty()) GTEST_SKIP() << "gfortran was not found";
  const test_files::ScratchDirectory scratch("gfortran_differential");
  CaseMaker maker(20261225);
  std::vector<Case> cases(24000);
  for (Case& c : cases) c = maker.next();
  const std::vector<std::string> runtime = runtime_writes(cases, scratch.path());
  ASSERT_EQ(runtime.size(), cases.size());
  const std::vector<std::string> engine = engine_writes(cases, scratch.path());
  int agreeing = 0;
  int departures = 0;
  int failures = 0;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    if (runtime[i] == engine[i]) {
      ++agreeing;
    } else if (known_runtime_fault(cases[i], runtime[i], engine[i])) {
      ++departures;
    } else if (++failures <= 40) {
      ADD_FAILURE() << cases[i].kind << " " << hex_of(cases[i]) << " " << cases[i].format << " (" << real_of(cases[i])
                    << ")\n runtime: " << runtime[i] << " engine:  " << engine[i];
    }
  }
  EXPECT_EQ(failures, 0);
  EXPECT_GE(agreeing, 20000);
  std::printf("%d of %zu cases agree with gfortran, %d at its known faults\n", agreeing, cases.size(), departures);
}

// The records the runtime wrote, read back under the same formats, in the same modes, by the
// runtime and by the engine: the same bits, or a bad value for both. Fields of width 0 cannot
// be read, and the records of asterisks are left out.
TEST(GfortranDifferential, TheRuntimesRecordsReadBackAsTheRuntimeReadsThem) {
  if (gfortran.empty()) GTEST_SKIP() << "gfortran was not found";
  const test_files::ScratchDirectory scratch("gfortran_differential");
  CaseMaker maker(20261226);
  std::vector<Case> cases;
  while (cases.size() < 18000) {
    Case c = maker.next();
    if (!has_zero_width(c.format)) cases.push_back(c);
  }
  const std::vector<std::string> written = runtime_writes(cases, scratch.path());
  std::vector<Case> readable;
  std::vector<std::string> records;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const std::string& record = written[i];
    if (record.empty() || record.find('*') != std::string::npos || record.find('\n') != record.size() - 1) continue;
    readable.push_back(cases[i]);
    records.push_back(record.substr(0, record.size() - 1));
  }
  const auto runtime = runtime_reads(readable, records, scratch.path());
  ASSERT_EQ(runtime.size(), readable.size());
  int agreeing = 0;
  int failures = 0;
  for (std::size_t i = 0; i < readable.size(); ++i) {
    const std::pair<int, std::uint64_t> engine = engine_read(readable[i], records[i]);
    if (engine == runtime[i]) {
      ++agreeing;
    } else if (++failures <= 40) {
      ADD_FAILURE() << readable[i].kind << " " << readable[i].format << " \"" << records[i]
                    << "\"\n runtime: " << runtime[i].first << " " << std::hex << runtime[i].second
                    << "\n engine:  " << std::dec << engine.first << " " << std::hex << engine.second;
    }
  }
  EXPECT_EQ(failures, 0);
  EXPECT_GE(agreeing, 9000);
  std::printf("%d of %zu records read back as gfortran reads them\n", agreeing, readable.size());
}

}  // namespace
}  // namespace signal_file
