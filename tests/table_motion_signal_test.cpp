/*
 * Runs the table motion program on typed answers and compares its exit status, both output streams
 * and the files it leaves with expected texts. A Signal holds the replies for one signal;
 * answers_of turns it into input lines, and dialog_of_one_signal and file_of build what must come
 * back. The traces below use M = 5 s / dt and L = h / dt, both cut to whole numbers. Pulses of L
 * samples follow k = M, 2M, ... up to n - M; the first has half the amplitude, and the signs
 * alternate.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "program_harness.hpp"
#include "signal_file_reading.hpp"

namespace program_harness {
namespace {

const std::string program = "table_motion_signal";

// Replies are kept as text so that spellings such as "-0" or "1e-44" reach the program as typed
// and can be matched in its diagnostics. The defaults give M = 5 and L = 2. Designated
// initializers in the cases must follow the field order here.
struct Signal {
  std::string file_name = "t.dat";
  std::string n = "14";
  std::string dt = "1";
  std::string h = "2";
  std::string amplitude = "2";
  std::string format = "(4es16.8)";
};

// The lines must stand in the order of the prompts, or later replies land on the wrong question.
// The reply to the closing question is left to the caller.
std::string answers_of(const Signal& s) {
  return s.file_name + "\n" + s.n + "\n" + s.dt + "\n" + s.h + "\n" + s.amplitude + "\n" + s.format + "\n";
}

// One signal, then the closing answer "n".
ProgramRun run(const Signal& signal) { return run_program(PROGRAM_PATH, answers_of(signal) + "n\n"); }

// The bar marks the end of a record, so trailing blanks stay visible. The prompt strings build on
// one another and are initialized in the order of their definition, so that order must be kept.
const std::string title_line = records({"      Test signal                   |"});
const std::string prompts_to_n = records({" Filename for the test signal?|", " Number of samples?|"});
const std::string prompts_to_dt = prompts_to_n + records({" Sampling interval?|"});
const std::string prompts_to_amplitude =
    prompts_to_dt + records({" simulated table motion, every 5 s. half-period? |", " Amplitude?|"});

// The file name is padded to 10 characters and the format to 20. Longer arguments are not allowed:
// the unsigned subtraction would wrap around to a huge blank count.
std::string dialog_of_one_signal(const std::string& file_name, const std::string& format) {
  return prompts_to_amplitude + records({"format? <cr>=(8f9.3):|"}) + "Signal is written into file " + file_name +
         std::string(10 - file_name.size(), ' ') + "\n format: " + format + std::string(20 - format.size(), ' ') +
         "\n" + records({"Done. Another signal? (y/n)|"});
}

std::string file_of(const std::string& comment, const std::string& header,
                    std::initializer_list<std::string_view> data) {
  return records({"     Test signal                   |", comment, header}) + records(data);
}

// Only the half-period appears as a number: amp= is followed by blanks, also in the case below
// whose amplitude is 3.
const std::string worked_comment = "% simulated table motion  hper=     2.000 amp=    |";
const std::string zero_record = "  0.00000000E+00  0.00000000E+00  0.00000000E+00  0.00000000E+00|";

// With M = 5 the pulse after k = 5 needs n >= 10 and the one after k = 10 needs n >= 15, so 9, 10,
// 14 and 15 stand on both sides of each limit. The last case has M = 5 / 0.5 = 10 and L = 1.5 /
// 0.5 = 3, which puts pulses in samples 11 to 13 and 21 to 23.
TEST(TableMotionSignal, WorkedExamplesAreExactFiles) {
  struct Case {
    Signal signal;
    std::string file;
  };
  const Case cases[] = {
      {{.n = "9"},
       file_of(worked_comment, "         9(4es16.8)                1.000|",
               {zero_record, zero_record, "  0.00000000E+00|"})},
      {{.n = "10"},
       file_of(worked_comment, "        10(4es16.8)                1.000|",
               {zero_record, "  0.00000000E+00  1.00000000E+00 -8.74227766E-08  0.00000000E+00|",
                "  0.00000000E+00  0.00000000E+00|"})},
      {{.n = "14"},
       file_of(worked_comment, "        14(4es16.8)                1.000|",
               {zero_record, "  0.00000000E+00  1.00000000E+00 -8.74227766E-08  0.00000000E+00|", zero_record,
                "  0.00000000E+00  0.00000000E+00|"})},
      {{.n = "15"},
       file_of(worked_comment, "        15(4es16.8)                1.000|",
               {zero_record, "  0.00000000E+00  1.00000000E+00 -8.74227766E-08  0.00000000E+00|",
                "  0.00000000E+00  0.00000000E+00 -2.00000000E+00  1.74845553E-07|",
                "  0.00000000E+00  0.00000000E+00  0.00000000E+00|"})},
      {{.n = "30", .dt = "0.5", .h = "1.5", .amplitude = "3"},
       file_of("% simulated table motion  hper=     1.500 amp=    |", "        30(4es16.8)                0.500|",
               {zero_record, zero_record, "  0.00000000E+00  0.00000000E+00  1.29903817E+00  1.29903805E+00|",
                " -1.31134172E-07  0.00000000E+00  0.00000000E+00  0.00000000E+00|", zero_record,
                " -2.59807634E+00 -2.59807611E+00  2.62268344E-07  0.00000000E+00|", zero_record,
                "  0.00000000E+00  0.00000000E+00|"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("n = " + c.signal.n);
    const ProgramRun r = run(c.signal);
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.standard_output, title_line + dialog_of_one_signal("t.dat", "(4es16.8)"));
    EXPECT_EQ(r.standard_error, "");
    EXPECT_EQ(r.files, (FileMap{{"t.dat", c.file}}));
  }
}

// These values are accepted, since L is below M, yet no pulse results. For dt = 6 and h = -7, M =
// 5 / 6 is cut to 0 and L to -1; for dt = -1 and h = 10, M = -5 and L = -10. With dt = 2.4e-9, M
// is about 2083333333, which still fits 32 bits but lies far beyond the 12 samples.
TEST(TableMotionSignal, EmptyPulsesOrNoEventGiveAnAllZeroFile) {
  struct Case {
    const char* name;
    Signal signal;
    std::string comment;
    std::size_t count;
  };
  const Case cases[] = {
      {"L = 0", {.n = "12", .h = "0.5"}, "% simulated table motion  hper=     0.500 amp=    |", 12},
      {"L < 0", {.n = "12", .h = "-2"}, "% simulated table motion  hper=    -2.000 amp=    |", 12},
      {"M = 0 and L < 0", {.n = "12", .dt = "6", .h = "-7"}, "% simulated table motion  hper=    -7.000 amp=    |", 12},
      {"negative dt", {.n = "12", .dt = "-1", .h = "10"}, "% simulated table motion  hper=    10.000 amp=    |", 12},
      {"M just within 32 bits",
       {.n = "12", .dt = "2.4e-9", .h = "1"},
       "% simulated table motion  hper=     1.000 amp=    |",
       12},
      {"n = 0", {.n = "0"}, worked_comment, 0},
      {"negative n", {.n = "-2147483648"}, worked_comment, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProgramRun r = run(c.signal);
    EXPECT_EQ(r.exit_status, 0);
    const std::string& file = r.files.at("t.dat");
    EXPECT_EQ(lines_of(file).at(1) + "|", c.comment);
    // The first three lines are title, comment and header. A count of 0 expects an empty vector,
    // so a file for n <= 0 must hold no sample at all.
    EXPECT_EQ(samples_of(file, 3), std::vector<float>(c.count, 0.0f));
  }
}

// 66000 is the largest count taken. Here M = 50 and L = 5, so the last event is at k = 66000 - 50
// = 65950, which is number 65950 / 50 = 1319; being odd, it has the entered sign.
TEST(TableMotionSignal, FullRecordEndsWithTheLastWholeEventInterval) {
  const ProgramRun r = run({.n = "66000", .dt = "0.1", .h = "0.5", .amplitude = "1"});
  ASSERT_EQ(r.exit_status, 0);
  const std::vector<float> samples = samples_of(r.files.at("t.dat"), 3);
  ASSERT_EQ(samples.size(), 66000u);
  // Pulses of 5 samples after k = 50, 100, ..., 65950; samples are counted from 1.
  std::size_t pulses = 0;
  for (std::size_t i = 1; i <= samples.size(); ++i) {
    // Integer division finds the start of the interval that sample i lies in: i = 51 gives k = 50
    // and is the first sample of a pulse, while i = 50 gives k = 0, where there is no event.
    const std::size_t k = (i - 1) / 50 * 50;
    const bool in_pulse = k >= 50 && i - k <= 5 && k <= 66000 - 50;
    if (!in_pulse) {
      ASSERT_EQ(samples[i - 1], 0.0f) << "sample " << i;
    } else if (i - k == 1) {
      ++pulses;
      const float expected_sign = pulses % 2 == 1 ? 1.0f : -1.0f;
      EXPECT_EQ(std::copysign(1.0f, samples[i - 1]), expected_sign) << "sample " << i;
    }
  }
  EXPECT_EQ(pulses, 1319u);
  // Exact comparison works because es16.8 writes nine significant digits, enough to get back the
  // same 32-bit float.
  EXPECT_EQ(samples[50], 0.293892622f);     // sample 51: sin(pi/5), the first pulse at half amplitude
  EXPECT_EQ(samples[65950], 0.587785244f);  // sample 65951: full amplitude, the entered sign
  EXPECT_NE(samples[65954], 0.0f);          // sample 65955: the pulse's tiny last sample
}

// The dialog in each case shows where the run stops. A bad count or sampling interval is refused
// at its own prompt, but the half-period only after the amplitude has been read. No file may be
// left behind.
TEST(TableMotionSignal, RefusedValuesEndTheRunWithOneDiagnostic) {
  struct Case {
    Signal signal;
    std::string dialog;
    std::string diagnostic;
  };
  // L must be below M, and equality is refused: dt = 0.3 and h = 4.9 give 16.3 and 16.7, both cut
  // to 16. The limit on M holds for either sign of dt, as 5 / -2.3e-9 is about -2173913043.
  const Case cases[] = {
      {{.n = "66001"}, prompts_to_n, "the number of samples \"66001\" is refused: at most 66000 samples can be made."},
      {{.dt = "6", .h = "1"},
       prompts_to_amplitude,
       "the half-period \"1\" is refused: its 0 samples are not fewer than the 0 samples of the 5 s event interval."},
      {{.dt = "0.3", .h = "4.9"},
       prompts_to_amplitude,
       "the half-period \"4.9\" is refused: its 16 samples are not fewer than the 16 samples of the 5 s event "
       "interval."},
      {{.h = "5"},
       prompts_to_amplitude,
       "the half-period \"5\" is refused: its 5 samples are not fewer than the 5 samples of the 5 s event interval."},
      {{.dt = "0"}, prompts_to_dt, "the sampling interval \"0\" is refused: a signal needs a nonzero one."},
      {{.dt = "-0"}, prompts_to_dt, "the sampling interval \"-0\" is refused: a signal needs a nonzero one."},
      {{.dt = "1e-9", .h = "1"},
       prompts_to_dt,
       "the sampling interval \"1e-9\" is refused: it is so short that 5 s would hold more than 2147483647 sampling "
       "intervals."},
      {{.dt = "-2.3e-9", .h = "1"},
       prompts_to_dt,
       "the sampling interval \"-2.3e-9\" is refused: it is so short that 5 s would hold more than 2147483647 "
       "sampling intervals."},
      {{.dt = "1e-44", .h = "1"},
       prompts_to_dt,
       "the sampling interval \"1e-44\" is refused: it is so short that 5 s would hold more than 2147483647 sampling "
       "intervals."},
      {{.dt = "1e-5", .h = "1e5"},
       prompts_to_amplitude,
       // The header records the interval as 0.000, which is warned of first.
       "the sampling interval \"1e-5\" is recorded as \"0.000\": the signal file's header holds three decimals, so "
       "a reader takes another interval.\n" +
           program +
           ": the half-period \"1e5\" is refused: it holds 1e+10 sampling intervals of 1e-05, beyond the range of a "
           "32-bit "
           "count."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.diagnostic);
    const ProgramRun r = run(c.signal);
    EXPECT_EQ(r.standard_output, title_line + c.dialog);
    EXPECT_EQ(r.standard_error, program + ": " + c.diagnostic + "\n");
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_TRUE(r.files.empty());
  }
}

// 4.7 / 0.3 = 15.7 is cut to 15, one below M = 16. A second pulse after k = 32 would need n >= 48,
// so 40 samples hold just one.
TEST(TableMotionSignal, HalfPeriodJustBelowTheEventIntervalIsAccepted) {
  const ProgramRun r = run({.n = "40", .dt = "0.3", .h = "4.7"});
  ASSERT_EQ(r.exit_status, 0);
  const std::vector<float> samples = samples_of(r.files.at("t.dat"), 3);
  ASSERT_EQ(samples.size(), 40u);
  // M = 16, L = 15: one pulse in samples 17 to 31 at half amplitude.
  for (std::size_t i = 1; i <= 40; ++i) {
    if (i >= 17 && i <= 31) {
      EXPECT_NE(samples[i - 1], 0.0f) << "sample " << i;
    } else {
      EXPECT_EQ(samples[i - 1], 0.0f) << "sample " << i;
    }
  }
  // Samples 23 and 24 (j = 7 and 8) lie symmetric about the crest but are rounded apart.
  EXPECT_EQ(samples[22], 0.994521916f);
  EXPECT_EQ(samples[23], 0.994521856f);
}

// The first signal ends after two pulses. The second must again begin with a positive pulse at
// half amplitude, so neither the alternation nor old samples may carry over. The title is expected
// once for the whole run.
TEST(TableMotionSignal, SecondSignalStartsAfreshWithASmallerCount) {
  const Signal first{.file_name = "a.dat", .n = "30", .dt = "0.5", .h = "1.5", .amplitude = "3"};
  const Signal second{.file_name = "b.dat", .n = "10"};
  const ProgramRun r = run_program(PROGRAM_PATH, answers_of(first) + "y\n" + answers_of(second) + "n\n");
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.standard_output,
            title_line + dialog_of_one_signal("a.dat", "(4es16.8)") + dialog_of_one_signal("b.dat", "(4es16.8)"));
  EXPECT_EQ(r.files.at("b.dat"),
            file_of(worked_comment, "        10(4es16.8)                1.000|",
                    {zero_record, "  0.00000000E+00  1.00000000E+00 -8.74227766E-08  0.00000000E+00|",
                     "  0.00000000E+00  0.00000000E+00|"}));
  EXPECT_EQ(r.files.size(), 2u);
}

TEST(TableMotionSignal, OnlyALowerCaseYFirstAsksForAnotherSignal) {
  struct Case {
    std::string answer;
    bool another;
    bool warned = false;  // a yes-like reply taken as no
  };
  const Case cases[] = {{"y", true}, {"yes", true}, {"Y", false, true}, {"n", false}, {"", false}, {" y", false, true}};
  const Signal second{.file_name = "b.dat", .n = "9"};
  for (const Case& c : cases) {
    SCOPED_TRACE("answer '" + c.answer + "'");
    // The second signal's answers are supplied in every case and stay unread when the reply means
    // no. When it means yes, the input ends at the next closing question, which also ends the run
    // with status 0.
    const ProgramRun r = run_program(PROGRAM_PATH, answers_of({}) + c.answer + "\n" + answers_of(second));
    EXPECT_EQ(r.exit_status, 0);
    // The diagnostic quotes the reply without its leading blanks. The substr call is reached only
    // for warned cases; for the empty answer find_first_not_of gives npos and substr would throw.
    EXPECT_EQ(r.standard_error, c.warned
                                    ? program + ": the reply \"" + c.answer.substr(c.answer.find_first_not_of(' ')) +
                                          "\" to \"Done. Another signal? (y/n)\" is taken as no: only a reply "
                                          "beginning with a lower-case y means yes.\n"
                                    : "");
    std::string dialog = title_line + dialog_of_one_signal("t.dat", "(4es16.8)");
    if (c.another) dialog += dialog_of_one_signal("b.dat", "(4es16.8)");
    EXPECT_EQ(r.standard_output, dialog);
    EXPECT_EQ(r.files.size(), c.another ? 2u : 1u);
  }
}

// The end of input counts as a plain no here: status 0, no diagnostic, and the finished file is
// kept.
TEST(TableMotionSignal, EndOfInputAtTheClosingQuestionEndsInOrder) {
  const ProgramRun r = run_program(PROGRAM_PATH, answers_of({}));
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.standard_output, title_line + dialog_of_one_signal("t.dat", "(4es16.8)"));
  EXPECT_EQ(r.standard_error, "");
  EXPECT_EQ(r.files.size(), 1u);
}

}  // namespace
}  // namespace program_harness
