/*
 * Builds the one-sentence diagnostics for a reply that was refused, never came or could not be
 * read. Each function starts its own Sentence, lets append_prompt name the question if there is
 * one, and then adds the cause.
 */
#include "reply_refusal.hpp"

#include <cstring>

#include "signal_file/limits.hpp"

namespace signal_file::detail {
namespace {

// The longest reason and the words around the quotes take far less than this.
static_assert(Quoted::longest(quoted_reply_length) + Quoted::longest(quoted_prompt_length) + 120 <= Sentence::capacity,
              "a refusal's sentence fits whole");

// Refusal::none and any value outside the enumeration reach the general wording at the end.
std::string_view reason(Refusal refusal) {
  switch (refusal) {
    case Refusal::none: break;
    case Refusal::not_whole_number: return "is not a whole number.";
    case Refusal::not_number: return "is not a number.";
    case Refusal::not_finite: return "is not a finite number.";
    case Refusal::beyond_integer_range: return "is beyond the range of a 32-bit integer.";
    case Refusal::beyond_real_range: return "is beyond the range of a 32-bit real.";
    case Refusal::no_value: return "holds no value.";
    case Refusal::bad_repeat_count: return "has a repeat count that is not a whole number from 1 to 2147483647.";
    case Refusal::too_long: return "is too long to be a number.";
  }
  return "was refused.";
}

// " to" and the quoted prompt, or nothing for an empty one.
Sentence& append_prompt(Sentence& sentence, std::string_view prompt) {
  // Trimming comes before the test, so a prompt of blanks alone counts as empty and leaves no
  // dangling " to".
  prompt = without_surrounding_blanks(prompt);
  if (prompt.empty()) return sentence;
  return sentence << " to " << quoted(prompt, quoted_prompt_length);
}

}  // namespace

std::string_view without_surrounding_blanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  // Without this return, substr would be given npos as its start and throw.
  if (first == std::string_view::npos) return {};
  // For "\t n = " first is 2 and the last non-blank is at 4, so 3 characters remain: "n =".
  return text.substr(first, text.find_last_not_of(" \t") + 1 - first);
}

Sentence refused_reply_sentence(std::string_view reply, std::string_view prompt, Refusal refusal) {
  Sentence sentence;
  sentence << "the reply " << quoted(without_surrounding_blanks(reply), quoted_reply_length);
  // append_prompt returns the same sentence, so the reason follows directly whether or not a
  // prompt was added.
  append_prompt(sentence, prompt) << " " << reason(refusal);
  return sentence;
}

Sentence end_of_input_sentence(std::string_view prompt) {
  Sentence sentence;
  sentence << "input ended before a reply";
  append_prompt(sentence, prompt) << ".";
  return sentence;
}

Sentence unreadable_reply_sentence(std::string_view prompt, int error) {
  Sentence sentence;
  sentence << "the reply";
  append_prompt(sentence, prompt) << " could not be read: " << std::strerror(error) << ".";
  return sentence;
}

}  // namespace signal_file::detail
