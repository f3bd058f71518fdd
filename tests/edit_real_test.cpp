#include "edit_real.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "float_samples.hpp"
#include "format_vectors.hpp"
#include "runtime_errata.hpp"
#include "runtime_g_choice.hpp"

namespace signal_file::detail {
namespace {

float from_bits(std::uint32_t bits) { return std::bit_cast<float>(bits); }

// The field edit_real writes, ending in a sentinel so that trailing blanks show. A field of
// fixed width is given exactly its width.
std::string field_of(const DataEdit& edit, float value) {
  std::array<char, 512> out{};
  const std::span<char> room = edit.width > 0 ? std::span<char>(out).first(static_cast<std::size_t>(edit.width)) : out;
  const std::size_t length = edit_real(room, edit, value).length;
  return std::string(out.data(), length) + "|";
}

// A case of recorded GNU Fortran output of one real under a simple format.
struct RecordedCase {
  std::string line;  // as in the table, to name a failing case
  DataEdit edit;
  float value = 0.0f;
  std::string expected;  // the field the engine writes (runtime_errata.hpp) and the sentinel
};

std::optional<std::int32_t> leading_int(std::string_view& text) {
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{}) return std::nullopt;
  text.remove_prefix(static_cast<std::size_t>(end - text.data()));
  return value;
}

bool starts_with_consume(std::string_view& text, std::string_view prefix) {
  if (!text.starts_with(prefix)) return false;
  text.remove_prefix(prefix.size());
  return true;
}

[[noreturn]] void unclassified(std::string_view format, std::string_view why) {
  throw std::runtime_error("a recorded format these tests cannot classify: \"" + std::string(format) +
                           "\": " + std::string(why));
}

// "[r]Dw.d[Ee]" of a recorded format, under the modes given.
DataEdit real_edit_of(std::string_view piece, DataEdit edit, std::string_view format) {
  if (const auto repeat = leading_int(piece); repeat && *repeat < 1) unclassified(format, "a repeat count of 0");
  constexpr std::array<std::pair<std::string_view, DataDescriptor>, 6> letters{{
      {"en", DataDescriptor::en},
      {"es", DataDescriptor::es},
      {"f", DataDescriptor::f},
      {"e", DataDescriptor::e},
      {"d", DataDescriptor::d},
      {"g", DataDescriptor::g},
  }};
  const auto* const letter = std::find_if(letters.begin(), letters.end(),
                                          [&](const auto& known) { return starts_with_consume(piece, known.first); });
  if (letter == letters.end()) unclassified(format, "no descriptor");
  edit.descriptor = letter->second;
  const auto width = leading_int(piece);
  if (!width || !starts_with_consume(piece, ".")) unclassified(format, "no w.d");
  const auto digits = leading_int(piece);
  if (!digits) unclassified(format, "no d");
  edit.width = *width;
  edit.digits = *digits;
  if (starts_with_consume(piece, "e")) {
    const auto exponent = leading_int(piece);
    if (!exponent) unclassified(format, "no e after E");
    edit.exponent_digits = *exponent;
  }
  if (!piece.empty()) unclassified(format, "more after the edit");
  return edit;
}

// The one data edit of a format made of kP, S, SP, SS and [r] F, E, EN, ES, D or G w.d[Ee], in
// either case and with blanks, perhaps with a final text "|" (bar): of one real it writes one
// field. nullopt for a format that holds something else (groups, texts, positions, other
// descriptors) or another number of data edits, which the tests of whole transfers take. A
// format of those pieces alone that this cannot read throws, so that no case is left out unseen.
std::optional<DataEdit> one_real_edit(std::string_view recorded, bool& bar) {
  std::string format;
  for (const char c : recorded) {
    if (c != ' ') format += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  bar = format.ends_with(",\"|\")");
  if (bar) format.erase(format.size() - 5, 4);
  const bool one_pair = format.starts_with('(') && format.ends_with(')') &&
                        std::count(format.begin(), format.end(), '(') == 1 &&
                        std::count(format.begin(), format.end(), ')') == 1;
  if (!one_pair || format.find_first_not_of("(),.+-0123456789psendfg") != std::string::npos) return std::nullopt;
  DataEdit modes;
  std::optional<DataEdit> first;
  int data_edits = 0;
  std::string_view rest = std::string_view(format).substr(1, format.size() - 2);
  for (bool more = true; more;) {
    const std::size_t comma = rest.find(',');
    std::string_view piece = rest.substr(0, comma);
    more = comma != std::string_view::npos;
    if (more) rest.remove_prefix(comma + 1);
    if (piece == "s" || piece == "ss" || piece == "sp") {
      modes.plus_sign = piece == "sp";
      continue;
    }
    std::string_view after_scale = piece;
    if (const auto k = leading_int(after_scale); k && starts_with_consume(after_scale, "p")) {
      modes.scale = *k;
      piece = after_scale;
    }
    if (piece.empty()) continue;
    const DataEdit edit = real_edit_of(piece, modes, recorded);
    if (++data_edits == 1) first = edit;
  }
  return data_edits == 1 ? first : std::nullopt;
}

std::vector<RecordedCase> recorded_cases(const std::string& path) {
  std::vector<RecordedCase> cases;
  for (const testing::RecordedWrite& write : testing::recorded_writes(path)) {
    if (write.items.size() != 1 || write.items[0].kind != Item::Kind::real) continue;
    bool bar = false;
    const std::optional<DataEdit> edit = one_real_edit(write.format, bar);
    if (!edit) continue;
    std::string record = testing::expected_bytes(write);
    if (write.kind == "write") {
      if (!record.ends_with('\n')) throw std::runtime_error("a record without its line end: " + write.line);
      record.pop_back();
    } else {
      // An internal record is the field padded with blanks to 50 characters.
      const std::size_t length = static_cast<std::size_t>(edit->width) + (bar ? 1u : 0u);
      if (edit->width == 0) {
        record.erase(record.find_last_not_of(' ') + 1);
      } else if (record.find_first_not_of(' ', length) == std::string::npos) {
        record.resize(length);
      } else {
        throw std::runtime_error("an internal record longer than its field: " + write.line);
      }
    }
    if (bar) {
      if (!record.ends_with('|')) throw std::runtime_error("a record without its final \"|\": " + write.line);
      record.pop_back();
    }
    cases.push_back({write.line, *edit, write.items[0].real, record + "|"});
  }
  return cases;
}

const std::vector<RecordedCase>& vectors() {
  static const std::vector<RecordedCase> cases = recorded_cases("data/fortran_format/vectors.tsv");
  return cases;
}

// Our own recordings of the same runtime for what the table leaves out: exponents of three
// digits, wide exponents, every digit of F0.d, large and negative scale factors, many digits,
// G's narrow widths, EN's carries.
const std::vector<RecordedCase>& more_recorded() {
  static const std::vector<RecordedCase> cases = recorded_cases("data/edit_real/gfortran_single_reals.tsv");
  return cases;
}

// The cases these tests take from the tables, what they leave to the tests of whole transfers, and
// the formats they refuse to guess at.
TEST(EditRealRecorded, TakesEveryOneRealEditAndFailsOnWhatItCannotRead) {
  struct Taken {
    std::string_view format;
    std::optional<DataEdit> edit;
    bool bar = false;
  };
  const Taken cases[] = {
      {"(f9.3)", DataEdit{.descriptor = DataDescriptor::f, .width = 9, .digits = 3}},
      {"( 8F9.3 )", DataEdit{.descriptor = DataDescriptor::f, .width = 9, .digits = 3}},
      {"(1p4e15.6)", DataEdit{.descriptor = DataDescriptor::e, .width = 15, .digits = 6, .scale = 1}},
      {"(-2p,sp,En12.3e4,\"|\")",
       DataEdit{.descriptor = DataDescriptor::en,
                .width = 12,
                .digits = 3,
                .exponent_digits = 4,
                .scale = -2,
                .plus_sign = true},
       true},
      {"(es10.3,sp)", DataEdit{.descriptor = DataDescriptor::es, .width = 10, .digits = 3}},
      {"(f6.2,f6.2)", std::nullopt},
      {"(f6.2,1x)", std::nullopt},
      {"(2(f6.2))", std::nullopt},
      {"(\"x\",f6.2)", std::nullopt},
      {"(i5)", std::nullopt},
      {"(f6.2", std::nullopt},
      {"(1p)", std::nullopt},
  };
  for (const Taken& c : cases) {
    bool bar = false;
    EXPECT_EQ(one_real_edit(c.format, bar), c.edit) << c.format;
    EXPECT_EQ(bar, c.bar) << c.format;
  }
  for (const std::string_view unreadable : {"(f6)", "(0f6.2)", "(e12.4e)", "(f6.2.1)", "(sp,pf6.2)"}) {
    bool bar = false;
    EXPECT_THROW(one_real_edit(unreadable, bar), std::runtime_error) << unreadable;
  }
}

TEST(EditRealRecorded, WritesWhatGfortranWritesInOurRecordings) {
  ASSERT_FALSE(more_recorded().empty());
  for (const RecordedCase& c : more_recorded()) {
    EXPECT_TRUE(real_edit_allowed(c.edit, c.value)) << c.line;
    EXPECT_EQ(field_of(c.edit, c.value), c.expected) << c.line;
  }
}

TEST(EditRealRecorded, EveryDescriptorWritesWhatGfortranWrites) {
  ASSERT_FALSE(vectors().empty());
  std::array<bool, 9> descriptor_seen{};  // by DataDescriptor
  int mismatches = 0;
  for (const RecordedCase& c : vectors()) {
    descriptor_seen[static_cast<std::size_t>(c.edit.descriptor)] = true;
    EXPECT_TRUE(real_edit_allowed(c.edit, c.value)) << c.line;
    const std::string written = field_of(c.edit, c.value);
    if (written != c.expected && ++mismatches <= 40) {
      ADD_FAILURE() << c.line << "\n  wrote    \"" << written << "\"\n  expected \"" << c.expected << "\"";
    }
  }
  EXPECT_EQ(mismatches, 0);
  for (const DataDescriptor real : {DataDescriptor::f, DataDescriptor::e, DataDescriptor::en, DataDescriptor::es,
                                    DataDescriptor::d, DataDescriptor::g}) {
    EXPECT_TRUE(descriptor_seen[static_cast<std::size_t>(real)]) << "descriptor " << static_cast<int>(real);
  }
}

// Every bound with the values a few units in the last place around it, and values between.
TEST(EditRealGChoice, MatchesTheRuntimesBisectionAtEveryBound) {
  std::mt19937 random(5);
  for (std::int32_t d = 1; d <= 12; ++d) {
    DataEdit edit{.descriptor = DataDescriptor::g, .width = 30, .digits = d};
    const RuntimeGChoice runtime(d);
    std::vector<float> values;
    float power = 0.1f;
    for (std::int32_t i = 0; i <= d + 1; ++i, power *= 10.0f) {
      const float scale = 1.0f - 0.5f / std::pow(10.0f, static_cast<float>(d));
      for (const float bound :
           {power * scale, power, power - 0.5f, static_cast<float>(0.1 * static_cast<double>(scale))}) {
        float below = bound;
        float above = bound;
        for (int step = 0; step < 4; ++step) {
          values.push_back(below = std::nextafter(below, 0.0f));
          values.push_back(above = std::nextafter(above, INFINITY));
        }
        values.push_back(bound);
      }
    }
    for (int i = 0; i < 20000; ++i)
      values.push_back(from_bits(0x3c000000u + static_cast<std::uint32_t>(random() % 0x0e000000u)));  // 0.0078 to 2e12
    for (const float value : values) {
      ASSERT_EQ(g_f_form_places(edit, value), runtime.places(std::fabs(value)))
          << "G?." << d << " of " << value << " bits " << std::hex << std::bit_cast<std::uint32_t>(value);
    }
  }
}

// Fields built from std::to_chars with the same precision, an independent rounding: F and E
// (k = 0) laid out by the rules, right-justified, with the sign of -0 and of values that round
// to zero kept.
std::string to_chars_text(float magnitude, std::chars_format notation, int precision) {
  std::array<char, 128> text;
  const auto result = std::to_chars(text.data(), text.data() + text.size(), magnitude, notation, precision);
  return std::string(text.data(), result.ptr);
}

std::string justified(const std::string& number, std::int32_t width) {
  if (number.size() > static_cast<std::size_t>(width)) return std::string(static_cast<std::size_t>(width), '*') + "|";
  return std::string(static_cast<std::size_t>(width) - number.size(), ' ') + number + "|";
}

std::string to_chars_f(float value, std::int32_t width, std::int32_t digits, std::size_t trailing_blanks = 0) {
  std::string number = to_chars_text(std::fabs(value), std::chars_format::fixed, digits);
  if (digits == 0) number += '.';
  if (std::signbit(value)) number.insert(0, "-");
  number += std::string(trailing_blanks, ' ');
  return justified(number, width);
}

std::string to_chars_e(float value, std::int32_t width, std::int32_t digits) {
  // "d.ddde+xx" holds the d digits of 0.dddd with an exponent one less.
  const std::string text = to_chars_text(std::fabs(value), std::chars_format::scientific, digits - 1);
  const std::size_t e = text.find('e');
  std::string significand = text.substr(0, e);
  significand.erase(std::remove(significand.begin(), significand.end(), '.'), significand.end());
  const int exponent = value == 0.0f ? 0 : std::stoi(text.substr(e + 1)) + 1;
  const std::string magnitude = std::to_string(std::abs(exponent));
  std::string number = std::string(std::signbit(value) ? "-" : "") + "0." + significand + "E" +
                       (exponent < 0 ? "-" : "+") + (magnitude.size() < 2 ? "0" : "") + magnitude;
  return justified(number, width);
}

// Over all exponents, ties and near-ties: F and E as std::to_chars rounds, G in the form its
// choice gives. Wide fields, so that only huge values take asterisks.
TEST(EditRealAgainstToChars, FixedExponentAndGeneralFieldsOverAllExponents) {
  std::vector<float> values = dense_sample();
  const std::vector<float> ties = ties_and_neighbours();
  values.insert(values.end(), ties.begin(), ties.end());
  for (const float value : values) {
    for (std::int32_t d = 0; d <= 9; ++d) {
      const DataEdit f{.descriptor = DataDescriptor::f, .width = 24, .digits = d};
      ASSERT_EQ(field_of(f, value), to_chars_f(value, 24, d))
          << "F24." << d << " of bits " << std::hex << std::bit_cast<std::uint32_t>(value);
      if (d == 0) continue;
      const DataEdit e{.descriptor = DataDescriptor::e, .width = 20, .digits = d};
      ASSERT_EQ(field_of(e, value), to_chars_e(value, 20, d))
          << "E20." << d << " of bits " << std::hex << std::bit_cast<std::uint32_t>(value);
      const DataEdit g{.descriptor = DataDescriptor::g, .width = 24, .digits = d};
      const std::int64_t places = RuntimeGChoice(d).places(std::fabs(value));
      const std::string expected = places < 0
                                       ? to_chars_e(value, 24, d)
                                       : to_chars_f(value, 20, static_cast<std::int32_t>(places), 4).insert(0, "    ");
      ASSERT_EQ(field_of(g, value), expected)
          << "G24." << d << " of bits " << std::hex << std::bit_cast<std::uint32_t>(value);
    }
  }
}

// F0.d writes the field of a wide width without its blanks, and without the 0 before the point
// but where no digit follows it: ".500" and "0." under F0.3 and F0.0. Under kP the wide field
// comes from the engine too, by another way (a field of fixed width).
TEST(EditRealAgainstToChars, ZeroWidthFixedFieldsOverAllExponents) {
  std::vector<float> values = dense_sample();
  const std::vector<float> ties = ties_and_neighbours();
  values.insert(values.end(), ties.begin(), ties.end());
  const auto minimal = [](std::string wide) {
    wide.erase(0, wide.find_first_not_of(' '));
    const std::size_t number = wide.find_first_not_of("+-");
    if (wide.compare(number, 2, "0.") == 0 && wide[number + 2] != '|') wide.erase(number, 1);
    return wide;
  };
  for (const float value : values) {
    for (std::int32_t d = 0; d <= 9; ++d) {
      for (const std::int32_t k : {0, 2, -2}) {
        const DataEdit f{.descriptor = DataDescriptor::f, .digits = d, .scale = k};
        const DataEdit wide{.descriptor = DataDescriptor::f, .width = 80, .digits = d, .scale = k};
        const std::string expected = k == 0 ? to_chars_f(value, 80, d) : field_of(wide, value);
        ASSERT_EQ(field_of(f, value), minimal(expected))
            << "F0." << d << " under " << k << "P of bits " << std::hex << std::bit_cast<std::uint32_t>(value);
      }
    }
  }
}

// The runtime refuses these scale factors for E and D, and for G where it takes the E form.
TEST(EditRealRecorded, ScaleFactorsTheRuntimeRefusesAreNotAllowed) {
  bool any = false;
  for (const testing::RecordedRefusal& refusal : testing::recorded_refusals("data/fortran_format/invalid.tsv")) {
    if (!refusal.message.starts_with("Scale factor out of range")) continue;
    if (refusal.items.size() != 1 || refusal.items[0].kind != Item::Kind::real) continue;
    bool bar = false;
    const std::optional<DataEdit> edit = one_real_edit(refusal.format, bar);
    if (!edit) continue;
    const float value = refusal.items[0].real;
    any = true;
    EXPECT_FALSE(real_edit_allowed(*edit, value)) << refusal.line;
    // Where the runtime refuses a finite value it still prints NaN and Inf.
    EXPECT_TRUE(real_edit_allowed(*edit, std::numeric_limits<float>::quiet_NaN())) << refusal.line;
    EXPECT_TRUE(real_edit_allowed(*edit, -std::numeric_limits<float>::infinity())) << refusal.line;
  }
  EXPECT_TRUE(any);
}

}  // namespace
}  // namespace signal_file::detail
