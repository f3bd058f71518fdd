// Reals of both kinds under every real edit and under the rounding and decimal modes, against
// what GNU Fortran 12.2 writes (tests/data/fortran_modes/).

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "case_writes.hpp"
#include "format_parse.hpp"
#include "format_vectors.hpp"
#include "runtime_errata.hpp"
#include "scratch_directory.hpp"
#include "signal_file/text_io.hpp"

namespace signal_file {
namespace {

using testing::RecordedWrite;

constexpr std::string_view tables = "data/fortran_modes/";

bool is_directed_rounding_of_least_double(const RecordedWrite& recorded) {
  const bool fixed =
      recorded.format.find('f') != std::string::npos && recorded.format.find_first_of("eg") == std::string::npos;
  return fixed && recorded.line.find("d:0000000000000001=") != std::string::npos &&
         recorded.format.find("ru,") != std::string::npos;
}

// Where GNU Fortran 12.2 is wrong, the engine writes the sound field: the single cases are
// errata of runtime_errata.cpp (EN of doubles not always correctly rounded), and these rules:
// - Under RU and RD the runtime rounds from a decimal string of some 20 places after the point
//   (12 for a float), so a value whose digits begin beyond it, such as the least double
//   4.9E-324, is not rounded up: RU of it under F5.2 is " 0.01", not " 0.00".
// - Zw.0 of a double whose low 32 bits are zero writes blanks, as a zero would.
// - F0.0 under RZ, RU or RD of a negative value that rounds to zero writes "**" for "-0.".
// - F under a scale factor of -20P or less (real(4): -12P) writes digits of no relation to the
//   value: "(-20p,f40.3)" of 0 and of 1.5 give 0.001.
std::string expected_of(const RecordedWrite& recorded) {
  if (testing::erratum_of(recorded) != nullptr) return testing::expected_bytes(recorded);
  const testing::RecordedItem& item = recorded.items.front();
  if (recorded.format == "(z16.0)" && item.kind == Item::Kind::real64 &&
      std::bit_cast<std::uint64_t>(item.real64) != 0) {
    std::array<char, 32> hex{};
    std::snprintf(hex.data(), hex.size(), "%16llX\n",
                  static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(item.real64)));
    return hex.data();
  }
  if (recorded.format.ends_with("f0.0)") && recorded.expected == "**\n") {
    return recorded.format.find("dc,") != std::string::npos ? "-0,\n" : "-0.\n";
  }
  if (recorded.format == "(-20p,f40.3)" && std::fabs(item.real64) < 5e16) {
    const std::string field = std::signbit(item.real64) ? "-0.000" : "0.000";
    return std::string(40 - field.size(), ' ') + field + "\n";
  }
  if (is_directed_rounding_of_least_double(recorded)) {
    // Its last digit rounds up to 1.
    std::string expected = recorded.expected;
    expected[expected.find_last_of('0')] = '1';
    return expected;
  }
  return recorded.expected;
}

// Records with a sentinel before each line end, so that trailing blanks show.
std::string visible(std::string bytes) {
  for (std::size_t at = 0; (at = bytes.find('\n', at)) != std::string::npos; at += 2) bytes.insert(at, "|");
  return bytes;
}

// Every case written into one file, each followed by a record of its own, then cut apart again.
std::vector<std::string> written_by(const std::vector<RecordedWrite>& cases) {
  const test_files::ScratchDirectory scratch("real_modes");
  return test_files::writes_of_cases((scratch.path() / "cases.dat").string(), cases.size(), [&cases](std::size_t i) {
    const std::vector<Item> items = testing::items_of(cases[i].items);
    formatted_write(Channel::signal_file, cases[i].format, std::span<const Item>(items));
  });
}

// The cases of the table whose format holds `part`, written as recorded; gives their number.
int expect_as_recorded(std::string_view part, Item::Kind kind) {
  std::vector<RecordedWrite> cases = testing::recorded_writes(std::string(tables) + "real_output.tsv");
  std::erase_if(cases, [&](const RecordedWrite& recorded) {
    return recorded.format.find(part) == std::string::npos || recorded.items.front().kind != kind;
  });
  const std::vector<std::string> written = written_by(cases);
  int failures = 0;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    if (visible(written[i]) != visible(expected_of(cases[i])) && ++failures <= 40) {
      ADD_FAILURE() << cases[i].line << "\n got: " << visible(written[i]);
    }
  }
  EXPECT_EQ(failures, 0);
  return static_cast<int>(cases.size());
}

// A rounding mode names its letter; a decimal mode takes no count; D of a width is D editing.
TEST(RealModes, ModesThatAreNotWellFormedAreRefusedAtTheirColumn) {
  struct Refused {
    std::string_view format;
    std::int32_t column;
    std::string_view expected;
  };
  for (const Refused& c : {
           Refused{"(rq,f9.3)", 2, "a rounding mode (RN, RZ, RU, RD, RC or RP) was expected"},
           Refused{"(f9.3,r)", 7, "a rounding mode (RN, RZ, RU, RD, RC or RP) was expected"},
           Refused{"(2dc,f9.3)", 3, "an edit descriptor that takes a count was expected after the count"},
           Refused{"(2ru,f9.3)", 3, "an edit descriptor that takes a count was expected after the count"},
           Refused{"(dx)", 3, "a width was expected"},
       }) {
    detail::ParsedFormat parsed;
    const detail::FormatFault fault = detail::parse_format(c.format, parsed);
    EXPECT_EQ(fault.column, c.column) << c.format;
    EXPECT_EQ(fault.expected, c.expected) << c.format;
  }
  detail::ParsedFormat parsed;
  EXPECT_FALSE(detail::parse_format("(RN RZ,RU RD,RC,RP DC DP, D9.2,1P,dc,E9.2)", parsed));
}

TEST(RealModes, DoublesWriteAsGfortranWritesReal8UnderEveryRealEdit) {
  EXPECT_GT(expect_as_recorded("", Item::Kind::real64), 12000);
}

TEST(RealModes, EachRoundingModeWritesAsGfortranWrites) {
  for (const std::string_view mode : {"rn,", "rz,", "ru,", "rd,", "rc,", "rp,"}) {
    SCOPED_TRACE(mode);
    EXPECT_GT(expect_as_recorded(mode, Item::Kind::real), 800);
    EXPECT_GT(expect_as_recorded(mode, Item::Kind::real64), 800);
  }
}

TEST(RealModes, TheDecimalCommaWritesAsGfortranWritesIt) {
  for (const std::string_view mode : {"dc,", "dp,"}) {
    SCOPED_TRACE(mode);
    EXPECT_GT(expect_as_recorded(mode, Item::Kind::real), 800);
    EXPECT_GT(expect_as_recorded(mode, Item::Kind::real64), 800);
  }
}

// A run of doubles writes what the same doubles write as items, one by one: in records of many
// fields, in repeated cycles and across a slash, under packed-free edits of every kind.
TEST(RealModes, ARunOfDoublesWritesWhatTheSameItemsWrite) {
  std::mt19937_64 random(8);
  std::vector<double> doubles;
  for (int i = 0; i < 3000; ++i) {
    const int magnitude = static_cast<int>(random() % 16) - 8;
    doubles.push_back(static_cast<double>(static_cast<std::int64_t>(random() % 2000001) - 1000000) *
                      std::pow(10.0, magnitude) / 7.0);
  }
  // Exact ties at six decimals, zeros of both signs, values that round to zero or carry into
  // another digit, subnormal and huge ones, NaN and Inf.
  for (int i = 0; i < 400; ++i)
    doubles.push_back(static_cast<double>(static_cast<int>(random() % 2000001) - 1000000) / 128.0);
  for (const double value : {0.0, -0.0, -1e-7, 4e-7, 9999.9999995, -99999.9999995, 0.9999999999999999, 1e-320, 1e300,
                             -1.7976931348623157e308, std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
    doubles.push_back(value);
  }
  const std::vector<Item> items(doubles.begin(), doubles.end());
  const test_files::ScratchDirectory scratch("double_runs");
  for (const std::string_view format :
       {"(8f12.6)", "(5e23.15)", "(3g25.17)", "(dc,ru,4f15.6)", "(4es12.4,/)", "(1p,6d20.11)", "(2(f9.3,en14.4))",
        "(8f0.3)", "(z17,b70)", "(sp,8f14.7)", "(4e20.9)", "(4d26.16)", "(sp,5e23.15)", "(8f11.6)"}) {
    SCOPED_TRACE(format);
    const std::string as_run = (scratch.path() / "run.dat").string();
    open_output_file(as_run);
    formatted_write(Channel::signal_file, format, std::span<const double>(doubles));
    close_output_file();
    const std::string as_items = (scratch.path() / "items.dat").string();
    open_output_file(as_items);
    formatted_write(Channel::signal_file, format, std::span<const Item>(items));
    close_output_file();
    EXPECT_EQ(test_files::file_contents(as_run), test_files::file_contents(as_items));
    EXPECT_GT(test_files::file_contents(as_run).size(), 3000u);
  }
}

}  // namespace
}  // namespace signal_file
