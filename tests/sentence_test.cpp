/*
 * Pins down the text a Sentence builds through chained <<: how numbers are spelled, what is lost
 * at its fixed capacity, and how quoted() cuts and escapes bytes.
 */
#include "signal_file/sentence.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace signal_file {
namespace {

TEST(Sentence, JoinsTextsAndShortestNumbers) {
  EXPECT_EQ((Sentence() << "n=" << std::int32_t{-66001} << ", q=" << 0.1f << ", big=" << 1e30f << ".").view(),
            "n=-66001, q=0.1, big=1e+30.");
}

TEST(Sentence, WritesSizesAndWideWholeNumbers) {
  EXPECT_EQ((Sentence() << std::size_t{4095} << " " << std::size_t{18446744073709551615u} << " "
                        << std::int64_t{-9223372036854775807 - 1})
                .view(),
            "4095 18446744073709551615 -9223372036854775808");
}

TEST(Sentence, DropsWhatDoesNotFit) {
  // The text alone overruns the capacity, so the 7 streamed in afterwards must leave no trace.
  const std::string long_text(Sentence::capacity + 60, 'x');
  Sentence sentence;
  sentence << long_text << std::int32_t{7};
  EXPECT_EQ(sentence.view(), long_text.substr(0, Sentence::capacity));
}

struct QuoteCase {
  std::string_view text;
  std::size_t limit;
  std::string_view expected;
};

TEST(Sentence, QuotesTextsCutAndEscaped) {
  // The limit counts bytes before escaping: two 0xff bytes under limit 1 give one four-character
  // escape and the dots.
  const QuoteCase cases[] = {
      {"abc", 40, R"("abc")"},
      {"", 40, R"("")"},
      {"abcdef", 3, R"("abc...")"},
      {"abc", 3, R"("abc")"},
      {"say \"hi\"", 40, R"("say \"hi\"")"},
      {"a\\b", 40, R"("a\\b")"},
      {"tab\tcr\r", 40, R"("tab\tcr\r")"},
      {std::string_view("\0\n\x7f\x80\xff~", 6), 40, R"("\x00\x0a\x7f\x80\xff~")"},
      {"\xff\xff", 1, R"("\xff...")"},
  };
  for (const QuoteCase& c : cases) {
    EXPECT_EQ((Sentence() << quoted(c.text, c.limit)).view(), c.expected) << c.expected;
  }
}

TEST(Sentence, QuoteOfEveryByteEscapedFitsItsLongest) {
  const std::string unprintable(40, '\x01');
  // 40 escapes of 4 characters, 3 dots and 2 quotes make 165; the extra x forces the cut.
  EXPECT_EQ((Sentence() << quoted(unprintable + "x", 40)).view().size(), Quoted::longest(40));
}

}  // namespace
}  // namespace signal_file
