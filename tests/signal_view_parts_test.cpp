// The parts of signal_view's picture and figures, each alone.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "axis_scale.hpp"
#include "csv_table.hpp"
#include "decimal_time.hpp"
#include "envelope.hpp"
#include "output_kind.hpp"
#include "signal_statistics.hpp"
#include "time_range.hpp"
#include "xml_text.hpp"

namespace signal_view {
namespace {

// Checks the pieces behind the pictures and figures by calling them directly, without running the
// program. Most tests walk a table of inputs and expected results in one loop, and most of their
// failure messages carry the input so that the failing row can be found. The tests build their own
// data and share no state, so they can run in any order. Several expected values are exact on
// purpose, since a column off by one or a time with float noise would otherwise pass.
struct ScaleCase {
  double minimum;
  double maximum;
  bool widened;
  double low;
  double high;
  std::vector<std::string> labels;
};

// With widened set, the ends move outward to multiples of the step: -1.25 to 7 with step 1 becomes
// -2 to 7. Without it the ends stay as given and the ticks lie inside: 0 to 13.5 with step 2 stops
// at 12.
TEST(AxisScale, TicksAtStepsOfOneTwoOrFive) {
  const std::vector<std::string> tenths = {"-1.0", "-0.8", "-0.6", "-0.4", "-0.2", "0.0",
                                           "0.2",  "0.4",  "0.6",  "0.8",  "1.0"};
  // A range of no width must still give an axis (5 to 5 becomes 2 to 8), and a NaN bound gives the
  // same -1 to 1 as a flat zero. Labels take their decimals from the step, so 0.0005 needs four,
  // even for 0.0010.
  const ScaleCase cases[] = {
      {-1.25, 7.0, true, -2.0, 7.0, {"-2", "-1", "0", "1", "2", "3", "4", "5", "6", "7"}},
      {0.0, 0.0, true, -1.0, 1.0, tenths},
      {-1.5, 1.5, true, -1.5, 1.5, {"-1.5", "-1.0", "-0.5", "0.0", "0.5", "1.0", "1.5"}},
      {0.0, 13.5, false, 0.0, 13.5, {"0", "2", "4", "6", "8", "10", "12"}},
      {0.0, 119.999, false, 0.0, 119.999, {"0", "20", "40", "60", "80", "100"}},
      {1.0, 600.0, false, 1.0, 600.0, {"100", "200", "300", "400", "500", "600"}},
      {0.001,
       0.0042,
       true,
       0.001,
       0.0045,
       {"0.0010", "0.0015", "0.0020", "0.0025", "0.0030", "0.0035", "0.0040", "0.0045"}},
      {-3e8, 3e8, true, -3e8, 3e8, {"-3e+08", "-2e+08", "-1e+08", "0", "1e+08", "2e+08", "3e+08"}},
      {5.0, 5.0, true, 2.0, 8.0, {"2", "3", "4", "5", "6", "7", "8"}},
      {std::numeric_limits<double>::quiet_NaN(), 1.0, true, -1.0, 1.0, tenths},
  };
  for (const ScaleCase& c : cases) {
    const AxisScale scale = axis_scale(c.minimum, c.maximum, c.widened);
    EXPECT_DOUBLE_EQ(scale.low, c.low) << c.minimum << " " << c.maximum;
    EXPECT_DOUBLE_EQ(scale.high, c.high) << c.minimum << " " << c.maximum;
    std::vector<std::string> labels;
    for (const double tick : scale.ticks) labels.push_back(tick_label(tick, scale));
    EXPECT_EQ(labels, c.labels) << c.minimum << " " << c.maximum;
  }
}

// Every peak of a long signal stays in its column, however many samples share it.
TEST(Envelope, KeepsTheLeastAndGreatestSampleOfEachColumn) {
  std::vector<float> samples(120'000, 0.0f);
  samples[0] = -1.0f;
  samples[59'999] = 3.0f;  // column 59999 * 840 / 119999 = 419
  // 60000 * 840 / 119999 is just over 420, so this sample and the one before it fall on either
  // side of a column boundary.
  samples[60'000] = -2.0f;
  // The last sample's quotient is exactly 840, one past the last column, and must be held to
  // column 839.
  samples[119'999] = 0.5f;
  // Shares column 0 with finite samples, and must alter neither its low nor its high.
  samples[7] = std::numeric_limits<float>::quiet_NaN();
  const std::vector<ColumnRange> columns = envelope(samples, 840);
  ASSERT_EQ(columns.size(), 840u);
  EXPECT_EQ(columns[0].low, -1.0f);
  EXPECT_EQ(columns[0].high, 0.0f);
  EXPECT_EQ(columns[419].high, 3.0f);
  EXPECT_EQ(columns[420].low, -2.0f);
  EXPECT_EQ(columns[839].high, 0.5f);
  // Columns 0 and 839 are checked above. The others hold only zeros, so a peak that leaked into a
  // neighbour would show here.
  for (std::size_t c = 1; c < 839; ++c) {
    EXPECT_FALSE(columns[c].empty) << c;
    if (c != 419 && c != 420) {
      EXPECT_TRUE(columns[c].low == 0.0f && columns[c].high == 0.0f) << c;
    }
  }
}

TEST(Envelope, ColumnsWithoutAFiniteSampleAreEmpty) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const std::vector<ColumnRange> columns = envelope(std::vector<float>{1.0f, nan, nan, 2.0f}, 4);
  EXPECT_FALSE(columns[0].empty);
  EXPECT_TRUE(columns[1].empty);
  EXPECT_TRUE(columns[2].empty);
  EXPECT_EQ(columns[3].high, 2.0f);
  // With one sample the divisor, count less one, would be zero; the sample still belongs in column
  // 0.
  EXPECT_FALSE(envelope(std::vector<float>{4.0f}, 3)[0].empty);
}

TEST(XmlText, EscapesMarkupAndReplacesWhatXmlCannotHold) {
  // Bytes that are not valid UTF-8 are replaced one by one, so the overlong pair gives two
  // replacement characters and the surrogate three. A control character is replaced too, but a tab
  // stays.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"a<b & c>\"d'", "a&lt;b &amp; c&gt;&quot;d&apos;"},
      {"% amp= 1.500", "% amp= 1.500"},
      {"\x01tab\tok", "\xEF\xBF\xBDtab\tok"},
      {"caf\xC3\xA9", "caf\xC3\xA9"},
      {"\xC3", "\xEF\xBF\xBD"},
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},                  // an overlong "/"
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // a surrogate
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
  };
  for (const auto& [text, escaped] : cases) EXPECT_EQ(xml_escaped(text), escaped) << text;
}

TEST(SignalStatistics, FiguresOfTheFiniteSamples) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The count includes all four samples, but the figures use only 3 and -4: the mean is -1 / 2 and
  // the rms is the root of (9 + 16) / 2.
  const SignalStatistics figures = statistics_of(std::vector<float>{3.0f, -4.0f, nan, INFINITY});
  EXPECT_EQ(figures.count, 4);
  EXPECT_EQ(figures.not_finite, 2);
  EXPECT_EQ(figures.minimum, -4.0f);
  EXPECT_EQ(figures.maximum, 3.0f);
  EXPECT_DOUBLE_EQ(figures.mean, -0.5);
  EXPECT_DOUBLE_EQ(figures.rms, std::sqrt(12.5));
  // No samples must give zeros, not the NaN of 0 / 0.
  const SignalStatistics none = statistics_of(std::vector<float>{});
  EXPECT_EQ(none.count, 0);
  EXPECT_EQ(none.rms, 0.0);
}

struct TimeCase {
  float interval;
  std::int64_t steps;
  std::string text;
  double value;
};

// Times are exact decimals of the interval's three decimals (or its shortest form, where it
// has more), however far along: no float noise, no "-0".
TEST(DecimalInterval, TimesAreExactDecimals) {
  // A float near 12345.678 is really 12345.677734375; rounding to three decimals restores the
  // written value before it is multiplied by the steps.
  const TimeCase cases[] = {
      {0.15f, 3, "0.45", 0.45},
      {0.1f, 3, "0.3", 0.3},  // 0.30000000000000004 in double arithmetic
      {0.001f, 119'999, "119.999", 119.999},
      {1.5f, 0, "0", 0.0},
      {-0.05f, 0, "0", 0.0},
      {-0.05f, 3, "-0.15", -0.15},
      {12345.678f, 2, "24691.356", 24691.356},
      {16383.999f, 1, "16383.999", 16383.999},
      {1e-4f, 3, "0.0003", 0.0003},
      {2.5e-7f, 4, "0.000001", 1e-6},
      {0.0f, 7, "0", 0.0},
      {3e12f, 2, "6000000000000", 6e12},
      {1e20f, 2, "2e+20", 2 * double{1e20f}},  // beyond the decimal's range: float arithmetic
      {0.005f, 2'147'483'647, "10737418.235", 10737418.235},
  };
  for (const TimeCase& c : cases) {
    const DecimalInterval interval(c.interval);
    EXPECT_EQ(interval.time_text(c.steps), c.text) << c.interval << " " << c.steps;
    // Compared without tolerance: the value must be the very double that the decimal literal
    // gives.
    EXPECT_EQ(interval.time_value(c.steps), c.value) << c.interval << " " << c.steps;
  }
  EXPECT_EQ(DecimalInterval(std::numeric_limits<float>::quiet_NaN()).time_text(2), "NaN");
  EXPECT_EQ(DecimalInterval(0.05f).value(), 0.05);
}

// Each sample's value is its index from zero, so the first sample left after a cut tells where the
// cut began.
Signal signal_of(std::size_t count, float interval) {
  Signal signal;
  signal.name = "s.dat";
  signal.interval = DecimalInterval(interval);
  for (std::size_t i = 0; i < count; ++i) signal.samples.push_back(static_cast<float>(i));
  return signal;
}

// Both bounds are included, compared with the exact times; a falling time runs the other way.
TEST(TimeRange, CutsToTheSamplesWithin) {
  struct Case {
    float interval;
    TimeRange range;
    std::int64_t first;
    std::size_t count;
  };
  // The flag makes the bounds sample numbers, counted from 1 and clipped to the signal: -5 to 2
  // keeps samples 1 and 2. Otherwise they are times: 0.3 to 0.6 at 0.1 keeps numbers 4 to 7. With
  // interval 0 every sample is at time 0, so all ten stay.
  const Case cases[] = {
      {0.1f, {0.3, 0.6, false}, 4, 4},
      {0.1f, {std::nullopt, 0.3, false}, 1, 4},
      {0.1f, {0.95, std::nullopt, false}, 11, 0},
      {-0.1f, {-0.3, 0.0, false}, 1, 4},
      {0.1f, {-5.0, 2.0, true}, 1, 2},
      {0.1f, {10.0, 99.0, true}, 10, 1},
      {0.0f, {0.0, 0.0, false}, 1, 10},
  };
  for (const Case& c : cases) {
    Signal signal = signal_of(10, c.interval);
    const std::string refusal = cut_to_range(signal, c.range);
    EXPECT_EQ(refusal.empty(), c.count > 0) << refusal;
    // A count of 0 marks a range that must be refused; its first number is not compared.
    if (c.count == 0) continue;
    EXPECT_EQ(signal.first_number, c.first) << c.interval;
    EXPECT_EQ(signal.samples.size(), c.count) << c.interval;
    EXPECT_EQ(signal.samples.front(), static_cast<float>(c.first - 1));
  }
  EXPECT_EQ(range_refusal({std::numeric_limits<double>::infinity(), std::nullopt, false}),
            "--from inf is not a number.");
  EXPECT_EQ(range_refusal({1.0, 1.0, true}), "");
}

TEST(OutputKind, TheExtensionSaysWhatIsWritten) {
  // Only the last extension of the final path component counts, in either case. /dev/null is taken
  // as svg without one, while the directory /dev is refused.
  const std::pair<std::string_view, std::optional<OutputKind>> cases[] = {
      {"-", OutputKind::svg},
      {"a.svg", OutputKind::svg},
      {"dir.png/a.PNG", OutputKind::png},
      {"a.b.csv", OutputKind::csv},
      {"a.Svg", OutputKind::svg},
      {"a.pdf", std::nullopt},
      {"svg", std::nullopt},
      {"dir.svg/picture", std::nullopt},
      {"a.svg.", std::nullopt},
      {"/dev/null", OutputKind::svg},
      {"/dev", std::nullopt},
  };
  for (const auto& [target, kind] : cases) {
    const OutputChoice choice = output_kind(target);
    EXPECT_EQ(choice.failure.empty(), kind.has_value()) << target;
    if (kind) {
      EXPECT_EQ(choice.kind, *kind) << target;
    }
  }
}

TEST(CsvField, QuotesWhatWouldSplitAField) {
  EXPECT_EQ(csv_field("sig1.dat"), "sig1.dat");
  EXPECT_EQ(csv_field("a,b"), "\"a,b\"");
  // Inner quotes are doubled and the whole field is quoted; a line break is kept as it is within
  // the quotes.
  EXPECT_EQ(csv_field("say \"x\""), "\"say \"\"x\"\"\"");
  EXPECT_EQ(csv_field("two\nlines"), "\"two\nlines\"");
}

}  // namespace
}  // namespace signal_view
