// The reader's fast paths for real fields against its general path: wherever a fast path gives a
// value, it is the general path's, bit for bit, for the fields the writer makes, for those fields
// mutated a character at a time, and for random numbers of every length; the right-aligned path
// also for whole records of such fields and for fields that almost have the writer's shape.

#include "plain_real_field.hpp"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "edit_real.hpp"
#include "read_real_field.hpp"
#include "right_aligned_real_field.hpp"

namespace signal_file::detail {
namespace {

struct Agreement {
  std::size_t fields = 0;
  std::size_t fast = 0;  // of them, read by the fast path
};

// The fast path's value, where it gives one, is the general path's.
void expect_agreement(std::string_view field, const RealInputEdit& edit, Agreement& agreement) {
  ++agreement.fields;
  const std::optional<float> fast = read_plain_real_field(field, edit);
  if (!fast) return;
  ++agreement.fast;
  const RealInput general = read_real_field(field, edit);
  ASSERT_EQ(general.kind, RealInput::Kind::number) << '"' << field << '"';
  ASSERT_EQ(std::bit_cast<std::uint32_t>(*fast), std::bit_cast<std::uint32_t>(general.value))
      << '"' << field << "\" d=" << edit.digits << " k=" << edit.scale << " bz=" << edit.blank_zero;
}

float any_float(std::mt19937& random) {
  switch (random() % 4) {
    case 0: return std::bit_cast<float>(static_cast<std::uint32_t>(random()));                       // any bits
    case 1: return static_cast<float>(static_cast<std::int32_t>(random() % 20001) - 10000) / 16.0f;  // ties
    default: {
      std::uniform_real_distribution<float> decades(-5.0f, 6.0f);
      const float magnitude = std::pow(10.0f, decades(random));
      return (random() & 1) != 0 ? -magnitude : magnitude;
    }
  }
}

struct WrittenEdit {
  DataDescriptor descriptor;
  bool fast_for_most;  // the benchmark's forms: the fast path reads most fields, all but NaN, Inf and the extremes
  std::int32_t width;
  std::int32_t digits;
  std::int32_t scale;
};

// The writer's fields under F, E, ES, EN, D and G, each read back, and each mutated once.
TEST(PlainRealField, AgreesWithTheGeneralReaderOnWrittenAndMutatedFields) {
  const WrittenEdit edits[] = {
      {DataDescriptor::f, true, 9, 3, 0},     {DataDescriptor::e, true, 15, 6, 0},
      {DataDescriptor::g, true, 13, 5, 0},    {DataDescriptor::f, false, 12, 6, 0},
      {DataDescriptor::f, false, 20, 10, -2}, {DataDescriptor::e, false, 12, 4, 1},
      {DataDescriptor::es, false, 14, 7, 0},  {DataDescriptor::en, false, 13, 4, 0},
      {DataDescriptor::d, false, 25, 16, 0},  {DataDescriptor::g, false, 15, 7, 2},
  };
  constexpr std::string_view replacements = " 0123456789.+-eEdDqQxN*\t";
  std::mt19937 random(20251225);
  std::array<char, 64> out{};
  for (const WrittenEdit& written : edits) {
    DataEdit edit{.descriptor = written.descriptor, .width = written.width, .digits = written.digits};
    edit.scale = written.scale;
    Agreement plain;  // without BZ, under which G's blanks after the number leave it to the general path
    Agreement plain_blank_zero;
    Agreement mutated;
    for (int i = 0; i < 20000; ++i) {
      const float value = any_float(random);
      if (!real_edit_allowed(edit, value)) continue;
      const EditedField edited = edit_real(out, edit, value);
      std::string field(out.data(), edited.length);
      const bool blank_zero = random() % 4 == 0;
      const RealInputEdit input{
          .width = edit.width, .digits = edit.digits, .scale = edit.scale, .blank_zero = blank_zero};
      expect_agreement(field, input, blank_zero ? plain_blank_zero : plain);
      field[random() % field.size()] = replacements[random() % replacements.size()];
      if (random() % 3 == 0) field.resize(random() % field.size());  // cut by the record's end
      expect_agreement(field, input, mutated);
    }
    SCOPED_TRACE(written.width);
    if (written.fast_for_most) {
      EXPECT_GT(plain.fast, plain.fields * 3 / 4);
    }
    EXPECT_GT(mutated.fast, 0u);
  }
}

// Numbers of up to 25 digits, with or without a point, with exponents of up to 3 digits, under
// digit counts and scale factors, most of them too long or too large for the fast path, so that
// its limits are met from both sides: 2^24, 2^53, 10^10 and 10^22, ties and halfway doubles.
TEST(PlainRealField, AgreesWithTheGeneralReaderOnNumbersOfEveryLength) {
  std::mt19937 random(7);
  Agreement agreement;
  for (int i = 0; i < 200000; ++i) {
    std::string field(random() % 4, ' ');
    if (random() % 3 == 0) field += random() % 2 == 0 ? '-' : '+';
    const std::size_t digits = 1 + random() % 25;
    const std::size_t point = random() % (digits + 2);
    for (std::size_t d = 0; d < digits; ++d) {
      if (d == point) field += '.';
      field += static_cast<char>('0' + (random() % 5 == 0 ? 0 : random() % 10));
    }
    if (random() % 2 == 0) {
      field += "EeDd+-"[random() % 6];
      if (random() % 2 == 0) field += random() % 2 == 0 ? '-' : '+';
      field += std::to_string(random() % (random() % 2 == 0 ? 40 : 400));
    }
    field += std::string(random() % 3, ' ');
    const RealInputEdit edit{.width = static_cast<std::int32_t>(field.size()),
                             .digits = static_cast<std::int32_t>(random() % 8),
                             .scale = static_cast<std::int32_t>(random() % 7) - 3,
                             .blank_zero = random() % 5 == 0};
    expect_agreement(field, edit, agreement);
  }
  EXPECT_GT(agreement.fast, agreement.fields / 4);

  // At and next to halfway between two floats, where a double's rounding may decide the tie:
  // 16777217 and 1 + 2^-24 are halfway, and the others lie just beside.
  for (const std::string_view field : {"16777217", "16777217.0000001", "0.16777217E+08", "1.0000000596046448",
                                       "1.000000059604645", "1.00000005960464", "3.4028235677973366e38"}) {
    const RealInputEdit edit{.width = static_cast<std::int32_t>(field.size())};
    expect_agreement(field, edit, agreement);
  }
}

// The right-aligned path's value, where it gives one for the field at `at` of the record, is the
// general path's.
void expect_right_aligned_agreement(std::string_view record, std::size_t at, const DataEdit& edit,
                                    Agreement& agreement) {
  ++agreement.fields;
  const std::optional<float> fast = read_right_aligned_real_field(record.data() + at, right_aligned_layout(edit));
  if (!fast) return;
  ++agreement.fast;
  const std::string_view field = record.substr(at, static_cast<std::size_t>(edit.width));
  const RealInput general = read_real_field(
      field, {.width = edit.width, .digits = edit.digits, .scale = edit.scale, .blank_zero = edit.blank_zero});
  ASSERT_EQ(general.kind, RealInput::Kind::number) << '"' << field << '"';
  ASSERT_EQ(std::bit_cast<std::uint32_t>(*fast), std::bit_cast<std::uint32_t>(general.value))
      << '"' << field << "\" in \"" << record << "\" k=" << edit.scale << " bz=" << edit.blank_zero;
}

// Records of eight fields as the writer makes them, some with one character changed or cut
// short, each field that the record holds whole read by the right-aligned path. The widths reach
// the path's bounds: a number that ends 2 and 5 characters into its field (read from a copy),
// 8, 9 and 16 (read in place).
TEST(RightAlignedRealField, AgreesWithTheGeneralReaderOnWrittenAndMutatedRecords) {
  const WrittenEdit edits[] = {
      {DataDescriptor::f, true, 9, 3, 0},    {DataDescriptor::e, true, 15, 6, 0},
      {DataDescriptor::g, true, 13, 5, 0},   {DataDescriptor::f, false, 5, 2, 0},
      {DataDescriptor::f, false, 16, 6, 0},  {DataDescriptor::f, false, 8, 3, 2},
      {DataDescriptor::e, false, 12, 4, 1},  {DataDescriptor::e, false, 20, 6, 0},
      {DataDescriptor::es, false, 13, 6, 0}, {DataDescriptor::en, false, 13, 4, 0},
      {DataDescriptor::d, true, 15, 6, 0},   {DataDescriptor::g, false, 15, 7, 2},
      {DataDescriptor::f, false, 2, 0, 0},   {DataDescriptor::g, false, 13, 6, 0},
      {DataDescriptor::g, false, 11, 3, 0},  {DataDescriptor::g, false, 13, 5, 1},
  };
  constexpr std::string_view replacements = " 0123456789.+-eEdDqQxN*\t";
  std::mt19937 random(20261225);
  std::array<char, 64> out{};
  for (const WrittenEdit& written : edits) {
    DataEdit edit{.descriptor = written.descriptor, .width = written.width, .digits = written.digits};
    edit.scale = written.scale;
    SCOPED_TRACE(written.width);
    Agreement plain;  // without BZ, under which G's blanks after the number leave it to the paths behind
    Agreement plain_blank_zero;
    Agreement mutated;
    for (int i = 0; i < 3000; ++i) {
      std::string record;
      for (int field = 0; field < 8; ++field) {
        const float value = any_float(random);
        if (!real_edit_allowed(edit, value)) continue;
        record.append(out.data(), edit_real(out, edit, value).length);
      }
      if (record.empty()) continue;
      edit.blank_zero = random() % 4 == 0;
      const bool mutate = random() % 2 == 0;
      if (mutate) {
        record[random() % record.size()] = replacements[random() % replacements.size()];
        if (random() % 3 == 0) record.resize(random() % record.size());
      }
      const auto width = static_cast<std::size_t>(edit.width);
      for (std::size_t at = 0; at + width <= record.size(); at += width) {
        expect_right_aligned_agreement(record, at, edit, mutate ? mutated : edit.blank_zero ? plain_blank_zero : plain);
      }
    }
    if (written.fast_for_most) {
      EXPECT_GT(plain.fast, plain.fields * 3 / 4);
    }
    EXPECT_GT(plain.fast, 0u);
    EXPECT_GT(mutated.fast, 0u);
  }
}

struct ShapedField {
  std::string_view field;
  std::int32_t width;
  std::int32_t digits;  // d, which places the point under F and E; G's point is looked for
  DataDescriptor descriptor;
  bool blank_zero;
  bool taken;  // by the right-aligned path; the paths behind it read the others
};

// Fields in the writer's shape and fields a character away from it, each alone in its record
// and between digits that the path must not take for its own.
TEST(RightAlignedRealField, TakesTheWritersShapeAndLeavesFieldsThatAlmostHaveIt) {
  using enum DataDescriptor;
  const ShapedField cases[] = {
      {"   -1.500", 9, 3, f, false, true},
      {"-9999.999", 9, 3, f, false, true},
      {"    0.000", 9, 3, f, false, true},
      {"   -0.000", 9, 3, f, false, true},
      {"   +1.500", 9, 3, f, false, true},
      {"     .500", 9, 3, f, false, true},
      {"    5.   ", 9, 3, f, false, false},
      {"  12345.6", 9, 3, f, false, false},
      {"   -1.500", 9, 3, f, true, true},
      {"  - 1.500", 9, 3, f, false, false},
      {"  1 2.500", 9, 3, f, false, false},
      {"   -1.5 0", 9, 3, f, false, false},
      {"  1.500  ", 9, 3, f, false, false},
      {"  -+1.500", 9, 3, f, false, false},
      {"   1..500", 9, 3, f, false, false},
      {"123456789", 9, 3, f, false, false},
      {"12345.678", 9, 3, f, false, false},
      {"   -1.50x", 9, 3, f, false, false},
      {"\t  -1.500", 9, 3, f, false, false},
      {"   *1.500", 9, 3, f, false, false},
      {"      NaN", 9, 3, f, false, false},
      {"  1.5e+00", 9, 3, f, false, false},
      {"   0.123457E+03", 15, 6, e, false, true},
      {"  -0.123457E-03", 15, 6, e, false, true},
      {"   0.000000E+00", 15, 6, e, false, true},
      {"   0.340282E+12", 15, 6, e, false, true},
      {"   0.340282E+39", 15, 6, e, false, false},
      {"   0.123457    ", 15, 6, e, false, false},
      {"   0.123457    ", 15, 6, e, true, false},
      {"   0.123457D+03", 15, 6, e, false, true},
      {"   0.123457e+03", 15, 6, e, false, false},
      {"   0.123457E+3 ", 15, 6, e, false, false},
      {"   0.123457+003", 15, 6, e, false, false},
      {"   0.123457E 03", 15, 6, e, false, false},
      {"   0.123457E*03", 15, 6, e, false, false},
      {"   0.123457F+03", 15, 6, e, false, false},
      {"  0.1234567E+03", 15, 6, e, false, false},
      {" 0.12345678E+03", 15, 6, e, false, false},
      {"   0.123457E+0x", 15, 6, e, false, false},
      // Fewer digits than the writer's seven, or the sign elsewhere, in the general shape.
      {"    .123457E+03", 15, 6, e, false, true},
      {"   -.123457E+03", 15, 6, e, false, true},
      {"   +0.123457D-03", 16, 6, d, false, true},
      {"  - 0.123457E+03", 16, 6, e, false, false},
      {"  -00.123457E+03", 16, 6, e, false, false},
      {"  -0 .123457E+03", 16, 6, e, false, false},
      {"  - .123457E+03", 15, 6, e, false, false},
      {" 9-0.123457E+03", 15, 6, e, false, false},
      {"   123.45    ", 13, 5, g, false, true},
      {"  -12346.    ", 13, 5, g, false, true},
      {"  0.12346E-03", 13, 5, g, false, true},
      {"   123.45    ", 13, 5, g, true, false},
      {"   123.45   0", 13, 5, g, false, false},
      {"   123.45  + ", 13, 5, g, false, false},
      {"  12345.6", 9, 1, f, false, true},
      {"  12.3.45    ", 13, 5, g, false, false},
      // G's digits, sign and blanks in the places its point gives them, and fields with fewer
      // digits or the sign elsewhere, read as the general shape's or left.
      {"  -0.12346    ", 14, 5, g, false, true},
      {"  -1.2346    ", 13, 5, g, false, true},
      {"  +1.2346    ", 13, 5, g, false, true},
      {" -0.12346E+05", 13, 5, g, false, true},
      {"  -.12346E-03", 13, 5, g, false, true},
      {"    1.234    ", 13, 5, g, false, true},
      {"   -12.3456  ", 13, 5, g, false, false},
      {" -123.456    ", 13, 5, g, false, true},
      {"  - 1.2346   ", 13, 5, g, false, false},
      {" - 1.2346    ", 13, 5, g, false, false},
      {" 9-1.2346    ", 13, 5, g, false, false},
      {"  -1.2346    ", 13, 5, g, true, false},
      {"  -1.2x46    ", 13, 5, g, false, false},
      {"  -1 2346    ", 13, 5, g, false, false},
      {"  -12346     ", 13, 5, g, false, false},
      {"-0.123457E+03", 13, 6, g, false, true},
      {" -123456.    ", 13, 6, g, false, true},
      {"  -1.234567  ", 13, 7, g, false, false},
      {"  0.12346D-15", 13, 5, g, false, true},
      {"  0.12346E+63", 13, 5, g, false, false},
      {"  0.12346E+  ", 13, 5, g, false, false},
      {"  0.12346  03", 13, 5, g, false, false},
      {"  0.12346 +03", 13, 5, g, false, false},
      // Exactly halfway between two floats, 100000100, 100000300 and -100000500, which the
      // product of a float and a power of ten rounds to even.
      {" 1.000001E+08", 13, 6, es, false, true},
      {" 1.000003E+08", 13, 6, es, false, true},
      {"-1.000005E+08", 13, 6, es, false, true},
  };
  Agreement agreement;
  for (const ShapedField& shaped : cases) {
    SCOPED_TRACE(shaped.field);
    const DataEdit edit{.descriptor = shaped.descriptor,
                        .width = shaped.width,
                        .digits = shaped.digits,
                        .blank_zero = shaped.blank_zero};
    const RightAlignedLayout layout = right_aligned_layout(edit);
    const std::string between_digits = "9999999999999999" + std::string(shaped.field) + "9999";
    // Alone in a buffer of its own size, where the sanitizer sees any read beyond the field.
    const std::vector<char> alone(shaped.field.begin(), shaped.field.end());
    EXPECT_EQ(read_right_aligned_real_field(alone.data(), layout).has_value(), shaped.taken);
    EXPECT_EQ(read_right_aligned_real_field(between_digits.data() + 16, layout).has_value(), shaped.taken);
    expect_right_aligned_agreement(shaped.field, 0, edit, agreement);
    expect_right_aligned_agreement(between_digits, 16, edit, agreement);
  }
}

// Each character of an exponent replaced by every byte: the path takes a letter E or D, a sign
// and two digits, G's four blanks too, and leaves the rest, with the general path's value.
TEST(RightAlignedRealField, TakesAnExponentOfALetterASignAndTwoDigitsOnly) {
  using enum DataDescriptor;
  const auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
  for (const DataEdit& edit :
       {DataEdit{.descriptor = e, .width = 15, .digits = 6}, DataEdit{.descriptor = g, .width = 13, .digits = 5}}) {
    const std::string written = edit.descriptor == e ? "  -0.123457E-03" : "  0.12346E+05";
    const RightAlignedLayout layout = right_aligned_layout(edit);
    Agreement agreement;
    for (std::size_t place = written.size() - 4; place < written.size(); ++place) {
      for (int byte = 0; byte < 256; ++byte) {
        std::string field = written;
        field[place] = static_cast<char>(byte);
        const std::string_view exponent = std::string_view(field).substr(field.size() - 4);
        const bool blanks = edit.descriptor == g && exponent == "    ";
        const bool written_exponent = (exponent[0] == 'E' || exponent[0] == 'D') &&
                                      (exponent[1] == '+' || exponent[1] == '-') && is_digit(exponent[2]) &&
                                      is_digit(exponent[3]);
        const std::vector<char> alone(field.begin(), field.end());
        const bool taken = read_right_aligned_real_field(alone.data(), layout).has_value();
        // Beyond 10^16 a value may need more than one conversion, and is left to the paths behind.
        if (!written_exponent || std::abs(std::stoi(std::string(exponent.substr(1)))) <= 16) {
          EXPECT_EQ(taken, written_exponent || blanks) << '"' << field << '"';
        }
        expect_right_aligned_agreement(field, 0, edit, agreement);
      }
    }
    // Blanks in all four places at once, which only G writes.
    std::string field = written;
    field.replace(field.size() - 4, 4, "    ");
    EXPECT_EQ(read_right_aligned_real_field(field.data(), layout).has_value(), edit.descriptor == g);
    expect_right_aligned_agreement(field, 0, edit, agreement);
    EXPECT_GT(agreement.fast, 0u);
  }
}

}  // namespace
}  // namespace signal_file::detail
