#pragma once
// Walks a parsed format over the items of one transfer: hands each item its data edit with the
// modes in force, and hands the driver the control edits met on the way.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "data_edit.hpp"
#include "format_parse.hpp"

namespace signal_file::detail {

struct FormatStep {
  enum class Kind {
    data,               // edit: the edit of the next count items
    literal,            // text
    skip,               // count characters forward (nX, TRn)
    tab,                // to column count (Tn)
    tab_left,           // count characters back (TLn)
    record_end,         // the record is complete and a new one begins
    end,                // the transfer is complete
    no_data_to_revert,  // items remain but the part reversion repeats holds no data edit descriptor
  };
  Kind kind = Kind::end;
  DataEdit edit{};
  std::string_view text;
  std::int32_t count = 0;
  std::int32_t column = 0;  // of the node that gave the step; of a data edit, its letter
};

class FormatWalker {
 public:
  explicit FormatWalker(const ParsedFormat& format) : format_(format) {}

  // The next step; items_left is the number of items still waiting for a data edit. A data step
  // hands one edit to as many of them as its descriptor's repeat count still covers, so a
  // signal under "(8f9.3)" takes one step for eight values.
  FormatStep next_step(std::size_t items_left);

  // How often format control has reverted. From the second reversion on, each cycle walks the
  // reverted part in the modes the one before it ended with, which are the same.
  std::size_t reversions() const { return reversions_; }

  // The edits walked so far: each edit once, a slash and a data edit descriptor once per repeat
  // and a group's closing parenthesis once per pass, as the parser counts the edits of a group.
  std::uint64_t edits() const { return edits_; }

 private:
  struct Repeat {
    std::size_t begin;
    std::int32_t left;
  };

  // Counts repeats done of the data or slash node at position_, moving past it after the last.
  void count_repeats(const FormatNode& node, std::int32_t done);

  const ParsedFormat& format_;
  std::size_t position_ = 0;
  std::int32_t node_repeats_done_ = 0;  // of the data or slash node at position_
  std::array<Repeat, max_group_depth> groups_{};
  std::size_t depth_ = 0;
  std::int32_t scale_ = 0;
  bool plus_sign_ = false;
  bool blank_zero_ = false;
  RoundingMode rounding_ = RoundingMode::unspecified;
  bool decimal_comma_ = false;
  std::size_t reversions_ = 0;
  std::uint64_t edits_ = 0;
};

}  // namespace signal_file::detail
