/*
 * Checks the signal-file writer from both ends: the bytes it leaves on disk and the confirmation
 * it sends to the console. A fixture gives each test an empty current directory and points the
 * program's console at a file next to it, so a test writes under a relative name and then compares
 * files() and console() with literal text. Runs that must end the process go through EXPECT_EXIT
 * in a child process. The child shares the directory and the console file, so the parent's later
 * checks would see anything it had left there.
 */
#include "signal_file/write_signal_file.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "program_harness.hpp"
#include "program_run.hpp"
#include "scratch_directory.hpp"

namespace signal_file {
namespace {

namespace fs = std::filesystem;
using program_harness::records;
using Files = std::map<std::string, std::string>;

using test_files::file_contents;

const FixedText<35> title("     Test signal");

// Runs the writer in a scratch directory as the current one, with the console going to a file there.
class WriteSignalFile : public testing::Test {
 protected:
  // The console file lies beside "work", not in it, so files() never lists it. The old current
  // directory is stored before the change, as TearDown needs it to go back.
  void SetUp() override {
    fs::create_directory(scratch_ / "work");
    previous_ = fs::current_path();
    fs::current_path(scratch_ / "work");
    console_fd_ = ::open((scratch_ / "console").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(console_fd_, 0);
    detail::program_run().console_output.connect(console_fd_);
  }
  // The console output is pointed back at standard output before its descriptor is closed, so the
  // process-wide program_run() does not keep a closed descriptor after the test.
  void TearDown() override {
    detail::program_run().console_output.connect(STDOUT_FILENO);
    ::close(console_fd_);
    fs::current_path(previous_);
  }

  // Flushes first, since text still held by the console output would be missing from the file. The
  // result is all text since SetUp, not just that of the last write.
  std::string console() const {
    detail::program_run().console_output.flush();
    return file_contents(scratch_ / "console");
  }
  // Maps each name directly in "work" to its contents, without going into subdirectories.
  // Comparing the whole map also catches a leftover file that no test named.
  Files files() const {
    Files found;
    for (const auto& entry : fs::directory_iterator(scratch_ / "work")) {
      found[entry.path().filename().string()] = file_contents(entry.path());
    }
    return found;
  }

  // Must stay declared before scratch_, which refers to the path inside it: members are
  // initialized in order of declaration.
  test_files::ScratchDirectory scratch_directory_{"write_signal_file"};
  const fs::path& scratch_ = scratch_directory_.path();
  fs::path previous_;
  int console_fd_ = -1;
};

TEST_F(WriteSignalFile, WritesTheExampleSignalByteForByte) {
  static CommentList<64> comments;
  comments.at(1) = CommentLine("% example signal");
  static SampleBuffer<66000> samples;
  const float values[] = {1.0f, 2.5f, 4.0f, 5.5f, 7.0f, 5.5f, 4.0f, 2.5f, 1.0f, -1.25f};
  for (std::int32_t i = 1; i <= 10; ++i) samples.at(i) = values[i - 1];

  // A blank format and an explicit (8f9.3) must give the same result. Both passes write sig1.dat,
  // so the second replaces the first: one file remains, but the confirmation appears twice. Ten
  // samples at 8 to a record make one full record and one of two.
  for (const FixedText<20> requested : {FixedText<20>(), FixedText<20>("(8f9.3)")}) {
    write_signal_file(FixedText<10>("sig1.dat"), comments, 1, requested, title, 10, 1.5f, samples);
  }
  const std::string confirmation = records({
      "Signal is written into file sig1.dat  |",
      " format: (8f9.3)             |",
  });
  EXPECT_EQ(console(), confirmation + confirmation);
  EXPECT_EQ(files(),
            (Files{{"sig1.dat", records({
                                    "     Test signal                   |",
                                    "% example signal                                  |",
                                    "        10(8f9.3)                  1.500|",
                                    "    1.000    2.500    4.000    5.500    7.000    5.500    4.000    2.500|",
                                    "    1.000   -1.250|",
                                })}}));
}

// One row of the layout table. sample_count is passed to the writer as it stands and may differ
// from samples.size(), as in the row with -3; samples only fills the buffer and must hold at most
// 8 values.
struct Layout {
  const char* what;
  const char* requested_format;
  std::int32_t comment_count;
  std::int32_t sample_count;
  std::vector<float> samples;
  std::string expected_file;
};

TEST_F(WriteSignalFile, TheFormatAndTheCountsGiveTheLayout) {
  static CommentList<2> comments;
  comments.at(1) = CommentLine("% one");
  comments.at(2) = CommentLine("% two");
  const std::string head = records({"     Test signal                   |"});
  const std::string two_comments = records({
      "% one                                             |",
      "% two                                             |",
  });
  // With no samples the data part is still one record, empty or holding the literal before the
  // first number. A count of -3 is printed in the header but writes no sample. Eight samples fill
  // one record with no empty one after it. A format that starts with a blank counts as none given,
  // so (8f9.3) is used. 123456.7 with three decimals needs 10 characters, so its 9 columns are
  // filled with asterisks.
  const Layout layouts[] = {
      {"no sample", "", 2, 0, {}, head + two_comments + records({"         0(8f9.3)                  0.500|", "|"})},
      {"a negative count", "", 0, -3, {}, head + records({"        -3(8f9.3)                  0.500|", "|"})},
      {"a multiple of eight", "", 0, 8, std::vector<float>(8, 0.25f),
       head + records({"         8(8f9.3)                  0.500|",
                       "    0.250    0.250    0.250    0.250    0.250    0.250    0.250    0.250|"})},
      {"a blank before the parenthesis",
       " (2f5.1)",
       0,
       3,
       {1.0f, 2.0f, 3.0f},
       head + records({"         3(8f9.3)                  0.500|", "    1.000    2.000    3.000|"})},
      {"the operator's format",
       "(2f5.1)",
       0,
       3,
       {1.0f, 2.0f, 3.0f},
       head + records({"         3(2f5.1)                  0.500|", "  1.0  2.0|", "  3.0|"})},
      {"a literal before the data",
       "('x',f4.1)",
       0,
       0,
       {},
       head + records({"         0('x',f4.1)               0.500|", "x|"})},
      {"a value too wide",
       "",
       0,
       2,
       {123456.7f, 1.0f},
       head + records({"         2(8f9.3)                  0.500|", "*********    1.000|"})},
  };
  for (const Layout& layout : layouts) {
    // Static, so values from earlier rows stay behind: after the row of eight, the rows with three
    // samples still have 0.25 at 4 to 8. Only the sample count keeps these out of the file.
    static SampleBuffer<8> samples;
    for (std::size_t i = 0; i < layout.samples.size(); ++i) {
      samples.at(static_cast<std::int32_t>(i + 1)) = layout.samples[i];
    }
    write_signal_file(FixedText<10>("out.dat"), comments, layout.comment_count, FixedText<20>(layout.requested_format),
                      title, layout.sample_count, 0.5f, samples);
    EXPECT_EQ(files(), (Files{{"out.dat", layout.expected_file}})) << layout.what;
  }
}

TEST_F(WriteSignalFile, AnInvalidFormatIsRefusedBeforeAnythingIsShownOrWritten) {
  static CommentList<1> comments;
  static SampleBuffer<4> samples;
  // The temporary stream is closed at the end of this statement, so the earlier contents are on
  // disk before a child process starts.
  std::ofstream("sig.dat") << "earlier\n";
  struct Refusal {
    const char* format;
    std::int32_t sample_count;
  };
  // In turn: an F descriptor without decimals, an integer descriptor for real values, a format
  // with no place for its one sample, and a missing parenthesis, which is refused even with no
  // samples to write.
  for (const Refusal refusal :
       {Refusal{"(8f9)", 4}, Refusal{"(8i9)", 4}, Refusal{"('no data')", 1}, Refusal{"(8f9.3", 0}}) {
    EXPECT_EXIT(write_signal_file(FixedText<10>("sig.dat"), comments, 1, FixedText<20>(refusal.format), title,
                                  refusal.sample_count, 1.0f, samples),
                testing::ExitedWithCode(1), "format")
        << refusal.format;
  }
  EXPECT_EQ(console(), "");
  EXPECT_EQ(files(), (Files{{"sig.dat", "earlier\n"}}));
}

// The check that ask_format hands over is taken only for the format and the samples it was made
// for: a write of other samples, of more of them or under another format checks them anew and
// meets their fault before a byte is written; a write that takes it writes what a write that
// checks again writes.
TEST_F(WriteSignalFile, TakesAFormatCheckOnlyForTheSamplesItWasMadeFor) {
  static CommentList<1> comments;
  static SampleBuffer<100> fitting;
  static SampleBuffer<100> faulty;
  for (std::int32_t i = 1; i <= 100; ++i) {
    fitting.at(i) = 1.5f;
    faulty.at(i) = 1.5f;
  }
  faulty.at(77) = 1e-3f;  // takes G's E form, which -6P forbids
  const FixedText<20> format("(-6p,8g13.5)");
  const FormatCheck of_fitting = check_requested_format(format, 1, 100, fitting.all());
  // Stops at sample 76, just before the faulty one at 77, so this check passes although the buffer
  // as a whole does not fit the format.
  const FormatCheck of_faulty_start = check_requested_format(format, 1, 76, faulty.all());
  ASSERT_TRUE(of_fitting.refusal.empty());
  ASSERT_TRUE(of_faulty_start.refusal.empty());

  // Pairs a write with a check made for something else. The check is held by reference, so the
  // FormatCheck objects must outlive the loop.
  struct Write {
    const char* name;
    FixedText<20> format;
    const FormatCheck& check;
  };
  // The first write has the format and count of its check but another buffer; the second has the
  // same buffer but 100 samples instead of 76; the third changes the format as well. Each must
  // reach the fault at sample 77 by itself.
  for (const Write& write : {Write{"other samples", format, of_fitting}, Write{"more samples", format, of_faulty_start},
                             Write{"another format", FixedText<20>("(-6p,8g13.5,1x)"), of_faulty_start}}) {
    SCOPED_TRACE(write.name);
    EXPECT_EXIT(
        write_signal_file(FixedText<10>("sig.dat"), comments, 1, write.format, title, 100, 1.0f, faulty, write.check),
        testing::ExitedWithCode(1), "a scale factor from");
  }
  EXPECT_TRUE(files().empty());

  // The same write with the check handed over and without it; only the file names differ, so the
  // contents must be equal.
  write_signal_file(FixedText<10>("taken.dat"), comments, 1, format, title, 100, 1.0f, fitting, of_fitting);
  write_signal_file(FixedText<10>("again.dat"), comments, 1, format, title, 100, 1.0f, fitting);
  const Files written = files();
  ASSERT_EQ(written.size(), 2u);
  EXPECT_EQ(written.at("taken.dat"), written.at("again.dat"));
}

// The whole name names the file, trailing blanks dropped; the confirmation shows a name of up to
// 10 characters in 10 columns, as it always has, and a longer one whole.
TEST_F(WriteSignalFile, TakesTheWholeName) {
  static CommentList<1> comments;
  static SampleBuffer<1> samples;
  // The name is not part of the file, so one expected text serves every case: a blank comment line
  // and a single zero sample.
  const std::string file =
      records({"     Test signal                   |", "                                                  |",
               "         1(8f9.3)                  1.000|", "    0.000|"});
  struct Name {
    std::string given;
    std::string file;
    std::string confirmed;
  };
  // 212 characters in all, with a last component of 204, which stays within the usual limit of 255
  // bytes for one name.
  const std::string long_name = "results/" + std::string(200, 'n') + ".dat";
  fs::create_directory("results");
  // "abc" is padded to 10 columns, the 13 characters of the second name shrink to 10, and the 11
  // of the third are shown whole. The fourth is a 64-character field with 44 trailing blanks.
  for (const Name& name :
       {Name{"abc", "abc", "abc       "}, Name{"exactly10c   ", "exactly10c", "exactly10c"},
        Name{"tel120k.dat", "tel120k.dat", "tel120k.dat"},
        Name{"results_of_run_1.dat" + std::string(44, ' '), "results_of_run_1.dat", "results_of_run_1.dat"},
        Name{long_name, long_name, long_name}}) {
    SCOPED_TRACE(name.file);
    // The console file grows with each name, so its length before the write marks where this
    // confirmation starts.
    const std::size_t shown = console().size();
    detail::write_signal_file(name.given, comments.all(), 1, std::string(20, ' '), title, 1, 1.0f, samples.all());
    const std::string confirmation = "Signal is written into file " + name.confirmed + "|";
    EXPECT_EQ(console().substr(shown), records({confirmation, " format: (8f9.3)             |"}));
    EXPECT_EQ(file_contents(scratch_ / "work" / name.file), file);
  }
}

// Uses the detail function because FixedText arguments have their width in the type and could not
// be too short. Exit code 3 sets these broken calls apart from a refused format, which ends with
// 1.
TEST_F(WriteSignalFile, BrokenArgumentsEndTheRunWithTheErrorReport) {
  static CommentList<2> comments;
  static SampleBuffer<4> samples;
  const std::string name(10, 'a');
  const std::string format(20, ' ');
  const std::string full_title(35, ' ');
  EXPECT_EXIT(detail::write_signal_file(name, comments.all(), 1, "(8f9.3)", full_title, 1, 1.0f, samples.all()),
              testing::ExitedWithCode(3), "the requested format .* holds 7 characters, fewer than its 20");
  EXPECT_EXIT(detail::write_signal_file(name, comments.all(), 1, format, "title", 1, 1.0f, samples.all()),
              testing::ExitedWithCode(3), "the title .* fewer than its 35");
  EXPECT_EXIT(detail::write_signal_file(name, comments.all(), 1, format, full_title, 5, 1.0f, samples.all()),
              testing::ExitedWithCode(3), "asked for 5 samples of a buffer that holds 4");
  EXPECT_EQ(console(), "");

  // A comment count above the capacity fails at the line past it, while the file is being written.
  EXPECT_EXIT(write_signal_file(FixedText<10>("sig.dat"), comments, 3, FixedText<20>(), title, 1, 1.0f, samples),
              testing::ExitedWithCode(3), "index 3 of comment line is outside the bounds 1 to 2");
  // The last run fails after writing has begun, yet neither a partial nor a finished sig.dat may
  // remain.
  EXPECT_TRUE(files().empty());
}

}  // namespace
}  // namespace signal_file
