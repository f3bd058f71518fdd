/*
 * Runs the telegraph program on typed answers and checks its dialog, diagnostics, exit status and
 * the file w.dat. Answers holds one reply per prompt, input_of puts them in the order asked, and
 * run starts the program with them. The signs come from the program's own random draws, so tests
 * either set the clock interval to 1, where nothing is drawn and the file is known exactly, or
 * check only the magnitudes and which samples must share a sign.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "program_harness.hpp"
#include "signal_file_reading.hpp"

namespace program_harness {
namespace {

const std::string program = "telegraph_signal";

// The defaults describe six samples with one draw per two samples. The empty format is a bare
// Enter, which selects (8f9.3). Cases name only the fields they change and must keep this order.
struct Answers {
  std::string n = "6";
  std::string sampling_interval = "0.5";
  std::string clock_interval = "2";
  std::string amplitude = "1.5";
  std::string file_name = "w.dat";
  std::string taper = "n";
  std::string format{};
};

std::string input_of(const Answers& a) {
  return a.n + "\n" + a.sampling_interval + "\n" + a.clock_interval + "\n" + a.amplitude + "\n" + a.file_name + "\n" +
         a.taper + "\n" + a.format + "\n";
}

ProgramRun run(const Answers& answers) { return run_program(PROGRAM_PATH, input_of(answers)); }

// Kept apart from the whole dialog because a refused clock interval ends the run right after these
// prompts. It must be defined before whole_dialog, which is built from it.
const std::string prompts_to_clock_interval = records({
    " Number of samples?|",
    " Sampling interval?|",
    " clock interval as a multiple of the sampling interval:|",
});

const std::string whole_dialog = prompts_to_clock_interval + records({
                                                                 " Amplitude?|",
                                                                 " Filename for the test signal?|",
                                                                 " Apply sine taper? (y/n):|",
                                                                 "Fortran format, default <cr>= (8f9.3) :|",
                                                             });

// Expected lines keep the closing bar to show their trailing blanks, so tests that compare a
// single line add a bar to the line read.
const std::string title = "     random-telegraph signal       |";
const std::string taper_note = "%  sine taper applied                             |";

// The file records the clock interval in seconds, here 1 * 0.5 = 0.500. With the taper, a note
// line comes between the parameters and the header, and the six samples become 1.5 * sin(pi * i /
// 6): 0.75, 1.299, 1.5 and back down to a tiny negative value.
TEST(TelegraphSignal, ClockIntervalOneKeepsTheEnteredLevelWithoutAnyDraw) {
  struct Case {
    const char* taper;
    const char* format;
    std::string dialog_end;
    std::string file;
  };
  const Case cases[] = {
      {"n", "", records({"Signal is written into file w.dat     |", " format: (8f9.3)             |"}),
       records({title, "%   clock interval=     0.500sec, amp=     1.500  |",
                "         6(8f9.3)                  0.500|",
                "    1.500    1.500    1.500    1.500    1.500    1.500|"})},
      {"y", "(4es16.8)", records({"Signal is written into file w.dat     |", " format: (4es16.8)           |"}),
       records({title, "%   clock interval=     0.500sec, amp=     1.500  |", taper_note,
                "         6(4es16.8)                0.500|",
                "  7.50000000E-01  1.29903817E+00  1.50000000E+00  1.29903805E+00|",
                "  7.50000060E-01 -1.31134172E-07|"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.taper);
    const ProgramRun r = run({.clock_interval = "1", .taper = c.taper, .format = c.format});
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.standard_output, whole_dialog + c.dialog_end);
    EXPECT_EQ(r.standard_error, "");
    EXPECT_EQ(r.files, (FileMap{{"w.dat", c.file}}));
  }
}

TEST(TelegraphSignal, WorkedExampleRecordsItsParametersAndHeader) {
  const ProgramRun r = run({});
  ASSERT_EQ(r.exit_status, 0);
  const std::vector<std::string> lines = lines_of(r.files.at("w.dat"));
  // Title, parameters, header and one data line, since up to eight values fit on a line under the
  // default format.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0] + "|", title);
  EXPECT_EQ(lines[1], "%   clock interval=     1.000sec, amp=     1.500  ");
  EXPECT_EQ(lines[2], "         6(8f9.3)                  0.500");
  // The first sample has the entered sign; samples 2-3 and 4-5 each share the sign of one draw.
  const std::vector<float> samples = samples_of(r.files.at("w.dat"), 3);
  ASSERT_EQ(samples.size(), 6u);
  EXPECT_EQ(samples[0], 1.5f);
  for (const float s : samples) EXPECT_EQ(std::fabs(s), 1.5f);
  EXPECT_EQ(samples[1], samples[2]);
  EXPECT_EQ(samples[3], samples[4]);
}

// Trailing blanks are ignored, but a leading blank, a capital or a longer word counts as no. This
// is the rule for piped input.
TEST(TelegraphSignal, OnlyALoneLowerCaseYAppliesTheTaper) {
  struct Case {
    const char* reply;
    bool tapered;
  };
  const Case cases[] = {{"y", true}, {"y   ", true}, {"Y", false}, {"yes", false}, {" y", false}, {"", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("reply '") + c.reply + "'");
    const ProgramRun r = run({.clock_interval = "1", .taper = c.reply});
    ASSERT_EQ(r.exit_status, 0);
    const std::vector<std::string> lines = lines_of(r.files.at("w.dat"));
    ASSERT_GE(lines.size(), 4u);
    // The third line tells the two outcomes apart: it is the note when the taper was applied and
    // the header otherwise.
    EXPECT_EQ(lines[2] + "|", c.tapered ? taper_note : "         6(8f9.3)                  0.500|");
    // The tapered last sample is about -1.3e-07; three decimals round it to zero but keep its
    // minus sign.
    EXPECT_EQ(lines.back(), c.tapered ? "    0.750    1.299    1.500    1.299    0.750   -0.000"
                                      : "    1.500    1.500    1.500    1.500    1.500    1.500");
  }
}

// The next draw would come after sample 11, beyond the five samples, so samples 2 to 5 must all
// equal each other whichever sign the single draw gave.
TEST(TelegraphSignal, ClockIntervalAboveTheCountDrawsOnceAfterTheFirstSample) {
  const ProgramRun r = run({.n = "5", .clock_interval = "10", .amplitude = "-2"});
  ASSERT_EQ(r.exit_status, 0);
  const std::vector<float> samples = samples_of(r.files.at("w.dat"), 3);
  ASSERT_EQ(samples.size(), 5u);
  EXPECT_EQ(samples[0], -2.0f);
  for (const float s : samples) EXPECT_EQ(std::fabs(s), 2.0f);
  for (std::size_t i = 2; i < samples.size(); ++i) EXPECT_EQ(samples[i], samples[1]);
}

// Without samples the header records a count of 0 and one empty record follows it. The taper note
// depends on the reply alone, not on there being anything to taper.
TEST(TelegraphSignal, NoSamplesWithTheTaperStillNotesIt) {
  const ProgramRun r = run({.n = "0", .taper = "y"});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.files, (FileMap{{"w.dat", records({title, "%   clock interval=     1.000sec, amp=     1.500  |",
                                                 taper_note, "         0(8f9.3)                  0.500|", "|"})}}));
}

// 120000 is the largest count taken. The samples after the first form 40000 stretches, so with
// even chances about 60000 samples are negative; the limits of 50000 and 70000 leave ample room
// for chance.
TEST(TelegraphSignal, FullCapacityIsAcceptedInStretchesOfOneSign) {
  const ProgramRun r = run({.n = "120000", .sampling_interval = "0.01", .clock_interval = "3", .amplitude = "1"});
  ASSERT_EQ(r.exit_status, 0);
  const std::vector<float> samples = samples_of(r.files.at("w.dat"), 3);
  ASSERT_EQ(samples.size(), 120000u);
  EXPECT_EQ(samples[0], 1.0f);
  // Samples 3k+2 to 3k+4 share the sign of the draw after sample 3k+1; both signs occur.
  std::size_t negative = 0;
  for (std::size_t i = 1; i < samples.size(); ++i) {
    EXPECT_EQ(std::fabs(samples[i]), 1.0f);
    // Index i holds sample i + 1, so a stretch begins where (i - 1) % 3 is 0: samples 2, 5, 8 and
    // so on. Only the other two samples of a stretch must match the one before.
    if ((i - 1) % 3 != 0) {
      EXPECT_EQ(samples[i], samples[i - 1]) << "sample " << i + 1;
    }
    negative += samples[i] < 0 ? 1u : 0u;
  }
  EXPECT_GT(negative, 50000u);
  EXPECT_LT(negative, 70000u);
}

// The run must stop at the first prompt. An earlier w.dat is put in place to show that a refusal
// leaves an existing file as it was.
TEST(TelegraphSignal, MoreSamplesThanTheCapacityAreRefusedAtOnce) {
  const ProgramRun r =
      run_program(PROGRAM_PATH, input_of({.n = "120001"}), {.directories = {}, .files = {{"w.dat", "old\n"}}});
  EXPECT_EQ(r.standard_output, " Number of samples?\n");
  EXPECT_EQ(r.standard_error,
            program + ": the number of samples \"120001\" is refused: at most 120000 samples can be made.\n");
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.files, (FileMap{{"w.dat", "old\n"}}));
}

// The refusal appears twice: a short message in the dialog on standard output and the full
// diagnostic on standard error.
TEST(TelegraphSignal, ClockIntervalBelowOneIsImpossible) {
  for (const char* interval : {"0", "-3"}) {
    SCOPED_TRACE(interval);
    const ProgramRun r = run({.clock_interval = interval});
    EXPECT_EQ(r.standard_output, prompts_to_clock_interval + " impossible clock interval\n");
    EXPECT_EQ(r.standard_error,
              program + ": the clock interval \"" + interval + "\" is refused: it must be at least 1 sample.\n");
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_TRUE(r.files.empty());
  }
}

// G under a scale factor that its E form forbids: the format is judged by the samples the
// signal holds, so it is taken while every sample keeps the F form, and refused at the prompt
// when the taper brings the last sample near zero.
TEST(TelegraphSignal, AScaleFactorThatOnlyGsEFormForbidsIsJudgedByTheSamples) {
  // All samples are 2.5, which G15.1 writes with one significant digit in F form; the tie goes to
  // the even digit, hence "2.". Three fields per record spread the six samples over two lines.
  const ProgramRun kept = run({.clock_interval = "1", .amplitude = "2.5", .format = "(-2p3g15.1)"});
  EXPECT_EQ(kept.exit_status, 0);
  EXPECT_EQ(kept.standard_error, "");
  EXPECT_EQ(kept.files.at("w.dat"),
            records({title, "%   clock interval=     0.500sec, amp=     2.500  |",
                     "         6(-2p3g15.1)              0.500|", "         2.             2.             2.    |",
                     "         2.             2.             2.    |"}));

  // The taper makes sample 6 about 2.5 * -8.74e-08 = -2.2e-07, too small for the F form, so the
  // diagnostic names item 6. The dialog stops after the format prompt and no file is made.
  const ProgramRun refused = run({.clock_interval = "1", .amplitude = "2.5", .taper = "y", .format = "(-2p3g15.1)"});
  EXPECT_EQ(refused.exit_status, 1);
  EXPECT_EQ(refused.standard_output, whole_dialog);
  EXPECT_EQ(refused.standard_error, program +
                                        ": the format \"(-2p3g15.1)\" is invalid for item 6 at column 6: a "
                                        "scale factor from 0P to 2P was expected for this digit count.\n");
  EXPECT_TRUE(refused.files.empty());
}

// The draws must start from the same state in every run. With 2000 samples and a clock interval of
// 2 there are 1000 draws, so equal files cannot be put down to chance.
TEST(TelegraphSignal, SameAnswersGiveTheSameFileInEveryRun) {
  const Answers answers{.n = "2000", .clock_interval = "2"};
  const ProgramRun first = run(answers);
  const ProgramRun second = run(answers);
  ASSERT_EQ(first.exit_status, 0);
  EXPECT_EQ(first.files, second.files);
  // Two runs that wrote nothing would also compare equal, so the file's presence is checked as
  // well.
  EXPECT_EQ(first.files.size(), 1u);
}

}  // namespace
}  // namespace program_harness
