// The replies of console input taken in turn from one stream, as list_read and text_read take
// them: blank lines passed over before a value, a refusal with the line that caused it, and the
// end of input as no reply.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <optional>
#include <string>

#include "console_input_fixture.hpp"
#include "console_replies.hpp"

namespace signal_file::detail {
namespace {

TEST(ConsoleReplies, TakeValuesAndTextsInTurnUntilTheEndOfInput) {
  const int fd = console_input_fixture::descriptor_with(
      "\n  \t\r\n 12 , 7\n"  // blank lines, then 12; the 7 is dropped with its line
      "1.5e3\r\n"            // a real with a CR LF line end
      "abc def\n"            // refused, the line kept for the message
      "  name.dat  \r\n"     // a text keeps its blanks but not the CR
      + std::string(5000, 'x') +
      "\n"  // a line longer than any buffer is passed over whole
      "last");
  ConsoleReader reader(fd);
  ListLine line{};

  const std::optional<ListReply<std::int32_t>> twelve = next_list_integer(reader, line);
  ASSERT_TRUE(twelve);
  EXPECT_EQ(twelve->value.value, 12);
  EXPECT_EQ(twelve->value.refusal, Refusal::none);

  const std::optional<ListReply<float>> real = next_list_real(reader, line);
  ASSERT_TRUE(real);
  EXPECT_EQ(real->value.value, 1500.0f);

  const std::optional<ListReply<float>> refused = next_list_real(reader, line);
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->value.refusal, Refusal::not_number);
  EXPECT_EQ(refused->line, "abc def");

  std::array<char, 12> text{};
  ASSERT_EQ(next_text_field(reader, text.size(), text), 10u);  // the reply's length, trailing blanks dropped
  EXPECT_EQ(std::string(text.data(), text.size()), "  name.dat  ");

  const std::optional<ListReply<std::int32_t>> long_line = next_list_integer(reader, line);
  ASSERT_TRUE(long_line);
  EXPECT_EQ(long_line->value.refusal, Refusal::too_long);
  EXPECT_EQ(long_line->line.size(), line.size());

  std::array<char, 6> last{};
  ASSERT_EQ(next_text_field(reader, last.size(), last), 4u);
  EXPECT_EQ(std::string(last.data(), last.size()), "last  ");

  EXPECT_FALSE(next_list_integer(reader, line));
  EXPECT_FALSE(next_text_field(reader, last.size(), last));
  ::close(fd);
}

TEST(ConsoleReplies, BlankLinesBeforeTheEndOfInputAreNoReply) {
  const int fd = console_input_fixture::descriptor_with("\n   \n\t\r\n");
  ConsoleReader reader(fd);
  ListLine line{};
  EXPECT_FALSE(next_list_real(reader, line));
  ::close(fd);
}

TEST(ConsoleReplies, ALineOfManyCarriageReturnsBeforeAValueIsNotBlank) {
  const int fd = console_input_fixture::descriptor_with(std::string(200, '\r') + "5\n7\n");
  ConsoleReader reader(fd);
  ListLine line{};
  const std::optional<ListReply<std::int32_t>> reply = next_list_integer(reader, line);
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->value.value, 5);
  EXPECT_EQ(reply->line, "5");
  ::close(fd);
}

// What follows the value tells whether the reply was taken whole: blanks, tabs and a CR do not
// count, anything else does, within the stored line or beyond it.
TEST(ConsoleReplies, TellWhetherMoreThanBlanksFollowsTheValue) {
  struct Case {
    std::string line;
    bool more;
  };
  const Case cases[] = {
      {"5", false},
      {"5  \t ", false},
      {"5\r", false},
      {"0,01", true},
      {"1,5", true},
      {"5 6", true},
      {"5/", true},
      {"5,", true},
      {"3*5 x", true},
      {"  7\t", false},
      {"5" + std::string(300, ' '), false},
      {"5" + std::string(300, ' ') + "x", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const int fd = console_input_fixture::descriptor_with(c.line + "\n");
    ConsoleReader reader(fd);
    ListLine line{};
    const std::optional<ListReply<float>> reply = next_list_real(reader, line);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->value.refusal, Refusal::none);
    EXPECT_EQ(reply->more_after_value, c.more);
    ::close(fd);
  }
}

// A blank line is given back where it is asked for, so that a terminal can ask again.
TEST(ConsoleReplies, GiveBackABlankLineWhereAskedTo) {
  const int fd = console_input_fixture::descriptor_with("\n \t\n12\n");
  ConsoleReader reader(fd);
  ListLine line{};
  for (int blank = 0; blank < 2; ++blank) {
    const std::optional<ListReply<std::int32_t>> reply = next_list_integer(reader, line, BlankLines::given_back);
    ASSERT_TRUE(reply);
    EXPECT_TRUE(reply->blank_line);
  }
  const std::optional<ListReply<std::int32_t>> twelve = next_list_integer(reader, line, BlankLines::given_back);
  ASSERT_TRUE(twelve);
  EXPECT_FALSE(twelve->blank_line);
  EXPECT_EQ(twelve->value.value, 12);
  EXPECT_FALSE(next_list_integer(reader, line, BlankLines::given_back));
  ::close(fd);
}

}  // namespace
}  // namespace signal_file::detail
