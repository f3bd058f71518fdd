/*
 * Checks how one typed line becomes an integer or a 32-bit real, how a line that cannot is
 * described to the user, and how a run that reads its standard input then ends. The parsers and
 * the sentence builders are called directly, the parsers over tables that pair a line with a value
 * and a refusal. list_read can end the process, so its cases run in the child of a death test,
 * whose standard input is replaced before the first read. The refusal there quotes the prompt last
 * written to the console output, so the write has to come before the read.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>

#include "console_input_fixture.hpp"
#include "list_value.hpp"
#include "reply_refusal.hpp"
#include "signal_file/text_io.hpp"

namespace signal_file {
namespace {

using console_input_fixture::standard_input_with;
using console_input_fixture::whole_line;
using detail::Refusal;

// The value is compared on refused lines too, where the table holds 0, so a parser that leaves a
// partly read number beside a refusal fails.
struct IntegerCase {
  std::string_view line;
  std::int32_t value;
  Refusal refusal;
};

TEST(ParseListInteger, TakesTheFirstValueOrNamesWhyNot) {
  // 98 zeros and "12" make 100 characters, which still read as 12; one more zero makes 101 and is
  // too_long. The limit counts characters, not the size of the value. Both strings must outlive
  // the table, which holds views of them.
  const std::string hundred_digits = std::string(98, '0') + "12";
  const std::string hundred_one_digits = "0" + hundred_digits;
  // A blank, comma, slash or carriage return ends the value and the rest is ignored, so "12\rx"
  // gives 12, while "12;" is refused. In r*value the value must follow the star at once: "3*5"
  // gives 5, but "3* 5" holds no value. A count of 0 or 2147483648 is a bad count, whereas
  // "1*2147483648" is a value out of range. The line with a NUL needs its length 3 spelled out, or
  // the view would stop after the 1.
  const IntegerCase cases[] = {
      {"12", 12, Refusal::none},
      {"  12  , 7", 12, Refusal::none},
      {"+5", 5, Refusal::none},
      {"-5", -5, Refusal::none},
      {"012", 12, Refusal::none},
      {"1 2", 1, Refusal::none},
      {"\t7", 7, Refusal::none},
      {"5 ,", 5, Refusal::none},
      {"7/", 7, Refusal::none},
      {"12\r", 12, Refusal::none},
      {"12\rx", 12, Refusal::none},
      {"3*5", 5, Refusal::none},
      {"1*-7", -7, Refusal::none},
      {"2147483647", 2147483647, Refusal::none},
      {"-2147483648", INT32_MIN, Refusal::none},
      {hundred_digits, 12, Refusal::none},
      {"2147483648", 0, Refusal::beyond_integer_range},
      {"-2147483649", 0, Refusal::beyond_integer_range},
      {"99999999999999999999", 0, Refusal::beyond_integer_range},
      {"1*2147483648", 0, Refusal::beyond_integer_range},
      {"1.5", 0, Refusal::not_whole_number},
      {"5.", 0, Refusal::not_whole_number},
      {"1e3", 0, Refusal::not_whole_number},
      {"1+3", 0, Refusal::not_whole_number},
      {"abc", 0, Refusal::not_whole_number},
      {"12abc", 0, Refusal::not_whole_number},
      {"0x10", 0, Refusal::not_whole_number},
      {"12;", 0, Refusal::not_whole_number},
      {std::string_view("1\0002", 3), 0, Refusal::not_whole_number},
      {"+", 0, Refusal::not_whole_number},
      {"-", 0, Refusal::not_whole_number},
      {"- 5", 0, Refusal::not_whole_number},
      {"+-5", 0, Refusal::not_whole_number},
      {"*5", 0, Refusal::not_whole_number},
      {"+3*5", 0, Refusal::not_whole_number},
      {"5*3*", 0, Refusal::not_whole_number},
      {",", 0, Refusal::no_value},
      {" ,5", 0, Refusal::no_value},
      {"/", 0, Refusal::no_value},
      {"3*", 0, Refusal::no_value},
      {"3*,", 0, Refusal::no_value},
      {"3* 5", 0, Refusal::no_value},
      {"0*7", 0, Refusal::bad_repeat_count},
      {"2147483648*1", 0, Refusal::bad_repeat_count},
      {hundred_one_digits, 0, Refusal::too_long},
  };
  for (const IntegerCase& c : cases) {
    const detail::ListValue<std::int32_t> read = detail::parse_list_integer(c.line);
    EXPECT_EQ(read.refusal, c.refusal) << '"' << c.line << '"';
    EXPECT_EQ(read.value, c.value) << '"' << c.line << '"';
  }
}

// Bits are compared instead of floats because -0.0 == 0.0 holds, while 0x80000000 and 0 differ.
struct RealCase {
  std::string_view line;
  std::uint32_t bits;
  Refusal refusal;
};

// Expected bit patterns are those GNU Fortran stores reading the same line into a real.
TEST(ParseListReal, TakesTheFirstValueRoundedAsGnuFortranDoesOrNamesWhyNot) {
  // 99 characters, within the limit. The final 1 stands at the 97th decimal place, far below half
  // a unit in the last place of 1.0, so the result is exactly 1.0.
  const std::string long_mantissa = "1." + std::string(96, '0') + "1";
  const std::string too_long = std::string(101, '1');
  // A sign alone starts an exponent, so "1+3" is 1000. 16777217 lies midway between two floats and
  // goes to the even one, 16777216. The smallest subnormal is about 1.4e-45: 8e-46 is above half
  // of it and rounds up to bits 1, 7e-46 is below half and gives zero. Underflow is accepted and
  // keeps its sign, but overflow is refused, also when it comes from rounding: 3.40282357e38 is
  // just past the midpoint above the largest float.
  const RealCase cases[] = {
      {"1.5", 0x3FC00000, Refusal::none},
      {".5", 0x3F000000, Refusal::none},
      {"5.", 0x40A00000, Refusal::none},
      {"+.5", 0x3F000000, Refusal::none},
      {"-.5", 0xBF000000, Refusal::none},
      {"12", 0x41400000, Refusal::none},
      {"0.1", 0x3DCCCCCD, Refusal::none},
      {".5e-1", 0x3D4CCCCD, Refusal::none},
      {"1e3", 0x447A0000, Refusal::none},
      {"1.e3", 0x447A0000, Refusal::none},
      {"1e0003", 0x447A0000, Refusal::none},
      {"1.5E+03", 0x44BB8000, Refusal::none},
      {"1.5D+03", 0x44BB8000, Refusal::none},
      {"1d3", 0x447A0000, Refusal::none},
      {"1.5d0", 0x3FC00000, Refusal::none},
      {"1.5q0", 0x3FC00000, Refusal::none},
      {"1.5d-3", 0x3AC49BA6, Refusal::none},
      {"1+3", 0x447A0000, Refusal::none},
      {"1-3", 0x3A83126F, Refusal::none},
      {"1.5-3", 0x3AC49BA6, Refusal::none},
      {"16777217", 0x4B800000, Refusal::none},
      {"3.4028235e38", 0x7F7FFFFF, Refusal::none},
      {"8e-46", 0x00000001, Refusal::none},
      {"1e-45", 0x00000001, Refusal::none},
      {"7e-46", 0x00000000, Refusal::none},
      {"1e-50", 0x00000000, Refusal::none},
      {"-1e-50", 0x80000000, Refusal::none},
      {"-0.0", 0x80000000, Refusal::none},
      {"1e-99999999999", 0x00000000, Refusal::none},
      {"0e99999999999", 0x00000000, Refusal::none},
      {long_mantissa, 0x3F800000, Refusal::none},
      {"3*2.5", 0x40200000, Refusal::none},
      {"3*-2.5e1", 0xC1C80000, Refusal::none},
      {"1.5,2", 0x3FC00000, Refusal::none},
      {"1.5 e3", 0x3FC00000, Refusal::none},
      {"1e40", 0, Refusal::beyond_real_range},
      {"-1e40", 0, Refusal::beyond_real_range},
      {"1e400", 0, Refusal::beyond_real_range},
      {"3.40282357e38", 0, Refusal::beyond_real_range},
      {"1e99999999999", 0, Refusal::beyond_real_range},
      {"0.00001e50", 0, Refusal::beyond_real_range},
      {"Inf", 0, Refusal::not_finite},
      {"-infinity", 0, Refusal::not_finite},
      {"NaN", 0, Refusal::not_finite},
      {"NAN(abc)", 0, Refusal::not_finite},
      {".", 0, Refusal::not_number},
      {"-.", 0, Refusal::not_number},
      {"e3", 0, Refusal::not_number},
      {".e3", 0, Refusal::not_number},
      {"1e", 0, Refusal::not_number},
      {"1e+", 0, Refusal::not_number},
      {"1E 3", 0, Refusal::not_number},
      {"1.5x", 0, Refusal::not_number},
      {"1.5.5", 0, Refusal::not_number},
      {"1.5e3.0", 0, Refusal::not_number},
      {"0x1p3", 0, Refusal::not_number},
      {"1_4", 0, Refusal::not_number},
      {"nano", 0, Refusal::not_number},
      {"abc", 0, Refusal::not_number},
      {"2*", 0, Refusal::no_value},
      {",", 0, Refusal::no_value},
      {too_long, 0, Refusal::too_long},
  };
  for (const RealCase& c : cases) {
    const detail::ListValue<float> read = detail::parse_list_real(c.line);
    EXPECT_EQ(read.refusal, c.refusal) << '"' << c.line << '"';
    // A refused line must leave positive zero, so even "-1e40" expects bits 0 and not 0x80000000.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(read.value), c.bits) << '"' << c.line << '"';
  }
}

TEST(RefusedReplySentence, QuotesReplyAndPromptOnOneLine) {
  EXPECT_EQ(detail::refused_reply_sentence("abc", " Number of samples?", Refusal::not_whole_number).view(),
            R"(the reply "abc" to "Number of samples?" is not a whole number.)");
  // Blanks around the reply and the prompt are dropped, while those inside the prompt stay.
  EXPECT_EQ(
      detail::refused_reply_sentence("1e40  ", "simulated table motion, every 5 s. half-period? ",
                                     Refusal::beyond_real_range)
          .view(),
      R"(the reply "1e40" to "simulated table motion, every 5 s. half-period?" is beyond the range of a 32-bit real.)");
  // A reply of 50 characters is cut to its first 40 and "...", and an empty prompt drops the whole
  // 'to "..."' part.
  EXPECT_EQ(detail::refused_reply_sentence(std::string(50, '7'), "", Refusal::too_long).view(),
            "the reply \"" + std::string(40, '7') + "...\" is too long to be a number.");
  // The length 7 is passed because the NUL would otherwise end the view after the "a". The newline
  // comes out as \x0a, so the message stays on one line.
  EXPECT_EQ(detail::refused_reply_sentence(std::string_view("a\0\t\"\\\xff\n", 7), "x", Refusal::not_number).view(),
            R"(the reply "a\x00\t\"\\\xff\x0a" to "x" is not a number.)");
  EXPECT_EQ(detail::end_of_input_sentence(" Sampling interval?").view(),
            R"(input ended before a reply to "Sampling interval?".)");
  EXPECT_EQ(detail::end_of_input_sentence("").view(), "input ended before a reply.");
}

// Runs list_read of an integer after the prompt, on the given standard input.
void read_integer_after(std::string_view prompt, std::string_view input) {
  // The name set here opens the message, as "list_read_test: ".
  set_program_name("list_read_test");
  standard_input_with(input);
  list_write(Channel::console_output, prompt);
  // The inputs passed here are expected to end the run inside list_read. If it returned, the death
  // test would fail because its statement ran to the end.
  std::int32_t value = 0;
  list_read(Channel::console_input, value);
}

// The same sequence for a float, which takes list_read through the real parser and its refusals.
void read_real_after(std::string_view prompt, std::string_view input) {
  set_program_name("list_read_test");
  standard_input_with(input);
  list_write(Channel::console_output, prompt);
  float value = 0;
  list_read(Channel::console_input, value);
}

TEST(ListReadDeathTest, RefusesWithOneLineNamingReplyAndPrompt) {
  EXPECT_EXIT(read_integer_after("Number of samples?", "abc\n"), testing::ExitedWithCode(1),
              whole_line(R"(list_read_test: the reply "abc" to "Number of samples?" is not a whole number.)"));
  // Three lines of nothing but white space are skipped before the reply. The message quotes the
  // whole trimmed line, "1.5 , 7", though the first value alone is at fault.
  EXPECT_EXIT(read_integer_after("Number of samples?", "\n  \r\n\t\n 1.5 , 7\r\n"), testing::ExitedWithCode(1),
              whole_line(R"(list_read_test: the reply "1.5 , 7" to "Number of samples?" is not a whole number.)"));
  EXPECT_EXIT(read_real_after("Amplitude?", "1e40"), testing::ExitedWithCode(1),
              whole_line(R"(list_read_test: the reply "1e40" to "Amplitude?" is beyond the range of a 32-bit real.)"));
  // A slash is a reply, not a blank line, so reading stops there and the 5 on the next line is not
  // tried.
  EXPECT_EXIT(read_real_after("Period?", " /\n5\n"), testing::ExitedWithCode(1),
              whole_line(R"(list_read_test: the reply "/" to "Period?" holds no value.)"));
  // Empty lines do not count as replies: both are skipped, and the end of input is what gets
  // reported.
  EXPECT_EXIT(read_real_after("Sampling interval?", "\n\n"), testing::ExitedWithCode(1),
              whole_line(R"(list_read_test: input ended before a reply to "Sampling interval?".)"));
  // 1048576 digits in one line: the length of a line must not matter to the reader, and the
  // message still shows just 40 of them.
  EXPECT_EXIT(read_integer_after("Number of samples?", std::string(1 << 20, '9') + "\n"), testing::ExitedWithCode(1),
              whole_line("list_read_test: the reply \"" + std::string(40, '9') +
                         "...\" to \"Number of samples?\" is too long to be a number."));
}

TEST(ListReadDeathTest, EndOfInputIsOrderlyOnlyWhereAccepted) {
  // With ends_run the end of input gives status 0, and the pattern "^$" demands that nothing at
  // all is written to standard error.
  EXPECT_EXIT(
      {
        standard_input_with("");
        float value = 0;
        list_read(Channel::console_input, value, EndOfInput::ends_run);
      },
      testing::ExitedWithCode(0), "^$");
}

// The values a run reads in turn, each read leaving the rest of its line; exit 0 when all match.
TEST(ListReadDeathTest, ReadsSuccessiveLinesAndShowsThePromptBeforeReading) {
  // The first read takes 12 and drops ", 7"; the second skips the empty line, takes 2.5 from
  // "3*2.5" and drops the 9; the third passes 1048576 blanks to reach -4. Standard output is
  // redirected to a descriptor that pread examines from offset 0 right after the first read, so a
  // prompt still sitting in a buffer by then would be missed. Status 4 marks a mismatch.
  EXPECT_EXIT(
      {
        standard_input_with("  12  , 7\n\n3*2.5 9\r\n" + std::string(1 << 20, ' ') + "-4\n");
        const int shown = console_input_fixture::descriptor_with("");
        ::dup2(shown, STDOUT_FILENO);
        list_write(Channel::console_output, "Number of samples?");
        std::int32_t count = 0;
        list_read(Channel::console_input, count);
        char seen[64] = {};
        const ssize_t seen_length = ::pread(shown, seen, sizeof seen, 0);
        float interval = 0;
        list_read(Channel::console_input, interval);
        std::int32_t last = 0;
        list_read(Channel::console_input, last);
        const bool right = std::string_view(seen, static_cast<std::size_t>(seen_length)) == " Number of samples?\n" &&
                           count == 12 && interval == 2.5f && last == -4;
        std::_Exit(right ? 0 : 4);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace signal_file
