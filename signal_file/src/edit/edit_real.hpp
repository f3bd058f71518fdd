#pragma once
// Output editing of one real(4) or real(8) under F, E, EN, ES, D or G, as GNU Fortran's runtime
// does it, in the rounding and decimal modes of the edit.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "data_edit.hpp"
#include "edited_field.hpp"
#include "g_choice.hpp"
#include "packed_field.hpp"
#include "real_kind.hpp"

namespace signal_file::detail {

// The editors below take an edit under F, E, EN, ES, D or G, of any width but for A.

// A bound on the field edit_real writes for a width of 0, reached by F0.d: all digits of the
// largest double, and under kP with k > 0 k digits more before the point. E0.dEe and the other
// zero widths write fewer than max_minimal_real_field(d + e, k).
inline constexpr std::size_t max_minimal_real_field(std::int32_t digits, std::int32_t scale = 0) {
  return 2 + static_cast<std::size_t>(RealKind<double>::max_integer_digits) +
         static_cast<std::size_t>(scale > 0 ? scale : 0) + 1 + static_cast<std::size_t>(digits);
}

// False when the standard forbids the edit for this value: a finite value under E or D (or G
// that picks the E form) with a scale factor outside -d < k < d + 2. NaN and Inf are always allowed.
bool real_edit_allowed(const DataEdit& edit, float value);
bool real_edit_allowed(const DataEdit& edit, double value);
// True when real_edit_allowed holds whatever the float.
bool real_edit_allowed_for_every_value(const DataEdit& edit);

// Writes the field for value into out and returns its length: edit.width characters, or for a
// width of 0 the minimal field. out must hold edit.width characters, for a width of 0
// max_minimal_real_field(d + max(e, 0), k); nothing past them is touched, so a field can be
// edited in place. If out is shorter than the field, nothing is written and the length is 0.
// Precondition: real_edit_allowed(edit, value).
EditedField edit_real(std::span<char> out, const DataEdit& edit, float value);
EditedField edit_real(std::span<char> out, const DataEdit& edit, double value);

// What a run of fields gave: whether every field took the edit's width, and which of them were
// filled with asterisks.
struct EditedRun {
  bool whole = true;
  std::size_t asterisk_fields = 0;
  std::size_t first_asterisk_field = 0;  // from 0, when there is one
};

// Edits runs of fields under one edit of fixed width, or of F0.d, with what depends on the edit
// alone worked out once: the packed layouts of its short fields (packed_field.hpp).
class RealRunEditor {
 public:
  explicit RealRunEditor(const DataEdit& edit = {});
  const DataEdit& edit() const { return edit_; }

  // Writes the fields of the values one after another into out, as edit_real writes each. out
  // must hold edit.width characters for each value. Precondition: real_edit_allowed(edit, value)
  // for every value.
  EditedRun edit(std::span<char> out, std::span<const float> values) const;
  // The same for records of per_record fields each (the last may have fewer), the records
  // `stride` characters apart in out; the characters between them are left alone. The asterisk
  // fields are counted over all of them.
  EditedRun edit_records(std::span<char> out, std::span<const float> values, std::size_t per_record,
                         std::size_t stride) const;
  // The same for doubles, each field as edit_real writes it.
  EditedRun edit(std::span<char> out, std::span<const double> values) const;
  EditedRun edit_records(std::span<char> out, std::span<const double> values, std::size_t per_record,
                         std::size_t stride) const;
  // Under F0.d: writes the fields one after another into out, as edit_real writes each, and sets
  // length to the characters they take; whole is false, and length where the fields stopped,
  // where out cannot hold them.
  EditedRun edit_minimal(std::span<char> out, std::span<const float> values, std::size_t& length) const;
  // The characters edit_minimal takes for the values; field holds any one field, for the values
  // the layout cannot take, which are edited there.
  std::size_t minimal_length(std::span<char> field, std::span<const float> values) const;

 private:
  // general_by_digits: both of G's forms from one rounding of the value's digits; general: G's
  // F forms as F fields and its E form as an E field.
  enum class Packing : std::uint8_t {
    none,
    fixed,
    wide_fixed,
    minimal_fixed,
    scientific,
    wide_scientific,
    engineering,
    general_by_digits,
    general
  };
  static constexpr std::size_t f_forms = 7;

  DataEdit edit_;
  DataEdit scientific_edit_;  // of E, D and ES: ES is E under 1P
  char letter_ = 'E';
  std::int32_t trailing_blanks_ = 0;  // of G's F form
  Packing packing_ = Packing::none;
  // F's layout is the first; G's F form with p digits after the point takes the p-th.
  std::array<FixedLayout, f_forms> fixed_{};
  WideFixedLayout wide_fixed_{};  // of F, or of G's F form with f_forms digits after the point
  MinimalFixedLayout minimal_fixed_{};
  ScientificLayout scientific_{};           // of E, D, ES and G's E form
  WideScientificLayout wide_scientific_{};  // of E, D, ES and G's E form
  EngineeringLayout engineering_{};
  GeneralLayout general_{};
  // Of doubles: F in sixteen characters, or E and D of many digits.
  enum class DoublePacking : std::uint8_t { none, wide_fixed, scientific };
  DoublePacking double_packing_ = DoublePacking::none;
  WideFixedLayout double_fixed_{};
  DoubleScientificLayout double_scientific_{};
  bool scientific_packed_ = false;       // G's E form has a layout
  bool wide_scientific_packed_ = false;  // or a wide one
  bool wide_f_form_packed_ = false;      // G's F form of f_forms digits after the point has a wide layout
};

// G's choice between the F and E forms (g_choice.hpp): the F form's digits after the point, or
// g_takes_e_form.
std::int64_t g_f_form_places(const DataEdit& edit, float value);

}  // namespace signal_file::detail
