#pragma once
// The sentences that tell why a console reply was not taken. A reply and its prompt are quoted
// cut to a sensible length with unprintable bytes escaped, so the diagnostic stays one line.

#include <string_view>

#include "list_value.hpp"
#include "signal_file/sentence.hpp"

namespace signal_file::detail {

// A reply or a prompt as a sentence quotes it: blanks and tabs around it are not part of it.
std::string_view without_surrounding_blanks(std::string_view text);

// The prompt is the last record shown on the console; blanks around either text are not quoted,
// and an empty prompt is not named.
Sentence refused_reply_sentence(std::string_view reply, std::string_view prompt, Refusal refusal);
Sentence end_of_input_sentence(std::string_view prompt);
// The reply could not be read for the errno's reason.
Sentence unreadable_reply_sentence(std::string_view prompt, int error);

}  // namespace signal_file::detail
