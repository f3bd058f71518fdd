#pragma once
// The one choice of the editor that a real edit's descriptor takes, with the edit it runs under:
// the single fields (edit_real) and the runs (RealRunEditor) both choose by real_editor_of.

#include <algorithm>
#include <cstdint>

#include "data_edit.hpp"

namespace signal_file::detail {

// The blanks that take the exponent's place after G's F form: 4, or e + 2 for Gw.dEe, at most
// w - 1; none in G0.d's field, which has no blanks.
inline std::int32_t g_trailing_blanks(const DataEdit& edit) {
  const std::int64_t blanks = edit.exponent_digits <= 0 ? 4 : std::int64_t{edit.exponent_digits} + 2;
  return static_cast<std::int32_t>(
      std::max<std::int64_t>(std::min<std::int64_t>(blanks, std::int64_t{edit.width} - 1), 0));
}

// F and G round ties by rules of their own under kP with d + k < 0 (F0.d does not), and no packed
// layout takes them.
inline bool scaled_below_its_digits(const DataEdit& edit) { return std::int64_t{edit.digits} + edit.scale < 0; }

// The editor of one finite value that an edit takes, and the edit it runs under.
enum class RealEditor : std::uint8_t {
  fixed,
  fixed_scaled_down,
  scientific,
  engineering,
  general,
  general_scaled_down
};

struct RealEditorChoice {
  RealEditor editor = RealEditor::general;
  DataEdit edit;                     // ES is E under 1P
  char letter = 'E';                 // of the scientific editor: D under D
  std::int32_t trailing_blanks = 0;  // of G's F form
};

// The choice for an edit of F, E, D, ES, EN or G.
inline RealEditorChoice real_editor_of(const DataEdit& edit) {
  RealEditorChoice choice{.edit = edit};
  switch (edit.descriptor) {
    case DataDescriptor::f:
      choice.editor =
          scaled_below_its_digits(edit) && edit.width > 0 ? RealEditor::fixed_scaled_down : RealEditor::fixed;
      break;
    case DataDescriptor::e: choice.editor = RealEditor::scientific; break;
    case DataDescriptor::d:
      choice.editor = RealEditor::scientific;
      choice.letter = 'D';
      break;
    case DataDescriptor::es:
      choice.editor = RealEditor::scientific;
      choice.edit.scale = 1;
      break;
    case DataDescriptor::en: choice.editor = RealEditor::engineering; break;
    case DataDescriptor::g:
      choice.editor = scaled_below_its_digits(edit) ? RealEditor::general_scaled_down : RealEditor::general;
      choice.trailing_blanks = g_trailing_blanks(edit);
      break;
    case DataDescriptor::i:
    case DataDescriptor::l:
    case DataDescriptor::a:
    case DataDescriptor::b:
    case DataDescriptor::o:
    case DataDescriptor::z: break;  // these do no real editing and never come here
  }
  return choice;
}

}  // namespace signal_file::detail
