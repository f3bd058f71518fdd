// A reply taken otherwise than it was typed, and samples that did not fit their fields, each give
// one warning line on standard error; the run goes on with status 0, and standard output and the
// file are exactly those of a run that was given the reply as it was taken.

#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "program_dialogs.hpp"
#include "program_harness.hpp"

namespace program_harness {
namespace {

// The good answers, but the given replies at the prompts of those indices.
std::string answers(const ProgramDialog& dialog, const std::map<std::size_t, std::string>& replies) {
  std::string text;
  for (std::size_t p = 0; p < dialog.prompts.size(); ++p) {
    const auto reply = replies.find(p);
    (text += reply != replies.end() ? reply->second : std::string(dialog.prompts[p].answer)) += '\n';
  }
  return text;
}

// Each warning line, as standard error holds them.
std::string warning_lines(const ProgramDialog& dialog, const std::vector<std::string>& warnings) {
  std::string lines;
  for (const std::string& warning : warnings) lines += std::string(dialog.name) + ": " + warning + "\n";
  return lines;
}

struct TakenReply {
  std::string name;
  std::string_view program;
  std::map<std::size_t, std::string> typed;     // prompt index -> the line typed
  std::map<std::size_t, std::string> taken_as;  // the same replies as they were taken
  std::vector<std::string> warnings;            // the sentences after "<program>: "
};

void PrintTo(const TakenReply& r, std::ostream* out) { *out << r.name; }

const std::vector<TakenReply>& taken_replies() {
  static const std::vector<TakenReply> cases{
      {"format_without_parenthesis",
       "triangle_signal",
       {{5, "12f10.5"}},
       {{5, ""}},
       {R"x(the format reply "12f10.5" does not begin with "(", so the default "(8f9.3)" is used.)x"}},
      {"format_after_a_blank",
       "table_motion_signal",
       {{5, " (8f9.3)"}},
       {{5, ""}},
       {R"x(the format reply " (8f9.3)" does not begin with "(", so the default "(8f9.3)" is used.)x"}},
      {"blank_format_asks_for_the_default", "table_motion_signal", {{5, "     "}}, {{5, ""}}, {}},
      {"format_cut",
       "triangle_signal",
       {{5, "(8f9.3)             extra"}},
       {{5, "(8f9.3)"}},
       {R"x(the format reply "(8f9.3)             extra" was cut to its first 20 characters, "(8f9.3)".)x"}},
      {"format_of_20_characters_and_blanks",
       "triangle_signal",
       {{5, "(4f9.3,4(1x,f8.2)) " + std::string(9, ' ')}},
       {{5, "(4f9.3,4(1x,f8.2))"}},
       {}},
  };
  return cases;
}

class TakenOtherwise : public testing::TestWithParam<TakenReply> {};

TEST_P(TakenOtherwise, WarnsOnceAndGoesOnAsWithTheReplyTaken) {
  const TakenReply& r = GetParam();
  const ProgramDialog& dialog = dialog_of(r.program);
  const ProgramRun taken = run_program(dialog.path, answers(dialog, r.taken_as));
  ASSERT_EQ(taken.exit_status, 0) << taken.standard_error;
  ASSERT_EQ(taken.standard_error, "");
  ASSERT_EQ(taken.files.size(), 1u);

  const ProgramRun run = run_program(dialog.path, answers(dialog, r.typed));
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.standard_error, warning_lines(dialog, r.warnings));
  EXPECT_EQ(run.standard_output, taken.standard_output);
  EXPECT_EQ(run.files, taken.files);
}

INSTANTIATE_TEST_SUITE_P(Formats, TakenOtherwise, testing::ValuesIn(taken_replies()),
                         [](const testing::TestParamInfo<TakenReply>& case_info) { return case_info.param.name; });

struct Asterisks {
  std::string name;
  std::string_view program;
  std::map<std::size_t, std::string> replies;
  std::map<std::size_t, std::string> fitting;  // the same replies with samples that fit
  std::vector<std::string> warnings;
  std::size_t fields;     // of asterisks among the samples
  std::size_t width = 9;  // of the samples' fields
};

void PrintTo(const Asterisks& a, std::ostream* out) { *out << a.name; }

// The fields of asterisks in the records after the title, the one comment line and the header.
std::size_t asterisk_fields(const std::string& file, std::size_t width) {
  std::size_t at = 0;
  for (int line = 0; line < 3; ++line) at = file.find('\n', at) + 1;
  const std::string field(width, '*');
  std::size_t count = 0;
  for (at = file.find(field, at); at != std::string::npos; at = file.find(field, at + width)) ++count;
  return count;
}

// Samples of 10000 fit "(8f9.3)" as 10000.000; -10000 needs ten characters.
const std::vector<Asterisks>& asterisk_cases() {
  static const std::vector<Asterisks> cases{
      {"triangle_troughs",
       "triangle_signal",
       {{4, "20000"}},
       {{4, "2"}},
       {"3 samples did not fit their fields and were written as asterisks, the first of them sample 5."},
       3},
      {"one_triangle_trough",
       "triangle_signal",
       {{4, "15000"}},
       {{4, "1.5"}},
       {"sample 6 did not fit its field and was written as asterisks."},
       1},
      {"in_the_records_that_repeat",
       "telegraph_signal",
       {{0, "40"}, {2, "1"}, {3, "1e6"}},
       {{0, "40"}, {2, "1"}, {3, "1"}},
       {"40 samples did not fit their fields and were written as asterisks, the first of them sample 1."},
       40},
      {"first_samples_of_the_pulses",
       "table_motion_signal",
       {{1, "40"}, {4, "1e6"}},
       {{1, "40"}, {4, "1"}},
       {"7 samples did not fit their fields and were written as asterisks, the first of them sample 6."},
       7},
      {"under_the_operators_format",
       "triangle_signal",
       {{4, "20000"}, {5, "(4f7.1)"}},
       {{4, "2"}, {5, "(4f7.1)"}},
       {"3 samples did not fit their fields and were written as asterisks, the first of them sample 5."},
       3,
       7},
  };
  return cases;
}

class WrittenAsAsterisks : public testing::TestWithParam<Asterisks> {};

TEST_P(WrittenAsAsterisks, WarnsOnceWithTheCountAndTheFirstSample) {
  const Asterisks& a = GetParam();
  const ProgramDialog& dialog = dialog_of(a.program);
  const ProgramRun fitting = run_program(dialog.path, answers(dialog, a.fitting));
  ASSERT_EQ(fitting.standard_error, "");
  const ProgramRun run = run_program(dialog.path, answers(dialog, a.replies));
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.standard_error, warning_lines(dialog, a.warnings));
  EXPECT_EQ(run.standard_output, fitting.standard_output);
  ASSERT_EQ(run.files.size(), 1u);
  EXPECT_EQ(asterisk_fields(run.files.begin()->second, a.width), a.fields) << run.files.begin()->second;
}

INSTANTIATE_TEST_SUITE_P(EveryProgram, WrittenAsAsterisks, testing::ValuesIn(asterisk_cases()),
                         [](const testing::TestParamInfo<Asterisks>& case_info) { return case_info.param.name; });

TEST(WrittenAsAsterisks, FillTheirFieldsAndKeepTheRecords) {
  const ProgramDialog& triangle = dialog_of("triangle_signal");
  const ProgramRun run = run_program(triangle.path, answers(triangle, {{4, "20000"}}));
  EXPECT_EQ(run.files.at("sig.dat"),
            records({"     Test signal                   |", "% triangle  per=     8.000 amp= 20000.000         |",
                     "        12(8f9.3)                  1.000|",
                     "    0.00010000.00010000.000    0.000***************************    0.000|",
                     "10000.00020000.00010000.000    0.000|"}));
}

// The header records the sampling interval as f10.3: where that text reads back as another float
// than the reply gave, a warning quotes the reply and the text, and the file is written as ever.
TEST(RecordedSamplingInterval, IsWarnedOfWhereItReadsBackOtherwise) {
  const ProgramDialog& telegraph = dialog_of("telegraph_signal");
  struct Case {
    std::string reply;
    std::string recorded;  // empty: read back as given, no warning
  };
  const std::string three_decimals =
      ": the signal file's header holds three decimals, so a reader takes another interval.";
  const Case cases[] = {
      {"0.0025", "0.002"}, {"0.0001", "0.000"}, {"1e-4", "0.000"}, {"-0.0005", "-0.001"},
      {"1.2345", "1.235"}, {"0.25", ""},        {"0.01", ""},      {"2.5e-1", ""},
      {"0", ""},           {"-3", ""},          {"100000", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    const ProgramRun run = run_program(telegraph.path, answers(telegraph, {{1, c.reply}}));
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.standard_error, c.recorded.empty()
                                      ? ""
                                      : "telegraph_signal: the sampling interval \"" + c.reply +
                                            "\" is recorded as \"" + c.recorded + "\"" + three_decimals + "\n");
    ASSERT_EQ(run.files.size(), 1u);
  }
  const ProgramRun wide = run_program(telegraph.path, answers(telegraph, {{1, "1e8"}}));
  EXPECT_EQ(wide.standard_error,
            "telegraph_signal: the sampling interval \"1e8\" is recorded as \"**********\": it does not fit the 10 "
            "columns of the signal file's header.\n");
  EXPECT_NE(wide.files.at("sig.dat").find("(8f9.3)             **********\n"), std::string::npos);
}

// The whole reply names the file, trailing blanks dropped; the confirmation shows a name of up to
// 10 characters in 10 columns, blank-padded, and a longer one whole.
TEST(FileNames, AreTakenWhole) {
  const ProgramDialog& triangle = dialog_of("triangle_signal");
  const ProgramRun good = run_program(triangle.path, answers(triangle, {}));
  const std::string& file = good.files.at("sig.dat");
  struct Case {
    std::string reply;
    std::string file;
    std::string confirmed;
  };
  const std::string deep = "results/" + std::string(240, 'r') + "/" + std::string(250, 'n') + ".dat";
  const Case cases[] = {
      {"results/run1/tri.dat", "results/run1/tri.dat", "results/run1/tri.dat"},
      {"tel120k.dat", "tel120k.dat", "tel120k.dat"},
      {"exactly10c" + std::string(30, ' '), "exactly10c", "exactly10c"},
      {"tri.dat  ", "tri.dat", "tri.dat   "},
      {"a b", "a b", "a b       "},
      {deep, deep, deep},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const ProgramRun run = run_program(triangle.path, answers(triangle, {{0, c.reply}}),
                                       {.directories = {"results/run1", "results/" + std::string(240, 'r')}});
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.standard_error, "");
    EXPECT_EQ(run.files, (FileMap{{c.file, file}}));
    EXPECT_NE(run.standard_output.find("\nSignal is written into file " + c.confirmed + "\n"), std::string::npos)
        << run.standard_output;
  }
  // Up to 4096 bytes; a longer reply is refused at its prompt.
  const ProgramRun refused = run_program(triangle.path, answers(triangle, {{0, std::string(4097, 'n')}}));
  EXPECT_EQ(refused.exit_status, 1);
  EXPECT_EQ(refused.standard_error, "triangle_signal: the file name \"" + std::string(40, 'n') +
                                        "...\" is refused: its 4097 bytes are more than the 4096 a name may hold.\n");
  EXPECT_TRUE(refused.files.empty());
}

}  // namespace
}  // namespace program_harness
