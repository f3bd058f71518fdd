/*
 * Pins down the fixed-length texts and the bounded buffers through their public calls. A text
 * given to the constructor, to assign or to a comment line is padded with blanks or cut to its
 * length, and comparison works on the padded form. Indices count from one, and one outside the
 * bounds ends the process with status 3 and a message, so those cases run as death tests.
 */
#include <gtest/gtest.h>

#include <string>

#include "signal_file/signal_file.hpp"

namespace signal_file {
namespace {

TEST(FixedText, PadsShortValuesAndCutsLongOnes) {
  EXPECT_EQ(FixedText<10>("sig1.dat").view(), "sig1.dat  ");
  EXPECT_EQ(FixedText<10>("a_long_file_name.dat").view(), "a_long_fil");
  EXPECT_EQ(FixedText<3>().view(), "   ");
  FixedText<5> text("abcde");
  text.assign("x");
  EXPECT_EQ(text.view(), "x    ");
  // Assigning a text pads or cuts it as assign does.
  CommentList<2> comments;
  comments.at(1) = "% a comment";
  comments.at(2) = std::string(60, 'c');
  // The text has 11 characters, so 39 blanks fill the line of 50.
  EXPECT_EQ(comments.at(1).view(), "% a comment" + std::string(39, ' '));
  EXPECT_EQ(comments.at(2).view(), std::string(50, 'c'));
}

TEST(FixedText, ComparesAfterBlankPadding) {
  EXPECT_TRUE(FixedText<50>("y") == "y");
  EXPECT_TRUE(FixedText<50>("y   ") == "y");
  EXPECT_FALSE(FixedText<50>(" y") == "y");
  EXPECT_FALSE(FixedText<50>("yes") == "y");
  EXPECT_FALSE(FixedText<50>("Y") == "y");
  EXPECT_FALSE(FixedText<50>("") == "y");
  // "yes" is cut to its first character before the comparison, hence equal to "y".
  EXPECT_TRUE(FixedText<1>("yes") == "y");
  EXPECT_TRUE(FixedText<4>("ab") == FixedText<2>("ab"));
}

TEST(FixedText, CharactersCountFromOneWithBoundCheck) {
  const FixedText<3> text("abc");
  EXPECT_EQ(text.at(1), 'a');
  EXPECT_EQ(text.at(3), 'c');
  EXPECT_EXIT(text.at(4), testing::ExitedWithCode(3), "index 4 .* outside the bounds 1 to 3");
}

TEST(SampleBuffer, IndicesOutsideTheBoundsEndTheRunWithStatus3) {
  static SampleBuffer<10> samples;
  samples.at(1) = 1.5f;
  samples.at(10) = -2.0f;
  // at() counts from one but all() from zero, so at(1) is all()[0].
  EXPECT_EQ(samples.all()[0], 1.5f);
  EXPECT_EQ(samples.all()[9], -2.0f);
  EXPECT_EXIT(samples.at(0), testing::ExitedWithCode(3), "index 0 of sample is outside the bounds 1 to 10");
  EXPECT_EXIT(samples.at(11), testing::ExitedWithCode(3), "index 11 of sample");
  // The range's last index, 11, is the one reported.
  EXPECT_EXIT(SampleBuffer<10>::check_range(1, 11), testing::ExitedWithCode(3), "index 11");
}

TEST(CommentList, IndicesOutsideTheBoundsEndTheRunWithStatus3) {
  static CommentList<2> comments;
  comments.at(2) = CommentLine("%  sine taper applied");
  EXPECT_EQ(comments.all()[1].view().substr(0, 21), "%  sine taper applied");
  EXPECT_EXIT(comments.at(3), testing::ExitedWithCode(3), "index 3 of comment line is outside the bounds 1 to 2");
}

}  // namespace
}  // namespace signal_file
