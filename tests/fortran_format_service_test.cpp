/*
 * Tests the format and read calls that hand back a Result with an error instead of ending the
 * process. Writing is compared with the bytes formatted_write puts in the signal-file channel,
 * into strings as well as caller-owned buffers, and with the length formatted_length allows for.
 * Reading is checked by turning written text back into the same values. The refusal tests compare
 * whole messages, since callers are told the column, item or line there. A last test runs several
 * threads at once through format_reals, which needs no channel set up by the test.
 */
#include "signal_file/fortran_format.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "format_vectors.hpp"
#include "program_run.hpp"
#include "signal_file/text_io.hpp"

namespace signal_file {
namespace {

using testing::items_of;

// What the programs' formatted_write puts in the signal-file channel, the engine's bytes.
std::string channel_bytes(std::string_view format, std::span<const Item> items) {
  // The order matters: the flush must come before the length is measured, and the channel is
  // disconnected before the file closes. The channel is shared by the process, so this helper must
  // not run in two threads at once.
  std::FILE* const file = std::tmpfile();
  detail::program_run().signal_file.channel().connect(fileno(file));
  formatted_write(Channel::signal_file, format, items);
  detail::program_run().signal_file.channel().flush();
  detail::program_run().signal_file.channel().connect(-1);
  std::string bytes(static_cast<std::size_t>(::lseek(fileno(file), 0, SEEK_END)), '\0');
  // pread takes its own offset, so the seek to the end, made to learn the length, need not be
  // undone.
  if (::pread(fileno(file), bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size())) bytes.clear();
  std::fclose(file);
  return bytes;
}

// Every recorded transfer of GNU Fortran's runtime, with the bytes the programs' engine writes
// for it: into a string, into a buffer of exactly their size, which formatted_length holds, and
// refused by one a byte short.
TEST(FormatItems, WritesTheEnginesBytesForEveryRecordedTransfer) {
  int cases = 0;
  for (const char* table : {"data/fortran_format/vectors.tsv", "data/fortran_format/random_vectors.tsv"}) {
    for (const auto& recorded : testing::recorded_writes(table)) {
      if (recorded.kind != "write") continue;
      const std::vector<Item> items = items_of(recorded.items);
      const std::string expected = channel_bytes(recorded.format, items);
      const Result<std::string> records = format_items(recorded.format, items);
      // The checks in this loop are ASSERTs because the lines after them use the result's value or
      // its error; the first failing transfer ends the test.
      ASSERT_TRUE(records) << recorded.line << ": " << records.error().message();
      ASSERT_EQ(*records, expected) << recorded.line;
      // The length is an upper limit, not an exact count, so it is compared with >=. A buffer of
      // that size is enough, and the real length comes from the write itself.
      ASSERT_GE(formatted_length(recorded.format, items).value(), expected.size()) << recorded.line;

      std::vector<char> buffer(expected.size());
      const Result<std::size_t> written = format_items_into(buffer, recorded.format, items);
      ASSERT_TRUE(written) << recorded.line;
      ASSERT_EQ(std::string_view(buffer.data(), *written), expected) << recorded.line;
      // One byte less than needed; this relies on the expected text holding at least one byte, as
      // the unsigned size would otherwise wrap around.
      std::vector<char> short_buffer(expected.size() - 1, '#');
      const Result<std::size_t> refused = format_items_into(short_buffer, recorded.format, items);
      ASSERT_FALSE(refused) << recorded.line;
      ASSERT_EQ(refused.error().kind, ErrorKind::over_bound);
      // The refusal must leave the caller's buffer as it was: no part of the records may replace
      // the '#' fill.
      ASSERT_EQ(std::string(short_buffer.begin(), short_buffer.end()), std::string(expected.size() - 1, '#'));
      ++cases;
    }
  }
  EXPECT_GT(cases, 20000);
}

// The reals of either kind write what the same reals as items write, into a string and into a
// buffer, in a length that formatted_length holds.
template <typename Real>
void expect_reals_write_as_items(const std::vector<Real>& reals) {
  // Each item is built from a Real, so it keeps the kind of its source; doubles are not narrowed
  // to floats before the comparison.
  const std::vector<Item> items(reals.begin(), reals.end());
  for (const std::string_view format : {"(8f9.3)", "(5e15.6)", "(6g13.5)", "(f0.2)", "(3f9.3/)", "(1p,(5g13.5))"}) {
    const Result<std::string> as_reals = format_reals(format, std::span<const Real>(reals));
    ASSERT_TRUE(as_reals) << format;
    EXPECT_EQ(*as_reals, *format_items(format, items)) << format;
    EXPECT_GE(formatted_length(format, std::span<const Real>(reals)).value(), as_reals->size()) << format;
    // The ten spare bytes make the returned count matter: the text compared below ends where the
    // call says it ends, not at the end of the buffer.
    std::vector<char> buffer(as_reals->size() + 10);
    const Result<std::size_t> written = format_reals_into(buffer, format, std::span<const Real>(reals));
    ASSERT_TRUE(written);
    EXPECT_EQ(std::string_view(buffer.data(), *written), *as_reals) << format;
  }
}

TEST(FormatReals, WritesWhatTheSameRealsAsItemsWrite) {
  std::vector<float> reals;
  std::vector<double> doubles;
  // The values step from -37 to 37 by 0.37 and pass through zero. 20001 of them leave one sample
  // over after 2500 records of eight, so the last record is a partial one.
  for (int i = 0; i < 20'001; ++i) {
    reals.push_back(static_cast<float>(i % 201 - 100) * 0.37f);
    doubles.push_back(static_cast<double>(i % 201 - 100) * 0.37);
  }
  expect_reals_write_as_items(reals);
  expect_reals_write_as_items(doubles);
  EXPECT_EQ(*format_items("(a,i4,f8.3)", {"x =", 12, 1.5f}), "x =  12   1.500\n");
  // An empty list still writes one record, here with no characters before its line end.
  EXPECT_EQ(*format_reals("(8f9.3)", std::span<const float>()), "\n");
  // A float is a real(4), a double a real(8).
  EXPECT_EQ(*format_reals("(f20.15)", std::vector<float>{0.1f}), "   0.100000001490116\n");
  EXPECT_EQ(*format_reals("(f20.15)", std::vector<double>{0.1}), "   0.100000000000000\n");
}

// A column of 0 or an empty message means that this part of the error is not compared for the
// case.
struct FormatErrorCase {
  std::string_view format;
  std::vector<Item> items;
  ErrorKind kind;
  std::int32_t column;
  std::string_view message;
};

TEST(FormatItems, RefusesWithAnErrorThatNamesTheColumnAndTheItem) {
  const std::vector<float> many(120'000, 1.0f);
  const std::vector<Item> many_items(many.begin(), many.end());
  // Three bounds are told apart. A width of 200000 is a bad number in the format itself. Two
  // fields of 60000 are each allowed, but the second would bring the record to 120000 characters.
  // Records of 9999 are short enough, yet 120000 of them make 1199880000 bytes, past the total of
  // 268435456.
  const FormatErrorCase cases[] = {
      {"(8f9)",
       {1.0f},
       ErrorKind::bad_format,
       5,
       "the format \"(8f9)\" is invalid at column 5: a period and a digit count were expected."},
      {"(i5)",
       {1.5f},
       ErrorKind::bad_format,
       2,
       "the format \"(i5)\" is invalid for item 1 at column 2: an F, E, EN, ES, D, G, B, O or Z edit descriptor "
       "was expected for a real."},
      {"(f200000.3)", {1.5f}, ErrorKind::bad_format, 3, ""},
      {"(2f60000.3)",
       {1.5f, 2.5f},
       ErrorKind::over_bound,
       0,
       "the format \"(2f60000.3)\" is invalid for item 2 at column 3: a record of at most 100000 characters was "
       "expected."},
      {"(1f9999.3)", many_items, ErrorKind::over_bound, 0,
       "the format \"(1f9999.3)\" is refused: for 120000 items its records would pass 268435456 bytes (256 MiB)."},
  };
  for (const FormatErrorCase& c : cases) {
    const Result<std::string> records = format_items(c.format, c.items);
    ASSERT_FALSE(records) << c.format;
    EXPECT_EQ(records.error().kind, c.kind) << c.format;
    if (c.column != 0) {
      EXPECT_EQ(records.error().column, c.column) << c.format;
    }
    if (!c.message.empty()) {
      EXPECT_EQ(records.error().message(), c.message);
    }
    // Asking for the length must fail with the same message as writing, so a caller who sizes a
    // buffer first learns the same reason.
    const Result<std::size_t> length = formatted_length(c.format, c.items);
    ASSERT_FALSE(length) << c.format;
    EXPECT_EQ(length.error().message(), records.error().message());
  }
}

// The unnamed last argument only selects the overload by its type, so that the template below can
// call read_reals or read_reals64 with one expression, passing Real{}.
Result<std::vector<float>> read_of_kind(std::string_view text, std::string_view format, std::size_t count,
                                        float /*kind*/) {
  return read_reals(text, format, count);
}
Result<std::vector<double>> read_of_kind(std::string_view text, std::string_view format, std::size_t count,
                                         double /*kind*/) {
  return read_reals64(text, format, count);
}

// The reals of either kind read back bit for bit from what format_reals wrote of them.
template <typename Real>
void expect_reals_read_back(const std::vector<Real>& reals, std::string_view format) {
  // The same format serves both ways, so it has to lose nothing of these values; the expected
  // result is the input itself.
  const Result<std::string> text = format_reals(format, std::span<const Real>(reals));
  ASSERT_TRUE(text) << format;
  const Result<std::vector<Real>> read = read_of_kind(*text, format, reals.size(), Real{});
  ASSERT_TRUE(read) << format << ": " << read.error().message();
  EXPECT_EQ(*read, reals) << format;
}

TEST(ReadReals, ReadsBackWhatFormatRealsWrote) {
  const std::vector<float> reals = {1.5f, -2.25f, 0.0f, 1234.5f, -0.001f, 7.0f, 3.0e10f, -1.0e-10f, 42.0f};
  // z9 holds the 8 hexadecimal digits of a float and a leading blank. Nine significant digits, as
  // in es16.8 and g16.9, identify any float; e15.7 gives seven, enough here because no value was
  // given with more than five.
  for (const std::string_view format : {"(8z9)", "(3e15.7)", "(1p,4es16.8)", "(2x,5g16.9)"}) {
    expect_reals_read_back(reals, format);
  }
  const std::vector<double> doubles = {0.1, -2.25, 0.0, 1234.5678901234, -1e-300, 7.0, 3.0e100, -4.9e-324, 42.0};
  // z17 holds the 16 hexadecimal digits of a double. Some exponents need three digits: 3.0e100
  // becomes 0.3 with exponent 101. Under e25.17, which names no exponent width, such a field has
  // no letter E, and the reader must accept it like that.
  for (const std::string_view format : {"(8z17)", "(3e25.17)", "(1p,4es26.17e3)", "(2x,5g26.17e3)"}) {
    expect_reals_read_back(doubles, format);
  }
  // The carriage return belongs to the line end, not to a field, and the last line needs no line
  // end. "12345" has no point, so f5.2 sets its last two digits behind one: 123.45.
  EXPECT_EQ(*read_reals("  1.5  2.5\r\n12345", "(2f5.1/f5.2)", 3), (std::vector<float>{1.5f, 2.5f, 123.45f}));
  EXPECT_EQ(*read_reals64("  0.1", "(f5.0)", 1), std::vector<double>{0.1});
}

TEST(ReadReals, RefusesWithAnErrorAtTheLineAndColumn) {
  struct Case {
    std::string_view text;
    std::string_view format;
    std::size_t count;
    ErrorKind kind;
    std::string_view message;
  };
  const Case cases[] = {
      {"  1.0\n  abc\n", "(f5.1)", 2, ErrorKind::not_a_signal_file,
       "line 2, column 1: real 2 is not a number: \"abc\"."},
      {"  1.0\n", "(f5.1)", 2, ErrorKind::not_a_signal_file,
       "line 2, column 1: real 2 of 2 was expected, but the text ends."},
      {"***** 1.0\n", "(2f5.1)", 2, ErrorKind::not_a_signal_file,
       "line 1, column 1: real 1 is a field of asterisks, a value that did not fit."},
      {"1\n", "(f5)", 1, ErrorKind::bad_format,
       "the format \"(f5)\" is invalid at column 4: a period and a digit count were expected."},
      {"1\n", "(i5)", 1, ErrorKind::bad_format,
       "the format \"(i5)\" cannot read reals at column 2: an F, E, EN, ES, D, G, B, O or Z edit descriptor was "
       "expected for a real."},
  };
  for (const Case& c : cases) {
    const Result<std::vector<float>> read = read_reals(c.text, c.format, c.count);
    ASSERT_FALSE(read) << c.format;
    EXPECT_EQ(read.error().kind, c.kind) << c.format;
    EXPECT_EQ(read.error().message(), c.message);
  }
}

TEST(ReadIntegers, ReadsIFieldsAndTheBitsOfBOAndZ) {
  // The smallest integer is written as a difference because 2147483648 does not fit an int, and
  // the minus sign is applied only after the literal.
  const std::vector<std::int32_t> values = {0, 12, -7, 2147483647, -2147483647 - 1, 65535};
  // Every width holds the longest value: 11 characters for -2147483648, and 8, 11 and 32 digits in
  // Z, O and B. In those three a negative value is its 32-bit pattern, -7 being FFFFFFF9.
  for (const std::string_view format : {"(3i12)", "(2x,6i11.3)", "(6z9)", "(6o12)", "(2b33)"}) {
    const Result<std::string> text = format_items(format, std::vector<Item>(values.begin(), values.end()));
    ASSERT_TRUE(text) << format;
    const Result<std::vector<std::int32_t>> read = read_integers(*text, format, values.size());
    ASSERT_TRUE(read.has_value()) << format << ": " << (read.has_value() ? std::string() : read.error().message());
    EXPECT_EQ(*read, values) << format;
  }
  // Blanks are ignored, or zeros under BZ; a blank field is 0.
  EXPECT_EQ(*read_integers(" 1 2     -3 \n", "(3i4)", 3), (std::vector<std::int32_t>{12, 0, -3}));
  // The three fields are " 1 2", four blanks and " -3 ". With blanks as zeros they read as 0102,
  // 0000 and -30; the leading blank before the sign does not count.
  EXPECT_EQ(*read_integers(" 1 2     -3 \n", "(bz,3i4)", 3), (std::vector<std::int32_t>{102, 0, -30}));

  // One more than the largest 32-bit integer: the reader has to refuse it, not wrap it to a
  // negative value.
  const Result<std::vector<std::int32_t>> beyond = read_integers(" 2147483648", "(i11)", 1);
  ASSERT_FALSE(beyond);
  EXPECT_EQ(beyond.error().message(), "line 1, column 1: integer 1 is not a number: \"2147483648\".");
  const Result<std::vector<std::int32_t>> real = read_integers("1.5", "(f3.1)", 1);
  ASSERT_FALSE(real);
  EXPECT_EQ(real.error().kind, ErrorKind::bad_format);
  EXPECT_EQ(real.error().message(),
            "the format \"(f3.1)\" cannot read integers at column 2: an I, B, O or Z edit descriptor was expected for "
            "an integer.");
}

// Each thread has a transfer of its own, so that calls at once do not meet.
TEST(FormatReals, CallsFromSeveralThreadsAtOnceWriteTheirOwnRecords) {
  std::array<std::string, 4> got;
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < got.size(); ++t) {
    // The index is captured by value because the loop changes it. Each thread writes only its own
    // element of an array that does not move, so the strings need no lock.
    threads.emplace_back([&got, t] {
      // Every thread repeats a value of its own, 0 to 3, so a record that strayed from another
      // thread would show in the comparison. The twenty rounds make it likelier that the calls
      // overlap.
      const std::vector<float> reals(5000, static_cast<float>(t));
      for (int round = 0; round < 20; ++round) got[t] = format_reals("(8f9.3)", reals).value();
    });
  }
  // All threads must have finished before their strings are read below; the joins also make their
  // writes visible here.
  for (std::thread& thread : threads) thread.join();
  for (std::size_t t = 0; t < got.size(); ++t) {
    EXPECT_EQ(got[t], *format_reals("(8f9.3)", std::vector<float>(5000, static_cast<float>(t))));
  }
}

}  // namespace
}  // namespace signal_file
