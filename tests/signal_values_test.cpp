/*
 * Exercises the calls that turn a Signal value into the text of a signal file and back, in memory,
 * by path and by stream. Many cases start from example_signal(), whose text must equal
 * example_file, and either compare a round trip or change one property and check the resulting
 * error's kind, position or message. Tests that touch the disk work inside a ScratchDirectory of
 * their own, so they share no files.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "example_signal_file.hpp"
#include "scratch_directory.hpp"
#include "signal_file/signal_io.hpp"

namespace signal_file {
namespace {

// Ten samples under (8f9.3) fill one record of eight and one of two, so with the title, one
// comment line and the header the file has five lines. The samples and the interval are exact at
// three decimals, which lets a round trip compare for equality.
Signal example_signal() {
  return {.title = "     Test signal",
          .comments = {"% example signal"},
          .format = "(8f9.3)",
          .sampling_interval = 1.5f,
          .samples = {1.0f, 2.5f, 4.0f, 5.5f, 7.0f, 5.5f, 4.0f, 2.5f, 1.0f, -1.25f}};
}

// The value's file is the programs' file, byte for byte, and reads back as the same value, its
// texts without the blanks the layout pads them with.
TEST(SignalValue, MakesTheProgramsFileAndReadsItBack) {
  const Result<std::string> text = signal_file_text(example_signal());
  ASSERT_TRUE(text) << text.error().message();
  EXPECT_EQ(*text, example_file);
  const Result<Signal> read = read_signal_text(*text, "sig.dat");
  ASSERT_TRUE(read) << read.error().message();
  // The title keeps its five leading blanks; only the padding after it, up to column 35, is
  // dropped on reading.
  EXPECT_EQ(*read, example_signal());

  // With no samples the data part is still one empty record: title padded to 35, count
  // right-aligned in 10 columns, format padded to 20, interval in 10, then a blank line.
  const Signal empty{.title = "", .comments = {}, .format = "(8f9.3)", .sampling_interval = 0.0f, .samples = {}};
  EXPECT_EQ(*signal_file_text(empty), std::string(35, ' ') + "\n         0(8f9.3)                  0.000\n\n");
}

TEST(SignalValue, ReadsFromAPathAndAStream) {
  test_files::ScratchDirectory scratch("signal_values");
  const std::string path = (scratch.path() / "sig.dat").string();
  std::FILE* const file = std::fopen(path.c_str(), "wb");
  std::fputs(example_file.c_str(), file);
  // Closing flushes the buffered text; without it the read by path could find an empty file.
  std::fclose(file);
  EXPECT_EQ(read_signal(path).value(), example_signal());
  std::FILE* const stream = std::fopen(path.c_str(), "rb");
  EXPECT_EQ(read_signal(stream, "-").value(), example_signal());
  std::fclose(stream);
}

// The programs' reader stops at their largest signal; the value API at the caller's bound.
TEST(SignalValue, ReadsAsManySamplesAsTheCallersBoundAllows) {
  Signal large = example_signal();
  large.samples.assign(200'000, 0.5f);
  // A last sample unlike the others shows up a read that loses or repeats the end.
  large.samples.back() = -3.25f;
  const std::string text = signal_file_text(large).value();
  const Result<Signal> read = read_signal_text(text, "large.dat");
  ASSERT_TRUE(read) << read.error().message();
  EXPECT_EQ(read->samples, large.samples);

  const Result<Signal> bounded = read_signal_text(text, "large.dat", {.max_samples = 199'999});
  ASSERT_FALSE(bounded);
  EXPECT_EQ(bounded.error().kind, ErrorKind::over_bound);
  EXPECT_EQ(bounded.error().message(), "large.dat:3:1: a sample count of at most 199999 was expected.");

  // A count that no read within the bound on edits can reach is refused before storage is made
  // for it: a short file claiming 99999999 samples does not cost 400 MB.
  const std::string claims = "     Test signal\n  99999999(8f9.3)                  1.500\n    1.000\n";
  const Result<Signal> claimed = read_signal_text(claims, "claims.dat");
  ASSERT_FALSE(claimed);
  EXPECT_EQ(claimed.error().kind, ErrorKind::over_bound);
  EXPECT_EQ(claimed.error().message(),
            "claims.dat:2:11: for 99999999 samples the format would take more than 10000000 edits.");
}

// Fields of asterisks are refused, or read as NaN gaps, counted, where the caller asks for it.
TEST(SignalValue, ReadsFieldsOfAsterisksAsGapsWhenAsked) {
  // Fields are five columns wide, so samples 2 and 4 are the asterisks and sample 2 begins at
  // column 6.
  const std::string text = "gaps\n         5(5f5.1)                   0.150\n  1.0*****  3.0*****  5.0\n";
  const Result<Signal> refused = read_signal_text(text, "gaps.dat");
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message(),
            "gaps.dat:3:6: sample 2 is a field of asterisks, a value that did not fit when it was written.");

  const Result<Signal> read = read_signal_text(text, "gaps.dat", {.asterisks_as_gaps = true});
  ASSERT_TRUE(read) << read.error().message();
  EXPECT_EQ(read->gap_count, 2u);
  // Gaps are numbered from 1, as samples are in messages, so gap 2 is samples[1]; 0 is left to
  // mean that there is none, as checked below.
  EXPECT_EQ(read->first_gap, 2u);
  ASSERT_EQ(read->samples.size(), 5u);
  EXPECT_TRUE(std::isnan(read->samples[1]) && std::isnan(read->samples[3]));
  EXPECT_EQ(read->samples[4], 5.0f);

  const Result<Signal> none = read_signal_text(example_file, "sig.dat", {.asterisks_as_gaps = true});
  EXPECT_EQ(none->gap_count, 0u);
  EXPECT_EQ(none->first_gap, 0u);
}

// One error of each kind, as the caller sees it.
TEST(SignalValue, EachKindOfErrorNamesTheFileAndWhere) {
  test_files::ScratchDirectory scratch("signal_values");
  const std::string missing = (scratch.path() / "missing.dat").string();
  const Result<Signal> not_opened = read_signal(missing);
  ASSERT_FALSE(not_opened);
  EXPECT_EQ(not_opened.error().kind, ErrorKind::cannot_open);
  EXPECT_EQ(not_opened.error().message(), missing + ": the file cannot be opened: No such file or directory.");

  const Result<Signal> truncated = read_signal_text(example_file.substr(0, example_file.size() - 19), "cut.dat");
  ASSERT_FALSE(truncated);
  EXPECT_EQ(truncated.error().kind, ErrorKind::not_a_signal_file);
  EXPECT_EQ(truncated.error().message(), "cut.dat:5:1: sample 9 of 10 was expected, but the file ends.");
  EXPECT_EQ(describe(truncated.error().kind), "not a signal file");

  const Result<Signal> bad_header = read_signal_text("title\n         1(8f9)                    1.000\n", "f.dat");
  ASSERT_FALSE(bad_header);
  EXPECT_EQ(bad_header.error().kind, ErrorKind::bad_format);
  EXPECT_EQ(bad_header.error().line, 2);
  // Columns count within the whole record: the format starts at 11, so the closing parenthesis,
  // met where a point and digits were due, is at 15.
  EXPECT_EQ(bad_header.error().column, 15);

  Signal long_title = example_signal();
  long_title.title = std::string(36, 't');
  const Result<std::string> refused = signal_file_text(long_title);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().kind, ErrorKind::over_bound);
  EXPECT_EQ(refused.error().message(), "the title of 36 characters is longer than the 35 that a signal file holds.");
}

// What could not be read back as the same signal is refused before anything is made.
TEST(SignalValue, RefusesWhatTheLayoutCannotHold) {
  struct Case {
    Signal signal;
    ErrorKind kind;
    std::string_view message;
  };
  Signal cases_base = example_signal();
  // Each case changes its own copy, so no change carries over into the next row.
  const auto with = [&](auto change) {
    Signal signal = cases_base;
    change(signal);
    return signal;
  };
  const Case cases[] = {
      {with([](Signal& s) { s.comments.emplace_back(51, 'c'); }), ErrorKind::over_bound,
       "comment line 2 of 51 characters is longer than the 50 that a signal file holds."},
      {with([](Signal& s) { s.comments[0] = "two\nlines"; }), ErrorKind::not_a_signal_file, ""},
      {with([](Signal& s) { s.comments[0] = "         8(4f6.2)"; }), ErrorKind::not_a_signal_file,
       "comment line 1 is laid out as a header record, a count in columns 1-10 and \"(\" in column 11, and would "
       "be read back as one."},
      {with([](Signal& s) { s.format = "8f9.3"; }), ErrorKind::bad_format,
       R"(the format "8f9.3" does not begin with "(".)"},
      {with([](Signal& s) { s.format = "(8f9.3)             x"; }), ErrorKind::over_bound, ""},
      {with([](Signal& s) { s.format = "(8i9)"; }), ErrorKind::bad_format,
       "the format \"(8i9)\" is invalid at column 3: an F, E, EN, ES, D, G, B, O or Z edit descriptor "
       "was expected for a real."},
      {with([](Signal& s) {
         // Each sample takes a pass of the format with 99999 record ends, so 120000 samples would
         // make about 12 thousand million bytes, far over 268435456.
         s.format = "(f1.0,99999/)";
         s.samples.assign(120'000, 1.0f);
       }),
       ErrorKind::over_bound,
       "the format \"(f1.0,99999/)\" is refused: for 120000 samples it would make a signal file of more than "
       "268435456 bytes (256 MiB)."},
  };
  for (const Case& c : cases) {
    const Result<std::string> text = signal_file_text(c.signal);
    ASSERT_FALSE(text) << c.message;
    EXPECT_EQ(text.error().kind, c.kind) << text.error().message();
    // An empty message means the row checks the kind alone.
    if (!c.message.empty()) {
      EXPECT_EQ(text.error().message(), c.message);
    }
  }
}

// The value's writer keeps the programs' promises: a refused signal or a failed write leaves an
// earlier file as it was, and nothing beside it.
TEST(SignalValue, WritesAWholePathOrLeavesTheEarlierFile) {
  test_files::ScratchDirectory scratch("signal_values");
  // A name of 204 bytes is near the 255 that Linux file systems usually allow, so a longer name
  // made beside it while writing has little room.
  const std::string path = (scratch.path() / std::string(200, 'n')).string() + ".dat";
  ASSERT_TRUE(write_signal(path, example_signal()));
  EXPECT_EQ(test_files::file_contents(path), example_file);

  Signal refused = example_signal();
  refused.format = "(8i9)";
  const Result<void> not_written = write_signal(path, refused);
  ASSERT_FALSE(not_written);
  EXPECT_EQ(not_written.error().kind, ErrorKind::bad_format);
  EXPECT_EQ(test_files::file_contents(path), example_file);

  // The parent directory is not made, so the write has to fail whatever rights the user has, root
  // included.
  const std::string missing = (scratch.path() / "missing" / "sig.dat").string();
  const Result<void> failed = write_signal(missing, example_signal());
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().kind, ErrorKind::cannot_write);
  EXPECT_EQ(failed.error().file, missing);
  // The message names the file once, as its file.
  EXPECT_EQ(failed.error().message(), missing + ": the file could not be written: No such file or directory.");
  // The one entry is the first file: neither the refusal nor the failed write left a temporary
  // file or made the missing directory.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch.path()), {}), 1);
}

}  // namespace
}  // namespace signal_file
