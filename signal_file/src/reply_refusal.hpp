#pragma once
// The sentences that tell why a console reply was not taken. A reply and its prompt are quoted
// cut to a sensible length with unprintable bytes escaped, so the diagnostic stays one line.

#include <cstddef>
#include <string>
#include <string_view>

#include "list_value.hpp"

namespace signal_file::detail {

inline constexpr std::size_t quoted_reply_length = 40;
inline constexpr std::size_t quoted_prompt_length = 120;

// The text in double quotes: its first `limit` characters, then "..." if there were more.
std::string quoted(std::string_view text, std::size_t limit);

// The prompt is the last record shown on the console; blanks around either text are not quoted,
// and an empty prompt is not named.
std::string refused_reply_sentence(std::string_view reply, std::string_view prompt, Refusal refusal);
std::string end_of_input_sentence(std::string_view prompt);
// The reply could not be read for the errno's reason.
std::string unreadable_reply_sentence(std::string_view prompt, int error);

}  // namespace signal_file::detail
