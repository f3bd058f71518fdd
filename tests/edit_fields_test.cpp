// Integer and text editing under the one data edit the walk hands out. Each expected field
// ends in a sentinel so that blanks show.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "data_edit.hpp"
#include "edit_integer.hpp"
#include "edit_text.hpp"

namespace signal_file::detail {
namespace {

using D = DataDescriptor;

// The expected text holds the field plus the closing "|", so it is one character longer than the
// length the edit must return.
struct IntegerCase {
  DataEdit edit;
  std::int32_t value;
  std::string_view expected;
};

TEST(EditInteger, WritesIwAndIwmAndGwdFields) {
  // The -2147483648 row needs exactly 11 characters, ten digits and the sign, so it fills its
  // width without overflowing. Its value is written as a subtraction because 2147483648 does not
  // fit a 32-bit int.
  const IntegerCase cases[] = {
      {{.descriptor = D::i, .width = 5}, 42, "   42|"},
      {{.descriptor = D::i, .width = 5, .digits = 3}, -7, " -007|"},
      {{.descriptor = D::i, .width = 0}, -123, "-123|"},
      {{.descriptor = D::i, .width = 0, .digits = 0}, 0, " |"},  // I0.0 of zero: one blank
      {{.descriptor = D::i, .width = 5, .digits = 0}, 0, "     |"},
      {{.descriptor = D::i, .width = 3}, 12345, "***|"},
      {{.descriptor = D::i, .width = 4, .plus_sign = true}, 5, "  +5|"},
      {{.descriptor = D::i, .width = 11}, -2147483647 - 1, "-2147483648|"},
      {{.descriptor = D::g, .width = 6, .digits = 3}, 42, "    42|"},  // G's d is no minimum digit count
      {{.descriptor = D::g, .width = 6, .digits = 3, .plus_sign = true}, 42, "   +42|"},
  };
  for (const IntegerCase& c : cases) {
    std::array<char, 64> out{};
    const EditedField field = edit_integer(out, c.edit, c.value);
    EXPECT_EQ(std::string(out.data(), field.length) + "|", c.expected) << c.value;
    // The overflow flag has no column of its own: only a field filled with asterisks starts with
    // one, as 12345 does in width 3.
    EXPECT_EQ(field.asterisks, c.expected.starts_with('*')) << c.value;
  }
}

struct TextCase {
  DataEdit edit;
  std::string_view text;
  std::string_view expected;
};

TEST(EditText, WritesAAndAwAndGwdFields) {
  // A wider field puts blanks on the left, while a narrower one keeps the leading characters, so
  // "abc" in width 2 gives "ab". G's d of 1 does not shorten "ab".
  const TextCase cases[] = {
      {{.descriptor = D::a, .width = width_of_text}, "abc", "abc|"},
      {{.descriptor = D::a, .width = width_of_text}, "", "|"},
      {{.descriptor = D::a, .width = 5}, "abc", "  abc|"},
      {{.descriptor = D::a, .width = 2}, "abc", "ab|"},
      {{.descriptor = D::g, .width = 4, .digits = 1}, "ab", "  ab|"},
  };
  for (const TextCase& c : cases) {
    std::array<char, 64> out{};
    // The length computed ahead must match the field without its sentinel: "  abc|" has 6
    // characters, so 5.
    EXPECT_EQ(text_field_length(c.edit, c.text), c.expected.size() - 1) << c.text;
    const std::size_t length = edit_text(out, c.edit, c.text);
    EXPECT_EQ(std::string(out.data(), length) + "|", c.expected) << c.text;
  }
}

}  // namespace
}  // namespace signal_file::detail
