#include "list_value.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <type_traits>

#include "character_class.hpp"

namespace signal_file::detail {
namespace {

constexpr bool is_sign(char c) { return c == '+' || c == '-'; }
constexpr bool all_digits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), is_digit);
}

// The digits at the front of the text, taken off it.
std::string_view take_digits(std::string_view& text) {
  const std::size_t count = std::min(text.find_first_not_of("0123456789"), text.size());
  const std::string_view digits = text.substr(0, count);
  text.remove_prefix(count);
  return digits;
}

struct ListItem {
  std::string_view constant;
  Refusal refusal = Refusal::none;
};

// The constant of the first value of the line, its repeat count checked and taken off.
ListItem first_item(std::string_view line, Refusal malformed, bool decimal_comma = false) {
  std::string_view token = first_value_text(line, decimal_comma);
  if (token.empty()) return {{}, Refusal::no_value};
  if (token.size() > max_number_length) return {{}, Refusal::too_long};
  const std::size_t star = token.find('*');
  if (star == std::string_view::npos) return {token};
  const std::string_view repeat = token.substr(0, star);
  if (!all_digits(repeat)) return {{}, malformed};
  std::int32_t count = 0;
  const auto [end, error] = std::from_chars(repeat.data(), repeat.data() + repeat.size(), count);
  if (error != std::errc{} || count == 0) return {{}, Refusal::bad_repeat_count};
  token.remove_prefix(star + 1);
  if (token.empty()) return {{}, Refusal::no_value};
  return {token};
}

bool equal_ignoring_case(std::string_view text, std::string_view lower) {
  return std::equal(text.begin(), text.end(), lower.begin(), lower.end(),
                    [](char a, char b) { return (a >= 'A' && a <= 'Z' ? a - 'A' + 'a' : a) == b; });
}

// Infinity and NaN as a runtime would spell them: a number, but not one a reply may give.
bool spells_non_finite(std::string_view constant) {
  if (!constant.empty() && is_sign(constant.front())) constant.remove_prefix(1);
  if (equal_ignoring_case(constant, "inf") || equal_ignoring_case(constant, "infinity")) return true;
  return constant.size() >= 3 && equal_ignoring_case(constant.substr(0, 3), "nan") &&
         (constant.size() == 3 || (constant[3] == '(' && constant.back() == ')'));
}

// A real constant outside the range of Real: an overflow is refused, an underflow is a zero.
template <typename Real>
ListValue<Real> out_of_range(std::string_view normal, bool negative, bool negative_exponent) {
  // Wider than Real: double for a float, the x87 extended type for a double.
  using Wide = std::conditional_t<std::is_same_v<Real, float>, double, long double>;
  Wide wide = 0;
  const auto [end, error] = std::from_chars(normal.data(), normal.data() + normal.size(), wide);
  // Beyond the wide range too, the exponent outweighs the at most 100 digits of the mantissa.
  const bool overflow = error == std::errc{} ? std::fabs(wide) >= 1 : !negative_exponent;
  if (overflow) return {Real{0}, Refusal::beyond_real_range};
  return {negative ? -Real{0} : Real{0}};
}

template <typename Real>
ListValue<Real> real_constant(std::string_view constant, bool decimal_comma) {
  const std::string_view typed = constant;
  const bool negative = constant.starts_with('-');
  if (!constant.empty() && is_sign(constant.front())) constant.remove_prefix(1);
  const std::string_view whole = take_digits(constant);
  std::string_view fraction;
  const bool point = constant.starts_with('.') || (decimal_comma && constant.starts_with(','));
  if (point) {
    constant.remove_prefix(1);
    fraction = take_digits(constant);
  }
  bool well_formed = !whole.empty() || !fraction.empty();
  bool negative_exponent = false;
  std::string_view exponent;
  if (!constant.empty()) {
    // The exponent letter may be left out when the exponent has a sign: 1+3 is 1e3.
    if (constant.find_first_of("eEdDqQ") == 0) constant.remove_prefix(1);
    if (!constant.empty() && is_sign(constant.front())) {
      negative_exponent = constant.front() == '-';
      constant.remove_prefix(1);
    }
    exponent = take_digits(constant);
    well_formed = well_formed && !exponent.empty();
  }
  if (!well_formed || !constant.empty()) {
    return {Real{0}, spells_non_finite(typed) ? Refusal::not_finite : Refusal::not_number};
  }

  // The constant in the notation from_chars reads, which rounds correctly.
  std::array<char, max_number_length + 3> normal{};
  char* out = normal.data();
  if (negative) *out++ = '-';
  out = std::copy(whole.begin(), whole.end(), out);
  if (point) *out++ = '.';
  out = std::copy(fraction.begin(), fraction.end(), out);
  if (!exponent.empty()) {
    *out++ = 'e';
    if (negative_exponent) *out++ = '-';
    out = std::copy(exponent.begin(), exponent.end(), out);
  }
  const std::string_view normal_text(normal.data(), static_cast<std::size_t>(out - normal.data()));
  Real value = 0;
  const auto [end, error] = std::from_chars(normal_text.data(), normal_text.data() + normal_text.size(), value);
  if (error == std::errc::result_out_of_range) return out_of_range<Real>(normal_text, negative, negative_exponent);
  if (error != std::errc{}) return {Real{0}, Refusal::not_number};
  return {value};
}

}  // namespace

std::string_view first_value_text(std::string_view line, bool decimal_comma) {
  line.remove_prefix(std::min(line.find_first_not_of(" \t\r"), line.size()));
  return line.substr(0, line.find_first_of(decimal_comma ? " \t\r;/" : " \t\r,/"));
}

ListValue<std::int32_t> parse_list_integer(std::string_view line) {
  const ListItem item = first_item(line, Refusal::not_whole_number);
  if (item.refusal != Refusal::none) return {0, item.refusal};
  std::string_view digits = item.constant;
  const bool negative = digits.starts_with('-');
  if (is_sign(digits.front())) digits.remove_prefix(1);
  if (!all_digits(digits)) return {0, Refusal::not_whole_number};
  // from_chars takes a minus sign but no plus sign.
  const char* first = negative ? digits.data() - 1 : digits.data();
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(first, digits.data() + digits.size(), value);
  if (error != std::errc{}) return {0, Refusal::beyond_integer_range};
  return {value};
}

namespace {

template <typename Real>
ListValue<Real> parse_real(std::string_view line, bool decimal_comma) {
  const ListItem item = first_item(line, Refusal::not_number, decimal_comma);
  if (item.refusal != Refusal::none) return {Real{0}, item.refusal};
  return real_constant<Real>(item.constant, decimal_comma);
}

}  // namespace

ListValue<float> parse_list_real(std::string_view line) { return parse_real<float>(line, false); }
ListValue<float> parse_list_real(std::string_view line, bool decimal_comma) {
  return parse_real<float>(line, decimal_comma);
}
ListValue<double> parse_list_real64(std::string_view line, bool decimal_comma) {
  return parse_real<double>(line, decimal_comma);
}

}  // namespace signal_file::detail
