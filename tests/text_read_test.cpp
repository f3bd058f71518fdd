/*
 * Checks how console input travels from raw bytes to fixed-length texts. The first tests take the
 * steps singly: ConsoleReader splits a descriptor's bytes into lines, text_field_width reads the
 * format, and store_text_field fits the characters kept into the target. The death tests then run
 * text_read as a whole, in child processes, since it may end the process and standard input is
 * replaced there. Their exit status and standard error tell an orderly end, refused input and a
 * failed check apart.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include "console_input_fixture.hpp"
#include "console_reader.hpp"
#include "program_run.hpp"
#include "signal_file/signal_file.hpp"
#include "signal_file/text_io.hpp"
#include "text_field.hpp"

namespace signal_file {
namespace {

using console_input_fixture::standard_input_with;
using console_input_fixture::whole_line;
using detail::LeadingBlanks;

// An expected or actual line. A case that names only the text expects an uncut line without
// trailing blanks, because length defaults to the size of kept, which is declared first and so
// already set: {"abc"} means cut false and length 3.
struct Line {
  std::string kept;
  bool cut = false;
  std::size_t length = kept.size();  // of the whole line, without its trailing blanks
  bool operator==(const Line&) const = default;
};

// Every line the reader gives, read with storage of the size, up to the end of input.
std::vector<Line> lines_of(std::string_view input, std::size_t storage_size, LeadingBlanks leading) {
  // The descriptor stays open until the last line is read, and is closed here rather than by the
  // reader.
  const int fd = console_input_fixture::descriptor_with(input);
  detail::ConsoleReader reader(fd);
  std::vector<Line> lines;
  std::vector<char> storage(storage_size);
  while (const std::optional<detail::LineRead> line = reader.read_line(storage, leading)) {
    // The storage is reused for each line, so only the first kept characters belong to this one;
    // what lies behind them may be left from a longer line before.
    lines.push_back({std::string(storage.data(), line->kept), line->cut, line->length_without_trailing_blanks});
  }
  ::close(fd);
  return lines;
}

// One input, the storage size and treatment of leading blanks it is read with, and the lines
// expected from it in order.
struct ReaderCase {
  std::string input;
  std::size_t storage_size;
  LeadingBlanks leading;
  std::vector<Line> lines;
};

// A line end is "\n" or "\r\n", and one CR before the end of input is dropped too; other CRs stay
// in the text. The storage of 10 limits what is kept, not what is read: eleven digits give the
// first ten, cut and length 11, and the next line still starts at "z". A line of exactly ten
// characters is not cut, even with a CR behind it.
TEST(ConsoleReader, KeepsTheFirstCharactersOfEveryLineOfAnyLength) {
  const std::string megabyte(1 << 20, 'x');
  const ReaderCase cases[] = {
      {"", 10, LeadingBlanks::keep, {}},
      {"\n", 10, LeadingBlanks::keep, {{""}}},
      {"abc\nde\r\nf", 10, LeadingBlanks::keep, {{"abc"}, {"de"}, {"f"}}},
      {"\r\n\r\n", 10, LeadingBlanks::keep, {{""}, {""}}},
      {"a\rb\r\r\n", 10, LeadingBlanks::keep, {{"a\rb\r"}}},
      {"end\r", 10, LeadingBlanks::keep, {{"end"}}},
      {"0123456789\r\nz\n", 10, LeadingBlanks::keep, {{"0123456789"}, {"z"}}},
      {"01234567890\nz\n", 10, LeadingBlanks::keep, {{"0123456789", true, 11}, {"z"}}},
      {megabyte + "\r\nnext\n", 10, LeadingBlanks::keep, {{"xxxxxxxxxx", true, megabyte.size()}, {"next"}}},
      {std::string("a\0b\xff\n", 5), 10, LeadingBlanks::keep, {{std::string("a\0b\xff", 4)}}},
      {"  \t name \n", 10, LeadingBlanks::keep, {{"  \t name ", false, 8}}},
      {"  \t 12 \n \t\r\n", 10, LeadingBlanks::drop, {{"12 ", false, 2}, {""}}},
      // Trailing blanks are not counted, beyond the storage too; a tab or a CR inside is no blank.
      {"ab" + std::string(20, ' ') + "\n", 10, LeadingBlanks::keep, {{"ab        ", true, 2}}},
      {"ab" + std::string(20, ' ') + "c  \n", 10, LeadingBlanks::keep, {{"ab        ", true, 23}}},
      {"ab \t \r \r\n", 10, LeadingBlanks::keep, {{"ab \t \r ", false, 6}}},
      {std::string(30, ' ') + "\n", 10, LeadingBlanks::keep, {{std::string(10, ' '), true, 0}}},
      {std::string(1 << 20, ' ') + "7\n", 10, LeadingBlanks::drop, {{"7"}}},
  };
  for (const ReaderCase& c : cases) {
    // The label shows only the first 20 characters, as some inputs hold over a million.
    EXPECT_EQ(lines_of(c.input, c.storage_size, c.leading), c.lines) << testing::PrintToString(c.input.substr(0, 20));
  }
}

// Both cases give no line, so only error() tells them apart: 0 at the end of input, the errno of
// the failed read otherwise. A directory can be opened for reading, but reading it fails with
// EISDIR.
TEST(ConsoleReader, TellsAReadErrorFromTheEndOfInput) {
  struct Case {
    std::string name;
    int fd;
    int error;
  };
  const Case cases[] = {
      {"end of input", console_input_fixture::descriptor_with(""), 0},
      {"directory", ::open("/", O_RDONLY), EISDIR},
  };
  for (const Case& c : cases) {
    detail::ConsoleReader reader(c.fd);
    std::array<char, 10> storage{};
    EXPECT_EQ(reader.read_line(storage, LeadingBlanks::keep), std::nullopt) << c.name;
    EXPECT_EQ(reader.error(), c.error) << c.name;
    ::close(c.fd);
  }
}

// Without a number the width is the second argument, the target's length; a number replaces it,
// even a larger one. Zero, a sign, a blank inside or anything beside the parentheses gives no
// width.
TEST(TextFieldWidth, AcceptsOnlyAOrAw) {
  EXPECT_EQ(detail::text_field_width("(a)", 10), 10u);
  EXPECT_EQ(detail::text_field_width("(A)", 1), 1u);
  EXPECT_EQ(detail::text_field_width("(a20)", 10), 20u);
  for (const std::string_view format : {"", "a", "()", "(b)", "(a0)", "(a-1)", "(a2x)", "(a20", "a20)", "(a 20)"}) {
    EXPECT_EQ(detail::text_field_width(format, 10), std::nullopt) << format;
  }
}

// The characters kept from a line, the field width, and the target's length and expected content.
struct FieldCase {
  std::string_view kept;
  std::size_t width;
  std::size_t target_length;
  std::string_view target;
};

// The text is first padded with blanks to the width. A target shorter than the field takes its
// rightmost characters: "abcde" in width 7 is "abcde" and two blanks, of which the last three are
// "e" and two blanks. A longer target holds the field at its left and blanks after it.
TEST(StoreTextField, PadsANarrowFieldAndKeepsTheRightOfAWideOne) {
  const FieldCase cases[] = {
      {"abc", 5, 5, "abc  "},   {"", 3, 3, "   "},      {"ab", 2, 5, "ab   "},
      {"abcdefg", 7, 3, "efg"}, {"abcde", 7, 3, "e  "}, {"abcdefg", 7, 7, "abcdefg"},
  };
  for (const FieldCase& c : cases) {
    // Filled with '#', so that a position left unwritten shows up in the comparison.
    std::string target(c.target_length, '#');
    detail::store_text_field(c.kept, c.width, target);
    EXPECT_EQ(target, c.target) << c.kept << " w=" << c.width;
  }
}

// The line of a million characters must be used up by its own read, or the format after it would
// be read from its remainder. The empty last line must overwrite the "x" with a blank. Status 4
// marks wrong texts, apart from the 1 and 3 with which text_read ends a run in the tests below.
TEST(TextReadDeathTest, ReadsLinesIntoFixedTexts) {
  EXPECT_EXIT(
      {
        standard_input_with("sig.dat\r\n" + std::string(1 << 20, 'f') + "\n(8f9.3)\n" + "\n");
        FixedText<10> name;
        text_read(Channel::console_input, "(a)", name);
        FixedText<20> long_reply;
        text_read(Channel::console_input, "(a20)", long_reply);
        FixedText<20> format;
        text_read(Channel::console_input, "(a20)", format);
        FixedText<1> answer("x");
        text_read(Channel::console_input, "(a)", answer);
        const bool right = name.view() == "sig.dat   " && long_reply.view() == std::string(20, 'f') &&
                           format.view() == "(8f9.3)             " && answer.view() == " ";
        std::_Exit(right ? 0 : 4);
      },
      testing::ExitedWithCode(0), "");
}

// Meets the end of input right after the prompt was written, so that a refusal can quote that
// prompt. It does not exit by itself: if text_read returned, the death test would fail.
void read_answer_after(std::string_view prompt, bool end_accepted) {
  set_program_name("text_read_test");
  standard_input_with("");
  detail::program_run().console_output.write_record(prompt);
  FixedText<1> answer;
  text_read(Channel::console_input, "(a)", answer, end_accepted ? EndOfInput::ends_run : EndOfInput::refused);
}

// An accepted end gives status 0 and nothing on standard error, a refused one status 1 and a
// message. In the last case the first read takes "y", so the end is met by the second, which does
// not accept it; no prompt was written, so the message quotes none.
TEST(TextReadDeathTest, EndOfInputIsOrderlyOnlyAtTheAcceptedRead) {
  EXPECT_EXIT(read_answer_after("Done. Another signal? (y/n)", true), testing::ExitedWithCode(0), "^$");
  EXPECT_EXIT(read_answer_after("Filename for the test signal?", false), testing::ExitedWithCode(1),
              whole_line(R"(text_read_test: input ended before a reply to "Filename for the test signal?".)"));
  // The acceptance holds for its own read only.
  EXPECT_EXIT(
      {
        set_program_name("text_read_test");
        standard_input_with("y\n");
        FixedText<1> answer;
        text_read(Channel::console_input, "(a)", answer, EndOfInput::ends_run);
        text_read(Channel::console_input, "(a)", answer);
      },
      testing::ExitedWithCode(1), whole_line("text_read_test: input ended before a reply."));
}

// Standard input that cannot be read is refused with the reason, even where its end is orderly.
TEST(TextReadDeathTest, InputThatCannotBeReadIsRefusedWithTheReason) {
  // Both settings must give the same status 1 and message: ends_run covers the end of input, not a
  // failed read.
  for (const bool end_accepted : {false, true}) {
    EXPECT_EXIT(
        {
          set_program_name("text_read_test");
          ::dup2(::open("/", O_RDONLY), STDIN_FILENO);
          detail::program_run().console_output.write_record("Done. Another signal? (y/n)");
          FixedText<1> answer;
          text_read(Channel::console_input, "(a)", answer, end_accepted ? EndOfInput::ends_run : EndOfInput::refused);
        },
        testing::ExitedWithCode(1),
        whole_line(
            R"x(text_read_test: the reply to "Done. Another signal? (y/n)" could not be read: Is a directory.)x"));
  }
}

// A line is ready on standard input, so status 3 comes from the format and not from the input
// ending.
TEST(TextReadDeathTest, AFormatOtherThanAIsAFailedCheck) {
  EXPECT_EXIT(
      {
        set_program_name("text_read_test");
        standard_input_with("x\n");
        FixedText<10> name;
        text_read(Channel::console_input, "(i5)", name);
      },
      testing::ExitedWithCode(3),
      whole_line(R"x(text_read_test: text_read was given the format "(i5)", not (a) or (aW).)x"));
}

}  // namespace
}  // namespace signal_file
