/*
 * Builds the one-line sentences for replies that are refused, missing or unreadable. The sentence
 * functions share to_prompt, which strips the prompt and names it, and quoted, which bounds and
 * escapes the text.
 */
#include "reply_refusal.hpp"

#include <cstring>

namespace signal_file::detail {
namespace {

std::string_view without_surrounding_blanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  // Text of blanks alone has to return here, as substr throws for a start at npos.
  if (first == text.npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") + 1 - first);
}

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

std::string to_prompt(std::string_view prompt) {
  prompt = without_surrounding_blanks(prompt);
  // Without a prompt the whole "to" part falls away, its leading blank included, so the sentences
  // still read on.
  if (prompt.empty()) return {};
  return " to " + quoted(prompt, quoted_prompt_length);
}

}  // namespace

std::string quoted(std::string_view text, std::size_t limit) {
  constexpr std::string_view hex = "0123456789abcdef";
  std::string out = "\"";
  for (const char c : text.substr(0, limit)) {
    // Unsigned, so that a byte from 0x80 up does not turn negative, which would spoil the index
    // into hex: 0xe9 is written as \xe9.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\r') {
      out += "\\r";
    } else if (byte < 0x20 || byte > 0x7e) {
      out += "\\x";
      out += hex[byte >> 4];
      out += hex[byte & 0xf];
    } else {
      out += c;
    }
  }
  // limit counts bytes of the text, not of the output: 40 bytes can grow to 160 when each is
  // escaped as hex.
  if (text.size() > limit) out += "...";
  out += '"';
  return out;
}

std::string refused_reply_sentence(std::string_view reply, std::string_view prompt, Refusal refusal) {
  return "the reply " + quoted(without_surrounding_blanks(reply), quoted_reply_length) + to_prompt(prompt) + " " +
         std::string(reason(refusal));
}

std::string end_of_input_sentence(std::string_view prompt) {
  return "input ended before a reply" + to_prompt(prompt) + ".";
}

std::string unreadable_reply_sentence(std::string_view prompt, int error) {
  return "the reply" + to_prompt(prompt) + " could not be read: " + std::strerror(error) + ".";
}

}  // namespace signal_file::detail
