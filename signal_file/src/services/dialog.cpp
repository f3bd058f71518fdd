#include "signal_file/dialog.hpp"

#include <algorithm>

#include "signal_file/write_signal_file.hpp"

namespace signal_file {
namespace {

// A reply's first characters, one more than a message quotes, so that the quote shows whether
// the reply goes on.
using ReplyStart = FixedText<quoted_reply_length + 1>;
static_assert(file_name_length < ReplyStart::length && format_length < ReplyStart::length,
              "a cut reply is quoted whole up to its cut and beyond");

std::string_view without_trailing_blanks(std::string_view text) {
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

// The reply as a message quotes it, trailing blanks dropped; `length` is the whole reply's
// length without them.
Quoted quoted_reply(const ReplyStart& reply, std::size_t length) {
  return quoted(reply.view().substr(0, std::min(length, ReplyStart::length)), quoted_reply_length);
}

// "..., "averyveryl"." for a text cut to its length.
template <std::size_t N>
Sentence& append_cut(Sentence& sentence, const FixedText<N>& text) {
  return sentence << " was cut to its first " << N << " characters, " << quoted(without_trailing_blanks(text), N)
                  << ".";
}

// Warns where the writer takes the reply otherwise than it was typed; why the format is refused
// for the signal, or an empty sentence.
Sentence format_reply_refusal(const ReplyStart& reply, std::size_t length,
                              const FixedText<format_length>& requested_format, std::int32_t comment_count,
                              std::int32_t sample_count, std::span<const float> samples) {
  const bool cut = length > format_length;
  if (!requested_format.view().starts_with('(')) {
    if (length > 0) {
      warn(Sentence() << "the format reply " << quoted_reply(reply, length)
                      << " does not begin with \"(\", so the default " << quoted(default_data_format, format_length)
                      << " is used.");
    }
    return {};
  }
  const Sentence refusal = requested_format_refusal(requested_format, comment_count, sample_count, samples);
  if (!cut) return refusal;
  if (refusal.empty()) {
    Sentence warning;
    warn(append_cut(warning << "the format reply " << quoted_reply(reply, length), requested_format));
    return {};
  }
  const std::string_view reason = refusal.view().substr(0, refusal.view().find_last_not_of('.') + 1);
  return Sentence() << reason << "; the reply of " << length << " characters was cut to its first " << format_length
                    << ".";
}

}  // namespace

void ask_file_name(std::string_view prompt, FixedText<file_name_length>& file_name) {
  list_write(Channel::console_output, prompt);
  ReplyStart reply;
  const std::size_t length = text_read(Channel::console_input, "(a)", reply);
  file_name.assign(reply.view());
  if (length > file_name_length) {
    Sentence warning;
    warn(append_cut(warning << "the file name " << quoted_reply(reply, length), file_name));
  }
}

void ask_format(std::string_view prompt, FixedText<format_length>& requested_format, std::int32_t comment_count,
                std::int32_t sample_count, std::span<const float> samples) {
  for (;;) {
    formatted_write(Channel::console_output, "(a)", {prompt});
    ReplyStart reply;
    const std::size_t length = text_read(Channel::console_input, "(a)", reply);
    requested_format.assign(reply.view());
    if (!ask_again(format_reply_refusal(reply, length, requested_format, comment_count, sample_count, samples))) return;
  }
}

}  // namespace signal_file
