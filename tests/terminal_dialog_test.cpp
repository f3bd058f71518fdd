// At a terminal a refused reply is shown as its diagnostic on standard error and the question is
// asked again, its prompt shown as the first time; the run then goes on to the same file as the
// good answers. From a pipe the same input ends the run with status 1 at the refusal, as a
// script needs. The end of input (Ctrl-D) ends the run at a terminal as anywhere.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "program_dialogs.hpp"
#include "program_harness.hpp"
#include "terminal_run.hpp"

namespace program_harness {
namespace {

// Where each prompt's line begins and ends in the standard output of the good answers.
struct PromptLine {
  std::size_t begin;
  std::size_t end;
};

PromptLine line_of(const ProgramDialog& dialog, const std::string& output, std::size_t prompt) {
  std::size_t at = 0;
  for (std::size_t p = 0;; ++p) {
    const std::string line = std::string(dialog.prompts[p].shown) + "\n";
    at = output.find(line, at);
    if (at == std::string::npos) throw std::runtime_error("the good run did not show " + line);
    if (p == prompt) return {at, at + line.size()};
    at += line.size();
  }
}

// Refused replies typed at prompts first to last; after the last of them the reply is judged,
// and the dialog asks again from prompt first.
struct Refusal {
  std::string name;
  std::string_view program;
  std::size_t first;                 // prompt index, from 0
  std::vector<std::string> replies;  // to prompts first to first + replies.size() - 1
  std::string diagnostic;            // the sentence after "<program>: "
  std::string shown_before_asking_again = {};
};

void PrintTo(const Refusal& r, std::ostream* out) { *out << r.name; }

const std::vector<Refusal>& refusals() {
  static const std::vector<Refusal> cases{
      {"triangle_not_a_number",
       "triangle_signal",
       1,
       {"abc"},
       R"(the reply "abc" to "Number of samples?" is not a whole number.)"},
      {"triangle_above_capacity",
       "triangle_signal",
       1,
       {"66001"},
       "the number of samples \"66001\" is refused: at most 66000 samples can be made."},
      {"triangle_sampling_interval_0",
       "triangle_signal",
       2,
       {"0"},
       "the sampling interval \"0\" is refused: a signal needs a nonzero one."},
      {"triangle_period_below_a_sampling_interval",
       "triangle_signal",
       3,
       {"0.5"},
       "the period \"0.5\" is refused: it is shorter than one sampling interval (1)."},
      {"triangle_period_beyond_the_samples",
       "triangle_signal",
       3,
       {"264008"},
       "the period \"264008\" is refused: its quarter period of 66002 sampling intervals of 1 is longer than the "
       "66000 samples a signal holds."},
      {"triangle_amplitude_beyond_range",
       "triangle_signal",
       4,
       {"1e39"},
       R"(the reply "1e39" to "Amplitude?" is beyond the range of a 32-bit real.)"},
      {"triangle_invalid_format",
       "triangle_signal",
       5,
       {"(8f9)"},
       R"x(the format "(8f9)" is invalid at column 5: a period and a digit count were expected.)x"},
      {"triangle_cut_format",
       "triangle_signal",
       5,
       {"(2(f10.4,1x),f8.2,1x)"},
       R"x(the format "(2(f10.4,1x),f8.2,1x" is invalid at column 21: a comma or a closing parenthesis was )x"
       "expected; the reply of 21 characters was cut to its first 20."},
      {"telegraph_above_capacity",
       "telegraph_signal",
       0,
       {"120001"},
       "the number of samples \"120001\" is refused: at most 120000 samples can be made."},
      {"telegraph_sampling_interval_not_a_number",
       "telegraph_signal",
       1,
       {"0.5.5"},
       R"(the reply "0.5.5" to "Sampling interval?" is not a number.)"},
      {"telegraph_impossible_clock_interval",
       "telegraph_signal",
       2,
       {"0"},
       "the clock interval \"0\" is refused: it must be at least 1 sample.",
       records({" impossible clock interval|"})},
      {"telegraph_format_for_integers",
       "telegraph_signal",
       6,
       {"(8i9)"},
       R"x(the format "(8i9)" is invalid at column 3: an F, E, EN, ES, D, G, B, O or Z edit descriptor was expected for a )x"
       "real."},
      {"table_motion_not_a_whole_number",
       "table_motion_signal",
       1,
       {"1.5"},
       R"(the reply "1.5" to "Number of samples?" is not a whole number.)"},
      {"table_motion_sampling_interval_0",
       "table_motion_signal",
       2,
       {"0"},
       "the sampling interval \"0\" is refused: a signal needs a nonzero one."},
      // The half-period is judged once the amplitude is read, and both are asked again.
      {"table_motion_half_period_of_5_s",
       "table_motion_signal",
       3,
       {"5", "2"},
       "the half-period \"5\" is refused: its 5 samples are not fewer than the 5 samples of the 5 s event interval."},
      {"table_motion_half_period_beyond_range",
       "table_motion_signal",
       3,
       {"1e30", "2"},
       "the half-period \"1e30\" is refused: it holds 1e+30 sampling intervals of 1, beyond the range of a 32-bit "
       "count."},
      {"table_motion_refused_amplitude",
       "table_motion_signal",
       4,
       {"x"},
       R"(the reply "x" to "Amplitude?" is not a number.)"},
  };
  return cases;
}

// Replies taken from a pipe, with a warning where a script may rely on how they are taken, but
// likely a slip of a person's: at a terminal they are asked again.
const std::vector<Refusal>& terminal_only_refusals() {
  static const std::vector<Refusal> cases{
      {"decimal_comma",
       "telegraph_signal",
       1,
       {"0,5"},
       R"(the reply "0,5" to "Sampling interval?" is refused: only 0 would be taken from it; the decimal mark is )"
       "a point."},
      {"amplitude_with_a_decimal_comma",
       "triangle_signal",
       4,
       {"1,5"},
       R"(the reply "1,5" to "Amplitude?" is refused: only 1 would be taken from it; the decimal mark is a point.)"},
      {"thousands_separator",
       "table_motion_signal",
       1,
       {"1,000"},
       R"(the reply "1,000" to "Number of samples?" is refused: only 1 would be taken from it; a whole number is )"
       "written without a comma."},
      {"two_values",
       "triangle_signal",
       3,
       {"8 16"},
       R"(the reply "8 16" to "Triangle. Period? [0=no more]:" is refused: only 8 would be taken from it; the rest )"
       "of the line is not read."},
      // Enter alone shows the prompt again, and nothing more.
      {"blank_line_at_a_number", "triangle_signal", 1, {""}, ""},
      {"blank_line_at_the_half_period", "table_motion_signal", 3, {"  "}, ""},
      {"yes_at_the_taper",
       "telegraph_signal",
       5,
       {"yes"},
       R"x(the reply "yes" to "Apply sine taper? (y/n):" is neither y nor n: answer y for yes or n for no.)x"},
      {"nothing_at_the_taper",
       "telegraph_signal",
       5,
       {""},
       R"x(the reply "" to "Apply sine taper? (y/n):" is neither y nor n: answer y for yes or n for no.)x"},
      {"yes_at_the_closing_question",
       "table_motion_signal",
       6,
       {"yes"},
       R"x(the reply "yes" to "Done. Another signal? (y/n)" is neither y nor n: answer y for yes or n for no.)x"},
      // The triangle's trough -1 takes four characters.
      {"format_with_asterisks",
       "triangle_signal",
       5,
       {"(8f3.1)"},
       R"x(under the format "(8f3.1)" sample 6 would not fit its field and would be written as asterisks; give the )x"
       "same reply again to write it so."},
      // The tiny last sample of the first pulse and the second pulse's -2 take three characters.
      {"format_with_asterisks_in_two_samples",
       "table_motion_signal",
       5,
       {"(f2.0)"},
       R"x(under the format "(f2.0)" 2 samples would not fit their fields and would be written as asterisks, the )x"
       "first of them sample 7; give the same reply again to write them so."},
  };
  return cases;
}

// The refused replies, then every good answer from prompt first on.
std::string input_of(const Refusal& r, const ProgramDialog& dialog) {
  std::string input = dialog.answers(0, r.first);
  for (const std::string& reply : r.replies) input += reply + "\n";
  return input + dialog.answers(r.first, dialog.prompts.size());
}

std::string diagnostic_lines(const ProgramDialog& dialog, const Refusal& r) {
  return r.diagnostic.empty() ? "" : std::string(dialog.name) + ": " + r.diagnostic + "\n";
}

void expect_asked_again(const Refusal& r) {
  const ProgramDialog& dialog = dialog_of(r.program);
  const ProgramRun good = run_at_terminal(dialog.path, dialog.answers(0, dialog.prompts.size()));
  ASSERT_EQ(good.exit_status, 0) << good.standard_error;
  ASSERT_EQ(good.files.size(), 1u);

  const ProgramRun run = run_at_terminal(dialog.path, input_of(r, dialog));
  const PromptLine first = line_of(dialog, good.standard_output, r.first);
  const PromptLine judged = line_of(dialog, good.standard_output, r.first + r.replies.size() - 1);
  // The prompts from the first to the judged one are shown twice, as the first time.
  const std::string& output = good.standard_output;
  EXPECT_EQ(run.standard_output,
            output.substr(0, judged.end) + r.shown_before_asking_again + output.substr(first.begin));
  EXPECT_EQ(run.standard_error, diagnostic_lines(dialog, r));
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.files, good.files);
}

class AtATerminal : public testing::TestWithParam<Refusal> {};

TEST_P(AtATerminal, ARefusedReplyIsAskedAgain) { expect_asked_again(GetParam()); }

TEST_P(AtATerminal, TheSameInputFromAPipeEndsWithStatusOne) {
  const Refusal& r = GetParam();
  const ProgramDialog& dialog = dialog_of(r.program);
  const ProgramRun good = run_program(dialog.path, dialog.answers(0, dialog.prompts.size()));
  const ProgramRun run = run_program(dialog.path, input_of(r, dialog));
  const PromptLine judged = line_of(dialog, good.standard_output, r.first + r.replies.size() - 1);
  EXPECT_EQ(run.standard_output, good.standard_output.substr(0, judged.end) + r.shown_before_asking_again);
  EXPECT_EQ(run.standard_error, std::string(dialog.name) + ": " + r.diagnostic + "\n");
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_TRUE(run.files.empty());
}

INSTANTIATE_TEST_SUITE_P(EveryKindOfRefusal, AtATerminal, testing::ValuesIn(refusals()),
                         [](const testing::TestParamInfo<Refusal>& case_info) { return case_info.param.name; });

class OnlyAtATerminal : public testing::TestWithParam<Refusal> {};

TEST_P(OnlyAtATerminal, ALikelySlipIsAskedAgain) { expect_asked_again(GetParam()); }

INSTANTIATE_TEST_SUITE_P(EveryKindOfSlip, OnlyAtATerminal, testing::ValuesIn(terminal_only_refusals()),
                         [](const testing::TestParamInfo<Refusal>& case_info) { return case_info.param.name; });

// Who answers decides, not where the dialog goes: with standard output a pipe (as to tee) a refused
// reply at a terminal is asked again all the same.
TEST(AtATerminal, ARefusedReplyIsAskedAgainWhateverStandardOutputIs) {
  const ProgramDialog& triangle = dialog_of("triangle_signal");
  const ProgramRun good = run_program(triangle.path, triangle.answers(0, triangle.prompts.size()));
  const ProgramRun run =
      run_at_terminal(triangle.path, triangle.answers(0, 1) + "abc\n" + triangle.answers(1, triangle.prompts.size()),
                      TerminalOutput::pipe);
  const PromptLine count = line_of(triangle, good.standard_output, 1);
  EXPECT_EQ(run.standard_output, good.standard_output.substr(0, count.end) + good.standard_output.substr(count.begin));
  EXPECT_EQ(run.standard_error,
            "triangle_signal: the reply \"abc\" to \"Number of samples?\" is not a whole number.\n");
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.files, good.files);
}

// A format under which samples would be written as asterisks, given once more, is taken and
// written as from a pipe.
TEST(AtATerminal, TheSameFormatGivenAgainIsWrittenWithItsAsterisks) {
  const ProgramDialog& triangle = dialog_of("triangle_signal");
  const std::string replies = triangle.answers(0, 5) + "(8f3.1)\n(8f3.1)\nn\n";
  const ProgramRun piped = run_program(triangle.path, triangle.answers(0, 5) + "(8f3.1)\nn\n");
  ASSERT_EQ(piped.exit_status, 0);
  const ProgramRun run = run_at_terminal(triangle.path, replies);
  const PromptLine format = line_of(triangle, piped.standard_output, 5);
  EXPECT_EQ(run.standard_output,
            piped.standard_output.substr(0, format.end) + piped.standard_output.substr(format.begin));
  EXPECT_EQ(run.standard_error,
            "triangle_signal: under the format \"(8f3.1)\" sample 6 would not fit its field and would be written as "
            "asterisks; give the same reply again to write it so.\n" +
                piped.standard_error);
  EXPECT_EQ(piped.standard_error, "triangle_signal: sample 6 did not fit its field and was written as asterisks.\n");
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.files, piped.files);
}

// A terminal takes a whole file name and warns of the recorded interval as a pipe does.
TEST(AtATerminal, TheFileNameIsWholeAndTheRecordedIntervalWarnedOf) {
  const ProgramDialog& telegraph = dialog_of("telegraph_signal");
  std::string typed = telegraph.answers(0, 1) + "0.0025\n" + telegraph.answers(2, 4) + "telegraph_run_1.dat\n" +
                      telegraph.answers(5, telegraph.prompts.size());
  const ProgramRun piped = run_program(telegraph.path, typed);
  const ProgramRun run = run_at_terminal(telegraph.path, typed);
  EXPECT_EQ(run.standard_error,
            "telegraph_signal: the sampling interval \"0.0025\" is recorded as \"0.002\": the signal file's header "
            "holds three decimals, so a reader takes another interval.\n");
  EXPECT_EQ(run.standard_error, piped.standard_error);
  EXPECT_EQ(run.standard_output, piped.standard_output);
  ASSERT_EQ(run.files.size(), 1u);
  EXPECT_EQ(run.files.begin()->first, "telegraph_run_1.dat");
  EXPECT_EQ(run.files, piped.files);
}

// At a terminal y and n are taken in either case, after blanks.
TEST(AtATerminal, YAndNAreTakenInEitherCase) {
  const ProgramDialog& telegraph = dialog_of("telegraph_signal");
  const auto with_taper = [&](std::string_view reply) {
    return telegraph.answers(0, 5) + std::string(reply) + "\n" + telegraph.answers(6, telegraph.prompts.size());
  };
  const ProgramRun tapered = run_program(telegraph.path, with_taper("y"));
  const ProgramRun plain = run_program(telegraph.path, with_taper("n"));
  ASSERT_NE(tapered.files, plain.files);
  for (const std::string_view reply : {"y", "Y", "  y ", "\tY"}) {
    SCOPED_TRACE(reply);
    const ProgramRun run = run_at_terminal(telegraph.path, with_taper(reply));
    EXPECT_EQ(run.standard_error, "");
    EXPECT_EQ(run.files, tapered.files);
  }
  for (const std::string_view reply : {"n", "N", " n  "}) {
    SCOPED_TRACE(reply);
    const ProgramRun run = run_at_terminal(telegraph.path, with_taper(reply));
    EXPECT_EQ(run.standard_error, "");
    EXPECT_EQ(run.files, plain.files);
  }
}

const std::string end_of_input(1, end_of_input_key);

TEST(AtATerminal, TheEndOfInputEndsTheRunAsAnywhere) {
  const ProgramDialog& triangle = dialog_of("triangle_signal");
  const std::string name = "triangle_signal: ";
  struct Case {
    std::string what;
    std::string typed;
    int status;
    std::string error;
    std::size_t files;
  };
  const Case cases[] = {
      {"at a number", triangle.answers(0, 1) + end_of_input, 1,
       name + R"(input ended before a reply to "Number of samples?".)" + "\n", 0},
      {"after a refused reply", triangle.answers(0, 1) + "x\n" + end_of_input, 1,
       name + R"(the reply "x" to "Number of samples?" is not a whole number.)" + "\n" + name +
           R"(input ended before a reply to "Number of samples?".)" + "\n",
       0},
      {"at the closing question", triangle.answers(0, 6) + end_of_input, 0, "", 1},
      {"after blank lines at a number", triangle.answers(0, 1) + "\n \n" + end_of_input, 1,
       name + R"(input ended before a reply to "Number of samples?".)" + "\n", 0},
      {"after a slip at the closing question", triangle.answers(0, 6) + "yes\n" + end_of_input, 0,
       name +
           R"x(the reply "yes" to "Done. Another signal? (y/n)" is neither y nor n: answer y for yes or n for no.)x" +
           "\n",
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ProgramRun run = run_at_terminal(triangle.path, c.typed);
    EXPECT_EQ(run.exit_status, c.status);
    EXPECT_EQ(run.standard_error, c.error);
    EXPECT_EQ(run.files.size(), c.files);
  }
}

}  // namespace
}  // namespace program_harness
