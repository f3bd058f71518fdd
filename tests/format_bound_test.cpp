// A format typed at a program's format prompt whose widths, repeat counts or tab positions would
// make a record longer than 100000 characters, a signal file longer than 256 MiB or a transfer of
// more than 10000000 edits is refused before anything is written, and the message gives the
// bound; a record of exactly 100000 characters and a file of exactly 256 MiB are written.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "one_diagnostic.hpp"
#include "program_dialogs.hpp"
#include "program_harness.hpp"
#include "signal_file_reading.hpp"

namespace program_harness {
namespace {

// Standard output up to and including the format prompt.
std::string output_through_format_prompt(const ProgramDialog& dialog, const std::string& output) {
  // The first format prompt decides: the result ends just after its line, newline included. A
  // dialog without such a prompt gives an empty string.
  for (const Prompt& prompt : dialog.prompts) {
    if (prompt.kind != ReplyKind::format) continue;
    const std::string line = std::string(prompt.shown) + "\n";
    return output.substr(0, output.find(line) + line.size());
  }
  return {};
}

// The good run's output up to the format prompt is the reference. A refused run must print exactly
// that much and leave no file, which shows that it stopped at the prompt.
TEST(FormatBound, FormatsOfAbsurdRecordsAreRefusedAtTheFormatPromptWithTheBound) {
  struct Case {
    std::string_view format;
    std::string message;
  };
  // Two bounds are told apart. A single number above 100000 is refused where it stands in the
  // format, while numbers within the bound can still add up to too long a record, which is refused
  // at the edit that passes it.
  const std::string number_bound =
      "a number of at most 100000 was expected, as a record holds at most 100000 characters.";
  const std::string record_bound = "a record of at most 100000 characters was expected.";
  // Worked ends of records: 100000 blanks and a field of 9 reach 100009; a field of 9 from column
  // 99993 ends at 100001; in the repeated group the first pass ends at 60009 and the second at
  // 120018, so item 2 is named.
  const Case cases[] = {
      {"(f999999999.3)", "the format \"(f999999999.3)\" is invalid at column 3: " + number_bound},
      {"(t999999999,f9.3)", "the format \"(t999999999,f9.3)\" is invalid at column 3: " + number_bound},
      {"(100001x,f9.3)", "the format \"(100001x,f9.3)\" is invalid at column 2: " + number_bound},
      {"(9999999f9.3)", "the format \"(9999999f9.3)\" is invalid at column 2: " + number_bound},
      {"(100000x,f9.3)", "the format \"(100000x,f9.3)\" is invalid for item 1 at column 10: " + record_bound},
      {"(t99993,f9.3)", "the format \"(t99993,f9.3)\" is invalid for item 1 at column 9: " + record_bound},
      {"(f99999.3,f9.3)", "the format \"(f99999.3,f9.3)\" is invalid for item 2 at column 11: " + record_bound},
      {"(2(60000x,f9.3))", "the format \"(2(60000x,f9.3))\" is invalid for item 2 at column 11: " + record_bound},
  };
  for (const ProgramDialog& dialog : program_dialogs()) {
    const ProgramRun good = run_program(dialog.path, dialog.answers(0, dialog.prompts.size()));
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(dialog.name) + " " + std::string(c.format));
      // Only the reply to the format prompt differs from the good run.
      const ProgramRun run = run_program(dialog.path, dialog.answers_with({{ReplyKind::format, c.format}}));
      expect_one_diagnostic(run, 1, std::string(dialog.name));
      EXPECT_EQ(run.standard_error, std::string(dialog.name) + ": " + c.message + "\n");
      EXPECT_EQ(run.standard_output, output_through_format_prompt(dialog, good.standard_output));
      EXPECT_TRUE(run.files.empty());
    }
  }
}

// Here a single record stays within its bound, and it is the 66000 samples that make the whole too
// large. For example, 66000 records of 9999 characters and a line end take 660000000 bytes.
TEST(FormatBound, FormatsOfGigabytesOrOfEndlessWalksAreRefusedAtTheFormatPromptWithTheBound) {
  const std::string bytes = "it would make a signal file of more than 268435456 bytes (256 MiB).";
  const std::string edits = "it would take more than 10000000 edits.";
  struct Case {
    std::string_view format;
    const std::string& bound;
  };
  // The slash formats write about 100000 line ends for a sample, so the file bound is passed after
  // some 2700 samples. The formats with tl1, '' or () add next to nothing to the file but repeat
  // 99999 times for a sample, so the bound on edits has to stop them.
  const Case cases[] = {
      {"(f1.0,99999/)", bytes},        {"((f1.0,99999/))", bytes},    {"((f1.0,99999(/)))", bytes},
      {"((f1.0,9(99999/)))", bytes},   {"(1f9999.3)", bytes},         {"(t99992,f9.3)", bytes},
      {"((f1.0,99999(tl1)))", edits},  {"((f1.0,99999('')))", edits}, {"((f1.0,99999()))", edits},
      {"(99999(f1.0,99999/))", edits},  // passes the bound in the format's first pass
  };
  for (const ProgramDialog& dialog : program_dialogs()) {
    // This run keeps the dialog's own sample count, so the comparison below also relies on the
    // output up to the format prompt not depending on the count typed.
    const ProgramRun good = run_program(dialog.path, dialog.answers(0, dialog.prompts.size()));
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(dialog.name) + " " + std::string(c.format));
      const ProgramRun run = run_program(
          dialog.path, dialog.answers_with({{ReplyKind::whole_number, "66000"}, {ReplyKind::format, c.format}}));
      expect_one_diagnostic(run, 1, std::string(dialog.name));
      EXPECT_EQ(run.standard_error, std::string(dialog.name) + ": the format \"" + std::string(c.format) +
                                        "\" is refused: for 66000 samples " + c.bound + "\n");
      EXPECT_EQ(run.standard_output, output_through_format_prompt(dialog, good.standard_output));
      EXPECT_TRUE(run.files.empty());
    }
  }
}

// The title (36 bytes), one comment line (51) and the header (41), then 6272 records of 42799
// bytes: 268435456 bytes. A second comment line, the telegraph's taper note, passes the bound.
TEST(FormatBound, ASignalFileOfExactly256MiBIsWrittenAndOneLineMoreIsRefused) {
  // A record is 42798 characters and a line end; 6272 of them make 268435328 bytes, and the 128
  // bytes of title, comment and header bring the file to the bound itself.
  for (const ProgramDialog& dialog : program_dialogs()) {
    SCOPED_TRACE(dialog.name);
    // Writing to /dev/null lets the whole file pass through without filling a disk.
    const ProgramRun run = run_program(dialog.path, dialog.answers_with({{ReplyKind::whole_number, "6272"},
                                                                         {ReplyKind::file_name, "/dev/null"},
                                                                         {ReplyKind::format, "(f42798.0)"}}));
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.standard_error, "");
  }
  const ProgramDialog& telegraph = program_dialogs()[1];
  // The dialog is picked by position, so its name is checked before the telegraph's own replies
  // are used.
  ASSERT_EQ(telegraph.name, "telegraph_signal");
  // The added line of 51 bytes takes the total to 268435507.
  const ProgramRun run = run_program(telegraph.path, telegraph.answers_with({{ReplyKind::whole_number, "6272"},
                                                                             {ReplyKind::file_name, "/dev/null"},
                                                                             {ReplyKind::text, "y"},
                                                                             {ReplyKind::format, "(f42798.0)"}}));
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(run.standard_error,
            "telegraph_signal: the format \"(f42798.0)\" is refused: for 6272 samples it would make a signal file of "
            "more than 268435456 bytes (256 MiB).\n");
}

TEST(FormatBound, ARecordOfExactlyTheBoundIsWritten) {
  for (const ProgramDialog& dialog : program_dialogs()) {
    SCOPED_TRACE(dialog.name);
    // The field of 9 starts in column 99992 and ends in column 100000, the last one allowed.
    const ProgramRun run = run_program(dialog.path, dialog.answers_with({{ReplyKind::format, "(t99992,f9.3)"}}));
    // These assertions stop the test here, since looking up a file that was not written would
    // throw.
    ASSERT_EQ(run.exit_status, 0) << run.standard_error;
    ASSERT_EQ(run.files.count("sig.dat"), 1u);
    const std::vector<std::string> lines = lines_of(run.files.at("sig.dat"));
    // Title, one comment line or two, the header: every line after the header is one sample.
    std::size_t data_lines = 0;
    for (const std::string& line : lines) {
      // Title, comment lines and header have at most 50 characters, so length alone separates them
      // from the samples.
      if (line.size() <= 50) continue;
      ++data_lines;
      EXPECT_EQ(line.size(), 100000u);
      // Column 99992 is offset 99991 counted from zero; nothing but blanks may come before it.
      EXPECT_GE(line.find_first_not_of(' '), 99991u);
    }
    // Without this count a file holding no samples would pass, as the loop would have checked
    // nothing.
    EXPECT_GT(data_lines, 0u);
  }
}

}  // namespace
}  // namespace program_harness
