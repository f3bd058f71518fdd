#include "formatted_read.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "edit_real.hpp"
#include "format_parse.hpp"
#include "format_vectors.hpp"
#include "read_real_field.hpp"

namespace signal_file::detail {
namespace {

struct Read {
  InputFault fault;
  std::vector<float> values;  // those read before the fault
};

Read read(std::string_view format, std::size_t count, std::string_view text) {
  static ParsedFormat parsed;
  if (const FormatFault fault = parse_format(format, parsed)) {
    ADD_FAILURE() << format << " does not parse at column " << fault.column << ": " << fault.expected;
    return {};
  }
  EXPECT_FALSE(real_input_fault(parsed)) << format;
  RecordReader records(text);
  Read result;
  result.values.assign(count, -999.0f);
  result.fault = read_reals(parsed, records, result.values);
  if (result.fault) result.values.resize(result.fault.item - 1);
  return result;
}

std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::istringstream in(text);
  for (std::string part; std::getline(in, part, separator);) parts.push_back(part);
  if (!text.empty() && text.back() == separator) parts.emplace_back();
  return parts;
}

std::string bits_of(const std::vector<float>& values) {
  std::string bits;
  for (const float value : values) {
    char hex[9] = {};
    std::to_chars(hex, hex + 8, std::bit_cast<std::uint32_t>(value), 16);
    if (!bits.empty()) bits += ' ';
    bits += std::string(8 - std::string(hex).size(), '0') + hex;
  }
  return bits;
}

// Every case of the table reads as GNU Fortran read it: the same bits, and a bad field or the
// end of the file at the same item.
std::size_t expect_as_recorded(const std::string& path) {
  std::ifstream table(path);
  EXPECT_TRUE(table) << path;
  std::size_t cases = 0;
  for (std::string line; std::getline(table, line);) {
    if (line.starts_with("#")) continue;
    const std::vector<std::string> fields = split(line, '\t');
    if (fields.size() != 5u) {
      ADD_FAILURE() << "not 5 columns: " << line;
      continue;
    }
    std::string records = testing::unescaped(fields[2]);
    EXPECT_TRUE(records.ends_with('|')) << line;
    records.pop_back();
    const Read result = read(fields[0], std::stoul(fields[1]), records + "\n");
    EXPECT_EQ(bits_of(result.values), fields[4]) << line;
    const InputFault::Kind kind = result.fault.kind;
    if (fields[3] == "ok") {
      EXPECT_EQ(kind, InputFault::Kind::none) << line;
    } else if (fields[3] == "eof") {
      EXPECT_EQ(kind, InputFault::Kind::end_of_file) << line;
    } else {
      EXPECT_TRUE(kind == InputFault::Kind::not_a_number || kind == InputFault::Kind::asterisks) << line;
    }
    ++cases;
  }
  return cases;
}

TEST(FormattedRead, ReadsAsTheRecordedRuntime) {
  EXPECT_GT(expect_as_recorded("data/fortran_input/records.tsv"), 100u);
}

// B, O and Z read the bits of a real: blanks, a sign, digits of the base, at most 32 bits.
TEST(FormattedRead, ReadsBinaryOctalAndHexFieldsAsTheRecordedRuntime) {
  EXPECT_GT(expect_as_recorded("data/fortran_input/bits_records.tsv"), 40u);
}

std::string outcome_of(const InputFault& fault) {
  switch (fault.kind) {
    case InputFault::Kind::none: return "ok";
    case InputFault::Kind::asterisks:
    case InputFault::Kind::not_a_number: return "bad";
    case InputFault::Kind::end_of_file: return "eof";
    case InputFault::Kind::cut_short: return "cut";
    default: return "other";
  }
}

// Each difference from GNU Fortran that the README declares, with what the runtime read: the
// reader reads as the table says, and the runtime's recorded outcome is another.
TEST(FormattedRead, DiffersFromTheRecordedRuntimeOnlyAsDeclared) {
  std::ifstream table("data/fortran_input/differences.tsv");
  ASSERT_TRUE(table);
  std::size_t cases = 0;
  for (std::string line; std::getline(table, line);) {
    if (line.starts_with("#")) continue;
    const std::vector<std::string> fields = split(line, '\t');
    ASSERT_EQ(fields.size(), 7u) << line;
    std::string records = testing::unescaped(fields[2]);
    if (records.ends_with("|$")) {
      records.resize(records.size() - 2);
    } else {
      ASSERT_TRUE(records.ends_with('|')) << line;
      records.back() = '\n';
    }
    const Read result = read(fields[0], std::stoul(fields[1]), records);
    EXPECT_EQ(outcome_of(result.fault), fields[5]) << line;
    EXPECT_EQ(bits_of(result.values), fields[6]) << line;
    EXPECT_NE(fields[3] + " " + fields[4], fields[5] + " " + fields[6]) << line;
    ++cases;
  }
  EXPECT_GE(cases, 12u);
}

struct FaultCase {
  std::string_view format;
  std::size_t count;
  std::string_view text;
  InputFault::Kind kind;
  std::size_t item;
  std::int32_t line;
  std::int32_t column;
  std::string_view field;
};

// A fault names the item, the line and the column where its field (or the missing record) begins.
TEST(FormattedRead, FaultsNameTheItemLineAndColumn) {
  using Kind = InputFault::Kind;
  const FaultCase cases[] = {
      {"(8f9.3)", 3, "    1.000*********    4.000\n", Kind::asterisks, 2, 1, 10, "*********"},
      {"(8f9.3)", 3, "    1.000    1.2x3\n", Kind::not_a_number, 2, 1, 10, "1.2x3"},
      {"(2f5.1)", 3, "  1.0  2.0\n  abc\n", Kind::not_a_number, 3, 2, 1, "abc"},
      {"(2f5.1)", 5, "  1.0  2.0\n  3.0\n", Kind::end_of_file, 5, 3, 1, ""},
      {"(f5.1,t20,f5.1)", 2, "  1.0\n", Kind::none, 0, 0, 0, ""},
      {"(f5.1,t20,f5.1)", 2, "  1.0              x\n", Kind::not_a_number, 2, 1, 20, "x"},
      {"(f5.1,/,3x,f5.1)", 2, "  1.0\n   ++\n", Kind::not_a_number, 2, 2, 4, "++"},
      {"(f5.1,'ab',f5.1)", 2, "  1.0ab  x\n", Kind::not_a_number, 2, 1, 8, "x"},
      {"(f5.1,3x)", 2, "  1.0\n", Kind::end_of_file, 2, 2, 1, ""},
      // Past the second reversion, where records of one run are read without the walk.
      {"(2f5.1)", 9, "  1.0  2.0\n  3.0  4.0\n  5.0  6.0\n  7.0    x\n  9.0\n", Kind::not_a_number, 8, 4, 6, "x"},
      {"(2f5.1)", 9, "  1.0  2.0\n  3.0  4.0\n  5.0  6.0\n", Kind::end_of_file, 7, 4, 1, ""},
      {"(2f5.1)", 9, "  1.0  2.0\n  3.0  4.0\n  5.0  6.0\n  7.0  8", Kind::cut_short, 8, 4, 6, ""},
  };
  for (const FaultCase& c : cases) {
    const Read result = read(c.format, c.count, c.text);
    EXPECT_EQ(result.fault.kind, c.kind) << c.format << " " << c.text;
    if (c.kind == Kind::none) continue;
    EXPECT_EQ(result.fault.item, c.item) << c.format << " " << c.text;
    EXPECT_EQ(result.fault.line, c.line) << c.format << " " << c.text;
    EXPECT_EQ(result.fault.column, c.column) << c.format << " " << c.text;
    EXPECT_EQ(result.fault.field(), c.field) << c.format << " " << c.text;
  }
}

// A literal is passed over by its length, where a Fortran runtime refuses it on input; a final
// slash asks for no record that no field reads; records end with or without a carriage return.
TEST(FormattedRead, PositionsOfOurOwn) {
  struct Case {
    std::string_view format;
    std::string_view text;
    std::vector<float> values;
  };
  const Case cases[] = {
      {"(f3.1,'abc',f3.1)", "1.5xyz2.5", {1.5f, 2.5f}},
      {"(f3.1,3habc,f3.1)", "1.5xyz2.5", {1.5f, 2.5f}},
      {"(f3.1/)", "1.5", {1.5f}},
      {"(f3.1)", "1.5\r\n2.5\r\n", {1.5f, 2.5f}},
      {"(f3.1)", "1.5\n2.5", {1.5f, 2.5f}},
      {"(sp,ss,s,f3.1)", "1.5\n2.5", {1.5f, 2.5f}},
      // Records of one run past the second reversion: a field not in the writer's shape, one
      // past a short record's end, and a last record that the walk reads.
      {"(2f5.1)", "  1.0  2.0\n  3.0  4.0\n  5.0\n0.8    8.0\n  9.0", {1, 2, 3, 4, 5, 0, 0.8f, 8, 9}},
  };
  for (const Case& c : cases) {
    const Read result = read(c.format, c.values.size(), c.text);
    EXPECT_FALSE(result.fault) << c.format;
    EXPECT_EQ(result.values, c.values) << c.format;
  }
}

// A move past the record's end and back leads where the moves lead, as on output.
TEST(FormattedRead, MovesPastTheRecordsEndAndBackLeadWhereTheyLead) {
  const std::string record = std::string(99'996, ' ') + "2.";
  EXPECT_EQ(read("(99990x,20x,tl15,f3.0)", 1, record).values, std::vector<float>{2.0f});
  EXPECT_EQ(read("(t99999,tr10,tl15,f3.0)", 1, std::string(99'994, ' ') + "2.").values, std::vector<float>{2.0f});
  EXPECT_EQ(read("(100000x,100000x,tl100000,f3.0)", 1, record + "\n").values, std::vector<float>{0.0f});
}

// What the general reader makes of a text under a run of n fields of one edit to a record,
// each field read alone: the values up to the first fault, and the fault's kind and item.
Read read_field_by_field(std::string_view text, const DataEdit& edit, std::size_t n, std::size_t count) {
  Read result;
  const auto width = static_cast<std::size_t>(edit.width);
  const RealInputEdit input{.width = edit.width, .digits = edit.digits, .scale = edit.scale};
  std::vector<std::string_view> records;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    std::string_view record = text.substr(at, end - at);
    if (!record.empty() && record.back() == '\r') record.remove_suffix(1);
    records.push_back(record);
    at = end + 1;
  }
  const bool last_ended = !text.empty() && text.back() == '\n';
  for (std::size_t item = 0; item < count; ++item) {
    const std::size_t record = item / n;
    const std::size_t at = item % n * width;
    result.fault.item = item + 1;
    if (record >= records.size()) {
      result.fault.kind = InputFault::Kind::end_of_file;
      return result;
    }
    if (record + 1 == records.size() && !last_ended && at + width > records[record].size()) {
      result.fault.kind = InputFault::Kind::cut_short;
      return result;
    }
    const RealInput field = read_real_field(records[record].substr(std::min(at, records[record].size()), width), input);
    if (field.kind != RealInput::Kind::number) {
      result.fault.kind =
          field.kind == RealInput::Kind::bad ? InputFault::Kind::not_a_number : InputFault::Kind::asterisks;
      return result;
    }
    result.values.push_back(field.value);
  }
  result.fault = {};
  return result;
}

// Records in the writer's shape, read by the fast paths of a run to a record and of a field,
// against each field read alone by the general reader: as written (ties, signs, asterisks of
// values that do not fit among them), a character changed (a line feed or a carriage return
// among them), and cut short.
TEST(FormattedRead, RunsOfRecordsReadWhatTheGeneralReaderReadsOfEachField) {
  struct Run {
    std::string_view format;
    DataEdit edit;
    std::size_t per_record;
  };
  using enum DataDescriptor;
  const Run runs[] = {
      {"(8f9.3)", {.descriptor = f, .width = 9, .digits = 3}, 8},
      {"(5e15.6)", {.descriptor = e, .width = 15, .digits = 6}, 5},
      {"(6g13.5)", {.descriptor = g, .width = 13, .digits = 5}, 6},
      {"(4es13.6)", {.descriptor = es, .width = 13, .digits = 6}, 4},
      {"(1p,3e12.4)", {.descriptor = e, .width = 12, .digits = 4, .scale = 1}, 3},
  };
  constexpr std::string_view replacements = " 0123456789.+-eEdD*x\n\r";
  std::mt19937 random(1225);
  std::array<char, 64> out{};
  for (const Run& run : runs) {
    SCOPED_TRACE(run.format);
    for (int trial = 0; trial < 300; ++trial) {
      const std::size_t count = run.per_record * (1 + random() % 6) - random() % run.per_record;
      std::string text;
      for (std::size_t item = 0; item < count; ++item) {
        const int decade = static_cast<int>(random() % 13) - 6;
        float value = static_cast<float>(random() % 20001) / 16.0f * std::pow(10.0f, static_cast<float>(decade));
        if (random() % 2 == 0) value = -value;
        text.append(out.data(), edit_real(out, run.edit, value).length);
        if ((item + 1) % run.per_record == 0 || item + 1 == count) text += '\n';
      }
      if (random() % 2 == 0) text[random() % text.size()] = replacements[random() % replacements.size()];
      if (random() % 4 == 0) text.resize(random() % text.size());
      const Read expected = read_field_by_field(text, run.edit, run.per_record, count);
      const Read fast = read(run.format, count, text);
      ASSERT_EQ(fast.fault.kind, expected.fault.kind) << text;
      ASSERT_EQ(fast.fault.item, expected.fault.item) << text;
      ASSERT_EQ(fast.values.size(), expected.values.size()) << text;
      for (std::size_t i = 0; i < fast.values.size(); ++i) {
        ASSERT_EQ(std::bit_cast<std::uint32_t>(fast.values[i]), std::bit_cast<std::uint32_t>(expected.values[i]))
            << "item " << i + 1 << " of\n"
            << text;
      }
    }
  }
}

// Runs of records read in place from a stream's blocks, many to a block, read what they read
// from the text: across the blocks' ends, past a record with a carriage return, up to a field
// not in the writer's shape, whose line the fault names.
TEST(FormattedRead, RunsOfRecordsFromAStreamReadAsFromTheText) {
  const std::string record = "   0.123457E+03  -0.100000E-01   0.999999E+00   0.500000E+00  -0.250000E+05\n";
  std::string text;
  for (int line = 1; line <= 3000; ++line) text += line == 1000 ? record.substr(0, 75) + "\r\n" : record;
  // The second field of line 2501, past the carriage return of line 1000.
  text[2500 * record.size() + 1 + 20] = 'x';
  static ParsedFormat parsed;
  ASSERT_FALSE(parse_format("(5e15.6)", parsed));
  const Read from_text = read("(5e15.6)", 15000, text);
  ASSERT_EQ(from_text.fault.kind, InputFault::Kind::not_a_number);
  EXPECT_EQ(from_text.fault.line, 2501);
  EXPECT_EQ(from_text.fault.item, 2500u * 5 + 2);

  std::FILE* const stream = fmemopen(text.data(), text.size(), "r");
  ASSERT_NE(stream, nullptr);
  std::vector<float> values(15000, -999.0f);
  InputFault fault;
  {
    RecordReader records(stream);
    fault = read_reals(parsed, records, values);
  }
  std::fclose(stream);
  EXPECT_EQ(fault.kind, from_text.fault.kind);
  EXPECT_EQ(fault.line, from_text.fault.line);
  EXPECT_EQ(fault.item, from_text.fault.item);
  values.resize(fault.item - 1);
  EXPECT_EQ(values, from_text.values);
}

TEST(FormattedRead, RefusesRecordsBeyondTheBound) {
  const std::string text = "1.5\n" + std::string(max_record_length + 1, ' ') + "\n";
  const Read result = read("(f3.1)", 2, text);
  EXPECT_EQ(result.fault.kind, InputFault::Kind::record_too_long);
  EXPECT_EQ(result.fault.item, 2u);
  EXPECT_EQ(result.fault.line, 2);
  EXPECT_FALSE(read("(f3.1)", 2, "1.5\n" + std::string(max_record_length, ' ') + "\n").fault);
}

// A walk that passes the bound on edits within one pass of the format stops there: each item
// takes 99999 TL edits, as many passes of their group and its own edit, and the walk to the
// data edit that finds no item left takes those of one more.
TEST(FormattedRead, StopsAtTheBoundOnEdits) {
  std::string ones;
  for (int i = 0; i < 100; ++i) ones += "1\n";
  const Read result = read("(100000(99999(tl1),f1.0))", 100, ones);
  EXPECT_EQ(result.fault.kind, InputFault::Kind::too_many_edits);
  EXPECT_EQ(result.fault.item, 51u);
  EXPECT_FALSE(read("(100000(99999(tl1),f1.0))", 49, ones).fault);
}

TEST(FormattedRead, RefusesRevertingToNoDataEditDescriptor) {
  const Read result = read("(f3.1,(2x))", 2, "1.5\n2.5\n");
  EXPECT_EQ(result.fault.kind, InputFault::Kind::no_data_to_revert);
  EXPECT_EQ(result.fault.item, 2u);
}

// Only real edit descriptors of a positive width can read a sample.
TEST(FormattedRead, RefusesFormatsThatCannotReadReals) {
  const std::pair<std::string_view, std::int32_t> cases[] = {
      {"(8i9)", 3},   {"(f9.3,a)", 7}, {"(2(f9.3,l2))", 9}, {"(f0.3)", 2},
      {"(3x,i0)", 5}, {"(z9,z0)", 5},  {"(e0.3)", 2},       {"(g0)", 2},
  };
  for (const auto& [format, column] : cases) {
    ParsedFormat parsed;
    ASSERT_FALSE(parse_format(format, parsed)) << format;
    EXPECT_EQ(real_input_fault(parsed).column, column) << format;
  }
  for (const std::string_view format :
       {"(8f9.3)", "(e12.4e3,en10.2,es9.2,d10.3,g12.4,bz,tl3,t2)", "(b33,o12.11,8z9)"}) {
    ParsedFormat parsed;
    ASSERT_FALSE(parse_format(format, parsed)) << format;
    EXPECT_FALSE(real_input_fault(parsed)) << format;
  }
}

}  // namespace
}  // namespace signal_file::detail
