#pragma once
// Every bound the library holds to. A bound that a message or the README quotes has a
// static_assert beside the text that quotes it, so that the two cannot drift apart.

#include <climits>
#include <cstddef>
#include <cstdint>

namespace signal_file {

// Formats and records. A larger width, count or tab position than a record holds can only be a
// typo that would write gigabytes, so the format is refused instead.
inline constexpr std::int32_t max_record_length = 100'000;
inline constexpr std::size_t max_format_nodes = 512;
inline constexpr std::size_t max_literal_chars = 4096;  // of all the literal texts of a format
inline constexpr std::size_t max_group_depth = 16;
// A group without data edit descriptors is walked whole however few items there are, so the
// edits it repeats are bounded: a million take milliseconds.
inline constexpr std::int64_t max_edits_without_data = 1'000'000;

// Bounds of one transfer, lest a typed format write gigabytes or keep the run busy: the bytes
// of its records, line ends included, and the edits it walks (each edit once, a slash and a data
// edit descriptor once per repeat, a group's closing parenthesis once per pass).
inline constexpr std::uint64_t max_transfer_bytes = std::uint64_t{256} * 1024 * 1024;
inline constexpr std::uint64_t max_transfer_edits = 10'000'000;

// Console replies. A number needs far fewer characters; a longer value is refused whole.
inline constexpr std::size_t max_number_length = 100;
// As wide as the widest text a program reads: a signal file's name.
inline constexpr std::size_t max_text_field_width = 4096;

// How much of a text a message quotes, so that the reason after it always fits.
inline constexpr std::size_t quoted_reply_length = 40;
inline constexpr std::size_t quoted_prompt_length = 120;
inline constexpr std::size_t quoted_format_length = 60;
inline constexpr std::size_t quoted_name_length = 100;  // of a signal file

// A signal file's name is the whole reply, trailing blanks dropped, of at most
// max_file_name_length bytes; the writer's confirmation line shows a name of up to
// file_name_length characters in that many columns, blank-padded, and a longer one whole.
inline constexpr std::size_t max_file_name_length = 4096;
static_assert(max_file_name_length <= max_text_field_width, "a name is read as one text field");
inline constexpr std::size_t file_name_length = 10;
// The texts of a signal file: the data format as the operator gives it, the title and each
// comment line.
inline constexpr std::size_t format_length = 20;
inline constexpr std::size_t title_length = 35;
inline constexpr std::size_t comment_length = 50;

// A signal file's name, and the symbolic links followed in it, as many as the kernel follows in
// one name (MAXSYMLINKS).
inline constexpr std::size_t max_path_length = PATH_MAX - 1;
inline constexpr int max_symbolic_links = 40;

}  // namespace signal_file
