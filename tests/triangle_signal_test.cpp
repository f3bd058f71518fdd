/*
 * Runs the triangle program at PROGRAM_PATH with prepared replies on its input and compares what
 * comes out: exit status, console text, diagnostics and the files left behind. The expected
 * console text is put together from the prompt constants, cut off at the question where a run
 * should stop. Most tests describe their runs in tables that go through expect_signal, for one
 * good pass, or expect_run, for a run with any outcome. Where a diagnostic's wording is not fixed
 * here, expect_one_line_naming checks its form and the text it must mention. Statuses are 0 for a
 * normal end, 1 for a refused reply or input that ends too early, and 2 for a failed write.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "program_harness.hpp"

namespace {

using program_harness::DirectoryContents;
using program_harness::FileMap;
using program_harness::ProgramRun;
using program_harness::records;
using program_harness::run_program;

// Pads with blanks on the right and never shortens: resize alone would cut a text longer than the
// field, so the larger of the two lengths is used.
std::string padded(std::string text, std::size_t length) {
  text.resize(std::max(text.size(), length), ' ');
  return text;
}

// The dialog, line by line as the console shows it.
const std::string title_line = records({"      Test signal                   |"});
// Replies are not part of standard output, so the expected text of a run is the prompts joined
// directly, with nothing between them for what was typed.
const std::string ask_name = records({" Filename for the test signal?|"});
const std::string ask_count = records({" Number of samples?|"});
const std::string ask_interval = records({" Sampling interval?|"});
const std::string ask_period = records({" Triangle. Period? [0=no more]:|"});
const std::string ask_amplitude = records({" Amplitude?|"});
const std::string ask_format = records({"format? <cr>=(8f9.3):|"});
const std::string ask_another = records({"Done. Another signal? (y/n)|"});
// What a pass shows when it stops at the period, either refused or ended by 0; the amplitude has
// not been asked for yet.
const std::string until_period = ask_name + ask_count + ask_interval + ask_period;
const std::string until_format = until_period + ask_amplitude + ask_format;

// The name fills at least 10 columns and the format at least 20. The name none/x.dat is exactly 10
// long and gets no blanks, while a blank name is expected as 10 blanks.
std::string confirmation(const std::string& name, const std::string& format = "(8f9.3)") {
  return "Signal is written into file " + padded(name, 10) + "\n format: " + padded(format, 20) + "\n";
}
// The title is left out because it appears once a run, not once a pass; passes can therefore be
// joined behind a single title_line.
std::string whole_pass(const std::string& name, const std::string& format = "(8f9.3)") {
  return until_format + confirmation(name, format) + ask_another;
}

// This differs from title_line by one leading blank: five in the file, six on the console.
const std::string file_title = records({"     Test signal                   |"});

// The replies, one a line.
std::string answers(const std::vector<std::string>& replies) {
  // An empty reply becomes a bare newline, which at the format prompt selects (8f9.3).
  std::string text;
  for (const std::string& reply : replies) text += reply + "\n";
  return text;
}

// One pass whose file is checked whole: the replies are name, n, dt, period, amplitude, format.
struct Signal {
  const char* what;
  std::vector<std::string> replies;
  std::string file;
};

// Needs all six replies, as it reads the name at index 0 and the format at index 5. It adds the
// closing "n" itself, and the file's title record too, so a Signal holds neither.
void expect_signal(const Signal& s) {
  SCOPED_TRACE(s.what);
  const std::string& name = s.replies[0];
  const std::string& format = s.replies[5];
  const ProgramRun run = run_program(PROGRAM_PATH, answers(s.replies) + "n\n");
  EXPECT_EQ(run.exit_status, 0);
  // The confirmation names the format actually used, so an empty reply is expected to show as the
  // default.
  EXPECT_EQ(run.standard_output, title_line + whole_pass(name, format.empty() ? "(8f9.3)" : format));
  EXPECT_EQ(run.standard_error, "");
  // The whole map is compared, so a stray second file fails the test as well as wrong contents.
  EXPECT_EQ(run.files, (FileMap{{name, file_title + s.file}}));
}

// A run checked whole.
struct Case {
  // The directory is described twice, as it is before the run and as it must be afterwards, so a
  // file that has to survive appears in both. The input is passed on unchanged: a run that should
  // end normally needs its closing reply in it, unless the end of input is what is being tested.
  const char* what;
  std::string input;
  DirectoryContents before;
  int status;
  std::string standard_output;
  std::string standard_error;
  FileMap files;
};

void expect_run(const Case& c) {
  SCOPED_TRACE(c.what);
  const ProgramRun run = run_program(PROGRAM_PATH, c.input, c.before);
  EXPECT_EQ(run.exit_status, c.status);
  EXPECT_EQ(run.standard_output, c.standard_output);
  EXPECT_EQ(run.standard_error, c.standard_error);
  EXPECT_EQ(run.files, c.files);
}

// One diagnostic line of the program that names the given text (its wording belongs to the layer).
void expect_one_line_naming(const std::string& standard_error, const std::string& text) {
  // Searching backwards from position 0 can match at the start only, so this requires the
  // program's name as a prefix.
  EXPECT_EQ(standard_error.rfind("triangle_signal: ", 0), 0u) << standard_error;
  EXPECT_NE(standard_error.find(text), std::string::npos) << standard_error;
  EXPECT_EQ(std::count(standard_error.begin(), standard_error.end(), '\n'), 1) << standard_error;
}

// A count of 0 or less still gives a file: the header records the count as typed, and one empty
// record follows.
TEST(TriangleSignal, WorkedExamplesAndEmptyRecordsGiveTheseFiles) {
  // With q = 10 the quarter 2.5 rounds to 3 and the half is 5. The ramp gives 0, 0.4, 0.8, then
  // the fall takes 2 / 5 a sample from the crest value 1: 0.6 at sample 4, down to -1 at sample 8.
  // Rounding 2.5 to 2 would put 0.6 at sample 3 already.
  const Signal signals[] = {
      {"period 8 of 12 samples",
       {"tri1.dat", "12", "1", "8", "1", ""},
       records({"% triangle  per=     8.000 amp=     1.000         |", "        12(8f9.3)                  1.000|",
                "    0.000    0.500    0.500    0.000   -0.500   -1.000   -0.500    0.000|",
                "    0.500    1.000    0.500    0.000|"})},
      {"the mirror image of a negative amplitude",
       {"tri1.dat", "12", "1", "8", "-1", ""},
       records({"% triangle  per=     8.000 amp=    -1.000         |", "        12(8f9.3)                  1.000|",
                "   -0.000   -0.500   -0.500   -0.000    0.500    1.000    0.500   -0.000|",
                "   -0.500   -1.000   -0.500   -0.000|"})},
      // Nine decimals tell every float of these magnitudes from its neighbours.
      {"halves of q away from zero",
       {"ten", "10", "1", "10", "1", "(4f15.9)"},
       records({"% triangle  per=    10.000 amp=     1.000         |", "        10(4f15.9)                 1.000|",
                "    0.000000000    0.400000006    0.800000012    0.600000024|",
                "    0.199999988   -0.200000048   -0.600000024   -1.000000000|", "   -0.599999905   -0.200000048|"})},
      {"a quotient that rounds to exactly 10",
       {"tenth", "14", "0.1", "1", "2.5", "(4f15.9)"},
       records({"% triangle  per=     1.000 amp=     2.500         |", "        14(4f15.9)                 0.100|",
                "    0.000000000    1.000000000    2.000000000    1.500000000|",
                "    0.499999970   -0.500000119   -1.500000000   -2.500000000|",
                "   -1.499999762   -0.500000119    0.500000119    1.499999762|", "    2.500000000    1.500000000|"})},
      {"a half sampling interval",
       {"half", "9", "0.5", "3", "1", "(4f15.9)"},
       records({"% triangle  per=     3.000 amp=     1.000         |", "         9(4f15.9)                 0.500|",
                "    0.000000000    0.666666687    0.333333313   -0.333333373|",
                "   -1.000000000   -0.333333254    0.333333254    1.000000000|", "    0.333333313|"})},
      {"no sample",
       {"none", "0", "1", "8", "1", ""},
       records(
           {"% triangle  per=     8.000 amp=     1.000         |", "         0(8f9.3)                  1.000|", "|"})},
      {"a negative count",
       {"none", "-5", "1", "8", "1", ""},
       records(
           {"% triangle  per=     8.000 amp=     1.000         |", "        -5(8f9.3)                  1.000|", "|"})},
  };
  for (const Signal& s : signals) expect_signal(s);
}

// Periods at the edges of what is accepted; RefusedRepliesLeaveNoFileAndKeepAnEarlierOne holds
// their refused neighbours, so a change to a limit touches both tables.
TEST(TriangleSignal, ShortLongAndNegativePeriods) {
  // The samples alone, with dt = 1 and amplitude 1.
  struct Samples {
    // Period and count are kept as text because they are typed into the dialog as they stand.
    const char* period;
    const char* count;
    std::string records;
  };
  // Period 3 rounds to np = 3, nh = 2, nq = 1: the ramp gives 0, then 0, -1, 1 repeats. For 264001
  // the quarter 66000.25 rounds to 66000 and just fits. Period -2 would start at sample nq + 1 =
  // 0, before the first one, and passes here only because with a count of -1 the range from 0 to
  // -1 is empty; a count of 0 is refused.
  const Samples cases[] = {
      {"3", "7", records({"    0.000    0.000   -1.000    1.000    0.000   -1.000    1.000|"})},
      {"2", "5", records({"    0.000   -1.000    1.000   -1.000    1.000|"})},
      {"1", "3", records({"    1.000    1.000    1.000|"})},
      {"-1", "3", records({"   -3.000   -3.000   -3.000|"})},
      {"-1.6", "5", records({"   -1.000   -3.000   -5.000   -3.000   -5.000|"})},
      {"40", "2", records({"    0.000    0.100|"})},
      {"264001", "1", records({"    0.000|"})},          // the ramp fills all 66000 samples
      {"-1.99", "2", records({"   -1.000   -3.000|"})},  // nq = 0: the triangle begins at sample 1
      {"-2", "-1", records({"|"})},                      // nq = -1: no sample from nq + 1 to n
      {"-8", "-5", records({"|"})},
      {"0", "0", records({"|"})},    // "no more" needs samples to mean it
      {"0.7", "0", records({"|"})},  // nothing is divided without samples
  };
  for (const Samples& c : cases) {
    SCOPED_TRACE(c.period);
    const ProgramRun run = run_program(PROGRAM_PATH, answers({"s", c.count, "1", c.period, "1", "", "n"}));
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.standard_error, "");
    // This has to stop the test case, since at() below throws when the file is missing.
    ASSERT_EQ(run.files.count("s"), 1u);
    const std::string& file = run.files.at("s");
    // The format text stands in the header record, so the samples start after the first newline
    // that follows it. This skips the title and both header records without repeating them here.
    const std::size_t samples_start = file.find('\n', file.find("(8f9.3)")) + 1;
    EXPECT_EQ(file.substr(samples_start), c.records);
  }
}

// Both sides of the limit: 66000 samples are written in full, 66001 are refused.
TEST(TriangleSignal, TheFullCapacityIsAcceptedAndOneMoreIsRefused) {
  std::string full =
      records({"% triangle  per=     8.000 amp=     1.000         |", "     66000(8f9.3)                  1.000|",
               "    0.000    0.500    0.500    0.000   -0.500   -1.000   -0.500    0.000|"});
  // The period of 8 samples equals the 8 values in a record, so records 2 to 8250 are all alike.
  // Record 1 differs because it opens with the ramp, 0 and 0.5, where the later ones have 0.5 and
  // the crest 1.
  for (int record = 2; record <= 66000 / 8; ++record) {
    full += records({"    0.500    1.000    0.500    0.000   -0.500   -1.000   -0.500    0.000|"});
  }
  expect_signal({"66000 samples", {"full", "66000", "1", "8", "1", ""}, full});
  // The refusal comes as soon as the count is given, so the remaining replies go unused and the
  // console text ends at that prompt.
  expect_run({"66001 samples",
              answers({"full", "66001", "1", "8", "1", "", "n"}),
              {{}, {{"full", "earlier\n"}}},
              1,
              title_line + ask_name + ask_count,
              "triangle_signal: the number of samples \"66001\" is refused: at most 66000 samples can be made.\n",
              {{"full", "earlier\n"}}});
}

// Each reply to the closing question is tried between two passes that write different files, so
// the files show whether the second pass ran.
TEST(TriangleSignal, PassesRepeatOnALowerCaseY) {
  // The closing reply is left off, to be added by each run below. A period of one interval makes
  // every sample equal the amplitude, which keeps the expected files short.
  const std::string first = answers({"one", "3", "1", "1", "2", ""});
  const std::string second = answers({"two", "1", "1", "1", "-4", ""});
  const std::string one =
      file_title + records({"% triangle  per=     1.000 amp=     2.000         |",
                            "         3(8f9.3)                  1.000|", "    2.000    2.000    2.000|"});
  const std::string two = file_title + records({"% triangle  per=     1.000 amp=    -4.000         |",
                                                "         1(8f9.3)                  1.000|", "   -4.000|"});
  struct Answer {
    const char* reply;
    bool goes_on;
    std::string warning = {};  // of a yes-like reply taken as no
  };
  // The text starts after the quoted reply, which each case puts in front. For " y" the reply is
  // quoted without its leading blank, yet the blank is what makes it a no.
  const std::string taken_as_no =
      "\" to \"Done. Another signal? (y/n)\" is taken as no: only a reply beginning with a lower-case y means yes.\n";
  for (const Answer& a :
       {Answer{"y", true}, Answer{"yes", true}, Answer{"Y", false, "triangle_signal: the reply \"Y" + taken_as_no},
        Answer{"n", false}, Answer{" y", false, "triangle_signal: the reply \"y" + taken_as_no}, Answer{"", false}}) {
    FileMap files{{"one", one}};
    if (a.goes_on) files["two"] = two;
    const std::string input = first + a.reply + '\n';
    // The second pass's replies follow even when the run should stop, so a reply wrongly taken as
    // yes would leave a file "two" and fail the comparison.
    expect_run({a.reply,
                input + second + "n\n",
                {},
                0,
                title_line + whole_pass("one") + (a.goes_on ? whole_pass("two") : ""),
                a.warning,
                files});
  }
  // Input that ends at this question counts as a plain no, with status 0 and no diagnostic; ending
  // at an earlier prompt gives status 1, as the sampling interval shows in the next test.
  expect_run(
      {"input ending at the closing question", first, {}, 0, title_line + whole_pass("one"), "", {{"one", one}}});
  // A later pass with a smaller n and the same name writes only its own samples.
  expect_run({"the same name again",
              first + "y\n" + answers({"one", "1", "1", "1", "-4", "", "n"}),
              {},
              0,
              title_line + whole_pass("one") + whole_pass("one"),
              "",
              {{"one", two}}});
}

// An earlier file of the same name is in place for each run, so a refusal that came after the file
// had been opened for writing would show as changed contents.
TEST(TriangleSignal, RefusedRepliesLeaveNoFileAndKeepAnEarlierOne) {
  const DirectoryContents earlier{{}, {{"sig", "earlier\n"}}};
  const FileMap untouched{{"sig", "earlier\n"}};
  // Includes the interval prompt itself: the refused reply is the answer to the last question
  // shown.
  const std::string until_interval = title_line + ask_name + ask_count + ask_interval;
  // The quarter period decides two of the limits. For 264002 it is 66000.5, rounded to 66001, one
  // more than the buffer holds; for -3 it is -0.75, rounded to -1, which puts the start at sample
  // 0. The buffer limit holds whatever the count, even -3. Period 3000 over 1e-6 is 3e9 intervals,
  // above 2147483647. All period refusals come before the amplitude is asked for, so an amplitude
  // reply in the input goes unused.
  const Case cases[] = {
      {"a sampling interval of 0", answers({"sig", "5", "0"}), earlier, 1, until_interval,
       "triangle_signal: the sampling interval \"0\" is refused: a signal needs a nonzero one.\n", untouched},
      // From a pipe the 0 of "0,01" is taken, with a warning, and refused as typed.
      {"a decimal comma", answers({"sig", "5", "0,01"}), earlier, 1, until_interval,
       "triangle_signal: only 0 was taken from the reply \"0,01\"; the decimal mark is a point.\n"
       "triangle_signal: the sampling interval \"0,01\" is refused: a signal needs a nonzero one.\n",
       untouched},
      {"a period shorter than one sampling interval", answers({"sig", "5", "1", "0.7"}), earlier, 1,
       title_line + until_period,
       "triangle_signal: the period \"0.7\" is refused: it is shorter than one sampling interval (1).\n", untouched},
      {"a period of no sample", answers({"sig", "5", "2", "-0.9"}), earlier, 1, title_line + until_period,
       "triangle_signal: the period \"-0.9\" is refused: it is shorter than one sampling interval (2).\n", untouched},
      {"a period of 0 ends the run", answers({"sig", "5", "1", "0"}), earlier, 0, title_line + until_period, "",
       untouched},
      {"a period beyond a 32-bit count", answers({"sig", "5", "1e-6", "3000"}), earlier, 1, title_line + until_period,
       // The header records the interval as 0.000, which is warned of first.
       "triangle_signal: the sampling interval \"1e-6\" is recorded as \"0.000\": the signal file's header holds "
       "three decimals, so a reader takes another interval.\n"
       "triangle_signal: the period \"3000\" is refused: it holds 3e+09 sampling intervals of 1e-06, beyond the range "
       "of a 32-bit count.\n",
       untouched},
      {"a ramp beyond the buffer", answers({"sig", "5", "1", "264002", "1"}), earlier, 1, title_line + until_period,
       "triangle_signal: the period \"264002\" is refused: its quarter period of 66001 sampling intervals of 1 is "
       "longer than the 66000 samples a signal holds.\n",
       untouched},
      {"a ramp beyond the buffer of a full signal", answers({"sig", "66000", "1", "300000", "1"}), earlier, 1,
       title_line + until_period,
       "triangle_signal: the period \"300000\" is refused: its quarter period of 75000 sampling intervals of 1 is "
       "longer than the 66000 samples a signal holds.\n",
       untouched},
      {"a ramp beyond the buffer without samples", answers({"sig", "-3", "0.5", "132001", "1"}), earlier, 1,
       title_line + until_period,
       "triangle_signal: the period \"132001\" is refused: its quarter period of 66001 sampling intervals of 0.5 is "
       "longer than the 66000 samples a signal holds.\n",
       untouched},
      {"a negative period", answers({"sig", "10", "1", "-3", "1"}), earlier, 1, title_line + until_period,
       "triangle_signal: the period \"-3\" is refused: it holds -3 sampling intervals of 1, and a period of -2 "
       "sampling intervals or less would begin the triangle before the first sample.\n",
       untouched},
      {"a periodic part before the buffer without samples", answers({"sig", "0", "1", "-2", "1"}), earlier, 1,
       title_line + until_period,
       "triangle_signal: the period \"-2\" is refused: it holds -2 sampling intervals of 1, and a period of -2 "
       "sampling intervals or less would begin the triangle before the first sample.\n",
       untouched},
      {"a positive period against a negative sampling interval", answers({"sig", "4", "-0.5", "4", "1"}), earlier, 1,
       title_line + until_period,
       "triangle_signal: the period \"4\" is refused: it holds -8 sampling intervals of -0.5, and a period of -2 "
       "sampling intervals or less would begin the triangle before the first sample.\n",
       untouched},
  };
  for (const Case& c : cases) expect_run(c);

  // This run is checked by hand because expect_run compares the whole diagnostic, while here only
  // the prompt it must name is fixed.
  const ProgramRun ended = run_program(PROGRAM_PATH, answers({"sig", "5"}), earlier);
  EXPECT_EQ(ended.exit_status, 1);
  EXPECT_EQ(ended.standard_output, until_interval);
  expect_one_line_naming(ended.standard_error, "Sampling interval?");
  EXPECT_EQ(ended.files, untouched);
}

// The first pass writes the file and the second gives the same name with a bad format, so the file
// to be kept is one the same run has made.
TEST(TriangleSignal, AnInvalidFormatIsRefusedAndTheEarlierFileKept) {
  const std::string earlier = file_title + records({"% triangle  per=     1.000 amp=     1.000         |",
                                                    "         1(8f9.3)                  1.000|", "    1.000|"});
  // The second pass ends at the format prompt: a bad format is refused before the confirmation is
  // shown.
  const std::string shown = title_line + whole_pass("sig") + until_format;
  // Three ways to be unfit for real samples: no count of decimals, an integer descriptor, and a
  // literal text with no place for a number.
  for (const char* format : {"(8f9)", "(8i9)", "('no data')"}) {
    SCOPED_TRACE(format);
    // The second pass asks for three samples of 5 where the first wrote a single 1, so even a
    // partial overwrite would change the file.
    const ProgramRun run = run_program(PROGRAM_PATH, answers({"sig", "1", "1", "1", "1", "", "y"}) +
                                                         answers({"sig", "3", "1", "1", "5", format, "n"}));
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(run.standard_output, shown);
    expect_one_line_naming(run.standard_error, format);
    EXPECT_EQ(run.files, (FileMap{{"sig", earlier}}));
  }
}

// A failed write is told apart from a refused reply by its status, 2 instead of 1, and what the
// earlier pass wrote must still be there.
TEST(TriangleSignal, AFailedWriteEndsTheRunWithStatus2AndKeepsEarlierFiles) {
  const std::string earlier_pass = answers({"sig", "1", "1", "1", "1", "", "y"});
  const std::string earlier = file_title + records({"% triangle  per=     1.000 amp=     1.000         |",
                                                    "         1(8f9.3)                  1.000|", "    1.000|"});
  // The numbers are those of the earlier pass, so a file written successfully has the same
  // contents as earlier, whatever its name.
  const auto pass = [](const std::string& name) { return answers({name, "1", "1", "1", "1", "", "n"}); };
  const std::string shown = title_line + whole_pass("sig");
  // The confirmation is shown before the failure is known, so the failing runs have it in their
  // output but not the closing question. The last case succeeds and shows that a directory in the
  // name is fine as long as it exists.
  const Case cases[] = {
      {"a directory that does not exist",
       earlier_pass + pass("none/x.dat"),
       {},
       2,
       shown + until_format + confirmation("none/x.dat"),
       "triangle_signal: the signal file \"none/x.dat\" could not be written: No such file or directory.\n",
       {{"sig", earlier}}},
      {"a name that is a directory",
       earlier_pass + pass("sub"),
       {{"sub"}, {{"sub/sig", "inside\n"}}},
       2,
       shown + until_format + confirmation("sub"),
       "triangle_signal: the signal file \"sub\" could not be written: Is a directory.\n",
       {{"sig", earlier}, {"sub/sig", "inside\n"}}},
      {"a blank name",
       earlier_pass + pass("   "),
       {},
       2,
       shown + until_format + confirmation(""),
       "triangle_signal: the file name is blank: a signal file needs a name.\n",
       {{"sig", earlier}}},
      {"a name that is a path",
       pass("sub/x.dat"),
       {{"sub"}, {}},
       0,
       title_line + whole_pass("sub/x.dat"),
       "",
       {{"sub/x.dat", earlier}}},
  };
  for (const Case& c : cases) expect_run(c);
}

}  // namespace
