// signal_view end to end: what each command shows or writes, and how it refuses.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "example_signal_file.hpp"
#include "program_harness.hpp"
#include "scratch_directory.hpp"

namespace {

using program_harness::FileMap;
using program_harness::run_program;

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
    "RMS: 3.96941\n";

const std::string example_csv =
    "time,value\n0,1\n1.5,2.5\n3,4\n4.5,5.5\n6,7\n7.5,5.5\n9,4\n10.5,2.5\n12,1\n13.5,-1.25\n";

const FileMap inputs = {{"sig1.dat", example_file}, {"flat.dat", flat_file}};

program_harness::ProgramRun view(const std::vector<std::string>& arguments, std::string_view input = "") {
  return run_program(PROGRAM_PATH, arguments, input, {.files = inputs});
}

TEST(SignalView, InfoShowsABlockPerFile) {
  const auto run = view({"info", "sig1.dat", "flat.dat"});
  EXPECT_EQ(run.exit_status, 0) << run.standard_error;
  EXPECT_EQ(run.standard_output,
            example_info +
                "\nfile: flat.dat\ntitle: flat\nsamples: 3\nsampling interval: 0 s\nduration: 0 s\n"
                "minimum: 0\nmaximum: 0\nmean: 0\nRMS: 0\n");
  EXPECT_EQ(run.standard_error, "");
}

TEST(SignalView, InfoAndCsvReadStandardInputForADash) {
  const auto info = view({"info", "-"}, example_file);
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
  FileMap expected = inputs;
  expected["sig1.csv"] = example_csv;
  EXPECT_EQ(to_file.files, expected);
}

// The texts of the picture are text a reader or a search finds, not outlines.
TEST(SignalView, PlotWritesOnePanelPerFileWithItsTexts) {
  const auto run = view({"plot", "sig1.dat", "flat.dat", "-o", "both.svg"});
  EXPECT_EQ(run.exit_status, 0) << run.standard_error;
  ASSERT_EQ(run.files.count("both.svg"), 1u);
  const std::string& svg = run.files.at("both.svg");
  EXPECT_TRUE(svg.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\""));
  for (const std::string_view text :
       {">Test signal</text>", ">% example signal</text>", ">flat</text>", ">time (s)</text>", ">sample number</text>",
        ">amplitude</text>", ">min -1.25, max 7, RMS 3.96941</text>", ">sig1.dat</text>", ">0</text>"}) {
    EXPECT_NE(svg.find(text), std::string::npos) << text;
  }
  EXPECT_EQ(run.files.size(), inputs.size() + 1);  // no temporary is left
  EXPECT_EQ(view({"plot", "sig1.dat"}).standard_output.substr(0, 5), "<?xml");
}

struct Refusal {
  std::vector<std::string> arguments;
  std::string message;
};

// A bad argument or an unreadable file: one line on standard error, status 1, and no output.
TEST(SignalView, RefusesWithOneLineAndLeavesNoOutput) {
  const Refusal cases[] = {
      {{"info", "missing.dat"}, "signal_view: missing.dat: the file cannot be opened: No such file or directory.\n"},
      {{"plot", "sig1.dat", "bad.dat", "-o", "p.svg"},
       "signal_view: bad.dat:3:1: sample 1 of 2 was expected, but the file ends.\n"},
      {{"csv", "bad.dat", "-o", "p.csv"}, "signal_view: bad.dat:3:1: sample 1 of 2 was expected, but the file ends.\n"},
      {{"info", "sig1.dat", "bad.dat"}, "signal_view: bad.dat:3:1: sample 1 of 2 was expected, but the file ends.\n"},
      {{"plot", "sig1.dat", "-o", "no/such/dir/p.svg"},
       "signal_view: cannot write no/such/dir/p.svg: No such file or directory.\n"},
      {{}, "signal_view: A subcommand is required; see signal_view --help.\n"},
      {{"info"}, "signal_view: FILE is required; see signal_view --help.\n"},
      {{"csv", "sig1.dat", "flat.dat"},
       "signal_view: The following argument was not expected: flat.dat; see signal_view --help.\n"},
      {{"plot", "sig1.dat", "--width", "3"},
       "signal_view: The following argument was not expected: --width; see signal_view --help.\n"},
  };
  FileMap before = inputs;
  before["bad.dat"] = "title\n         2(f9.3)\n";
  for (const Refusal& c : cases) {
    const auto run = run_program(PROGRAM_PATH, c.arguments, "", {.files = before});
    EXPECT_EQ(run.exit_status, 1) << c.message;
    EXPECT_EQ(run.standard_error, c.message);
    EXPECT_EQ(run.standard_output, "") << c.message;
    EXPECT_EQ(run.files, before) << c.message;
  }
}

// Whatever a title or comment holds, the picture is well-formed XML (checked by xmllint, from
// libxml2-utils, which .ci/install-deps installs).
TEST(SignalView, EveryPictureParsesAsXml) {
  if (std::system("command -v xmllint >/dev/null 2>&1") != 0) GTEST_SKIP() << "xmllint is not installed";
  const test_files::ScratchDirectory scratch("signal_view_xml");
  const FileMap files = {
      {"example.dat", example_file},
      {"flat.dat", flat_file},
      {"marks.dat",
       "<b>&amp; \"x\" 'y' \x01\xff\xc3\n% a < b && c > d \xe2\x82\xac\n         2(2f5.1)                  -0.500\n  "
       "1.0  NaN\n"},
      {"empty.dat", "no samples\n         0(8f9.3)                   1.000\n\n"},
      {"long.dat", "long\n      3000(3000f1.0)               0.001\n" +
                       [] {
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
    EXPECT_EQ(std::system(("xmllint --noout " + svg).c_str()), 0) << name;
  }
}

TEST(SignalView, HelpAndVersion) {
  const auto help = view({"--help"});
  EXPECT_EQ(help.exit_status, 0);
  for (const std::string_view command : {"info", "csv", "plot"})
    EXPECT_NE(help.standard_output.find(command), std::string::npos);
  const auto plot_help = view({"plot", "--help"});
  EXPECT_NE(plot_help.standard_output.find("-o,--output"), std::string::npos);
  const auto version = view({"--version"});
  EXPECT_EQ(version.exit_status, 0);
  EXPECT_EQ(version.standard_output, "signal_view 1.0\n");
}

}  // namespace
