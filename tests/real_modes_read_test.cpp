// Reals of both kinds read under the rounding and decimal modes, against what GNU Fortran 12.2
// reads (tests/data/fortran_modes/real_input.tsv).

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <fstream>
#include <span>
#include <sstream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "format_parse.hpp"
#include "formatted_read.hpp"
#include "list_value.hpp"

namespace signal_file::detail {
namespace {

struct RecordedRead {
  std::string line;
  int kind = 4;
  std::string format;
  std::string record;
  int status = 0;  // gfortran's IOSTAT: 0, 5010 for a bad value
  std::uint64_t bits = 0;
};

std::vector<RecordedRead> recorded_reads() {
  std::ifstream table("data/fortran_modes/real_input.tsv");
  EXPECT_TRUE(table);
  std::vector<RecordedRead> reads;
  for (std::string line; std::getline(table, line);) {
    if (line.starts_with("#")) continue;
    std::istringstream fields(line);
    RecordedRead read;
    read.line = line;
    std::string kind;
    std::string status;
    std::string bits;
    std::getline(fields, kind, '\t');
    std::getline(fields, read.format, '\t');
    std::getline(fields, read.record, '\t');
    std::getline(fields, status, '\t');
    std::getline(fields, bits, '\t');
    read.kind = std::stoi(kind);
    read.record.pop_back();  // the | after its end
    read.status = std::stoi(status);
    std::from_chars(bits.data(), bits.data() + bits.size(), read.bits, 16);
    reads.push_back(read);
  }
  return reads;
}

// What the engine reads of the record: the fault's kind and the bits of the value.
template <typename Real>
std::pair<InputFault::Kind, std::uint64_t> engine_read(const ParsedFormat& format, const std::string& record) {
  const std::string text = record + "\n";
  RecordReader records(text);
  std::vector<Real> values(1);
  const InputFault fault = read_reals(format, records, std::span<Real>(values));
  if (fault) return {fault.kind, 0};
  if constexpr (std::is_same_v<Real, float>) {
    return {fault.kind, std::bit_cast<std::uint32_t>(values[0])};
  } else {
    return {fault.kind, std::bit_cast<std::uint64_t>(values[0])};
  }
}

TEST(RealModesRead, EveryFormattedReadOfEitherKindGivesTheBitsGfortranReads) {
  int compared = 0;
  for (const RecordedRead& read : recorded_reads()) {
    if (read.format.starts_with("*")) continue;
    ParsedFormat format;
    ASSERT_FALSE(parse_format(read.format, format)) << read.line;
    const auto [fault, bits] =
        read.kind == 4 ? engine_read<float>(format, read.record) : engine_read<double>(format, read.record);
    ++compared;
    if (read.status == 0) {
      EXPECT_EQ(fault, InputFault::Kind::none) << read.line;
      EXPECT_EQ(bits, read.bits) << read.line;
    } else {
      EXPECT_EQ(fault, InputFault::Kind::not_a_number) << read.line;
    }
  }
  EXPECT_GT(compared, 8000);
}

template <typename Real>
std::pair<Refusal, std::uint64_t> list_read(const std::string& record, bool decimal_comma) {
  if constexpr (std::is_same_v<Real, float>) {
    const ListValue<float> read = parse_list_real(record, decimal_comma);
    return {read.refusal, std::bit_cast<std::uint32_t>(read.value)};
  } else {
    const ListValue<double> read = parse_list_real64(record, decimal_comma);
    return {read.refusal, std::bit_cast<std::uint64_t>(read.value)};
  }
}

// The first value of a list-directed record, with and without the decimal comma, as GNU Fortran
// reads it; where the console's rules refuse a value that the runtime takes (a null value, an
// infinity, a NaN, a number beyond the range), they refuse it for either kind of real. Under the
// decimal point a semicolon ends no value here, as the standard has it: GNU Fortran reads "1;"
// as 1.
TEST(RealModesRead, ListDirectedValuesOfEitherKindReadAsGfortranReadsThemUnderEitherDecimalSymbol) {
  int compared = 0;
  for (const RecordedRead& read : recorded_reads()) {
    if (!read.format.starts_with("*")) continue;
    const bool decimal_comma = read.format == "*C";
    if (!decimal_comma && read.record.find(';') != std::string::npos) continue;
    const auto [refusal, bits] =
        read.kind == 4 ? list_read<float>(read.record, decimal_comma) : list_read<double>(read.record, decimal_comma);
    if (refusal == Refusal::no_value || refusal == Refusal::not_finite || refusal == Refusal::beyond_real_range) {
      continue;
    }
    ++compared;
    if (read.status == 0) {
      EXPECT_EQ(refusal, Refusal::none) << read.line;
      EXPECT_EQ(bits, read.bits) << read.line;
    } else {
      EXPECT_NE(refusal, Refusal::none) << read.line;
    }
  }
  EXPECT_GT(compared, 100);
}

}  // namespace
}  // namespace signal_file::detail
