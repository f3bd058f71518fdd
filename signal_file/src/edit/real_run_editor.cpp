#include "real_run_editor.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <optional>

#include "compiler_attributes.hpp"
#include "edit_real.hpp"
#include "g_choice.hpp"
#include "real_field_editors.hpp"

namespace signal_file::detail {

namespace {

// Where the fields go: per_record of them one after another, the records `stride` characters
// apart.
struct RecordShape {
  std::size_t per_record;
  std::size_t stride;
};

// Edits the fields: each by write_packed where it takes the value, else by edit_one, or as NaN
// or Inf.
template <typename Real, typename WritePacked, typename EditOne>
SIGNAL_FILE_ALWAYS_INLINE inline EditedRun edit_fields(std::span<char> out, const DataEdit& edit,
                                                       std::span<const Real> values, RecordShape shape,
                                                       WritePacked write_packed, EditOne edit_one) {
  const auto width = static_cast<std::size_t>(edit.width);
  // Tallied in locals: the characters stored could alias the result's members, which would
  // then go through memory for every field.
  bool whole = true;
  std::size_t asterisk_fields = 0;
  std::size_t first_asterisk_field = 0;
  for (std::size_t first = 0, record = 0; first < values.size(); first += shape.per_record, record += shape.stride) {
    const std::size_t end = std::min(first + shape.per_record, values.size());
    std::size_t at = record;
    for (std::size_t i = first; i < end; ++i, at += width) {
      const Real value = values[i];
      if (write_packed(out.data() + at, value)) continue;
      const std::span<char> field = out.subspan(at, width);
      const EditedField edited = std::isfinite(value) ? edit_one(field, value) : edit_nonfinite(field, edit, value);
      whole &= edited.length == width;
      if (edited.asterisks && asterisk_fields++ == 0) first_asterisk_field = i;
    }
  }
  return EditedRun{whole, asterisk_fields, first_asterisk_field};
}

// The same in a function of its own, where the loop keeps its values in registers better than
// inlined beside the others (G's runs).
template <typename WritePacked, typename EditOne>
SIGNAL_FILE_NOINLINE EditedRun edit_fields_apart(std::span<char> out, const DataEdit& edit,
                                                 std::span<const float> values, RecordShape shape,
                                                 WritePacked write_packed, EditOne edit_one) {
  return edit_fields(out, edit, values, shape, write_packed, edit_one);
}

// Edits the fields by one packed layout, write(field, layout, value), and the values it leaves by
// the field editor of the kind. The layout is copied, as the fields' characters could alias the
// member it comes from.
template <RealEditor kind, typename Real, typename Layout, typename Write>
SIGNAL_FILE_ALWAYS_INLINE inline EditedRun edit_by_layout(std::span<char> out, const DataEdit& edit,
                                                          std::span<const Real> values, RecordShape shape,
                                                          const RealEditorChoice& editor, const Layout& member,
                                                          Write write) {
  const Layout layout = member;
  return edit_fields(
      out, edit, values, shape, [&layout, write](char* field, Real value) { return write(field, layout, value); },
      editor_of<kind, Real>(editor));
}

// Edits every field by the field editor chosen for the edit.
template <typename Real>
EditedRun edit_unpacked(std::span<char> out, const DataEdit& edit, std::span<const Real> values, RecordShape shape,
                        const RealEditorChoice& editor) {
  return with_editor_of<Real>(editor, [&](auto edit_one) {
    return edit_fields(
        out, edit, values, shape, [](char* /*field*/, Real /*value*/) { return false; }, edit_one);
  });
}

// Where the fields of a run go in out, or nothing where out cannot hold them.
std::optional<RecordShape> run_shape(std::span<char> out, const DataEdit& edit, std::size_t values,
                                     std::size_t per_record, std::size_t stride) {
  const auto width = static_cast<std::size_t>(edit.width);
  if (edit.width <= 0) return std::nullopt;
  if (values == 0) return RecordShape{1, 0};
  if (per_record == 0) return std::nullopt;
  // Widths and counts are far below 2^31, so the products cannot overflow.
  const std::size_t records = (values + per_record - 1) / per_record;
  const std::size_t last_fields = values - (records - 1) * per_record;
  const bool records_apart = records == 1 || stride >= width * per_record;
  if (!records_apart || out.size() < (records - 1) * stride + width * last_fields) return std::nullopt;
  return RecordShape{per_record, stride};
}

// A magnitude below which the narrow F layout takes a value of either sign; 0 where it takes none.
float narrow_magnitude_limit(const FixedLayout& layout) {
  const double fitting = std::min(layout.biased_limit[0], layout.biased_limit[1]) - integer_bias;
  if (!(fitting > 0)) return 0;
  return std::nextafter(static_cast<float>(fitting / layout.power), 0.0f);
}

// Whether the magnitude of every value is below limit; a NaN's is not. The bits of magnitudes
// order as the magnitudes do; eight at a time, which the compiler makes one vector.
bool magnitudes_below(std::span<const float> values, float limit) {
  constexpr std::size_t lanes = 8;
  std::array<std::uint32_t, lanes> largest{};
  std::size_t i = 0;
  for (; i + lanes <= values.size(); i += lanes) {
    for (std::size_t lane = 0; lane < lanes; ++lane) {
      largest[lane] = std::max(largest[lane], std::bit_cast<std::uint32_t>(values[i + lane]) & 0x7fffffffu);
    }
  }
  for (; i < values.size(); ++i) {
    largest[0] = std::max(largest[0], std::bit_cast<std::uint32_t>(values[i]) & 0x7fffffffu);
  }
  return *std::max_element(largest.begin(), largest.end()) < std::bit_cast<std::uint32_t>(limit);
}

}  // namespace

RealRunEditor::RealRunEditor(const DataEdit& edit) : edit_(edit), editor_(real_editor_of(edit)) {
  // The packed layouts round to nearest with ties to even and write a period.
  if (!rounds_to_nearest_even(edit.rounding) || edit.decimal_comma) return;
  const DataEdit& edited = editor_.edit;
  const char letter = editor_.letter;
  switch (editor_.editor) {
    case RealEditor::fixed:
      if (wide_fixed_layout(edited, 0, double_fixed_)) double_packing_ = DoublePacking::wide_fixed;
      if (edited.width == 0) {
        if (minimal_fixed_layout(edited, minimal_fixed_)) packing_ = Packing::minimal_fixed;
        break;
      }
      // The narrow layout first where it takes some values: it is the lighter.
      if (fixed_layout(edited, 0, fixed_[0])) packing_ = Packing::fixed;
      if (wide_fixed_layout(edited, 0, wide_fixed_)) packing_ = Packing::wide_fixed;
      // Where it applies, one layout for every value: no choice of layout to foresee per value,
      // unless the narrow layout takes every value of a run.
      if (split_fixed_layout(edited, split_fixed_)) {
        if (packing_ == Packing::fixed || packing_ == Packing::wide_fixed) {
          narrow_fixed_below_ = narrow_magnitude_limit(fixed_[0]);
        }
        packing_ = Packing::split_fixed;
      }
      break;
    case RealEditor::scientific:
      if (double_scientific_layout(edited, letter, double_scientific_)) double_packing_ = DoublePacking::scientific;
      if (scientific_layout(edited, letter, scientific_)) {
        packing_ = Packing::scientific;
      } else if (wide_scientific_layout(edited, letter, wide_scientific_)) {
        packing_ = Packing::wide_scientific;
      }
      break;
    case RealEditor::engineering:
      if (engineering_layout(edited, engineering_)) packing_ = Packing::engineering;
      break;
    case RealEditor::general: {
      if (edited.width == 0) break;
      if (general_layout(edited, general_)) {
        packing_ = Packing::general_by_digits;
        break;
      }
      const std::int32_t trailing_blanks = editor_.trailing_blanks;
      bool any = false;
      for (std::size_t places = 0; places < f_forms; ++places) {
        any |= fixed_layout(g_f_form_edit(edited, static_cast<std::int64_t>(places)), trailing_blanks, fixed_[places]);
      }
      wide_f_form_packed_ = wide_fixed_layout(g_f_form_edit(edited, f_forms), trailing_blanks, wide_fixed_);
      any |= wide_f_form_packed_;
      scientific_packed_ = scientific_layout(edited, 'E', scientific_);
      wide_scientific_packed_ = !scientific_packed_ && wide_scientific_layout(edited, 'E', wide_scientific_);
      if (any || scientific_packed_ || wide_scientific_packed_) packing_ = Packing::general;
      break;
    }
    case RealEditor::fixed_scaled_down:
    case RealEditor::general_scaled_down: break;
  }
}

EditedRun RealRunEditor::edit_minimal(std::span<char> out, std::span<const float> values, std::size_t& length) const {
  const DataEdit edit = edit_;
  const MinimalFixedLayout layout = minimal_fixed_;
  const bool packed = packing_ == Packing::minimal_fixed;
  std::size_t at = 0;
  std::size_t asterisk_fields = 0;
  std::size_t first_asterisk_field = 0;
  for (std::size_t i = 0; i < values.size(); ++i) {
    const float value = values[i];
    if (packed && out.size() - at >= minimal_fixed_slack) {
      if (const std::size_t packed_length = write_minimal_fixed_packed(out.data() + at, layout, value)) {
        at += packed_length;
        continue;
      }
    }
    const EditedField field = edit_real(out.subspan(at), edit, value);
    if (field.length == 0) {
      length = at;
      return {false, asterisk_fields, first_asterisk_field};
    }
    at += field.length;
    if (field.asterisks && asterisk_fields++ == 0) first_asterisk_field = i;
  }
  length = at;
  return {true, asterisk_fields, first_asterisk_field};
}

std::size_t RealRunEditor::minimal_length(std::span<char> field, std::span<const float> values) const {
  const MinimalFixedLayout layout = minimal_fixed_;
  const bool packed = packing_ == Packing::minimal_fixed;
  std::size_t length = 0;
  for (const float value : values) {
    const std::size_t packed_length = packed ? minimal_fixed_length(layout, value) : 0;
    length += packed_length != 0 ? packed_length : edit_real(field, edit_, value).length;
  }
  return length;
}

EditedRun RealRunEditor::edit(std::span<char> out, std::span<const float> values) const {
  return edit_records(out, values, values.size(), 0);
}

EditedRun RealRunEditor::edit_records(std::span<char> out, std::span<const float> values, std::size_t per_record,
                                      std::size_t stride) const {
  // A copy the fields cannot overwrite, so that what depends on the edit alone is worked out
  // once for the run rather than again after every character stored.
  const DataEdit edit = edit_;
  const RealEditorChoice editor = editor_;
  const std::optional<RecordShape> fitting = run_shape(out, edit, values.size(), per_record, stride);
  if (!fitting) return {.whole = false};
  const RecordShape shape = *fitting;
  const Packing packing =
      packing_ == Packing::split_fixed && magnitudes_below(values, narrow_fixed_below_) ? Packing::fixed : packing_;
  switch (packing) {
    case Packing::fixed:
      return edit_by_layout<RealEditor::fixed>(
          out, edit, values, shape, editor, fixed_[0],
          [](char* field, const FixedLayout& layout, float value) { return write_fixed_packed(field, layout, value); });
    case Packing::scientific:
      return edit_by_layout<RealEditor::scientific>(out, edit, values, shape, editor, scientific_,
                                                    [](char* field, const ScientificLayout& layout, float value) {
                                                      return write_scientific_packed(field, layout, value);
                                                    });
    case Packing::wide_fixed: {
      const FixedLayout narrow = fixed_[0];
      return edit_by_layout<RealEditor::fixed>(out, edit, values, shape, editor, wide_fixed_,
                                               [&narrow](char* field, const WideFixedLayout& layout, float value) {
                                                 return write_fixed_packed(field, narrow, value) ||
                                                        write_wide_fixed_packed(field, layout, value);
                                               });
    }
    case Packing::split_fixed:
      return edit_by_layout<RealEditor::fixed>(out, edit, values, shape, editor, split_fixed_,
                                               [](char* field, const SplitFixedLayout& layout, float value) {
                                                 return write_split_fixed_packed(field, layout, value);
                                               });
    case Packing::wide_scientific:
      return edit_by_layout<RealEditor::scientific>(out, edit, values, shape, editor, wide_scientific_,
                                                    [](char* field, const WideScientificLayout& layout, float value) {
                                                      return write_wide_scientific_packed(field, layout, value);
                                                    });
    case Packing::engineering:
      return edit_by_layout<RealEditor::engineering>(out, edit, values, shape, editor, engineering_,
                                                     [](char* field, const EngineeringLayout& layout, float value) {
                                                       return write_engineering_packed(field, layout, value);
                                                     });
    case Packing::general_by_digits:
    case Packing::general: {
      const auto edit_one = editor_of<RealEditor::general, float>(editor);
      if (packing_ == Packing::general_by_digits) {
        const GeneralLayout layout = general_;
        return edit_fields_apart(
            out, edit, values, shape,
            [&layout](char* field, float value) { return write_general_packed(field, layout, value); }, edit_one);
      }
      const std::array<FixedLayout, f_forms> f_form = fixed_;
      const ScientificLayout e_form = scientific_;
      const bool e_form_packed = scientific_packed_;
      const WideScientificLayout wide_e_form = wide_scientific_;
      const bool wide_e_form_packed = wide_scientific_packed_;
      const auto write_e_form = [&](char* field, float value) {
        if (e_form_packed) return write_scientific_packed(field, e_form, value);
        return wide_e_form_packed && write_wide_scientific_packed(field, wide_e_form, value);
      };
      const WideFixedLayout wide_f_form = wide_fixed_;
      const bool wide_f_form_packed = wide_f_form_packed_;
      const auto write_f_form = [&](char* field, float value, std::size_t places) {
        if (places < f_forms) return write_fixed_packed<true>(field, f_form[places], value);
        return places == f_forms && wide_f_form_packed && write_wide_fixed_packed<true>(field, wide_f_form, value);
      };
      const auto write_by_form = [&write_e_form, &write_f_form](char* field, float value, std::int64_t places) {
        if (places == g_takes_e_form) return write_e_form(field, value);
        return write_f_form(field, value, static_cast<std::size_t>(places));
      };
      // With the choice tabled, two comparisons of the value's bits tell the form, so that the
      // branch on it, which values on both sides of a bound make hard to foresee, is settled at once.
      if (edit.digits >= 1 && edit.digits <= max_tabled_g_digits) {
        const auto tabled = static_cast<std::size_t>(edit.digits - 1);
        const GChoiceSteps& steps = g_choice_steps[tabled];
        const GEFormBounds e_form_bounds = g_e_form_bounds[tabled];
        return edit_fields_apart(
            out, edit, values, shape,
            [&](char* field, float value) {
              const std::uint32_t magnitude_bits = std::bit_cast<std::uint32_t>(value) & 0x7fffffffu;
              if (g_tabled_e_form(e_form_bounds, magnitude_bits)) return write_e_form(field, value);
              return write_f_form(field, value, static_cast<std::size_t>(g_tabled_places(steps, magnitude_bits)));
            },
            edit_one);
      }
      return edit_fields_apart(
          out, edit, values, shape,
          [&](char* field, float value) { return write_by_form(field, value, g_places(edit.digits, value)); },
          edit_one);
    }
    case Packing::minimal_fixed:  // of width 0, refused above
    case Packing::none: break;
  }
  return edit_unpacked(out, edit, values, shape, editor);
}

EditedRun RealRunEditor::edit(std::span<char> out, std::span<const double> values) const {
  return edit_records(out, values, values.size(), 0);
}

// Doubles take the layouts of their own, and every other field its editor, chosen once.
EditedRun RealRunEditor::edit_records(std::span<char> out, std::span<const double> values, std::size_t per_record,
                                      std::size_t stride) const {
  const DataEdit edit = edit_;
  const RealEditorChoice editor = editor_;
  const std::optional<RecordShape> fitting = run_shape(out, edit, values.size(), per_record, stride);
  if (!fitting) return {.whole = false};
  const RecordShape shape = *fitting;
  switch (double_packing_) {
    case DoublePacking::wide_fixed:
      return edit_by_layout<RealEditor::fixed>(out, edit, values, shape, editor, double_fixed_,
                                               [](char* field, const WideFixedLayout& layout, double value) {
                                                 return write_wide_fixed_packed(field, layout, value);
                                               });
    case DoublePacking::scientific:
      return edit_by_layout<RealEditor::scientific>(
          out, edit, values, shape, editor, double_scientific_,
          [](char* field, const DoubleScientificLayout& layout, double value) {
            return write_double_scientific_packed(field, layout, value);
          });
    case DoublePacking::none: break;
  }
  return edit_unpacked(out, edit, values, shape, editor);
}

}  // namespace signal_file::detail