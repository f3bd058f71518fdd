#pragma once
// One data edit as the format walk hands it to an editor: the descriptor with its w, d and e, and
// the modes in force where it is applied. Integer, real and text editing all take this value,
// and need nothing else but the item.

#include <cstdint>

namespace signal_file::detail {

enum class DataDescriptor : std::uint8_t { i, f, e, en, es, d, g, l, a, b, o, z };

// B, O and Z write the 32 bits of an integer or a real as a binary, octal or hexadecimal number.
constexpr bool edits_bits(DataDescriptor descriptor) {
  return descriptor == DataDescriptor::b || descriptor == DataDescriptor::o || descriptor == DataDescriptor::z;
}

// The rounding mode in force (RN, RZ, RU, RD, RC, RP, or none given), applied to a real's
// decimal digits on output and to its value on input. As GNU Fortran does, RP and no mode at all
// round to nearest with ties to even, and on input RC and RP round as RN.
enum class RoundingMode : std::uint8_t { unspecified, nearest, toward_zero, up, down, compatible, processor };

// Ew.d without Ee.
inline constexpr std::int32_t exponent_digits_not_given = -1;

struct DataEdit {
  DataDescriptor descriptor = DataDescriptor::i;
  std::int32_t width = 0;    // w; 0 for a minimal field (I0, F0.d, E0.d, G0 ...); -1 for A without w
  std::int32_t digits = -1;  // d, or m of Iw.m, Bw.m, Ow.m and Zw.m; -1 when not given
  std::int32_t exponent_digits = exponent_digits_not_given;  // e of Ew.dEe, which may be 0
  std::int32_t scale = 0;                                    // k of the kP in force
  bool plus_sign = false;                                    // SP in force
  bool blank_zero = false;                                   // BZ in force: input only
  RoundingMode rounding = RoundingMode::unspecified;
  bool decimal_comma = false;  // DC in force: a comma, not a period, is the decimal symbol

  friend bool operator==(const DataEdit&, const DataEdit&) = default;
};

// A without w takes the length of its text.
inline constexpr std::int32_t width_of_text = -1;

}  // namespace signal_file::detail
