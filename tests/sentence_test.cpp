#include "signal_file/sentence.hpp"

#include <gtest/gtest.h>

#include <string>

namespace signal_file {
namespace {

TEST(Sentence, JoinsTextsAndShortestNumbers) {
  EXPECT_EQ((Sentence() << "n=" << std::int32_t{-66001} << ", q=" << 0.1f << ", big=" << 1e30f << ".").view(),
            "n=-66001, q=0.1, big=1e+30.");
}

TEST(Sentence, DropsWhatDoesNotFit) {
  const std::string long_text(300, 'x');
  Sentence sentence;
  sentence << long_text << std::int32_t{7};
  EXPECT_EQ(sentence.view(), long_text.substr(0, 240));
}

}  // namespace
}  // namespace signal_file
