#include "edit_real.hpp"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <fstream>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace signal_file::detail {
namespace {

float from_bits(std::uint32_t bits) { return std::bit_cast<float>(bits); }

// The field edit_real writes, ending in a sentinel so that trailing blanks show. A field of
// fixed width is given exactly its width.
std::string field_of(const RealEdit& edit, float value) {
  std::array<char, 512> out{};
  const std::span<char> room = edit.width > 0 ? std::span<char>(out).first(static_cast<std::size_t>(edit.width)) : out;
  const std::size_t length = edit_real(room, edit, value);
  return std::string(out.data(), length) + "|";
}

// ---- Reading the recorded gfortran output of single-real formats ----------------------------

struct RecordedCase {
  std::string line;  // as in the table, to name a failing case
  RealEdit edit;
  float value = 0.0f;
  std::string expected;  // the field and the sentinel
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

// Reads "(" [kP[,]] [SP|SS|S ,] descriptor w.d[Ee] [,"|"] ")"; nothing else.
std::optional<RealEdit> simple_real_format(std::string_view format, bool& bar) {
  RealEdit edit;
  if (!starts_with_consume(format, "(") || !format.ends_with(")")) return std::nullopt;
  format.remove_suffix(1);
  if (format.ends_with(",\"|\"")) {
    bar = true;
    format.remove_suffix(4);
  }
  std::string_view probe = format;
  if (const auto k = leading_int(probe); k && starts_with_consume(probe, "p")) {
    edit.scale = *k;
    starts_with_consume(probe, ",");
    format = probe;
  }
  if (starts_with_consume(format, "sp,")) {
    edit.plus_sign = true;
  } else if (!starts_with_consume(format, "ss,")) {
    starts_with_consume(format, "s,");
  }
  constexpr std::array<std::pair<std::string_view, RealDescriptor>, 6> letters{{
      {"en", RealDescriptor::en},
      {"es", RealDescriptor::es},
      {"f", RealDescriptor::f},
      {"e", RealDescriptor::e},
      {"d", RealDescriptor::d},
      {"g", RealDescriptor::g},
  }};
  bool known = false;
  for (const auto& [letter, descriptor] : letters) {
    if (starts_with_consume(format, letter)) {
      edit.descriptor = descriptor;
      known = true;
      break;
    }
  }
  if (!known) return std::nullopt;
  const auto width = leading_int(format);
  if (!width || !starts_with_consume(format, ".")) return std::nullopt;
  const auto digits = leading_int(format);
  if (!digits) return std::nullopt;
  edit.width = *width;
  edit.digits = *digits;
  if (starts_with_consume(format, "e")) {
    const auto exponent = leading_int(format);
    if (!exponent) return std::nullopt;
    edit.exponent_digits = *exponent;
  }
  if (!format.empty() || (edit.width == 0 && edit.descriptor != RealDescriptor::f)) return std::nullopt;
  return edit;
}

std::string unescaped(std::string_view text) {
  std::string plain;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      plain += text[i];
      continue;
    }
    const char c = text[++i];
    if (c == 'n') {
      plain += '\n';
    } else if (c == 't') {
      plain += '\t';
    } else if (c == 'r') {
      plain += '\r';
    } else if (c == 'x') {
      plain += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
      i += 2;
    } else {
      plain += c;
    }
  }
  return plain;
}

std::vector<std::string_view> fields_of(std::string_view line) {
  std::vector<std::string_view> fields;
  for (std::size_t tab; (tab = line.find('\t')) != std::string_view::npos; line.remove_prefix(tab + 1)) {
    fields.push_back(line.substr(0, tab));
  }
  fields.push_back(line);
  return fields;
}

// "r:3fc00000=1.5" as the float with those bits.
std::optional<float> single_real(std::string_view items) {
  if (!starts_with_consume(items, "r:") || items.find(';') != std::string_view::npos) return std::nullopt;
  std::uint32_t bits = 0;
  const auto [end, error] = std::from_chars(items.data(), items.data() + items.size(), bits, 16);
  if (error != std::errc{} || *end != '=') return std::nullopt;
  return from_bits(bits);
}

std::vector<RecordedCase> recorded_cases(const std::string& path) {
  std::ifstream file(path);
  EXPECT_TRUE(file) << "cannot read " << path;
  std::vector<RecordedCase> cases;
  for (std::string line; std::getline(file, line);) {
    const std::vector<std::string_view> fields = fields_of(line);
    if (fields.size() != 4 || line.starts_with("#")) continue;
    bool bar = false;
    const std::optional<RealEdit> edit = simple_real_format(fields[1], bar);
    const std::optional<float> value = single_real(fields[2]);
    if (!edit || !value) continue;
    std::string record = unescaped(fields[3]);
    if (fields[0] == "write") {
      if (!record.ends_with('\n')) continue;
      record.pop_back();
    } else {
      // An internal record is the field padded with blanks to 50 characters.
      const std::size_t length = edit->width + (bar ? 1u : 0u);
      if (edit->width == 0) {
        record.erase(record.find_last_not_of(' ') + 1);
      } else if (record.find_first_not_of(' ', length) == std::string::npos) {
        record.resize(length);
      } else {
        continue;
      }
    }
    if (bar) {
      if (!record.ends_with('|')) continue;
      record.pop_back();
    }
    cases.push_back({line, *edit, *value, record + "|"});
  }
  return cases;
}

const std::vector<RecordedCase>& vectors() {
  static const std::vector<RecordedCase> cases = recorded_cases("data/fortran_format/vectors.tsv");
  return cases;
}

// The runtime's EN editing is not always correctly rounded; these fields are the exact values
// rounded: 1e23 is exactly 99999997781963083612160, 1e-40 (0x000116c2) is 9.99994610...E-41.
struct Correction {
  std::string_view format;
  std::uint32_t bits;
  std::string_view field;
};
constexpr std::array<Correction, 3> known_runtime_errors{{
    {"(en20.6)", 0x65a96816u, "       99.999998E+21"},
    {"(en15.6e2)", 0x65a96816u, "  99.999998E+21"},
    {"(en13.4e4)", 0x000116c2u, "99.9995E-0042"},
}};

TEST(EditRealRecorded, EveryDescriptorWritesWhatGfortranWrites) {
  ASSERT_FALSE(vectors().empty());
  std::array<bool, 6> descriptor_seen{};
  int mismatches = 0;
  for (const RecordedCase& c : vectors()) {
    descriptor_seen[static_cast<std::size_t>(c.edit.descriptor)] = true;
    std::string expected = c.expected;
    for (const Correction& correction : known_runtime_errors) {
      if (c.line.find(std::string("\t") + std::string(correction.format) + "\t") != std::string::npos &&
          std::bit_cast<std::uint32_t>(c.value) == correction.bits) {
        expected = std::string(correction.field) + "|";
      }
    }
    EXPECT_TRUE(real_edit_allowed(c.edit, c.value)) << c.line;
    const std::string written = field_of(c.edit, c.value);
    if (written != expected && ++mismatches <= 40) {
      ADD_FAILURE() << c.line << "\n  wrote    \"" << written << "\"\n  expected \"" << expected << "\"";
    }
  }
  EXPECT_EQ(mismatches, 0);
  for (std::size_t i = 0; i < descriptor_seen.size(); ++i) EXPECT_TRUE(descriptor_seen[i]) << "descriptor " << i;
}

// The runtime refuses these scale factors for E and D, and for G where it takes the E form.
TEST(EditRealRecorded, ScaleFactorsTheRuntimeRefusesAreNotAllowed) {
  std::ifstream file("data/fortran_format/invalid.tsv");
  ASSERT_TRUE(file);
  bool any = false;
  for (std::string line; std::getline(file, line);) {
    const std::vector<std::string_view> fields = fields_of(line);
    if (fields.size() != 5 || !fields[4].starts_with("Scale factor out of range")) continue;
    bool bar = false;
    const std::optional<RealEdit> edit = simple_real_format(fields[0], bar);
    const std::optional<float> value = single_real(fields[1]);
    if (!edit || !value) continue;
    any = true;
    EXPECT_FALSE(real_edit_allowed(*edit, *value)) << line;
    // Where the runtime refuses a finite value it still prints NaN and Inf.
    EXPECT_TRUE(real_edit_allowed(*edit, std::numeric_limits<float>::quiet_NaN())) << line;
    EXPECT_TRUE(real_edit_allowed(*edit, -std::numeric_limits<float>::infinity())) << line;
  }
  EXPECT_TRUE(any);
}

}  // namespace
}  // namespace signal_file::detail
