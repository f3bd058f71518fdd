// signal_view end to end: what each command shows or writes, and how it refuses.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "example_signal_file.hpp"
#include "program_harness.hpp"
#include "scratch_directory.hpp"

namespace {

using program_harness::DirectoryContents;
using program_harness::FileMap;
using program_harness::run_program;
using program_harness::RunOptions;

// Three zero samples at an interval of 0, which make the divisions degenerate: the RMS is 0, so
// there is no crest factor, and the interval gives no frequencies for a spectrum.
const std::string flat_file = "flat\n         3(3f6.2)                   0.000\n  0.00  0.00  0.00\n";

const std::string example_info =
    "file: sig1.dat\n"
    "title: Test signal\n"
    "comment: % example signal\n"
    "samples: 10\n"
    "sampling interval: 1.5 s\n"
    "duration: 15 s\n"
    "minimum: -1.25\n"
    "maximum: 7\n"
    "mean: 3.175\n"
    "RMS: 3.96941\n"
    "standard deviation: 2.38236\n"
    "peak-to-peak: 8.25\n"
    "crest factor: 1.76348\n"
    "minimum at: sample 10, 13.5 s\n"
    "maximum at: sample 5, 6 s\n";

// Row i has the time (i - 1) * 1.5, so the tenth and last row is at 13.5 s. Plot reuses this text
// too, since it writes the same table when its output ends in .csv.
const std::string example_csv =
    "time,value\n0,1\n1.5,2.5\n3,4\n4.5,5.5\n6,7\n7.5,5.5\n9,4\n10.5,2.5\n12,1\n13.5,-1.25\n";

// Samples 2 and 4 did not fit their fields.
const std::string gaps_file = "gaps\n         5(5f5.1)                   0.150\n  1.0*****  3.0*****  5.0\n";

// The regular files present when view starts the program. Tests compare the files left after a run
// with this map, so a file added here is expected in those comparisons as well.
const FileMap inputs = {{"sig1.dat", example_file}, {"flat.dat", flat_file}, {"gaps.dat", gaps_file}};

// Runs the program with the shared input files in place and gives back its exit status, both
// output streams and the files it left. The input text becomes its standard input, which matters
// only where an argument is "-". Tests that need other files, links or streams call run_program
// themselves.
program_harness::ProgramRun view(const std::vector<std::string>& arguments, std::string_view input = "") {
  return run_program(PROGRAM_PATH, arguments, input, {.files = inputs});
}

TEST(SignalView, InfoShowsABlockPerFile) {
  const auto run = view({"info", "sig1.dat", "flat.dat"});
  EXPECT_EQ(run.exit_status, 0) << run.standard_error;
  // A blank line parts the blocks: example_info ends its own last line, and the leading newline
  // here adds the empty one. The flat file has no comment, so its block has no comment line, and
  // among equal samples the first is named as both minimum and maximum.
  EXPECT_EQ(run.standard_output,
            example_info +
                "\nfile: flat.dat\ntitle: flat\nsamples: 3\nsampling interval: 0 s\nduration: 0 s\n"
                "minimum: 0\nmaximum: 0\nmean: 0\nRMS: 0\nstandard deviation: 0\npeak-to-peak: 0\n"
                "crest factor: none, as the RMS is 0\nminimum at: sample 1, 0 s\nmaximum at: sample 1, 0 s\n");
  EXPECT_EQ(run.standard_error, "");
}

TEST(SignalView, InfoAndCsvReadStandardInputForADash) {
  const auto info = view({"info", "-"}, example_file);
  // Cutting example_info at its first newline drops only "file: sig1.dat", so everything after the
  // name must match the run on the named file.
  EXPECT_EQ(info.standard_output, "file: -" + example_info.substr(example_info.find('\n')));
  const auto csv = view({"csv", "-"}, example_file);
  EXPECT_EQ(csv.standard_output, example_csv);
}

TEST(SignalView, CsvWritesTimeAndValueRows) {
  const auto to_output = view({"csv", "sig1.dat"});
  EXPECT_EQ(to_output.exit_status, 0);
  EXPECT_EQ(to_output.standard_output, example_csv);

  const auto to_file = view({"csv", "sig1.dat", "-o", "sig1.csv"});
  EXPECT_EQ(to_file.exit_status, 0);
  EXPECT_EQ(to_file.standard_output, "");
  // The whole set of files is compared, not just the new one, so a changed input or a leftover
  // temporary fails the test too.
  FileMap expected = inputs;
  expected["sig1.csv"] = example_csv;
  EXPECT_EQ(to_file.files, expected);
}

// Each time is (i - 1) * dt exact in decimal, dt as the header records it: no float noise, no -0.
TEST(SignalView, CsvTimesAreExactDecimals) {
  // Each pair is the interval as written in the header and the full table expected for the samples
  // 1, 2, 3 and 4. With 39.999, for example, the fourth time is 3 * 39.999 = 119.997. The negative
  // interval covers the first row, where 0 * -0.05 would be a negative zero in floating point.
  const std::pair<std::string_view, std::string> cases[] = {
      {"0.150", "time,value\n0,1\n0.15,2\n0.3,3\n0.45,4\n"},
      {"39.999", "time,value\n0,1\n39.999,2\n79.998,3\n119.997,4\n"},
      {"-0.050", "time,value\n0,1\n-0.05,2\n-0.1,3\n-0.15,4\n"},
      {"1.0e-4", "time,value\n0,1\n0.0001,2\n0.0002,3\n0.0003,4\n"},  // not written by the programs
  };
  for (const auto& [interval, table] : cases) {
    // Builds the header in fixed columns: 10 for the count, 20 for the format (7 characters and 13
    // spaces), and 10 for the interval, set to the right. "0.150" thus gets 5 more spaces. An
    // interval text of more than 10 characters would make the unsigned subtraction wrap round, so
    // new cases must stay within that width.
    const std::string file = "t\n         4(4f9.3)" + std::string(13, ' ') + std::string(10 - interval.size(), ' ') +
                             std::string(interval) + "\n    1.000    2.000    3.000    4.000\n";
    const auto run = run_program(PROGRAM_PATH, {"csv", "t.dat"}, "", {.files = {{"t.dat", file}}});
    EXPECT_EQ(run.standard_output, table) << interval << run.standard_error;
  }
  // 120000 samples of 1.000, eight to a line. The index starts at 0, so the newline follows the
  // indices 7, 15 and so on, and as 120000 is a multiple of 8 the last line is ended as well.
  const std::string long_file = [] {
    std::string text = "long\n    120000(8f9.3)                  0.001\n";
    for (int i = 0; i < 120'000; ++i) text += i % 8 == 7 ? "    1.000\n" : "    1.000";
    return text;
  }();
  // Starting at the last sample but one keeps the output to two rows while still testing times far
  // from the start: sample 119999 lies at 119998 * 0.001 = 119.998 s.
  const auto last = run_program(PROGRAM_PATH, {"csv", "l.dat", "--samples", "--from", "119999"}, "",
                                {.files = {{"l.dat", long_file}}});
  EXPECT_EQ(last.standard_output, "time,value\n119.998,1\n119.999,1\n");
}

TEST(SignalView, CsvOfSeveralFilesHasAColumnEach) {
  // One line of ten fields of 5 columns: 47 spaces and "9.5" make 50, so the first nine fields are
  // blank and the tenth holds 9.5. Blank fields read as 0, which is the 0 expected at sample 9.
  // Count and interval equal those of sig1.dat, as files sharing a table must agree on them.
  const std::string other =
      "other\n        10(10f5.1)                 1.500\n" + std::string(10 * 5 - 3, ' ') + "9.5\n";
  // From sample 9 on only two rows remain, at 8 * 1.5 = 12 s and 9 * 1.5 = 13.5 s. The comma in
  // the second name makes its column heading need quotes, or the header would seem to have four
  // columns.
  const auto run = run_program(PROGRAM_PATH, {"csv", "sig1.dat", "a,b.dat", "--samples", "--from", "9"}, "",
                               {.files = {{"sig1.dat", example_file}, {"a,b.dat", other}}});
  EXPECT_EQ(run.exit_status, 0) << run.standard_error;
  EXPECT_EQ(run.standard_output, "time,sig1.dat,\"a,b.dat\"\n12,1,0\n13.5,-1.25,9.5\n");
}

// --from and --to pick the samples from one time to another, both included, or with --samples
// from one sample number to another; the figures are of those samples, numbered as in the file.
TEST(SignalView, ARangeCutsEveryCommand) {
  // The end of a range need not fall on a sample: 6.1 lies between the samples at 6 s and 7.5 s,
  // so the one at 6 s is the last taken.
  const auto csv = view({"csv", "sig1.dat", "--from", "3", "--to", "6.1"});
  EXPECT_EQ(csv.standard_output, "time,value\n3,4\n4.5,5.5\n6,7\n");
  // Samples 3 to 5 lie at (3 - 1) * 1.5 = 3 s to (5 - 1) * 1.5 = 6 s, so both ways of giving the
  // range must produce the same table.
  EXPECT_EQ(view({"csv", "sig1.dat", "--samples", "--from", "3", "--to", "5"}).standard_output, csv.standard_output);
  const auto info = view({"info", "sig1.dat", "--from", "3", "--to", "6"});
  // The range holds 4, 5.5 and 7. Its minimum is the first of them yet is reported as sample 3,
  // not sample 1, because positions are counted from the start of the file.
  for (const std::string_view line : {"samples: 3\n", "range: samples 3 to 5, 3 s to 6 s\n", "minimum: 4\n",
                                      "minimum at: sample 3, 3 s\n", "maximum at: sample 5, 6 s\n"}) {
    EXPECT_NE(info.standard_output.find(line), std::string::npos) << line << info.standard_output;
  }
  const auto plot = view({"plot", "sig1.dat", "--to", "6"});
  // Five samples remain, 1, 2.5, 4, 5.5 and 7. Their squares sum to 102.5, so the RMS is
  // sqrt(20.5) = 4.52769 and not the whole file's 3.96941.
  EXPECT_NE(plot.standard_output.find(">min 1, max 7, RMS 4.52769</text>"), std::string::npos);
  const auto spectrum = view({"spectrum", "sig1.dat", "--samples", "--to", "4", "-o", "s.csv"});
  EXPECT_EQ(spectrum.exit_status, 0) << spectrum.standard_error;
  EXPECT_TRUE(spectrum.files.at("s.csv").starts_with("frequency,density\n0,")) << spectrum.files.at("s.csv");
  // Four samples give three frequencies, from 0 up to half the sampling rate (4 / 2 + 1 = 3), and
  // the heading makes the fourth line.
  EXPECT_EQ(std::count(spectrum.files.at("s.csv").begin(), spectrum.files.at("s.csv").end(), '\n'), 4);
}

// Fields of asterisks read as gaps, warned of once per file; info counts them, csv shows NaN,
// a plot leaves them out, and the spectrum refuses, naming the first.
TEST(SignalView, AsteriskFieldsAreGaps) {
  const std::string warning =
      "signal_view: gaps.dat: 2 samples are fields of asterisks, read as gaps, the first of them sample 2.\n";
  const auto info = view({"info", "gaps.dat"});
  EXPECT_EQ(info.exit_status, 0);
  EXPECT_EQ(info.standard_error, warning);
  // The mean is taken over the finite samples alone: (1 + 3 + 5) / 3 = 3. Dividing by all five
  // samples would give 1.8.
  for (const std::string_view line : {"gaps: 2 fields of asterisks in the file, the first sample 2\n",
                                      "not finite: 2 samples, left out below\n", "mean: 3\n"}) {
    EXPECT_NE(info.standard_output.find(line), std::string::npos) << line;
  }
  // A gap keeps its row and its time, so the samples after it stay at their own times.
  EXPECT_EQ(view({"csv", "gaps.dat"}).standard_output, "time,value\n0,1\n0.15,NaN\n0.3,3\n0.45,NaN\n0.6,5\n");
  // A single gap has its own wording: "1 field" in the singular, and "sample 2" without "the
  // first".
  const std::string one_gap = "gap\n         3(3f5.1)                   0.150\n  1.0*****  3.0\n";
  const auto single = run_program(PROGRAM_PATH, {"info", "gap.dat"}, "", {.files = {{"gap.dat", one_gap}}});
  EXPECT_NE(single.standard_output.find("gaps: 1 field of asterisks in the file, sample 2\n"), std::string::npos)
      << single.standard_output;
  const auto plot = view({"plot", "gaps.dat"});
  EXPECT_EQ(plot.exit_status, 0);
  EXPECT_EQ(plot.standard_error, warning);
  // The RMS leaves the gaps out of both the sum and the count: sqrt((1 + 9 + 25) / 3) = 3.41565.
  EXPECT_NE(plot.standard_output.find(">min 1, max 5, RMS 3.41565</text>"), std::string::npos);
  // Samples 3 to 5 still contain the gap at sample 4. The refusal names that one, the first within
  // the range, while the warning before it speaks of the whole file and so names sample 2.
  const auto spectrum = view({"spectrum", "gaps.dat", "--samples", "--from", "3"});
  EXPECT_EQ(spectrum.exit_status, 1);
  EXPECT_EQ(spectrum.standard_error,
            warning +
                "signal_view: gaps.dat: sample 4 is a gap (a field of asterisks), and a spectrum needs every sample: "
                "--from and --to can leave it out.\n");
  EXPECT_EQ(spectrum.standard_output, "");
  // This range has no gap in it, but one sample is too few for a spectrum, so the status is 1 all
  // the same.
  EXPECT_EQ(view({"spectrum", "gaps.dat", "--samples", "--to", "1"}).exit_status, 1);
}

// No sample cap: a file longer than any program writes is read whole, its gaps warned of as ever.
TEST(SignalView, ReadsAFileLongerThanTheProgramsWrite) {
  // 200000 fields of nine characters, eight to a line. The index starts at 1 here, so it is the
  // sample number, and the newline follows each multiple of 8. Nine asterisks fill a whole f9.3
  // field; fewer would shift the fields after them.
  const std::string large_file = [] {
    std::string text = "large\n    200000(8f9.3)                  0.001\n";
    for (int i = 1; i <= 200'000; ++i)
      text += (i == 150'001 || i == 199'999 ? "*********" : "    1.000") + std::string(i % 8 == 0, '\n');
    return text;
  }();
  const DirectoryContents files{.files = {{"large.dat", large_file}}};
  const std::string warning =
      "signal_view: large.dat: 2 samples are fields of asterisks, read as gaps, the first of them sample 150001.\n";
  const auto info = run_program(PROGRAM_PATH, {"info", "large.dat"}, "", files);
  EXPECT_EQ(info.exit_status, 0);
  EXPECT_EQ(info.standard_error, warning);
  for (const std::string_view line : {"samples: 200000\n", "duration: 200 s\n",
                                      "gaps: 2 fields of asterisks in the file, the first sample 150001\n"}) {
    EXPECT_NE(info.standard_output.find(line), std::string::npos) << line << info.standard_output;
  }
  const auto csv = run_program(PROGRAM_PATH, {"csv", "large.dat"}, "", files);
  EXPECT_EQ(csv.exit_status, 0);
  EXPECT_EQ(csv.standard_error, warning);
  // One line for the heading and one for each of the 200000 samples, so no row is dropped for a
  // gap or for the length of the file.
  EXPECT_EQ(std::count(csv.standard_output.begin(), csv.standard_output.end(), '\n'), 200'001);
  // Sample 150001 lies at 150000 * 0.001 = 150 s. The leading newline ties the match to the start
  // of a row.
  EXPECT_NE(csv.standard_output.find("\n150,NaN\n150.001,1\n"), std::string::npos);
  EXPECT_TRUE(csv.standard_output.ends_with("\n199.997,1\n199.998,NaN\n199.999,1\n"));
}

// The figures of info --json are those of the text, at full precision; what the samples do not
// give is null. (tests/signal_view_json_schema_test.py checks every key's type.)
TEST(SignalView, InfoJsonGivesEveryFigure) {
  const auto run = view({"info", "--json", "sig1.dat", "flat.dat"});
  EXPECT_EQ(run.exit_status, 0) << run.standard_error;
  // The output is one array with an object per file, in the order of the arguments. The parsed
  // value is const, so looking up a key cannot add it as a null and let a check for null pass on a
  // key that is absent.
  const nlohmann::json json = nlohmann::json::parse(run.standard_output);
  ASSERT_EQ(json.size(), 2u);
  const nlohmann::json& example = json[0];
  EXPECT_EQ(example["file"], "sig1.dat");
  EXPECT_EQ(example["title"], "Test signal");
  EXPECT_EQ(example["comments"], nlohmann::json::array({"% example signal"}));
  EXPECT_EQ(example["samples"], 10);
  EXPECT_EQ(example["sampling_interval"], 1.5);
  EXPECT_EQ(example["duration"], 15.0);
  EXPECT_EQ(example["minimum"], -1.25);
  EXPECT_EQ(example["maximum"], 7.0);
  EXPECT_EQ(example["minimum_sample"], 10);
  EXPECT_EQ(example["minimum_time"], 13.5);
  EXPECT_EQ(example["maximum_sample"], 5);
  EXPECT_EQ(example["maximum_time"], 6.0);
  // Figures that come out of a division or a root are compared within a few units in the last
  // place. Those that binary floating point holds exactly, such as 8.25 and -1.25, are compared
  // for equality.
  EXPECT_DOUBLE_EQ(example["mean"].get<double>(), 3.175);
  EXPECT_DOUBLE_EQ(example["rms"].get<double>(), std::sqrt(157.5625 / 10));
  // The standard deviation is that of the samples themselves, dividing by 10 and not by 9: the
  // mean square less the square of the mean, 15.75625 - 10.080625 = 5.675625, whose root is
  // 2.38236.
  EXPECT_DOUBLE_EQ(example["standard_deviation"].get<double>(), std::sqrt(157.5625 / 10 - 3.175 * 3.175));
  EXPECT_EQ(example["peak_to_peak"], 8.25);
  EXPECT_DOUBLE_EQ(example["crest_factor"].get<double>(), 7 / std::sqrt(157.5625 / 10));
  EXPECT_EQ(example["gaps"], 0);
  EXPECT_TRUE(example["first_gap"].is_null());
  // With an RMS of 0 the crest factor has no value and is null, while the RMS itself is a true
  // figure and stays the number 0.
  EXPECT_TRUE(json[1]["crest_factor"].is_null());
  EXPECT_EQ(json[1]["rms"], 0.0);

  // A file that declares 0 samples is accepted. Its count is the number 0, but the figures and
  // positions that need a sample are null.
  const auto empty = run_program(PROGRAM_PATH, {"info", "--json", "e.dat"}, "",
                                 {.files = {{"e.dat", "none\n         0(8f9.3)                   0.100\n"}}});
  const nlohmann::json none = nlohmann::json::parse(empty.standard_output)[0];
  EXPECT_EQ(none["samples"], 0);
  for (const char* key : {"minimum", "maximum", "mean", "rms", "minimum_sample", "start_time"}) {
    EXPECT_TRUE(none[key].is_null()) << key;
  }
}

// The texts of the picture are text a reader or a search finds, not outlines.
TEST(SignalView, PlotWritesOnePanelPerFileWithItsTexts) {
  const auto run = view({"plot", "sig1.dat", "flat.dat", "-o", "both.svg"});
  EXPECT_EQ(run.exit_status, 0) << run.standard_error;
  // An assertion that stops the test, because at() on the next line would throw if the picture had
  // not been written.
  ASSERT_EQ(run.files.count("both.svg"), 1u);
  const std::string& svg = run.files.at("both.svg");
  EXPECT_TRUE(svg.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\""));
  // The ">" and "</text>" round each string make it match the entire content of a text element,
  // not a part of a longer text or an attribute.
  for (const std::string_view text :
       {">Test signal</text>", ">% example signal</text>", ">flat</text>", ">time (s)</text>", ">sample number</text>",
        ">amplitude</text>", ">min -1.25, max 7, RMS 3.96941</text>", ">sig1.dat</text>", ">0</text>"}) {
    EXPECT_NE(svg.find(text), std::string::npos) << text;
  }
  EXPECT_EQ(run.files.size(), inputs.size() + 1);  // no temporary is left
  EXPECT_EQ(view({"plot", "sig1.dat"}).standard_output.substr(0, 5), "<?xml");
}

// The extension of the output says what a picture command writes, in either case.
TEST(SignalView, TheOutputsExtensionSaysWhatIsWritten) {
  const auto run = view({"plot", "sig1.dat", "-o", "p.PNG"});
  EXPECT_EQ(run.exit_status, 0) << run.standard_error;
  // The eight bytes that open any PNG file, so the content is checked and not just the name.
  EXPECT_TRUE(run.files.at("p.PNG").starts_with("\x89PNG\r\n\x1a\n"));
  EXPECT_TRUE(view({"spectrum", "sig1.dat", "-o", "s.png"}).files.at("s.png").starts_with("\x89PNG"));
  EXPECT_TRUE(view({"spectrum", "sig1.dat", "-o", "s.svg"}).files.at("s.svg").starts_with("<?xml"));
  // Plot with a .csv output writes the table the csv command writes. The csv command itself
  // accepts other extensions, as the next check shows, for it has only one thing to write.
  EXPECT_EQ(view({"plot", "sig1.dat", "-o", "p.csv"}).files.at("p.csv"), example_csv);
  EXPECT_EQ(view({"csv", "sig1.dat", "-o", "table.txt"}).files.at("table.txt"), example_csv);
}

TEST(SignalView, OverlayDrawsOnePanelWithALegend) {
  const auto run = view({"plot", "--overlay", "sig1.dat", "gaps.dat", "--width", "800", "--height", "400"});
  EXPECT_EQ(run.exit_status, 0) << run.standard_error;
  const std::string& svg = run.standard_output;
  EXPECT_NE(svg.find("width=\"800.0\" height=\"400.0\""), std::string::npos);
  // One stroke colour for each of the two files, so that the curves in the shared panel can be
  // told apart.
  for (const std::string_view colour : {"stroke=\"#1f5fbf\"", "stroke=\"#d62728\""}) {
    EXPECT_NE(svg.find(colour), std::string::npos) << colour;
  }
  for (const std::string_view text : {">sig1.dat: Test signal</text>", ">gaps.dat: gaps</text>",
                                      ">min -1.25, max 7, RMS 3.96941</text>", ">min 1, max 5, RMS 3.41565</text>"}) {
    EXPECT_NE(svg.find(text), std::string::npos) << text;
  }
  // The inner search finds the first group and the outer one starts a character after it, so a
  // match would be a second panel.
  EXPECT_EQ(svg.find("<g>", svg.find("<g>") + 1), std::string::npos) << "one panel";
}

// A command line that must be refused, without the program's name, and the complete text expected
// on standard error, prefix and final newline included. Two tests run tables of these.
struct Refusal {
  std::vector<std::string> arguments;
  std::string message;
};

// A bad argument or an unreadable file: one line on standard error, status 1, and no output.
TEST(SignalView, RefusesWithOneLineAndLeavesNoOutput) {
  // Several cases put a good file before the bad one, or name an output with an error found only
  // after reading. They show that nothing is written until all the input has been accepted: info,
  // for instance, must not print the block of sig1.dat before it refuses bad.dat.
  const Refusal cases[] = {
      {{"info", "missing.dat"}, "signal_view: missing.dat: the file cannot be opened: No such file or directory.\n"},
      {{"plot", "sig1.dat", "bad.dat", "-o", "p.svg"},
       "signal_view: bad.dat:3:1: sample 1 of 2 was expected, but the file ends.\n"},
      {{"csv", "bad.dat", "-o", "p.csv"}, "signal_view: bad.dat:3:1: sample 1 of 2 was expected, but the file ends.\n"},
      {{"info", "sig1.dat", "bad.dat"}, "signal_view: bad.dat:3:1: sample 1 of 2 was expected, but the file ends.\n"},
      {{"plot", "sig1.dat", "-o", "sig1.dat"},
       "signal_view: the output \"sig1.dat\" is the input \"sig1.dat\", which writing it would replace; name "
       "another output.\n"},
      {{}, "signal_view: A subcommand is required; see signal_view --help.\n"},
      {{"info"}, "signal_view: FILE is required; see signal_view --help.\n"},
      {{"csv", "sig1.dat", "flat.dat"},
       "signal_view: the files sig1.dat and flat.dat cannot share a table: sig1.dat has 10 samples 1.5 s apart from "
       "0 s, flat.dat 3 samples 0 s apart from 0 s.\n"},
      {{"plot", "sig1.dat", "--width", "3"},
       "signal_view: the width 3 is refused: a whole number of pixels from 240 to 8192 was expected.\n"},
      {{"plot", "sig1.dat", "--height", "100"},
       "signal_view: the height 100 is refused: a whole number of pixels from 169 to 8192 was expected for these "
       "panels.\n"},
      {{"plot", "sig1.dat", "--ylim", "2", "1"},
       "signal_view: the limits 2 1 of --ylim are refused: two finite numbers, the lower first, were expected.\n"},
      {{"plot", "sig1.dat", "-o", "p.pdf"},
       "signal_view: the output p.pdf is refused: its name must end in .svg, .png or .csv, which say what it "
       "holds.\n"},
      {{"spectrum", "sig1.dat", "-o", "picture"},
       "signal_view: the output picture is refused: its name must end in .svg, .png or .csv, which say what it "
       "holds.\n"},
      {{"info", "sig1.dat", "--from", "6", "--to", "3"}, "signal_view: --from 6 lies after --to 3.\n"},
      {{"csv", "sig1.dat", "--samples", "--from", "1.5"},
       "signal_view: --from 1.5 is not a sample number: --samples asks for whole numbers.\n"},
      {{"csv", "sig1.dat", "--from", "20"},
       "signal_view: sig1.dat: no sample lies in the range --from 20 (seconds); its samples run from 0 s to 13.5 "
       "s.\n"},
      {{"plot", "sig1.dat", "--samples", "--to", "0", "-o", "p.svg"},
       "signal_view: sig1.dat: no sample lies in the range --to 0 (sample numbers); its samples run from 1 to "
       "10.\n"},
      {{"spectrum", "flat.dat"},
       "signal_view: flat.dat: the sampling interval 0 s gives no frequencies: a spectrum needs an interval above "
       "0.\n"},
      {{"spectrum", "sig1.dat", "--samples", "--from", "10"},
       "signal_view: sig1.dat: 1 sample is too few for a spectrum, which needs 2.\n"},
      {{"spectrum", "sig1.dat", "--segment", "1"},
       "signal_view: the segment length 1 is refused: a segment needs at least 2 samples.\n"},
      {{"spectrum", "sig1.dat", "--segment", "-3"},
       "signal_view: the segment length -3 is refused: a segment needs at least 2 samples.\n"},
      {[] {
         std::vector<std::string> arguments = {"plot", "-o", "p.png"};
         // The height is the sum of the panels, 24 * 349 = 8376, which passes the 8192 allowed.
         // Fewer panels of this size would fit: 23 make 8027.
         arguments.insert(arguments.end(), 24, "sig1.dat");  // 24 panels of 349 pixels
         return arguments;
       }(),
       "signal_view: a PNG of 960 by 8376 pixels is refused: at most 8192 pixels each way are made.\n"},
      {{"spectrum", "sig1.dat", "--window", "flattop"},
       "signal_view: the window flattop is refused: hann or rectangular was expected.\n"},
  };
  FileMap before = inputs;
  before["bad.dat"] = "title\n         2(f9.3)\n";
  for (const Refusal& c : cases) {
    const auto run = run_program(PROGRAM_PATH, c.arguments, "", {.files = before});
    EXPECT_EQ(run.exit_status, 1) << c.message;
    EXPECT_EQ(run.standard_error, c.message);
    EXPECT_EQ(run.standard_output, "") << c.message;
    // Equality with the files from before the run shows both that no output or temporary was left
    // and that the inputs are unchanged.
    EXPECT_EQ(run.files, before) << c.message;
  }
}

// An output that cannot be written: one line on standard error, status 2, and nothing left.
TEST(SignalView, AnOutputThatCannotBeWrittenEndsWithStatus2) {
  // Status 2 stands for a failed write, as against 1 for a refused argument or input. The
  // arguments here are valid; only the directory is absent.
  const auto no_directory = view({"plot", "sig1.dat", "-o", "no/such/dir/p.svg"});
  EXPECT_EQ(no_directory.exit_status, 2);
  EXPECT_EQ(no_directory.standard_error,
            "signal_view: the file \"no/such/dir/p.svg\" could not be written: No such file or directory.\n");
  EXPECT_EQ(no_directory.files, inputs);

  // A command line, the descriptor the program gets as its standard output, and the system's
  // reason expected in the message.
  struct StandardOutput {
    std::vector<std::string> arguments;
    int output;
    std::string message;
  };
  int broken[2];
  // The reading end is closed before the program starts, so its first write to the pipe fails. The
  // expected status and message also require that the program reports this failure and is not
  // ended by the SIGPIPE signal.
  ASSERT_EQ(::pipe(broken), 0);
  ::close(broken[0]);
  // Three ways for standard output to fail: a pipe without a reader, a device that refuses each
  // write as full, and a descriptor that is closed from the start. Help and version texts are held
  // to the same rule as a table.
  const StandardOutput cases[] = {
      {{"csv", "sig1.dat"}, broken[1], "Broken pipe"},
      {{"--help"}, ::open("/dev/full", O_WRONLY), "No space left on device"},
      {{"plot", "--help"}, ::open("/dev/full", O_WRONLY), "No space left on device"},
      {{"--version"}, program_harness::closed_stream, "Bad file descriptor"},
      {{"info", "sig1.dat"}, program_harness::closed_stream, "Bad file descriptor"},
  };
  for (const StandardOutput& c : cases) {
    RunOptions options{.output = c.output, .arguments = c.arguments};
    const auto run = run_program(PROGRAM_PATH, "", {.files = inputs}, options);
    EXPECT_EQ(run.exit_status, 2) << c.arguments[0];
    EXPECT_EQ(run.standard_error, "signal_view: the standard output could not be written: " + c.message + ".\n");
  }
}

// What a writer sends through the FIFO until it closes it; whatever came within 10 s where none
// opens it (a FIFO replaced by a regular file).
std::string read_fifo(const std::filesystem::path& fifo) {
  // Opening without blocking returns at once even though no writer is there yet. A plain open
  // would wait for one, and would hang the test if the program never opened the FIFO.
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  std::string got;
  bool written = false;
  // Counts only the turns that bring no data; 100 of them at 100 ms each in poll make the 10 s. If
  // the open failed, the loop is not entered and the result is empty.
  for (int waited = 0; reader >= 0 && waited < 100;) {
    pollfd ready{reader, POLLIN, 0};
    if (::poll(&ready, 1, 100) == 0) {
      ++waited;
      continue;
    }
    char bytes[4096];
    const ssize_t count = ::read(reader, bytes, sizeof bytes);
    if (count > 0) {
      got.append(bytes, static_cast<std::size_t>(count));
      written = true;
    } else if (count == 0 && written) {
      // A read of 0 bytes means that no writer holds the FIFO open. Only after some data does that
      // mean the writer has finished; before, it may simply not have come yet.
      break;
    } else {
      ::usleep(10000);
      // A read that gives nothing before any data, or that fails, counts as a waiting turn too, so
      // that the loop ends. The short sleep above keeps it from spinning when poll returns at
      // once.
      ++waited;
    }
  }
  if (reader >= 0) ::close(reader);
  return got;
}

// -o keeps every promise of the signal-file writer: a link is followed and stays a link, a device,
// a FIFO or standard output is written in place, a long name's temporary fits the file system.
TEST(SignalView, AnOutputIsWrittenAsTheSignalFileWriterWritesItsFile) {
  // The starting directory shared by the runs below. Each run is given it afresh, so real.csv
  // holds "earlier" again after the first run has written through the link.
  const DirectoryContents before{.files = {{"sig1.dat", example_file}, {"real.csv", "earlier\n"}},
                                 .fifos = {"out.fifo"},
                                 // /dev/stdout's own link, so that a fault replaces no link of the machine's
                                 .symlinks = {{"link.csv", "real.csv"}, {"stdout", "/proc/self/fd/1"}}};
  const auto through_link = run_program(PROGRAM_PATH, "", before, {.arguments = {"csv", "sig1.dat", "-o", "link.csv"}});
  EXPECT_EQ(through_link.exit_status, 0) << through_link.standard_error;
  // The table must arrive in real.csv, the target, and link.csv must not turn up among the regular
  // files, as it would if the link had been replaced.
  EXPECT_EQ(through_link.files, (FileMap{{"sig1.dat", example_file}, {"real.csv", example_csv}}));
  EXPECT_EQ(through_link.symlinks,
            (std::map<std::string, std::string>{{"link.csv", "real.csv"}, {"stdout", "/proc/self/fd/1"}}));

  std::string through_fifo;
  // The FIFO is read while the program runs, not afterwards: opening a FIFO for writing waits for
  // a reader, so the program could not finish without one. The callback stores what it read in
  // through_fifo, which must therefore outlive the run.
  RunOptions to_fifo{
      .while_running = [&](pid_t, const std::filesystem::path& work) { through_fifo = read_fifo(work / "out.fifo"); },
      .arguments = {"csv", "sig1.dat", "-o", "out.fifo"}};
  const auto fifo = run_program(PROGRAM_PATH, "", before, to_fifo);
  EXPECT_EQ(fifo.exit_status, 0) << fifo.standard_error;
  EXPECT_EQ(through_fifo, example_csv);

  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  // The link leads to /proc/self/fd/1, which the program resolves as its own standard output, here
  // the writing end of the pipe.
  const auto to_stdout =
      run_program(PROGRAM_PATH, "", before, {.output = ends[1], .arguments = {"csv", "sig1.dat", "-o", "stdout"}});
  EXPECT_EQ(to_stdout.exit_status, 0) << to_stdout.standard_error;
  std::string piped(4096, '\0');
  // Reading after the run works because the table is far smaller than a pipe's buffer, so the
  // program can write it without waiting. A failed read returns -1, which max turns into an empty
  // string for the comparison to report.
  piped.resize(static_cast<std::size_t>(std::max<ssize_t>(::read(ends[0], piped.data(), piped.size()), 0)));
  ::close(ends[0]);
  EXPECT_EQ(piped, example_csv);
  EXPECT_EQ(to_stdout.symlinks.at("stdout"), "/proc/self/fd/1");

  // A null device of the test's own, so that a fault replaces no device of the machine's.
  const test_files::ScratchDirectory devices("signal_view_device");
  const std::string null_device = (devices.path() / "null").string();
  // Creates a character device with the numbers of Linux's null device. That takes privileges, so
  // where mknod fails this part is passed over and the rest of the test goes on.
  if (::mknod(null_device.c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0) {
    const std::string data = (devices.path() / "sig1.dat").string();
    std::ofstream(data, std::ios::binary) << example_file;
    // The name "null" has no extension, yet plot accepts it, whereas the regular output "picture"
    // is refused for lacking one.
    const auto to_null = run_program(PROGRAM_PATH, {"plot", data, "-o", null_device}, "", {});
    EXPECT_EQ(to_null.exit_status, 0) << to_null.standard_error;
    EXPECT_TRUE(std::filesystem::is_character_file(null_device));
  }

  const std::string longest(250, 'n');  // ".<name>.XXXXXX" would pass the 255-byte limit
  const auto long_name = run_program(PROGRAM_PATH, "", before, {.arguments = {"csv", "sig1.dat", "-o", longest}});
  EXPECT_EQ(long_name.exit_status, 0) << long_name.standard_error;
  // The long name must appear whole, not shortened, and no temporary may stand beside it. With the
  // dots and the six characters a temporary named after it would have 258 bytes.
  EXPECT_EQ(long_name.files, (FileMap{{"sig1.dat", example_file}, {"real.csv", "earlier\n"}, {longest, example_csv}}));
}

TEST(SignalView, AReplacedOutputKeepsItsOwnerAndMode) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can give a file to another user";
  const test_files::ScratchDirectory scratch("signal_view_owner");
  const std::string data = (scratch.path() / "sig1.dat").string();
  const std::string out = (scratch.path() / "out.csv").string();
  std::ofstream(data, std::ios::binary) << example_file;
  std::ofstream(out, std::ios::binary) << "earlier\n";
  constexpr uid_t nobody = 65534;
  ASSERT_EQ(::chown(out.c_str(), nobody, nobody), 0);
  ASSERT_EQ(::chmod(out.c_str(), 0600), 0);
  // The program runs as the superuser, so a new file put in place of the old one would belong to
  // root unless the owner is carried over.
  const auto run = run_program(PROGRAM_PATH, {"csv", data, "-o", out}, "");
  EXPECT_EQ(run.exit_status, 0) << run.standard_error;
  struct stat replaced {};
  ASSERT_EQ(::stat(out.c_str(), &replaced), 0);
  EXPECT_EQ(replaced.st_uid, nobody);
  EXPECT_EQ(replaced.st_gid, nobody);
  // The mask removes the file type from st_mode and keeps the permission, set-id and sticky bits,
  // so an added bit of any of these kinds fails the check.
  EXPECT_EQ(replaced.st_mode & 07777, 0600u);
  EXPECT_EQ(test_files::file_contents(out), example_csv);
}

// The same file as an input, by its own name, through a link or as standard input, is refused.
TEST(SignalView, AnOutputThatIsAnInputIsRefused) {
  const test_files::ScratchDirectory scratch("signal_view_input");
  const std::string data = (scratch.path() / "sig1.dat").string();
  const std::string alias = (scratch.path() / "alias.dat").string();
  std::ofstream(data, std::ios::binary) << example_file;
  std::filesystem::create_symlink(data, alias);
  struct Case {
    std::vector<std::string> arguments;
    bool from_standard_input;
  };
  // The same file is reached by equal names, by a link as the output, by a link as the input, and
  // through an open descriptor. In the last two the names differ or there is none to compare, so
  // the check has to rest on the identity of the file.
  for (const Case& c : {Case{{"plot", data, "-o", data}, false}, Case{{"plot", data, "-o", alias}, false},
                        Case{{"csv", alias, "-o", data}, false}, Case{{"csv", "-", "-o", data}, true}}) {
    RunOptions options{.arguments = c.arguments};
    if (c.from_standard_input) options.input = ::open(data.c_str(), O_RDONLY);
    const auto run = run_program(PROGRAM_PATH, "", {}, options);
    EXPECT_EQ(run.exit_status, 1) << c.arguments[1] << " " << c.arguments[3];
    // Only the end of the message is compared, because the start quotes paths inside the scratch
    // directory, which are not fixed text.
    EXPECT_NE(run.standard_error.find("which writing it would replace; name another output."), std::string::npos)
        << run.standard_error;
    EXPECT_EQ(test_files::file_contents(data), example_file);
  }
}

// Bytes that do not print reach the terminal escaped, as the programs' messages escape them: a
// title or comment that would set the window's title or clear the screen, a name that would
// split a diagnostic in two.
TEST(SignalView, EscapesWhatDoesNotPrint) {
  // The literal is split after \x9b because a hexadecimal escape takes in all the hex digits that
  // follow, and "31" would become part of it. The title also ends in a backslash, to show that the
  // escape character itself is escaped.
  const FileMap files = {{"esc\x1b[2J.dat",
                          "\x1b]0;owned\x07 title\\\n% \x9b"
                          "31m red\ttab\n         1(f5.1)                   1.000\n  1.0\n"}};
  const auto info = run_program(PROGRAM_PATH, {"info", "esc\x1b[2J.dat"}, "", {.files = files});
  EXPECT_EQ(info.exit_status, 0) << info.standard_error;
  // A single backslash comes out as two, so a literal "\x1b" in a title cannot be mistaken for an
  // escaped byte. The tab is shown as \t, while bytes without a short form get two hex digits.
  EXPECT_TRUE(
      info.standard_output.starts_with("file: esc\\x1b[2J.dat\n"
                                       "title: \\x1b]0;owned\\x07 title\\\\\n"
                                       "comment: % \\x9b31m red\\ttab\nsamples: 1\n"))
      << info.standard_output;

  // The untrusted text enters by each route: a file name, an unknown option, the value of an
  // option and the name of an output. The newline in the first name appears as \x0a, which keeps
  // the message on one line.
  const Refusal cases[] = {
      {{"info", "two\nlines.dat"},
       "signal_view: two\\x0alines.dat: the file cannot be opened: No such file or directory.\n"},
      {{"info", "esc\x1b[2J.dat", "bad\x07.dat"},
       "signal_view: bad\\x07.dat:3:1: sample 1 of 2 was expected, but the file ends.\n"},
      {{"info", "esc\x1b[2J.dat", "--\x1b[2J"},
       "signal_view: The following argument was not expected: --\\x1b[2J; see signal_view --help.\n"},
      {{"csv", "esc\x1b[2J.dat", "--from", "5"},
       "signal_view: esc\\x1b[2J.dat: no sample lies in the range --from 5 (seconds); its samples run from 0 s to 0 "
       "s.\n"},
      {{"spectrum", "esc\x1b[2J.dat", "--window", "\x1b"},
       "signal_view: the window \\x1b is refused: hann or rectangular was expected.\n"},
      {{"plot", "esc\x1b[2J.dat", "-o", "\x1b.pdf"},
       "signal_view: the output \\x1b.pdf is refused: its name must end in .svg, .png or .csv, which say what it "
       "holds.\n"},
  };
  FileMap before = files;
  before["bad\x07.dat"] = "title\n         2(f9.3)\n";
  for (const Refusal& c : cases) {
    const auto run = run_program(PROGRAM_PATH, c.arguments, "", {.files = before});
    EXPECT_EQ(run.exit_status, 1) << c.message;
    EXPECT_EQ(run.standard_error, c.message);
  }
}

// Whatever a title or comment holds, the picture is well-formed XML (checked by xmllint, from
// libxml2-utils, which .ci/install-deps installs).
TEST(SignalView, EveryPictureParsesAsXml) {
  if (std::system("command -v xmllint >/dev/null 2>&1") != 0) GTEST_SKIP() << "xmllint is not installed";
  const test_files::ScratchDirectory scratch("signal_view_xml");
  // Each file strains the picture in its own way: markup characters, a control byte and broken
  // UTF-8 beside a valid multibyte character, with a negative interval and a NaN; no samples at
  // all; a curve with no height or duration; and 3000 samples on one line.
  const FileMap files = {
      {"example.dat", example_file},
      {"flat.dat", flat_file},
      {"marks.dat",
       "<b>&amp; \"x\" 'y' \x01\xff\xc3\n% a < b && c > d \xe2\x82\xac\n         2(2f5.1)                  -0.500\n  "
       "1.0  NaN\n"},
      {"empty.dat", "no samples\n         0(8f9.3)                   1.000\n\n"},
      {"long.dat", "long\n      3000(3000f1.0)               0.001\n" +
                       [] {
                         // Fields one column wide need no separators, so the samples are simply
                         // the digits 0 to 9 repeated 300 times.
                         std::string digits;
                         for (int i = 0; i < 3000; ++i) digits += static_cast<char>('0' + i % 10);
                         return digits + "\n";
                       }()},
  };
  for (const auto& [name, text] : files) {
    const std::filesystem::path data = scratch.path() / name;
    std::ofstream(data, std::ios::binary) << text;
    const std::string svg = (scratch.path() / (name + ".svg")).string();
    const auto run = run_program(PROGRAM_PATH, {"plot", data.string(), "-o", svg}, "");
    ASSERT_EQ(run.exit_status, 0) << name << ": " << run.standard_error;
    // The path goes into the shell command without quotes, so the names in the map above must stay
    // free of spaces and characters special to the shell. xmllint returns a status other than 0 if
    // the picture is not well-formed.
    EXPECT_EQ(std::system(("xmllint --noout " + svg).c_str()), 0) << name;
  }
}

TEST(SignalView, HelpAndVersion) {
  const auto help = view({"--help"});
  EXPECT_EQ(help.exit_status, 0);
  for (const std::string_view command : {"info", "csv", "plot", "spectrum"})
    EXPECT_NE(help.standard_output.find(command), std::string::npos);
  const auto plot_help = view({"plot", "--help"});
  EXPECT_NE(plot_help.standard_output.find("-o,--output"), std::string::npos);
  const auto version = view({"--version"});
  EXPECT_EQ(version.exit_status, 0);
  // The version is joined to the text at compile time, so SIGNAL_FILE_VERSION has to be defined as
  // a string literal.
  EXPECT_EQ(version.standard_output, "signal_view " SIGNAL_FILE_VERSION "\n");
}

}  // namespace
