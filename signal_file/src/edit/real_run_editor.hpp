#pragma once
// Runs of real fields under one edit, made by packed layouts where they take the values and by
// the field editors elsewhere, with the same characters as edit_real writes for each.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "data_edit.hpp"
#include "packed_field.hpp"
#include "real_editor_choice.hpp"

namespace signal_file::detail {

// What a run of fields gave: whether every field took the edit's width, and which of them were
// filled with asterisks.
struct EditedRun {
  bool whole = true;
  std::size_t asterisk_fields = 0;
  std::size_t first_asterisk_field = 0;  // from 0, when there is one
};

// Edits runs of fields under one edit of fixed width, or of F0.d, with what depends on the edit
// alone worked out once: the packed layouts of its short fields (packed_field.hpp), and the field
// editor of the values they do not take (real_field_editors.hpp). The constructor is the one place
// that decides, for the edit and each kind of real, which layout serves it.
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
    split_fixed,
    minimal_fixed,
    scientific,
    wide_scientific,
    engineering,
    general_by_digits,
    general
  };
  static constexpr std::size_t f_forms = 7;

  DataEdit edit_;
  RealEditorChoice editor_;  // of the values no layout takes
  Packing packing_ = Packing::none;
  // F's layout is the first; G's F form with p digits after the point takes the p-th.
  std::array<FixedLayout, f_forms> fixed_{};
  WideFixedLayout wide_fixed_{};  // of F, or of G's F form with f_forms digits after the point
  SplitFixedLayout split_fixed_{};
  // Under split_fixed, the magnitude below which the narrow layout takes every value, so that a
  // run of such values takes it, with its choice foreseen for every field; 0 where it has none.
  float narrow_fixed_below_ = 0;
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

}  // namespace signal_file::detail
