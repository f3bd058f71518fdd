#include "read_real_field.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <limits>

#include "character_class.hpp"

namespace signal_file::detail {
namespace {

// Digits kept for the conversion. A double is settled by its first 767 significant digits (a
// float by 112) and whether any digit after them is not zero; a 1 in place of all later digits
// keeps that.
constexpr std::size_t kept_digits = 780;
// Exponents are held within this bound; anything beyond gives an infinity or a zero anyway.
constexpr std::int64_t exponent_bound = 1'000'000;

// The significant characters of a field, in order: leading blanks dropped, later blanks ignored
// or read as zeros. Blanks supplied by padding past the record's end are never zeros. Every byte
// of the field counts, a NUL as much as any other.
class FieldCursor {
 public:
  static constexpr int end = -1;

  FieldCursor(std::string_view present, bool blank_zero) : text_(present), blank_zero_(blank_zero) {
    while (pos_ < text_.size() && text_[pos_] == ' ') ++pos_;
  }
  // The next significant character, upper case, as an unsigned byte, or end.
  int peek() {
    if (!blank_zero_) {
      while (pos_ < text_.size() && text_[pos_] == ' ') ++pos_;
    }
    if (pos_ == text_.size()) return end;
    return text_[pos_] == ' ' ? '0' : static_cast<unsigned char>(upper(text_[pos_]));
  }
  void take() { ++pos_; }
  // Blanks passed over whatever BZ says, as after an exponent letter.
  void skip_blanks() {
    while (pos_ < text_.size() && text_[pos_] == ' ') ++pos_;
  }
  bool at_end() const { return pos_ == text_.size(); }
  std::string_view rest() const { return text_.substr(pos_); }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
  bool blank_zero_;
};

bool only_blanks(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

// A letter, a digit or an underscore: the alphanumeric characters of Fortran.
constexpr bool is_alphanumeric(char c) { return is_digit(c) || (upper(c) >= 'A' && upper(c) <= 'Z') || c == '_'; }

// "Inf", "Infinity" and "NaN" in any case, then blanks only (under BZ none may follow in the
// record, as GNU Fortran reads them), or "NaN(chars)" with alphanumeric characters only, which
// say nothing of the value, and then blanks only, as the Fortran standard has it. Other text
// after the word is not a number, where GNU Fortran passes it over. rest begins at the letter.
template <typename Real>
bool read_special(std::string_view rest, bool blank_zero, bool negative, Real& value) {
  const auto starts_with = [&rest](std::string_view word) {
    const auto same = [](char letter, char typed) { return upper(typed) == letter; };
    if (rest.size() < word.size() || !std::equal(word.begin(), word.end(), rest.begin(), same)) return false;
    rest.remove_prefix(word.size());
    return true;
  };
  if (starts_with("INF")) {
    starts_with("INITY");
    value = negative ? -std::numeric_limits<Real>::infinity() : std::numeric_limits<Real>::infinity();
  } else if (starts_with("NAN")) {
    value = std::copysign(std::numeric_limits<Real>::quiet_NaN(), negative ? Real{-1} : Real{1});
    if (!rest.empty() && rest.front() == '(') {
      std::size_t close = 1;
      while (close < rest.size() && is_alphanumeric(rest[close])) ++close;
      return close < rest.size() && rest[close] == ')' && only_blanks(rest.substr(close + 1));
    }
  } else {
    return false;
  }
  return blank_zero ? rest.empty() : only_blanks(rest);
}

// How the magnitude of a number is rounded to a real: RZ toward zero, RU and RD by its sign, and
// every other mode to nearest (RC and RP too, as GNU Fortran reads them).
enum class InputRounding { nearest, toward_zero, away_from_zero };

InputRounding input_rounding(RoundingMode mode, bool negative) {
  switch (mode) {
    case RoundingMode::toward_zero: return InputRounding::toward_zero;
    case RoundingMode::up: return negative ? InputRounding::toward_zero : InputRounding::away_from_zero;
    case RoundingMode::down: return negative ? InputRounding::away_from_zero : InputRounding::toward_zero;
    default: return InputRounding::nearest;
  }
}

// The sign of 0.digits x 10^exponent - magnitude, for a finite magnitude > 0, compared digit by
// digit with its exact expansion (at most 767 significant digits).
template <typename Real>
int compare_with_exact(std::string_view digits, std::int64_t exponent, Real magnitude) {
  std::array<char, 800> text;
  const auto written = std::to_chars(text.data(), text.data() + text.size(), static_cast<double>(magnitude),
                                     std::chars_format::scientific, 766);
  const std::string_view expansion(text.data(), static_cast<std::size_t>(written.ptr - text.data()));
  const std::size_t e_at = expansion.find('e');
  std::int64_t exact_exponent = 0;
  std::from_chars(expansion.data() + e_at + 1 + (expansion[e_at + 1] == '+'), expansion.data() + expansion.size(),
                  exact_exponent);
  // d.ddd...e+x is 0.dddd... x 10^(x + 1).
  if (exponent != exact_exponent + 1) return exponent > exact_exponent + 1 ? 1 : -1;
  // The digits without the point, the first of them nonzero; past them only zeros.
  std::array<char, 800> exact{};
  exact[0] = expansion[0];
  const std::string_view fraction = expansion.substr(2, e_at - 2);
  std::copy(fraction.begin(), fraction.end(), exact.begin() + 1);
  const std::size_t exact_count = 1 + fraction.size();
  for (std::size_t i = 0; i < digits.size(); ++i) {
    const char e = i < exact_count ? exact[i] : '0';
    if (digits[i] != e) return digits[i] > e ? 1 : -1;
  }
  const std::string_view rest(exact.data() + std::min(digits.size(), exact_count),
                              exact_count - std::min(digits.size(), exact_count));
  return rest.find_first_not_of('0') == std::string_view::npos ? 0 : -1;
}

// The real nearest to 0.digits x 10^exponent, of the given sign, or the one next to it that the
// rounding asks for; digits hold no leading zero.
template <typename Real>
Real rounded_real(std::string_view digits, std::int64_t exponent, bool negative, RoundingMode mode) {
  if (digits.empty()) return negative ? -Real{0} : Real{0};
  // "-0.DIGITSe-EXPONENT": the sign, the point and an exponent of at most 8 characters.
  std::array<char, kept_digits + 16> text{};
  char* p = text.data();
  *p++ = '.';
  p = std::copy(digits.begin(), digits.end(), p);
  *p++ = 'e';
  p = std::to_chars(p, text.data() + text.size(), exponent).ptr;
  Real magnitude = 0;
  const auto [end, error] = std::from_chars(text.data(), p, magnitude);
  const bool out_of_range = error == std::errc::result_out_of_range;
  // Below 1 in magnitude the number underflows, at or above 1 it overflows.
  if (out_of_range) magnitude = exponent > 0 ? std::numeric_limits<Real>::infinity() : Real{0};
  const InputRounding rounding = input_rounding(mode, negative);
  if (rounding != InputRounding::nearest) {
    const int against = std::isinf(magnitude) ? -1
                        : magnitude == 0      ? 1
                                              : compare_with_exact(digits, exponent, magnitude);
    if (rounding == InputRounding::toward_zero && against < 0) {
      magnitude = std::nextafter(magnitude, Real{0});
    } else if (rounding == InputRounding::away_from_zero && against > 0) {
      magnitude = std::nextafter(magnitude, std::numeric_limits<Real>::infinity());
    }
  }
  return negative ? -magnitude : magnitude;
}

}  // namespace

template <typename Real>
RealInputOf<Real> read_real_field(std::string_view present, const RealInputEdit& edit) {
  using Input = RealInputOf<Real>;
  present = present.substr(0, static_cast<std::size_t>(edit.width));
  if (only_blanks(present)) return {};
  if (present.find_first_not_of(" *") == std::string_view::npos) return {Input::Kind::asterisks};
  constexpr Input bad{Input::Kind::bad};

  FieldCursor cursor(present, edit.blank_zero);
  bool negative = false;
  if (cursor.peek() == '+' || cursor.peek() == '-') {
    negative = cursor.peek() == '-';
    cursor.take();
    // A sign with nothing after it reads as +0, as GNU Fortran reads it, whatever BZ says.
    if (only_blanks(cursor.rest())) return {};
  }
  if (cursor.peek() == 'I' || cursor.peek() == 'N') {
    Input special;
    if (!read_special(cursor.rest(), edit.blank_zero, negative, special.value)) return bad;
    return special;
  }

  // The mantissa: its significant digits, and where the point falls among them. Under DC a comma
  // is a point, and so is a period, as GNU Fortran reads them.
  std::array<char, kept_digits> digits{};
  std::size_t digit_count = 0;
  bool dropped_nonzero = false;
  std::int64_t point_shift = 0;  // value = 0.digits x 10^point_shift before the exponent
  bool has_point = false;
  for (int c = cursor.peek(); c != FieldCursor::end; c = cursor.peek()) {
    if (c == '.' || (c == ',' && edit.decimal_comma)) {
      if (has_point) return bad;
      has_point = true;
    } else if (is_digit(c)) {
      if (digit_count == 0 && c == '0') {
        if (has_point) point_shift = std::max(point_shift - 1, -exponent_bound);
      } else {
        if (!has_point) point_shift = std::min(point_shift + 1, exponent_bound);
        if (digit_count < digits.size()) {
          digits[digit_count++] = static_cast<char>(c);
        } else {
          dropped_nonzero = dropped_nonzero || c != '0';
        }
      }
    } else {
      break;
    }
    cursor.take();
  }
  if (dropped_nonzero) digits[digits.size() - 1] = '1';

  // The exponent: a letter E, D or Q and an optional sign, or a sign alone, then digits. As GNU
  // Fortran reads it, blanks after the letter are passed over even under BZ, and the field may
  // end neither there nor right after the sign; a sign followed by blanks alone means 0.
  bool has_exponent = false;
  std::int64_t exponent = 0;
  int c = cursor.peek();
  if (c == 'E' || c == 'D' || c == 'Q' || c == '+' || c == '-') {
    has_exponent = true;
    if (c != '+' && c != '-') {
      cursor.take();
      cursor.skip_blanks();
      if (cursor.at_end()) return bad;
      c = cursor.peek();
    }
    bool exponent_negative = false;
    if (c == '+' || c == '-') {
      exponent_negative = c == '-';
      cursor.take();
      if (cursor.at_end()) return bad;
    }
    for (c = cursor.peek(); is_digit(c); c = cursor.peek()) {
      exponent = std::min(exponent * 10 + (c - '0'), exponent_bound);
      cursor.take();
    }
    if (exponent_negative) exponent = -exponent;
  }
  if (cursor.peek() != FieldCursor::end) return bad;

  // Without a point the last d digits are the fraction; without an exponent, kP divides by 10^k.
  std::int64_t shift = point_shift + exponent;
  if (!has_point) shift -= edit.digits;
  if (!has_exponent) shift -= edit.scale;
  return {Input::Kind::number, rounded_real<Real>({digits.data(), digit_count}, shift, negative, edit.rounding)};
}

template RealInputOf<float> read_real_field(std::string_view present, const RealInputEdit& edit);
template RealInputOf<double> read_real_field(std::string_view present, const RealInputEdit& edit);

}  // namespace signal_file::detail
