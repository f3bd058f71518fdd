/*
 * Checks reading of signal files: a title line, up to 64 comment lines, a header with sample
 * count, format and sampling interval, then the samples in records laid out by that format. The
 * tests build such files as strings, real files or made-up streams, read them into the fixture's
 * one contents object and compare what it then holds. A read gives back a refusal that tests false
 * on success, and otherwise tells the file, line, column, sample and reason. Because the contents
 * object outlives each read within a test, several tests read twice to show that nothing of an
 * earlier signal remains.
 */
#include "signal_file/read_signal_file.hpp"

#include <gtest/gtest.h>

#include <sys/types.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "example_signal_file.hpp"
#include "scratch_directory.hpp"
#include "signal_file/limits.hpp"
#include "transfer.hpp"

namespace signal_file {
namespace {

// The count is kept as the header states it and may be negative, so it is clamped to 0 before it
// becomes an iterator offset: a count of -7 gives an empty vector.
std::vector<float> samples_of(const SignalFileContents& contents) {
  const auto all = contents.samples.all();
  return {all.begin(), all.begin() + std::max(contents.sample_count, 0)};
}

class ReadSignalFile : public testing::Test {
 protected:
  // Refusals from here name "sig.dat" as the file, though no such file is opened. A second call
  // reads into the same contents as the first.
  ReadRefusal read_text(std::string_view text) { return read_signal_text(text, "sig.dat", *contents_); }

  std::unique_ptr<SignalFileContents> contents_ = std::make_unique<SignalFileContents>();
  // Bound by dereferencing contents_, so it must stay declared after it: members are initialised
  // in the order of declaration.
  const SignalFileContents& contents = *contents_;
};

TEST_F(ReadSignalFile, ReadsTheExampleFile) {
  ASSERT_FALSE(read_text(example_file));
  EXPECT_EQ(contents.title.view(), "     Test signal                   ");
  EXPECT_EQ(contents.comment_count, 1);
  EXPECT_EQ(contents.comments.all()[0].view(), "% example signal                                  ");
  EXPECT_EQ(contents.sample_count, 10);
  EXPECT_EQ(contents.format.view(), "(8f9.3)             ");
  EXPECT_EQ(contents.sampling_interval, 1.5f);
  // Under (8f9.3) a record holds eight samples, so the ten here span two records, the second
  // holding only 1.0 and -1.25.
  EXPECT_EQ(samples_of(contents), (std::vector<float>{1.0f, 2.5f, 4.0f, 5.5f, 7.0f, 5.5f, 4.0f, 2.5f, 1.0f, -1.25f}));
}

TEST_F(ReadSignalFile, ReadsFromAFileAndFromAStream) {
  test_files::ScratchDirectory scratch("read_signal_file");
  const std::string path = (scratch.path() / "sig1.dat").string();
  std::FILE* const file = std::fopen(path.c_str(), "wb");
  std::fputs(example_file.c_str(), file);
  std::fclose(file);

  ASSERT_FALSE(read_signal_file(path, *contents_));
  EXPECT_EQ(contents.sample_count, 10);
  // at() counts samples from 1: at(10) is the tenth, which samples_of holds at index 9.
  EXPECT_EQ(contents.samples.at(10), -1.25f);

  // A stream that can seek is left right after the last record read, though it is read in blocks.
  std::FILE* const stream = std::fopen(path.c_str(), "r+b");
  std::fseek(stream, 0, SEEK_END);
  std::fputs("what follows\n", stream);
  // Besides going back to the start, this is the positioning call that C requires between writing
  // to an update stream and reading from it.
  std::rewind(stream);
  ASSERT_FALSE(read_signal_file(stream, "-", *contents_));
  char rest[32] = {};
  // Gets the whole added line only if the stream stands exactly behind the last sample record;
  // bytes still held from a block read ahead would be missing here.
  EXPECT_STREQ(std::fgets(rest, sizeof rest, stream), "what follows\n");
  std::fclose(stream);
  EXPECT_EQ(contents.samples.at(10), -1.25f);
}

TEST_F(ReadSignalFile, ACountOfZeroOrLessReadsNoSamples) {
  for (const std::string_view header :
       {"         0(8f9.3)                  1.500", "        -7(8f9.3)                  1.500"}) {
    ASSERT_FALSE(read_text("title\n" + std::string(header) + "\n\n")) << header;
    EXPECT_TRUE(samples_of(contents).empty());
  }
  // The header stops after its format at column 17, so the interval's field from column 31 is
  // absent and reads as 0. The count stays -7 and is not raised to 0.
  ASSERT_FALSE(read_text("title\n        -7(8f9.3)"));
  EXPECT_EQ(contents.sample_count, -7);
  EXPECT_EQ(contents.sampling_interval, 0.0f);
}

// The header is found by its layout, whatever the comment lines before it hold.
TEST_F(ReadSignalFile, CommentLinesRunUpToTheHeaderRecord) {
  std::string text = "title\n";
  // 64 is the most comment lines a file may have; the refusal cases below try 65.
  for (int i = 1; i <= 64; ++i) text += "% line " + std::to_string(i) + "\n";
  text += "         2(2e12.4)                 0.125\n  0.1500E+01 -0.2250E+01\n";
  ASSERT_FALSE(read_text(text));
  EXPECT_EQ(contents.comment_count, 64);
  EXPECT_EQ(contents.comments.all()[63], "% line 64");
  EXPECT_EQ(samples_of(contents), (std::vector<float>{1.5f, -2.25f}));

  // Two lines resemble headers but count as comments: in the first the 12 ends in column 8, in the
  // second the 2 stands in column 2. Only the third has its count ending in column 10 with the
  // format from column 11.
  ASSERT_FALSE(read_text("title\n      12 (f9.3)\n 2(f9.3)\n         1(f9.3)                   2.000\n1.5\n"));
  EXPECT_EQ(contents.comment_count, 2);
  EXPECT_EQ(contents.comments.all()[1], " 2(f9.3)");
  EXPECT_EQ(contents.sampling_interval, 2.0f);
}

TEST_F(ReadSignalFile, ReadsWhatTheProgramsWriteInOtherFormats) {
  // Each pass of the format reads two samples, then the slash ends one record and the end of the
  // format another. That is why an empty line stands between the two pairs.
  ASSERT_FALSE(
      read_text("t\n         4(1p,2g12.4e1,/)         -0.125\n   15.00    -0.2250    \n\n        NaN   -Infinity\n"));
  EXPECT_EQ(contents.sampling_interval, -0.125f);
  const std::vector<float> samples = samples_of(contents);
  ASSERT_EQ(samples.size(), 4u);
  EXPECT_EQ(samples[0], 1.5f);  // without an exponent, 1P divides by 10
  EXPECT_EQ(samples[1], -0.0225f);
  // NaN compares unequal even to itself, so the samples are checked one by one and not as a whole
  // vector.
  EXPECT_TRUE(std::isnan(samples[2]));
  EXPECT_EQ(samples[3], -INFINITY);
}

// One text that must be refused and where. Lines, columns and samples count from 1; sample 0 means
// that the fault concerns no sample, as in the title or the header.
struct RefusalCase {
  std::string text;
  std::int32_t line;
  std::int32_t column;
  std::int32_t sample;
  // Only the beginning of the message is compared, so a case may leave off its tail.
  std::string reason;
};

// Each refusal names the line and column, the sample where one is concerned, and what is wrong.
TEST_F(ReadSignalFile, RefusesWithTheLineColumnAndSample) {
  // Three fields of width 5, so sample n starts at column 5(n - 1) + 1: faults in samples 1, 2 and
  // 3 are expected at columns 1, 6 and 11.
  const std::string header = "         3(3f5.1)                   1.000\n";
  const std::string sixty_five_comments = [] {
    std::string lines;
    for (int i = 0; i < 65; ++i) lines += "%\n";
    return lines;
  }();
  // The format starts at column 11 of the header, so its character p stands in column 10 + p: the
  // i of (8i9) is the third, hence column 13. Faults of the interval are told at column 31, where
  // its field starts.
  const RefusalCase cases[] = {
      {"", 1, 1, 0, "a title line was expected, but the file is empty"},
      {"title\n% c\n", 3, 1, 0, "a header record was expected: a sample count right-aligned in columns 1-10"},
      {"title\n" + sixty_five_comments + header, 66, 1, 0,
       "a header record was expected after at most 64 comment lines"},
      {"title\n    120001(8f9.3)\n", 2, 1, 0, "a sample count of at most 120000 was expected"},
      {"title\n9999999999(8f9.3)\n", 2, 1, 0, "a sample count of at most 120000 was expected"},
      {"title\n         1(8f9.3\n", 2, 17, 0,
       "the format is invalid here: a comma or a closing parenthesis was expected"},
      {"title\n         1(8i9)\n", 2, 13, 0,
       "the format cannot read the samples here: an F, E, EN, ES, D, G, B, O or Z edit"},
      {"title\n         1(f0.3)\n", 2, 12, 0, "the format cannot read the samples here: a positive width was expected"},
      {"title\n         1(8f9.3)             1.5.3\n", 2, 31, 0, "the sampling interval is not a number"},
      {"title\n         1(8f9.3)             **********\n", 2, 31, 0, "the sampling interval is a field of asterisks"},
      {"title\n         1(8f9.3)               Infinity\n", 2, 31, 0,
       "the sampling interval is not a finite number: \"Infinity\""},
      {"title\n         1(8f9.3)                    NaN\n", 2, 31, 0,
       "the sampling interval is not a finite number: \"NaN\""},
      {"title\n         1(8f9.3)                 1.0e39\n", 2, 31, 0,
       "the sampling interval is not a finite number: \"1.0e39\""},
      {"title\n" + header + "  1.0*****  3.0\n", 3, 6, 2, "sample 2 is a field of asterisks, a value that did not fit"},
      {"title\n" + header + "  1.0  2.0  x.0\n", 3, 11, 3, "sample 3 is not a number: \"x.0\""},
      // A NUL or a control character is no part of a number, and the message escapes it.
      {"title\n" + header + std::string("  7\0.0  2.0  3.0\n", 16), 3, 1, 1, R"(sample 1 is not a number: "7\x00.")"},
      {"title\n" + header + "  1.0\x1b]0;x\n", 3, 6, 2, R"(sample 2 is not a number: "\x1b]0;x")"},
      {"title\n" + header, 3, 1, 1, "sample 1 of 3 was expected, but the file ends"},
      {"title\n         4(3f5.1)\n  1.0  2.0  3.0\n", 4, 1, 4, "sample 4 of 4 was expected, but the file ends"},
      // A last line without a line end that the fields reach past was cut short.
      {"title\n" + header + "  1.0  2.0  3", 3, 11, 3,
       "sample 3 of 3 was expected whole, but the file ends within its field, in a line without a line end"},
      {"title\n" + header + "  1.0", 3, 6, 2, "sample 2 of 3 was expected whole, but the file ends within its field"},
      {"title\n" + header + std::string(100'001, ' ') + "\n", 3, 1, 1,
       "a line of at most 100000 characters was expected for sample 1"},
      {std::string(100'001, 't') + "\n", 1, 1, 0, "a line of at most 100000 characters was expected"},
      {"title\n         2(f5.1,(1x))\n  1.0\n", 2, 11, 2,
       "the format has no data edit descriptor to repeat for sample 2"},
  };
  for (const RefusalCase& c : cases) {
    const ReadRefusal refusal = read_text(c.text);
    // Some cases hold more than 100000 characters; the cut keeps a failure message readable.
    const std::string shown = c.text.substr(0, 80);
    ASSERT_TRUE(refusal) << shown;
    EXPECT_EQ(refusal.file, "sig.dat");
    EXPECT_EQ(refusal.line, c.line) << shown;
    EXPECT_EQ(refusal.column, c.column) << shown;
    EXPECT_EQ(refusal.sample, c.sample) << shown;
    EXPECT_TRUE(refusal.reason.view().starts_with(c.reason)) << refusal.reason.view();
  }
}

// A read that fails keeps the samples before the one it failed at and leaves the rest zero, also
// in contents that held another signal before.
TEST_F(ReadSignalFile, AFailedReadLeavesTheSamplesFromItsFaultOnZero) {
  // Gives all four samples nonzero values first, so that a 3.0 or 4.0 left over would show after
  // the failed read.
  ASSERT_FALSE(read_text("title\n         4(f5.1)                    1.000\n  1.0\n  2.0\n  3.0\n  4.0\n"));
  // Two ways to fail at sample 3: a field that is no number, with good records after it that must
  // not be stored, and a file that ends.
  for (const std::string_view rest : {"  1.5\n  x.x\n  3.0\n  4.0\n", "  1.5\n"}) {
    ASSERT_TRUE(read_text("title\n         4(f5.1)                    1.000\n  0.5\n" + std::string(rest))) << rest;
    EXPECT_EQ(samples_of(contents), (std::vector<float>{0.5f, 1.5f, 0.0f, 0.0f})) << rest;
  }
}

// What the writer ends with a line end may lack it at the end of the file, where no field
// reaches past it; a short record with a line end is read padded with blanks.
TEST_F(ReadSignalFile, ReadsALastLineWithoutALineEndThatHoldsItsFields) {
  // Two fields of width 5 end at column 10, just where the unfinished line ends, so no field is
  // cut short.
  ASSERT_FALSE(read_text("title\n         2(2f5.1)                   1.000\n  1.0  2.5"));
  EXPECT_EQ(samples_of(contents), (std::vector<float>{1.0f, 2.5f}));
  ASSERT_FALSE(read_text("title\n         2(2f5.1)                   1.000\n  1.0\n"));
  EXPECT_EQ(samples_of(contents), (std::vector<float>{1.0f, 0.0f}));
}

// The file of count samples, one "1" a line, under the format.
std::string file_of_ones(std::string_view format, std::int32_t count) {
  std::string header = std::to_string(count);
  // Right-aligns the count in columns 1-10. The subtraction is unsigned, so the count may have at
  // most 10 characters; 120000 gets four blanks before it.
  header = std::string(10 - header.size(), ' ') + header + std::string(format);
  // Pads the format to its 20 columns, so the interval starts at column 31. A longer format would
  // be cut here; the longest used below has exactly 20 characters.
  header.resize(30, ' ');
  std::string text = "title\n" + header + "     1.000\n";
  for (std::int32_t i = 0; i < count; ++i) text += "1\n";
  return text;
}

// Reading walks no more edits than the writer may walk: a format whose cycles would pass the
// bound is refused at the second reversion, with the header's format.
TEST_F(ReadSignalFile, RefusesAFormatThatWouldTakeMoreEditsThanAWriteMay) {
  // Each pass walks 5 x 99999 = 499995 tl1 edits for a single sample, so some twenty of the 120000
  // samples would already pass the bound of 10000000. Sample 1 comes from the first pass and
  // sample 2 after the first reversion, so the second reversion is met for sample 3.
  const ReadRefusal refusal = read_text(file_of_ones("(5(99999(tl1)),f1.0)", 120'000));
  ASSERT_TRUE(refusal);
  EXPECT_EQ(refusal.line, 2);
  EXPECT_EQ(refusal.column, 11);
  EXPECT_EQ(refusal.sample, 3);
  EXPECT_EQ(refusal.reason.view(), "for 120000 samples the format would take more than 10000000 edits");

  // The largest count the writer takes under a format reads back, and one more is refused.
  constexpr std::string_view format = "((f1.0,99(tl1)))";
  detail::Transfer transfer;
  ASSERT_FALSE(transfer.parse(format));
  std::int32_t low = 1;
  std::int32_t high = max_signal_samples;
  while (low < high) {
    // Rounds up so that the search ends: with low 4 and high 5, rounding down would give 4 again
    // and an accepted 4 would change nothing. Counts up to low are taken to be accepted and those
    // above high refused, so both meet at the largest accepted count.
    const std::int32_t middle = (low + high + 1) / 2;
    (transfer.check_reals(static_cast<std::size_t>(middle)) ? high = middle - 1 : low = middle);
  }
  // Makes sure that the format sets the limit and not the greatest sample count, which would
  // refuse low + 1 for another reason. At 100 edits a sample the edge lies near 10000000 / 100 =
  // 100000.
  ASSERT_LT(low, max_signal_samples);
  EXPECT_FALSE(read_text(file_of_ones(format, low)));
  EXPECT_TRUE(read_text(file_of_ones(format, low + 1)));
}

TEST_F(ReadSignalFile, RefusesALineWithoutEndWithoutReadingItAll) {
  // The device gives zero bytes without end and never a line feed, so a reader that looked for the
  // line end without a bound would not return.
  const ReadRefusal refusal = read_signal_file("/dev/zero", *contents_);
  ASSERT_TRUE(refusal);
  EXPECT_EQ(refusal.line, 1);
  EXPECT_EQ(refusal.reason.view(), "a line of at most 100000 characters was expected");
}

// A stream of a header and then records of 100000 characters without end.
std::FILE* endless_records() {
  struct Source {
    std::string header = "title\n    120000(f5.1)                   1.000\n";
    // Bytes handed out so far, header included; the place within a record is worked out from it.
    std::size_t at = 0;
  };
  // The write and seek functions stay null, so this stream cannot seek, unlike the regular file
  // read above.
  cookie_io_functions_t functions{};
  functions.read = [](void* cookie, char* buffer, std::size_t size) -> ssize_t {
    auto& source = *static_cast<Source*>(cookie);
    if (source.at < source.header.size()) {
      const std::size_t length = std::min(size, source.header.size() - source.at);
      std::copy_n(source.header.data() + source.at, length, buffer);
      source.at += length;
      return static_cast<ssize_t>(length);
    }
    // Blanks up to each line feed.
    constexpr std::size_t line = max_record_length + 1;
    // A record is 100000 blanks and a line feed, 100001 bytes, so the remainder tells how far into
    // the current one the stream is.
    const std::size_t in_line = (source.at - source.header.size()) % line;
    // One call never goes past a line feed, so only its last byte can be one. Asked for 4096 bytes
    // at a time, a record takes 24 full calls and a last one of 1697 bytes.
    const std::size_t length = std::min(size, line - in_line);
    std::memset(buffer, ' ', length);
    if (in_line + length == line) buffer[length - 1] = '\n';
    source.at += length;
    return static_cast<ssize_t>(length);
  };
  functions.close = [](void* cookie) {
    delete static_cast<Source*>(cookie);
    return 0;
  };
  // The stream owns the Source from here on and its close function deletes it, so the caller must
  // call fclose.
  return fopencookie(new Source, "r", functions);
}

TEST_F(ReadSignalFile, RefusesRecordsBeyondTheBytesOfASignalFile) {
  std::FILE* const stream = endless_records();
  const ReadRefusal refusal = read_signal_file(stream, "endless", *contents_);
  // Closed before the assertions, since a failed ASSERT leaves the test at once and the Source
  // would stay allocated.
  std::fclose(stream);
  ASSERT_TRUE(refusal);
  // "title" with its line feed takes 6 bytes and the 40-column header with its own 41.
  const auto bytes_before_samples = std::int32_t{47};
  // The first record that no longer fits whole: (268435456 - 47) / 100001 gives 2684 whole
  // records, so the refusal comes at record 2685. Under (f5.1) each record holds one sample, so
  // this is the sample number too, and the line is 2687 after title and header.
  const std::int32_t records = (std::int32_t{268'435'456} - bytes_before_samples) / (max_record_length + 1) + 1;
  EXPECT_EQ(refusal.line, 2 + records);
  EXPECT_EQ(refusal.sample, records);
  EXPECT_EQ(refusal.reason.view(),
            "a signal file of at most 268435456 bytes (256 MiB) was expected, for sample " + std::to_string(records));
}

// Asked for, fields of asterisks read as gaps, counted with the first; other faults still refuse.
TEST_F(ReadSignalFile, AsterisksReadAsGapsWhenAskedFor) {
  // Samples 1 and 4 are asterisks, so the gaps are at the first and the last sample, with good
  // values between them.
  const std::string file = "title\n         4(2f5.1)                   1.000\n*****  2.0\n  3.0*****\n";
  ASSERT_FALSE(read_signal_text(file, "sig.dat", *contents_, {.asterisks_as_gaps = true}));
  const std::vector<float> samples = samples_of(contents);
  ASSERT_EQ(samples.size(), 4u);
  EXPECT_TRUE(std::isnan(samples[0]) && std::isnan(samples[3]));
  EXPECT_EQ(samples[1], 2.0f);
  EXPECT_EQ(samples[2], 3.0f);
  EXPECT_EQ(contents.gap_count, 2);
  EXPECT_EQ(contents.first_gap, 1);
  EXPECT_TRUE(
      read_signal_text("title\n         2(2f5.1)\n*****  x.0\n", "sig.dat", *contents_, {.asterisks_as_gaps = true}));
  // An ordinary read into the same contents must bring the count of gaps back to 0.
  ASSERT_FALSE(read_text(example_file));
  EXPECT_EQ(contents.gap_count, 0);
}

TEST_F(ReadSignalFile, RefusesAFileThatCannotBeOpened) {
  const ReadRefusal refusal = read_signal_file("/nonexistent/sig.dat", *contents_);
  ASSERT_TRUE(refusal);
  EXPECT_EQ(refusal.file, "/nonexistent/sig.dat");
  EXPECT_EQ(refusal.line, 0);
  EXPECT_EQ(refusal.reason.view(), "the file cannot be opened: No such file or directory");
}

}  // namespace
}  // namespace signal_file
