#pragma once
// The reader of a signal file: the title line, the comment lines up to the header record, the
// header's sample count, data format and sampling interval, and the samples read under that
// format as a Fortran program reads them.

#include <cstdint>
#include <cstdio>
#include <string_view>

#include "signal_file/sentence.hpp"
#include "signal_file/signal_file.hpp"
#include "signal_file/write_signal_file.hpp"

namespace signal_file {

// The largest signal and comment list that any of the programs writes.
inline constexpr std::int32_t max_signal_samples = 120'000;
inline constexpr std::int32_t max_signal_comments = 64;

struct SignalFileContents {
  FixedText<title_length> title;
  CommentList<max_signal_comments> comments;
  std::int32_t comment_count = 0;
  std::int32_t sample_count = 0;  // as the header records it; 0 or less: no samples
  FixedText<format_length> format;
  float sampling_interval = 0.0f;
  SampleBuffer<max_signal_samples> samples;  // samples 1 to sample_count
  // Fields of asterisks read as gaps (ReadOptions): how many, and the first one's sample number.
  std::int32_t gap_count = 0;
  std::int32_t first_gap = 0;
};

struct ReadOptions {
  // A field of asterisks, a value that did not fit when it was written, reads as a NaN sample
  // (a gap) instead of being refused.
  bool asterisks_as_gaps = false;
};

// Why a file cannot be read, and where: line and column from 1 (line 0: the file as a whole),
// and the sample concerned (0: none). No refusal when the reason is empty.
struct ReadRefusal {
  std::string_view file;
  std::int32_t line = 0;
  std::int32_t column = 0;
  std::int32_t sample = 0;
  Sentence reason;

  explicit operator bool() const { return !reason.view().empty(); }
};

// Reads the named file into contents. On a refusal, contents holds what was read before it.
// contents is large (some 480 kB): keep it in static or allocated storage.
ReadRefusal read_signal_file(std::string_view path, SignalFileContents& contents, ReadOptions options = {});
// The same from a stream open for reading (standard input, say), which stays open; name is
// what a refusal calls it.
ReadRefusal read_signal_file(std::FILE* stream, std::string_view name, SignalFileContents& contents,
                             ReadOptions options = {});
// The same from the text of a whole file in memory.
ReadRefusal read_signal_text(std::string_view text, std::string_view name, SignalFileContents& contents,
                             ReadOptions options = {});

}  // namespace signal_file
