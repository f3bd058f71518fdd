// The engine against more recorded output of GNU Fortran's runtime (tests/data/fortran_format/):
// exact ties under scale factors, zero widths, exponents of no digits, B, O and Z editing, G under
// scale factors that only its E form forbids, and the formats the runtime refuses.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "format_vectors.hpp"
#include "runtime_errata.hpp"
#include "scratch_directory.hpp"
#include "signal_file/text_io.hpp"
#include "signal_file/write_signal_file.hpp"

namespace signal_file {
namespace {

namespace fs = std::filesystem;
using testing::items_of;
using testing::RecordedWrite;

constexpr std::string_view tables = "data/fortran_format/";

std::vector<RecordedWrite> recorded(std::string_view table) {
  return testing::recorded_writes(std::string(tables) + std::string(table));
}

// Records with a sentinel before each line end, so that trailing blanks show.
std::string visible(std::string bytes) {
  for (std::size_t at = 0; (at = bytes.find('\n', at)) != std::string::npos; at += 2) bytes.insert(at, "|");
  return bytes;
}

std::optional<std::vector<float>> reals_of(const testing::RecordedItems& items) {
  std::vector<float> reals;
  for (const testing::RecordedItem& item : items) {
    if (item.kind != Item::Kind::real) return std::nullopt;
    reals.push_back(item.real);
  }
  return reals;
}

// Every case written into one signal file through the public entry points, each case followed by
// a record of its own, then cut apart again: what each case wrote, in order. Cases whose items
// are not all reals give nullopt when they are to be written as samples.
constexpr std::string_view separator = "<end of case>\n";

std::vector<std::optional<std::string>> written_by(const std::vector<RecordedWrite>& cases, bool as_samples) {
  const test_files::ScratchDirectory scratch("recorded_forms");
  const std::string path = (scratch.path() / "cases.dat").string();
  open_output_file(path);
  std::vector<bool> taken;
  for (const RecordedWrite& recorded : cases) {
    const std::optional<std::vector<float>> reals = reals_of(recorded.items);
    taken.push_back(!as_samples || reals.has_value());
    if (!taken.back()) continue;
    if (as_samples) {
      formatted_write(Channel::signal_file, recorded.format, std::span<const float>(*reals));
    } else {
      const std::vector<Item> items = items_of(recorded.items);
      formatted_write(Channel::signal_file, recorded.format, std::span<const Item>(items));
    }
    formatted_write(Channel::signal_file, "(a)", {separator.substr(0, separator.size() - 1)});
  }
  close_output_file();
  const std::string bytes = test_files::file_contents(path);
  std::vector<std::optional<std::string>> written;
  std::size_t from = 0;
  for (const bool case_taken : taken) {
    if (!case_taken) {
      written.emplace_back();
      continue;
    }
    const std::size_t end = bytes.find(separator, from);
    written.emplace_back(bytes.substr(from, end - from));
    from = end == std::string::npos ? bytes.size() : end + separator.size();
  }
  return written;
}

// The cases of a table that have a G0.d edit, or all but those.
enum class Cases { all, with_g0d, without_g0d };

bool taken(const RecordedWrite& recorded, Cases which) {
  const bool g0d = recorded.format.find("g0.") != std::string::npos;
  return which == Cases::all || (which == Cases::with_g0d) == g0d;
}

// Expects every case of the table to write what the runtime wrote; gives the number of cases.
int expect_as_recorded(std::string_view table, bool as_samples, Cases which = Cases::all) {
  std::vector<RecordedWrite> cases = recorded(table);
  std::erase_if(cases, [which](const RecordedWrite& recorded) { return !taken(recorded, which); });
  const std::vector<std::optional<std::string>> written = written_by(cases, as_samples);
  int compared = 0;
  int failures = 0;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    if (!written[i]) continue;
    ++compared;
    const std::string got = visible(*written[i]);
    if (got != visible(testing::expected_bytes(cases[i])) && ++failures <= 40) {
      ADD_FAILURE() << table << ": " << cases[i].line << "\n got: " << got;
    }
  }
  EXPECT_EQ(failures, 0) << table;
  return compared;
}

// A tie at the place where a field rounds is rounded half to even on the exact binary value,
// with or without a scale factor, in every descriptor.
// (The table's G0.d cases are among the zero widths below.)
TEST(RecordedForms, TiesRoundHalfToEvenUnderScaleFactors) {
  EXPECT_GT(expect_as_recorded("scale_factor_ties.tsv", false, Cases::without_g0d), 4900);
  EXPECT_GT(expect_as_recorded("scale_factor_ties.tsv", true, Cases::without_g0d), 4900);
}

// F and G in the F form with d + k < 0 round a tie away from zero where the runtime's conversion
// of the value, into a buffer the width sizes, is cut short (see the table's README).
TEST(RecordedForms, TiesRoundAwayFromZeroWhereTheRuntimesConversionIsCutShort) {
  EXPECT_GT(expect_as_recorded("scale_factor_ties_away.tsv", false, Cases::without_g0d), 750);
  EXPECT_GT(expect_as_recorded("scale_factor_ties_away.tsv", true, Cases::without_g0d), 750);
}

// G0.d rounds its ties as G16.d does: away from zero where d + 12 > 16 and k <= -17.
TEST(RecordedForms, G0dRoundsTiesAwayFromZeroAsG16d) {
  EXPECT_GT(expect_as_recorded("scale_factor_ties_away.tsv", false, Cases::with_g0d), 20);
  EXPECT_GT(expect_as_recorded("scale_factor_ties_away.tsv", true, Cases::with_g0d), 20);
}

TEST(RecordedForms, ZeroWidthsAndExponentsOfNoDigitsWriteWhatGfortranWrites) {
  EXPECT_GT(expect_as_recorded("zero_widths.tsv", false), 3500);
  EXPECT_GT(expect_as_recorded("scale_factor_ties.tsv", false, Cases::with_g0d), 100);
}

TEST(RecordedForms, ZeroWidthsWriteTheSameForSamples) {
  EXPECT_GT(expect_as_recorded("zero_widths.tsv", true), 3000);
  EXPECT_GT(expect_as_recorded("scale_factor_ties.tsv", true, Cases::with_g0d), 100);
}

TEST(RecordedForms, BinaryOctalAndHexEditingWritesWhatGfortranWrites) {
  EXPECT_GT(expect_as_recorded("binary_octal_hex.tsv", false), 2000);
}

TEST(RecordedForms, TheBitsOfSamplesWriteWhatGfortranWrites) {
  EXPECT_GT(expect_as_recorded("binary_octal_hex.tsv", true), 600);
}

// A scale factor outside -d < k < d + 2 is refused only for the values that G would write in its
// E form: zero, NaN, the infinities and the values of its F form are written.
TEST(RecordedForms, GUnderAScaleFactorItsEFormForbidsWritesTheValuesOfItsFForm) {
  EXPECT_GT(expect_as_recorded("g_scale_factors.tsv", false), 1500);
  EXPECT_GT(expect_as_recorded("g_scale_factors.tsv", true), 1500);
}

// A scale factor may come right before a repeat count, whatever the count repeats; the engine
// keeps a text right after an A edit, which the runtime leaves out (runtime_errata.cpp).
TEST(RecordedForms, ScaleFactorsBeforeRepeatCountsAndTextsAfterAWriteAsRecorded) {
  EXPECT_GT(expect_as_recorded("format_forms.tsv", false), 10);
}

const std::vector<testing::RecordedRefusal>& recorded_refusals() {
  static const auto cases = testing::recorded_refusals(std::string(tables) + "invalid_more.tsv");
  return cases;
}

// The refusals of a scale factor that the standard does not allow before what follows it. The
// runtime refuses "1P:" too, which the standard allows and the engine accepts.
bool refuses_what_follows_a_scale_factor(const testing::RecordedRefusal& refusal) {
  return refusal.message.starts_with("Comma required after P descriptor");
}
bool departs(const testing::RecordedRefusal& refusal) { return refusal.format.find("P:") != std::string::npos; }

// The column of what follows the scale factor: its first character after the P that is not a blank.
int column_after_the_scale_factor(std::string_view format) {
  std::size_t at = format.find_first_of("pP");
  at = format.find_first_not_of(' ', at + 1);
  // "(1p,2pi3)": the scale factor before what may not follow it is the second one.
  if (format[at] == ',') return column_after_the_scale_factor(format.substr(at + 1)) + static_cast<int>(at) + 1;
  return static_cast<int>(at) + 1;
}

void expect_refused(const testing::RecordedRefusal& refusal, const std::string& column) {
  const std::vector<Item> items = items_of(refusal.items);
  EXPECT_EXIT(formatted_write(Channel::signal_file, refusal.format, std::span<const Item>(items)),
              ::testing::ExitedWithCode(1),
              "^: the format \".*\" is invalid (for item [0-9]+ )?at column " + column + ": .*expected.*\\.\n$")
      << refusal.line;
}

// B, O and Z with more minimum digits than the width, and G under a scale factor that its E
// form forbids with a value that takes the E form.
TEST(RecordedFormsDeathTest, EveryOtherRecordedRefusalEndsTheRunNamingTheColumn) {
  int cases = 0;
  for (const testing::RecordedRefusal& refusal : recorded_refusals()) {
    if (refuses_what_follows_a_scale_factor(refusal)) continue;
    ++cases;
    expect_refused(refusal, "[0-9]+");
  }
  EXPECT_GT(cases, 70);
}

TEST(RecordedFormsDeathTest, AScaleFactorBeforeWhatMayNotFollowItIsRefusedAtThatColumn) {
  int cases = 0;
  for (const testing::RecordedRefusal& refusal : recorded_refusals()) {
    if (!refuses_what_follows_a_scale_factor(refusal) || departs(refusal)) continue;
    ++cases;
    expect_refused(refusal, std::to_string(column_after_the_scale_factor(refusal.format)));
  }
  EXPECT_GT(cases, 25);
}

// "1P:" is valid, as a colon may follow any edit without a comma.
TEST(RecordedForms, AScaleFactorBeforeAColonIsAccepted) {
  int cases = 0;
  for (const testing::RecordedRefusal& refusal : recorded_refusals()) {
    if (departs(refusal)) ++cases;
  }
  EXPECT_EQ(cases, 2);
  const std::vector<RecordedWrite> own{
      {"", "write", "(1P:,f9.3)", testing::recorded_items("r:3fc00000=1.5"), "   15.000\n"},
      {"", "write", "(1P:)", {}, "\n"},
  };
  const std::vector<std::optional<std::string>> written = written_by(own, false);
  for (std::size_t i = 0; i < own.size(); ++i)
    EXPECT_EQ(visible(*written[i]), visible(own[i].expected)) << own[i].format;
}

// The longest field each zero width can give a 32-bit real, as the runtime writes them: "-0.140E-44"
// for E0.3, "-134.525E-45" for EN0.3, "-0.140129846E-44" for G0, the 32 bits of B0 ...
struct Longest {
  std::string_view format;  // with the repeat count in front of the edit
  std::int32_t length;
};
constexpr Longest longest_fields[]{
    {"(100000e0.3)", 10},     {"(100000d0.3)", 10},    {"(100000es0.3)", 10},   {"(100000en0.3)", 12},
    {"(100000g0.3)", 10},     {"(100000g0)", 16},      {"(100000e0.9)", 16},    {"(100000e0.10)", 16},
    {"(100000e0.12)", 18},    {"(100000e0.3e3)", 11},  {"(100000en0.3e4)", 14}, {"(1p,100000e0.3)", 10},
    {"(-2p,100000e0.3)", 10}, {"(4p,100000e0.3)", 10}, {"(100000z0)", 8},       {"(100000b0)", 32},
    {"(100000o0)", 11},       {"(100000z0.10)", 10},   {"(100000f0.3)", 44},
};

// check_real_format does not know the values: a record of zero widths is measured as if each
// field were the longest the descriptor can write for some real.
TEST(RecordedFormsDeathTest, AZeroWidthCountsAtItsLongestWhereTheValuesAreNotKnown) {
  for (const Longest& longest : longest_fields) {
    const std::int32_t fitting = 100'000 / longest.length;
    EXPECT_EXIT((check_real_format(longest.format, fitting), std::_Exit(0)), ::testing::ExitedWithCode(0), "^$")
        << longest.format;
    EXPECT_EXIT(check_real_format(longest.format, fitting + 1), ::testing::ExitedWithCode(1),
                "a record of at most 100000 characters")
        << longest.format;
  }
}

// The scratch directory as the working directory while it lives, then the earlier one again.
class InScratchDirectory {
 public:
  InScratchDirectory() : previous_(fs::current_path()) { fs::current_path(scratch_.path()); }
  ~InScratchDirectory() { fs::current_path(previous_); }
  InScratchDirectory(const InScratchDirectory&) = delete;
  InScratchDirectory& operator=(const InScratchDirectory&) = delete;

 private:
  test_files::ScratchDirectory scratch_{"recorded_forms_writer"};
  fs::path previous_;
};

// The writer checks the format against the samples it is given: it refuses a scale factor that G
// forbids in its E form only when some sample would take the E form, before anything is written.
void write_signal(const std::vector<float>& samples, std::string_view format) {
  const int null = ::open("/dev/null", O_WRONLY);
  ::dup2(null, STDOUT_FILENO);
  std::string requested(format);
  requested.resize(format_length, ' ');
  const std::vector<CommentLine> comments(1);
  detail::write_signal_file("sig.dat   ", comments, 0, requested, std::string(title_length, ' '),
                            static_cast<std::int32_t>(samples.size()), 1.0f, samples);
  std::_Exit(0);
}

TEST(RecordedFormsDeathTest, TheWriterRefusesAScaleFactorOnlyWhereASampleWouldFail) {
  const std::vector<RecordedWrite> cases_of_g = recorded("g_scale_factors.tsv");
  const InScratchDirectory in_scratch;
  int cases = 0;
  for (const RecordedWrite& recorded : cases_of_g) {
    const std::optional<std::vector<float>> reals = reals_of(recorded.items);
    if (recorded.format.size() > format_length || !reals || reals->size() < 3) continue;
    ++cases;
    EXPECT_EXIT(write_signal(*reals, recorded.format), ::testing::ExitedWithCode(0), "^$") << recorded.line;
    const std::string file = test_files::file_contents("sig.dat");
    EXPECT_TRUE(file.ends_with(recorded.expected)) << recorded.line << "\n file: " << file;
  }
  EXPECT_GE(cases, 5);
  EXPECT_EXIT(write_signal({2.5f, 2.5f, 1e-5f}, "(-2p3g15.1)"), ::testing::ExitedWithCode(1),
              "for item 3 at column [0-9]+: a scale factor");
}

// Fields of width 0 are measured as the samples give them: 50000 fields "1." fill a record,
// 50000 fields "10." would pass it.
TEST(RecordedFormsDeathTest, TheWriterMeasuresFieldsOfWidthZeroAsTheSamplesGiveThem) {
  const InScratchDirectory in_scratch;
  EXPECT_EXIT(write_signal(std::vector<float>(50'000, 1.0f), "(50000f0.0)"), ::testing::ExitedWithCode(0), "^$");
  EXPECT_EQ(test_files::file_contents("sig.dat").size(), 36 + 41 + 100'001);
  EXPECT_EXIT(write_signal(std::vector<float>(50'000, 10.0f), "(50000f0.0)"), ::testing::ExitedWithCode(1),
              "for item 33334 at column 7: a record of at most 100000 characters");
}

// Where a sample takes G's E form under a scale factor it forbids there, the writer refuses the
// format and writes nothing, as it does today for every such scale factor.
TEST(RecordedFormsDeathTest, TheWriterRefusesAScaleFactorThatASampleWouldFail) {
  const InScratchDirectory in_scratch;
  EXPECT_EXIT(write_signal({2.5f, 2.5f, 1e-5f}, "(-2p3g15.1)"), ::testing::ExitedWithCode(1), "scale factor");
  EXPECT_EXIT(write_signal(std::vector<float>(5, 1e9f), "(' ',-2P5G13.2E3)"), ::testing::ExitedWithCode(1),
              "scale factor");
  EXPECT_FALSE(fs::exists("sig.dat"));
}

}  // namespace
}  // namespace signal_file
