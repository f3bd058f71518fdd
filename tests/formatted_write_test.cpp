/*
 * Checks the bytes that formatted transfers write, to the signal-file channel and into fixed
 * character arrays, against tables recorded from GNU Fortran and against cases spelled out here. A
 * capture object points the process-wide channel at a temporary file; a test then writes, takes
 * the bytes and compares them, and each take empties the file for the next transfer. Because that
 * channel is shared, only one capture may be connected at a time. The table tests count every
 * mismatch but print just the first forty. The death tests cover formats and targets that end the
 * process.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "format_vectors.hpp"
#include "program_run.hpp"
#include "runtime_errata.hpp"
#include "signal_file/text_io.hpp"

namespace signal_file {
namespace {

using namespace std::string_view_literals;
using testing::expected_bytes;
using testing::items_of;
using testing::RecordedItems;

// The signal-file channel connected to a temporary file, to take the bytes each transfer writes.
class SignalFileCapture {
 public:
  SignalFileCapture() : file_(std::tmpfile()) { detail::program_run().signal_file.channel().connect(fileno(file_)); }
  ~SignalFileCapture() {
    // Disconnects before closing, so that the channel is not left holding the descriptor of a
    // closed file; -1 is no descriptor.
    detail::program_run().signal_file.channel().connect(-1);
    std::fclose(file_);
  }
  // A copy would close the same file twice and disconnect the channel while the other object still
  // used it.
  SignalFileCapture(const SignalFileCapture&) = delete;
  SignalFileCapture& operator=(const SignalFileCapture&) = delete;

  // Everything written since the last take.
  std::string take() {
    // The channel buffers its output, so without the flush the length measured below would miss
    // the bytes still held there.
    detail::program_run().signal_file.channel().flush();
    const int fd = fileno(file_);
    std::string bytes(static_cast<std::size_t>(::lseek(fd, 0, SEEK_END)), '\0');
    // A failed or short read puts a marker text in place of the bytes, so that the caller's
    // comparison fails and shows why.
    if (::pread(fd, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size())) bytes = "<unreadable>";
    // Truncating leaves the file offset where it was, so the seek back is needed too: without it
    // the next transfer would start after a gap of zero bytes.
    if (::ftruncate(fd, 0) != 0 || ::lseek(fd, 0, SEEK_SET) != 0) bytes = "<not reset>";
    return bytes;
  }

 private:
  std::FILE* file_;
};

// Records with a sentinel before each line end, so that trailing blanks show.
std::string visible(std::string bytes) {
  // The step of 2 passes the inserted bar and the line end behind it; a smaller step would find
  // the same line end again and never finish. "a\nb\n" becomes "a|\nb|\n".
  for (std::size_t at = 0; (at = bytes.find('\n', at)) != std::string::npos; at += 2) bytes.insert(at, "|");
  return bytes;
}

std::string written(std::string_view format, const std::vector<Item>& items) {
  SignalFileCapture capture;
  formatted_write(Channel::signal_file, format, std::span<const Item>(items));
  return visible(capture.take());
}

std::string internally_written(std::string_view format, std::initializer_list<Item> items) {
  std::array<char, 50> target{};
  // The fill shows any character the transfer left alone, since the target should come back
  // written or blanked to its end.
  target.fill('#');
  internal_write(target, format, items);
  return std::string(target.data(), target.size()) + "|";
}

const std::vector<testing::RecordedWrite>& recorded_writes() {
  // Loaded on the first call and kept, so that the tests sharing this table parse it once and may
  // hold references into it. The path is relative, so the tests must run from the directory that
  // holds data/.
  static const auto cases = testing::recorded_writes("data/fortran_format/vectors.tsv");
  return cases;
}

const std::vector<testing::RecordedWrite>& random_writes() {
  static const auto cases = testing::recorded_writes("data/fortran_format/random_vectors.tsv");
  return cases;
}

TEST(FormattedWriteRecorded, EveryFileTransferWritesWhatGfortranWrites) {
  SignalFileCapture capture;
  int cases = 0;
  int failures = 0;
  for (const auto& recorded : recorded_writes()) {
    // The table also holds internal transfers, which a later test writes into a character array.
    if (recorded.kind != "write") continue;
    ++cases;
    const std::vector<Item> items = items_of(recorded.items);
    formatted_write(Channel::signal_file, recorded.format, std::span<const Item>(items));
    const std::string got = visible(capture.take());
    const std::string expected = visible(expected_bytes(recorded));
    // The count goes up only on a mismatch, because && stops at equal texts; past 40 it still
    // rises, but nothing more is printed.
    if (got != expected && ++failures <= 40) ADD_FAILURE() << recorded.line << "\n got: " << got;
  }
  EXPECT_EQ(failures, 0);
  // Guards against a table that is cut short or filtered to nothing, which would otherwise pass
  // without comparing anything.
  EXPECT_GT(cases, 20000);
}

TEST(FormattedWriteRecorded, RandomFormatsOfIntegersRealsAndTextsWriteWhatGfortranWrites) {
  SignalFileCapture capture;
  int failures = 0;
  for (const auto& recorded : random_writes()) {
    const std::vector<Item> items = items_of(recorded.items);
    formatted_write(Channel::signal_file, recorded.format, std::span<const Item>(items));
    const std::string got = visible(capture.take());
    if (got != visible(expected_bytes(recorded)) && ++failures <= 40) {
      ADD_FAILURE() << recorded.line << "\n got: " << got;
    }
  }
  EXPECT_EQ(failures, 0);
  EXPECT_GT(random_writes().size(), 2000u);
}

// Each erratum stands for a case of the recorded tables that the runtime wrote otherwise, so
// that none outlives its case.
TEST(RuntimeErrata, EachIsARecordedCaseThatTheRuntimeWroteOtherwise) {
  // Errata are told apart by address, so erratum_of must return pointers to the very elements that
  // runtime_errata() ranges over; pointers to copies would make the last loop fail.
  std::set<const testing::Erratum*> found;
  for (const char* table : {"data/fortran_format/vectors.tsv", "data/fortran_format/random_vectors.tsv",
                            "data/fortran_format/zero_widths.tsv", "data/fortran_format/format_forms.tsv",
                            "data/edit_real/gfortran_single_reals.tsv", "data/fortran_modes/real_output.tsv"}) {
    for (const auto& recorded : testing::recorded_writes(table)) {
      const testing::Erratum* const erratum = testing::erratum_of(recorded);
      if (erratum == nullptr) continue;
      EXPECT_NE(recorded.expected, erratum->written) << recorded.line;
      found.insert(erratum);
    }
  }
  for (const testing::Erratum& erratum : testing::runtime_errata()) {
    EXPECT_TRUE(found.contains(&erratum)) << erratum.format << " of " << erratum.items;
  }
}

// The reals of a recorded transfer, when every item is one.
std::optional<std::vector<float>> reals_of(const RecordedItems& recorded) {
  // One item of another kind rejects the whole transfer. A transfer without items gives an empty
  // vector, not nullopt, so it is still written and compared as reals.
  std::vector<float> reals;
  for (const auto& item : recorded) {
    if (item.kind != Item::Kind::real) return std::nullopt;
    reals.push_back(item.real);
  }
  return reals;
}

// A signal's samples go through runs of real edits, checked at once where no value can fail.
TEST(FormattedWriteRecorded, EveryTransferOfRealsWritesTheSameAsTheSamples) {
  SignalFileCapture capture;
  int cases = 0;
  int failures = 0;
  for (const auto& recorded : recorded_writes()) {
    const std::optional<std::vector<float>> reals = reals_of(recorded.items);
    if (recorded.kind != "write" || !reals) continue;
    ++cases;
    formatted_write(Channel::signal_file, recorded.format, std::span<const float>(*reals));
    const std::string got = visible(capture.take());
    const std::string expected = visible(expected_bytes(recorded));
    if (got != expected && ++failures <= 40) ADD_FAILURE() << recorded.line << "\n got: " << got;
  }
  EXPECT_EQ(failures, 0);
  EXPECT_GT(cases, 10000);
}

// Many records: from the second reversion on, a format that repeats one run per record is
// written without being walked, straight into the channel's buffer unless a record is longer
// than that. Items in a list are edited one by one through the walk.
TEST(FormattedWrite, ManySamplesWriteWhatTheSameRealsAsItemsWrite) {
  std::vector<float> reals;
  for (int i = 0; i < 24'001; ++i) {
    // Magnitudes run from 2^-14 to just under 2^15, and every third value is negative. Some
    // therefore overflow their field: -20000 needs ten characters with three decimals, one more
    // than f9.3 has.
    const float magnitude = std::ldexp(1.0f + static_cast<float>(i % 37) / 37.0f, i % 29 - 14);
    reals.push_back(i % 3 == 0 ? -magnitude : magnitude);
  }
  // Index 500 lies beyond the counts 1, 16 and 17, so only the longer transfers meet a value that
  // is not finite.
  reals[500] = std::numeric_limits<float>::infinity();
  const std::vector<Item> items(reals.begin(), reals.end());
  for (const std::string_view format :
       {"(8f9.3)"sv, "(f5.1,(3e12.4))"sv, "(2(4f9.3))"sv, "(sp,8f9.3,:)"sv, "(1p,(5g13.5))"sv, R"((8f9.3,"|"))"sv,
        "(2x,(6es11.3))"sv, "(f0.2)"sv, "((7d12.4),/)"sv, "(3f9.3/)"sv, "(8000f9.3)"sv}) {
    // For (8f9.3), 16 samples fill two records with one reversion, and the 17th brings the second
    // reversion. For (8000f9.3), all 24001 samples make three records of 72000 characters and one
    // more sample in a fourth.
    for (const std::size_t count :
         {std::size_t{1}, std::size_t{16}, std::size_t{17}, std::size_t{1001}, reals.size()}) {
      SignalFileCapture capture;
      // Both transfers go through one capture; the take between them empties the file, so the
      // second text does not include the first.
      formatted_write(Channel::signal_file, format, std::span<const float>(reals).first(count));
      const std::string as_samples = capture.take();
      formatted_write(Channel::signal_file, format, std::span<const Item>(items).first(count));
      EXPECT_EQ(as_samples, capture.take()) << format << " " << count;
    }
  }
}

TEST(FormattedWriteRecorded, EveryInternalTransferFillsTheTargetAsGfortranDoes) {
  int cases = 0;
  int failures = 0;
  for (const auto& recorded : recorded_writes()) {
    if (recorded.kind != "internal") continue;
    ++cases;
    std::array<char, 50> target{};
    target.fill('#');
    const std::vector<Item> items = items_of(recorded.items);
    internal_write(target, recorded.format, std::span<const Item>(items));
    const std::string got = std::string(target.data(), target.size()) + "|";
    const std::string expected = expected_bytes(recorded) + "|";
    if (got != expected && ++failures <= 40) ADD_FAILURE() << recorded.line << "\n got: " << got;
  }
  EXPECT_EQ(failures, 0);
  EXPECT_GT(cases, 2000);
}

// Cases the recorded table does not hold; expected bytes as GNU Fortran 12 writes them.
struct OwnCase {
  std::string_view format;
  std::vector<Item> items;
  // In the death test this is a part of the error message instead, matched as a regular
  // expression.
  std::string_view expected;  // records, "|" before each line end
};

TEST(FormattedWrite, ReversionRepeatsTheLastTopLevelGroupWithItsCountAndKeepsTheModes) {
  // In the first case f5.1 and both rounds of (i2,i3) use up 1.5 and 1 to 4. Items remain, so a
  // new record starts at 2(i2,i3), not at f5.1, and takes 5 to 8. In the third case the sign mode
  // set before the group still holds after reversion, which gives " +3".
  const std::vector<OwnCase> cases{
      {"(f5.1,2(i2,i3))", {1.5f, 1, 2, 3, 4, 5, 6, 7, 8}, "  1.5 1  2 3  4|\n 5  6 7  8|\n"},
      {"(i2,(i3,2(i1)),i2)", {1, 2, 3, 4, 5, 6, 7, 8, 9}, " 1  234 5|\n  678 9|\n"},
      {"(sp,i3,(i3))", {1, 2, 3}, " +1 +2|\n +3|\n"},
      {R"(("a",2("b",i1),"c"))", {1, 2, 3, 4, 5}, "ab1b2c|\nb3b4c|\nb5b|\n"},
      {"(i1,3(i2),:,\"|\")", {1, 2, 3, 4, 5, 6, 7}, "1 2 3 4||\n 5 6 7|\n"},
      {"(2(i2,\"x\")/)", {1, 2, 3}, " 1x 2x|\n|\n 3x|\n"},
      {"(i3,t2,i1,tr3,i2)", {123, 4, 56}, "143  56|\n"},
      {"(g12.4,g5.2,g6.1)", {42, "abc"sv, "abcdefgh"sv}, "          42  abcabcdef|\n"},
  };
  for (const OwnCase& own : cases) EXPECT_EQ(written(own.format, own.items), own.expected) << own.format;
}

// Tn goes to column n, whatever moves came before it. GNU Fortran 12 gets the first two wrong,
// as it adds a tab to moves not yet applied: "  1" and 18 blanks before "1".
TEST(FormattedWrite, TabsGoToTheirColumnAfterAnyOtherMove) {
  // In the third case 1 is written at columns 12 and 13, then -2 at columns 4 and 5; moving left
  // does not shorten the record. In the last, tl9 from column 4 stops at column 1, so 4 replaces
  // the first digit of 123.
  const std::vector<OwnCase> cases{
      {"(1x,t1,i2)", {1}, " 1|\n"},
      {"(tr2,t19,t11,i2)", {1}, std::string_view("           1|\n")},
      {"(t12,i2,t4,i2)", {1, -2}, "   -2       1|\n"},
      {"(i3,tl9,i1)", {123, 4}, "423|\n"},
  };
  for (const OwnCase& own : cases) EXPECT_EQ(written(own.format, own.items), own.expected) << own.format;
}

TEST(FormattedWrite, RecordsMayReachButNotPassTheBound) {
  std::vector<Item> reals(11'111, Item(1.5f));
  // 11111 fields of 9 characters make 99999, one below the bound; the 2 more are the bar and the
  // line end. One further field would reach 100008, which the death test below expects to be
  // refused.
  EXPECT_EQ(written("(100000f9.3)", reals).size(), 99'999u + 2);
  EXPECT_EQ(written("(t100000,\"x\")", {}), std::string(99'999, ' ') + "x|\n");
  // Even an empty text makes the record reach its column, so the blanks are written. In the next
  // case nothing follows the moves, and the record stays empty.
  EXPECT_EQ(written("(t100000,\"\")", {}), std::string(99'999, ' ') + "|\n");
  EXPECT_EQ(written("(t100000,tr99999)", {}), "|\n");
  // A move past the bound and back leads where the moves lead, as on input.
  EXPECT_EQ(written("(99990x,20x,tl15,f3.0)", {1.0f}), std::string(99'996, ' ') + "1.|\n");
  // The position goes from 99998 to 100008 and back to 99993; f3.0 then writes " 1.", whose own
  // blank makes 99994.
  EXPECT_EQ(written("(t99999,tr10,tl15,f3.0)", {1.0f}), std::string(99'994, ' ') + "1.|\n");
  EXPECT_EQ(written("(99999pf0.3,-99999pf0.3)", {0.0f, -3.4028235e38f}), ".000-.000|\n");
}

TEST(FormattedWriteDeathTest, AFormatThatWouldPassTheRecordBoundIsRefusedNamingTheBound) {
  // The bound applies where something is written, not at the move itself. Two moves of 100000x and
  // tl100000 lead back to position 100000, and it is f3.0 at column 27 of the format, needing
  // three more characters, that is refused.
  const std::vector<OwnCase> cases{
      {"(f100001.3)", {1.5f}, "at column 3: a number of at most 100000"},
      {"(t100000,\"xy\")", {}, "at column 10: a record of at most 100000 characters"},
      {"(2(50000x),\"x\")", {}, "at column 12: a record of at most 100000 characters"},
      {"(t100000,tr99999,\"\")", {}, "at column 18: a record of at most 100000 characters"},
      {"(100000x,100000x,tl100000,f3.0)", {1.0f}, "for item 1 at column 27: a record of at most 100000 characters"},
      {"(100000f9.3)", std::vector<Item>(11'112, Item(1.5f)), "at column 8: a record of at most 100000"},
      {"(f999999999.3)", {1.5f}, "at column 3: a number of at most 100000"},
      {"(t999999999,f9.3)", {1.5f}, "at column 3: a number of at most 100000"},
      {"(100000pf0.99999)", {-3.4028235e38f}, "for item 1 at column 9: a record of at most 100000 characters"},
      {"(99999p,i1,f0.3)", {1, 1.5f}, "for item 2 at column 12: a record of at most 100000 characters"},
  };
  for (const OwnCase& own : cases) {
    // The transfer runs in a child process, so its exit does not end the test run. A refused
    // format exits with 1, the failed checks of internal_write below with 3.
    EXPECT_EXIT(written(own.format, own.items), ::testing::ExitedWithCode(1), std::string(own.expected)) << own.format;
  }
}

TEST(InternalWrite, KeepsTheFirstCharactersThatFitAndBlanksTheRest) {
  // The first text takes 31 characters, f10.3 brings that to 41 and " amp=" to 46. Four places are
  // left for the last field, "     2.500", so only four of its blanks are kept.
  EXPECT_EQ(internally_written("('% simulated table motion  hper=',f10.3,' amp=',f10.3)", {0.25f, 2.5f}),
            "% simulated table motion  hper=     0.250 amp=    |");
  EXPECT_EQ(internally_written("(a,i3)", {"ab"sv, 7}), "ab  7" + std::string(45, ' ') + "|");
  EXPECT_EQ(internally_written("()", {}), std::string(50, ' ') + "|");
}

TEST(InternalWriteDeathTest, ASecondRecordOrAnEmptyTargetIsAFailedCheck) {
  std::array<char, 50> target{};
  // The slash, column 4 of the format, would start a second record, and a character array holds
  // just one.
  EXPECT_EXIT(internal_write(target, "(i2/i2)", {1, 2}), ::testing::ExitedWithCode(3), "second record at column 4");
  EXPECT_EXIT(internal_write(std::span<char>(), "(i2)", {1}), ::testing::ExitedWithCode(3), "no characters");
}

}  // namespace
}  // namespace signal_file
