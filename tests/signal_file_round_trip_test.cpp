// Writer then reader over random formats and values: every sample reads back as the float
// nearest to the decimal number written for it, which is the sample itself wherever the field
// holds nine or more significant digits.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "edit_real.hpp"
#include "format_parse.hpp"
#include "format_walk.hpp"
#include "program_harness.hpp"
#include "program_run.hpp"
#include "scratch_directory.hpp"
#include "signal_file/read_signal_file.hpp"
#include "signal_file/write_signal_file.hpp"
#include "signal_file_reading.hpp"
#include "transfer.hpp"

namespace signal_file {
namespace {

namespace fs = std::filesystem;

// Formats of at most 20 characters from real edits, positions that only move forward, literals,
// slashes, scale factors, sign and blank modes, and groups.
class FormatMaker {
 public:
  explicit FormatMaker(std::mt19937& random) : random_(random) {}

  std::string make() {
    for (;;) {
      std::string format = "(";
      if (chance(0.15)) format += "t" + std::to_string(pick(1, 6)) + ",";
      const int items = pick(1, 3);
      for (int i = 0; i < items; ++i) format += (i > 0 ? "," : "") + item(i == items - 1 && chance(0.4));
      format += ")";
      if (format.size() <= format_length) return format;
    }
  }

 private:
  int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  bool chance(double p) { return std::bernoulli_distribution(p)(random_); }

  std::string data() {
    static constexpr const char* letters[] = {"f", "e", "en", "es", "d", "g"};
    const std::string letter = letters[pick(0, 5)];
    const int digits = pick(letter == "f" ? 0 : 1, 7);
    const int width = digits + pick(letter == "f" ? 2 : 6, 10);
    std::string edit = letter + std::to_string(width) + "." + std::to_string(digits);
    if ((letter == "e" || letter == "g") && chance(0.3)) edit += "e" + std::to_string(pick(1, 3));
    const int repeat = pick(1, 4);
    return repeat > 1 ? std::to_string(repeat) + edit : edit;
  }

  std::string control() {
    switch (pick(0, 7)) {
      case 0: return std::to_string(pick(1, 3)) + "x";
      case 1: return "tr" + std::to_string(pick(1, 3));
      case 2: return "'ab'";
      case 3: return std::to_string(pick(-2, 2)) + "p";
      case 4: return chance(0.5) ? "sp" : "ss";
      case 5: return chance(0.5) ? "bz" : "bn";
      case 6: return "/";
      default: return "3x,tl" + std::to_string(pick(1, 3));
    }
  }

  std::string item(bool group) {
    if (group) return std::to_string(pick(1, 3)) + "(" + data() + (chance(0.5) ? "," + control() : "") + ")";
    return chance(0.6) ? data() : control();
  }

  std::mt19937& random_;
};

float random_sample(std::mt19937& random) {
  std::uniform_int_distribution<int> kind(0, 9);
  std::uniform_real_distribution<float> modest(-1000.0f, 1000.0f);
  switch (kind(random)) {
    case 0: return std::bit_cast<float>(static_cast<std::uint32_t>(random()));  // any bits: NaN and Inf too
    case 1: return std::ldexp(modest(random), std::uniform_int_distribution<int>(-40, 40)(random));
    case 2: return static_cast<float>(std::uniform_int_distribution<int>(-64, 64)(random)) / 8.0f;
    case 3: return std::uniform_int_distribution<int>(0, 1)(random) == 0 ? 0.0f : -0.0f;
    default: return modest(random);
  }
}

std::string printed(const char* pattern, int precision, double value) {
  char text[512];
  std::snprintf(text, sizeof text, pattern, precision, value);
  return text;
}

std::int32_t significant_digits(const std::string& decimal) {
  std::int32_t count = 0;
  bool leading = true;
  for (const char c : decimal) {
    if (c == 'e') break;
    if (c < '0' || c > '9') continue;
    if (c != '0') leading = false;
    if (!leading) ++count;
  }
  return count;
}

// The decimal number a field of the edit holds for the finite value, as the reader's value of
// the field: for fields without an exponent, with the scale factor's division applied.
std::string decimal_written(const detail::DataEdit& edit, float value) {
  using detail::DataDescriptor;
  const std::int32_t d = edit.digits;
  const std::int32_t k = edit.scale;
  switch (edit.descriptor) {
    case DataDescriptor::f: return printed("%.*f", d + k, value);
    case DataDescriptor::es: return printed("%.*e", d, value);
    case DataDescriptor::en: {
      for (int before = 1; before <= 3; ++before) {
        std::string decimal = printed("%.*e", d + before - 1, value);
        const int exponent = std::atoi(decimal.c_str() + decimal.find('e') + 1);
        if (((exponent % 3) + 3) % 3 + 1 == before) return decimal;
      }
      break;
    }
    case DataDescriptor::g: {
      const std::int64_t places = detail::g_f_form_places(edit, value);
      if (places != detail::g_takes_e_form) {
        return printed("%.*f", static_cast<int>(places), value) + "e" + std::to_string(-k);
      }
      break;
    }
    default: break;
  }
  // E and D, and G's E form: d + k significant digits for k <= 0, d + 1 for k > 0.
  return printed("%.*e", (k > 0 ? d + 1 : d + k) - 1, value);
}

// The writer's check of the format for count samples finds a fault.
bool writer_refuses(const std::string& format, std::size_t count) {
  static detail::Transfer transfer;
  return transfer.parse(format) || transfer.check_reals(count);
}

// The edit each sample is written under, from the walk of the format.
std::vector<detail::DataEdit> edits_of(const std::string& format, std::size_t count) {
  static detail::ParsedFormat parsed;
  EXPECT_FALSE(detail::parse_format(format, parsed));
  detail::FormatWalker walker(parsed);
  std::vector<detail::DataEdit> edits;
  while (edits.size() < count) {
    const detail::FormatStep step = walker.next_step(count - edits.size());
    if (step.kind == detail::FormatStep::Kind::data)
      edits.insert(edits.end(), static_cast<std::size_t>(step.count), step.edit);
    if (step.kind == detail::FormatStep::Kind::end) break;
  }
  return edits;
}

class RoundTrip : public testing::Test {
 protected:
  void SetUp() override {
    previous_ = fs::current_path();
    fs::current_path(scratch_.path());
    null_fd_ = ::open("/dev/null", O_WRONLY);
    detail::program_run().console_output.connect(null_fd_);
  }
  void TearDown() override {
    detail::program_run().console_output.flush();
    detail::program_run().console_output.connect(STDOUT_FILENO);
    ::close(null_fd_);
    fs::current_path(previous_);
  }

  test_files::ScratchDirectory scratch_{"round_trip"};
  fs::path previous_;
  int null_fd_ = -1;
};

TEST_F(RoundTrip, EverySampleReadsBackAsTheDecimalWritten) {
  std::mt19937 random(20240513);
  FormatMaker formats(random);
  static SampleBuffer<200> samples;
  static CommentList<2> comments;
  comments.at(1) = CommentLine("% round trip");
  const auto contents = std::make_unique<SignalFileContents>();
  int files = 0;
  int refused_for_asterisks = 0;
  std::size_t exact_checked = 0;
  while (files < 400) {
    const std::string format = formats.make();
    const std::int32_t count = std::uniform_int_distribution<std::int32_t>(0, 60)(random);
    if (writer_refuses(format, static_cast<std::size_t>(count))) continue;
    const std::vector<detail::DataEdit> edits = edits_of(format, static_cast<std::size_t>(count));
    // F under kP with k < -d rounds to tens and more, which the decimal written here cannot say.
    if (std::any_of(edits.begin(), edits.end(), [](const detail::DataEdit& edit) {
          return edit.descriptor == detail::DataDescriptor::f && edit.digits + edit.scale < 0;
        })) {
      continue;
    }
    for (std::int32_t i = 1; i <= count; ++i) samples.at(i) = random_sample(random);
    const float interval = std::uniform_real_distribution<float>(-1000.0f, 1000.0f)(random);
    write_signal_file(FixedText<10>("rt.dat"), comments, 1, FixedText<20>(format), FixedText<35>("round trip"), count,
                      interval, samples);
    ++files;

    const ReadRefusal refusal = read_signal_file("rt.dat", *contents);
    const std::string file = test_files::file_contents("rt.dat");
    SCOPED_TRACE(testing::Message() << format << "\n" << file);
    std::int32_t readable = count;
    if (refusal) {
      // Only a field of asterisks, which the writer makes of a value that does not fit, is refused.
      ASSERT_TRUE(refusal.reason.view().find("asterisks") != std::string_view::npos) << refusal.reason.view();
      const std::vector<std::string> lines = program_harness::lines_of(file);
      const std::string field =
          lines.at(static_cast<std::size_t>(refusal.line - 1))
              .substr(static_cast<std::size_t>(refusal.column - 1),
                      static_cast<std::size_t>(edits.at(static_cast<std::size_t>(refusal.sample - 1)).width));
      EXPECT_EQ(field, std::string(field.size(), '*'));
      readable = refusal.sample - 1;
      ++refused_for_asterisks;
    }
    EXPECT_EQ(contents->sample_count, count);
    EXPECT_EQ(contents->format, FixedText<20>(format));
    EXPECT_EQ(contents->sampling_interval, std::strtof(printed("%.*f", 3, interval).c_str(), nullptr));
    for (std::int32_t i = 1; i <= readable; ++i) {
      const float sample = samples.at(i);
      const float read = contents->samples.at(i);
      if (std::isnan(sample)) {
        EXPECT_TRUE(std::isnan(read)) << "sample " << i;
        continue;
      }
      if (std::isinf(sample)) {
        EXPECT_EQ(read, sample) << "sample " << i;
        continue;
      }
      const std::string decimal = decimal_written(edits.at(static_cast<std::size_t>(i - 1)), sample);
      EXPECT_EQ(std::bit_cast<std::uint32_t>(read), std::bit_cast<std::uint32_t>(std::strtof(decimal.c_str(), nullptr)))
          << "sample " << i << " " << sample << " written as " << decimal << " read as " << read;
      if (significant_digits(decimal) >= 9) {
        EXPECT_EQ(read, sample) << "sample " << i;
        ++exact_checked;
      }
    }
  }
  // The values and formats are such that most files read whole, and many fields hold every digit.
  EXPECT_LT(refused_for_asterisks, files / 2);
  EXPECT_GT(exact_checked, 100u);
}

// Under B, O and Z a signal file carries the exact bits of every sample, NaN payloads, signed
// zeros and subnormals too.
TEST_F(RoundTrip, BinaryOctalAndHexFieldsCarryEveryBitOfTheSamples) {
  std::mt19937 random(20240611);
  static SampleBuffer<200> samples;
  static CommentList<1> comments;
  const auto contents = std::make_unique<SignalFileContents>();
  for (const std::string_view format : {"(8z9)", "(bz,8z9)", "(o12.11,z9)", "(2b33)", "(4(1x,z8.8))", "(z8.8/o11)"}) {
    SCOPED_TRACE(format);
    const std::int32_t count = 200;
    for (std::int32_t i = 1; i <= count; ++i)
      samples.at(i) = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
    samples.at(1) = -0.0f;
    samples.at(2) = std::numeric_limits<float>::denorm_min();
    samples.at(3) = -std::numeric_limits<float>::infinity();
    write_signal_file(FixedText<10>("rt.dat"), comments, 0, FixedText<20>(format), FixedText<35>("bits"), count, 0.5f,
                      samples);
    ASSERT_FALSE(read_signal_file("rt.dat", *contents));
    ASSERT_EQ(contents->sample_count, count);
    for (std::int32_t i = 1; i <= count; ++i) {
      EXPECT_EQ(std::bit_cast<std::uint32_t>(contents->samples.at(i)), std::bit_cast<std::uint32_t>(samples.at(i)))
          << "sample " << i;
    }
  }
}

}  // namespace
}  // namespace signal_file
