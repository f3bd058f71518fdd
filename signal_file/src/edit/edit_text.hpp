#pragma once
// Output editing of a text under A and Aw (and Gw.d, which edits texts as Aw, and G0 as A).

#include <cstddef>
#include <span>
#include <string_view>

#include "data_edit.hpp"

namespace signal_file::detail {

// The length of the field: w, or the text's length under A without w and under G0.
inline std::size_t text_field_length(const DataEdit& edit, std::string_view text) {
  return edit.width <= 0 ? text.size() : static_cast<std::size_t>(edit.width);
}

// Writes the field into out and returns its length, text_field_length: the text's first
// characters if it is longer, the text right-justified if it is shorter. out must hold the field.
std::size_t edit_text(std::span<char> out, const DataEdit& edit, std::string_view text);

}  // namespace signal_file::detail
