#pragma once
// The text I/O services: console and signal-file channels, formatted output under Fortran
// edit-descriptor formats, and list-directed console input; the types they share are in
// io_types.hpp.
// A reply that cannot be taken, an invalid format and a failed write end the run with a
// diagnostic on standard error (see run_control.hpp); nothing here returns an error.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>

#include "signal_file/io_types.hpp"
#include "signal_file/limits.hpp"
#include "signal_file/sentence.hpp"
#include "signal_file/signal_file.hpp"

namespace signal_file {

// One record on console_output or default_output: one blank, then the text.
void list_write(Channel channel, std::string_view text);

// One transfer under a Fortran format to console_output, default_output or signal_file.
void formatted_write(Channel channel, std::string_view format, std::initializer_list<Item> items);
void formatted_write(Channel channel, std::string_view format, std::span<const Item> items);
// The samples of a signal as the real items of one transfer.
void formatted_write(Channel channel, std::string_view format, std::span<const float> reals);
// Doubles as the real(8) items of one transfer.
void formatted_write(Channel channel, std::string_view format, std::span<const double> reals);

// A transfer that would pass max_transfer_bytes or max_transfer_edits (limits.hpp) is refused
// before it writes anything.

// Ends the run with status 1 unless the format is valid for the `count` samples of a signal file:
// every data edit descriptor suits a 32-bit float and, when count >= 1, there is at least one. As
// the values are not known, a scale factor that an E, D or G edit forbids for some finite real is
// refused too, and a field of width 0 counts at the longest that any real gives. After the
// `bytes_before` bytes that the file holds before the samples, their records may make it
// max_transfer_bytes long. Nothing is written.
void check_real_format(std::string_view format, std::int32_t count, std::uint64_t bytes_before = 0);
// As check_real_format, but the run goes on: why the format is refused, or an empty sentence.
Sentence real_format_refusal(std::string_view format, std::int32_t count, std::uint64_t bytes_before = 0);

// The same checks for the samples themselves, as the signal-file writer makes them before it
// shows or writes anything: a scale factor is refused only where the edit of a sample forbids it
// for that sample, and records are measured with the fields the samples give.
void check_real_format(std::string_view format, std::span<const float> samples, std::uint64_t bytes_before = 0);
Sentence real_format_refusal(std::string_view format, std::span<const float> samples, std::uint64_t bytes_before = 0);

// One transfer into the text target: positions after the output are blank, and output longer
// than the target keeps the characters that fit. The target is one record: a format that would
// begin a second one, and an empty target, are failed checks.
void internal_write(std::span<char> target, std::string_view format, std::initializer_list<Item> items);
void internal_write(std::span<char> target, std::string_view format, std::span<const Item> items);
template <std::size_t N>
void internal_write(FixedText<N>& target, std::string_view format, std::initializer_list<Item> items) {
  internal_write(std::span<char>(target.chars()), format, items);
}

// Reads the next value from console_input by list-directed rules.
void list_read(Channel channel, std::int32_t& value, EndOfInput at_end = EndOfInput::refused);
void list_read(Channel channel, float& value, EndOfInput at_end = EndOfInput::refused);
// As list_read, but a reply that the rules refuse is not the end of the run: the sentence that
// says why comes back, the value left as it was. Empty when the value was taken.
Sentence try_list_read(Channel channel, std::int32_t& value, EndOfInput at_end = EndOfInput::refused);
Sentence try_list_read(Channel channel, float& value, EndOfInput at_end = EndOfInput::refused);
// As try_list_read, and the reply as typed. Where replies_asked_again(), a blank line is not
// passed over but given back, as blank_line, so that the question can be shown again.
Sentence try_list_read(Channel channel, std::int32_t& value, TypedReply& typed,
                       EndOfInput at_end = EndOfInput::refused);
Sentence try_list_read(Channel channel, float& value, TypedReply& typed, EndOfInput at_end = EndOfInput::refused);

// Reads one line from console_input under "(a)" or "(aN)" into the target, blank-padded, and
// returns the length of the whole line without its trailing blanks: more than the field's width
// when the field holds only the start of the reply.
std::size_t text_read(Channel channel, std::string_view format, std::span<char> target,
                      EndOfInput at_end = EndOfInput::refused);
template <std::size_t N>
std::size_t text_read(Channel channel, std::string_view format, FixedText<N>& target,
                      EndOfInput at_end = EndOfInput::refused) {
  return text_read(channel, format, std::span<char>(target.chars()), at_end);
}

// Connects the signal_file channel to the named file (trailing blanks are not part of the name).
// The file appears, whole, only when close_output_file succeeds.
void open_output_file(std::string_view name);
void close_output_file();

}  // namespace signal_file
