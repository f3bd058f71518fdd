/*
 * Turns the parsed node list into steps, one for each call. Between calls the walker keeps its
 * place in the nodes, the stack of open groups, the repeats done of the current node and the modes
 * in force. Nodes that only change this state are passed within the loop, and a mode reaches the
 * caller in the edit of a later data step. The caller's count of items left decides whether a data
 * edit, a colon or the format's closing parenthesis ends the transfer.
 */
#include "format_walk.hpp"

#include <algorithm>

namespace signal_file::detail {
namespace {

FormatStep step_of(FormatStep::Kind kind, const FormatNode& node) {
  FormatStep step;
  step.kind = kind;
  step.column = node.column;
  return step;
}

FormatStep move_step(FormatStep::Kind kind, const FormatNode& node, std::int32_t count) {
  FormatStep step = step_of(kind, node);
  step.count = count;
  return step;
}

// Built here and returned whole, so that it is built in place: next_step returns several
// objects, and a named one there would be assembled aside and copied, a copy that stalls on
// the stores just made (twice per record of a signal).
FormatStep data_step(const FormatNode& node, std::int32_t run, const DataEdit& modes) {
  FormatStep step = step_of(FormatStep::Kind::data, node);
  step.count = run;
  // The modes are assigned first because this replaces the whole edit: put later, it would wipe
  // out the node's descriptor and widths.
  step.edit = modes;
  step.edit.descriptor = node.descriptor;
  step.edit.width = node.width;
  step.edit.digits = node.digits;
  step.edit.exponent_digits = node.exponent_digits;
  return step;
}

FormatStep literal_step(const FormatNode& node, std::string_view text) {
  FormatStep step = step_of(FormatStep::Kind::literal, node);
  step.text = text;
  return step;
}

}  // namespace

// The test is for equality, so done must not exceed the repeats left. The count returns to 0
// before the walk moves on, ready for the next data or slash node.
void FormatWalker::count_repeats(const FormatNode& node, std::int32_t done) {
  node_repeats_done_ += done;
  if (node_repeats_done_ == node.repeat) {
    node_repeats_done_ = 0;
    ++position_;
  }
}

FormatStep FormatWalker::next_step(std::size_t items_left) {
  using Kind = FormatStep::Kind;
  for (;;) {
    // The reference stays on this node even where position_ moves on before the step is built from
    // it.
    const FormatNode& node = format_.nodes[position_];
    switch (node.kind) {
      case NodeKind::group_begin:
        groups_[depth_++] = {position_, node.repeat};
        ++position_;
        continue;
      case NodeKind::group_end: {
        ++edits_;
        Repeat& group = groups_[depth_ - 1];
        // The count includes the pass just ended: a group of repeat 2 goes from 2 to 1 and runs
        // again, then to 0 and is left. Going back to begin + 1 avoids pushing the group a second
        // time.
        if (--group.left > 0) {
          position_ = group.begin + 1;
        } else {
          --depth_;
          ++position_;
        }
        continue;
      }
      case NodeKind::format_end:
        if (items_left == 0) return step_of(Kind::end, node);
        // Without this test, reversion would begin record after record and never take an item.
        if (!format_.reversion_has_data) return step_of(Kind::no_data_to_revert, node);
        // Reversion keeps the scale factor and the sign, blank, rounding and decimal modes in force.
        position_ = format_.reversion_start;
        depth_ = 0;
        ++reversions_;
        return step_of(Kind::record_end, node);
      case NodeKind::slash:
        ++edits_;
        count_repeats(node, 1);
        return step_of(Kind::record_end, node);
      case NodeKind::data: {
        if (items_left == 0) return step_of(Kind::end, node);
        // Nothing comes between the repeats of one descriptor: they take the next items in one run.
        const auto repeats_left = static_cast<std::size_t>(node.repeat - node_repeats_done_);
        // With 8f9.3 and 3 items left the run is 3, and the position stays on the node with 3 of 8
        // done. A caller that passes 1 each time gets steps of one item. The caller must take all
        // the items of a run before the next call.
        const auto run = static_cast<std::int32_t>(std::min(repeats_left, items_left));
        edits_ += static_cast<std::uint64_t>(run);
        count_repeats(node, run);
        return data_step(node, run,
                         {.scale = scale_,
                          .plus_sign = plus_sign_,
                          .blank_zero = blank_zero_,
                          .rounding = rounding_,
                          .decimal_comma = decimal_comma_});
      }
      case NodeKind::colon:
        // In (3(i2,:,',')) with two items, the first colon is passed and the second ends the
        // transfer, so no comma follows the last number.
        if (items_left == 0) return step_of(Kind::end, node);
        ++edits_;
        ++position_;
        continue;
      case NodeKind::scale:
        ++edits_;
        scale_ = node.scale;
        ++position_;
        continue;
      case NodeKind::sign_plus:
      case NodeKind::sign_default:
        ++edits_;
        plus_sign_ = node.kind == NodeKind::sign_plus;
        ++position_;
        continue;
      case NodeKind::rounding:
        ++edits_;
        rounding_ = node.rounding;
        ++position_;
        continue;
      case NodeKind::decimal_comma:
      case NodeKind::decimal_point:
        ++edits_;
        decimal_comma_ = node.kind == NodeKind::decimal_comma;
        ++position_;
        continue;
      case NodeKind::blank_null:
      case NodeKind::blank_zero:
        blank_zero_ = node.kind == NodeKind::blank_zero;
        ++position_;
        continue;
      case NodeKind::literal:
        ++edits_;
        ++position_;
        // The text is a view into the parsed format's literal pool, good only while that format is
        // left unchanged.
        return literal_step(node, format_.text_of(node));
      case NodeKind::skip:
        ++edits_;
        ++position_;
        return move_step(Kind::skip, node, node.characters);
      case NodeKind::tab:
        ++edits_;
        ++position_;
        return move_step(Kind::tab, node, node.tab_column);
      case NodeKind::tab_left:
        ++edits_;
        ++position_;
        return move_step(Kind::tab_left, node, node.characters);
    }
  }
}

}  // namespace signal_file::detail
