#pragma once
// Output editing of a text under A and Aw (and Gw.d, which edits texts as Aw).

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace signal_file::detail {

// Writes the field into out and returns its length: the whole text when has_width is false;
// else width characters, the text's first ones if it is longer, right-justified if shorter.
// out must hold the field.
std::size_t edit_text(std::span<char> out, bool has_width, std::int32_t width, std::string_view text);

}  // namespace signal_file::detail
