#pragma once
// A signal file's parts read from its records into a Signal, for the value API and for the
// programs' reader, which copies them into its fixed types.

#include <cstdint>
#include <span>
#include <string_view>

#include "record_reader.hpp"
#include "signal_file/read_signal_file.hpp"
#include "signal_file/result.hpp"
#include "signal_file/sentence.hpp"
#include "signal_file/signal.hpp"

namespace signal_file::detail {

// Why the records are not a signal file, and where: line and column from 1 (line 0: the file as
// a whole), and the sample concerned (0: none). None when the reason is empty.
struct SignalReadFault {
  ErrorKind kind = ErrorKind::not_a_signal_file;
  std::int32_t line = 0;
  std::int32_t column = 0;
  std::int32_t sample = 0;
  Sentence reason;  // without a final period

  explicit operator bool() const { return !reason.empty(); }
};

struct SignalRead {
  Signal signal;  // on a fault, what was read before it
  // Where the samples go instead of signal.samples, where it is given: storage of at least the
  // bounds' max_samples floats, which the programs' reader reads straight into. Samples 1 to
  // the header's count are set there, those not read before a fault to 0.
  std::span<float> samples_into;
  std::int32_t header_count = 0;  // the sample count as the header records it, 0 or less included
  // Fields of asterisks read as gaps (ReadOptions): how many, and the first one's sample number.
  std::int32_t gap_count = 0;
  std::int32_t first_gap = 0;
  SignalReadFault fault;
};

// Reads the records into read, within the bounds.
void read_signal_records(RecordReader& records, const ReadBounds& bounds, ReadOptions options, SignalRead& read);

// The same for a stream and a path; a stream that cannot be read, or a path that cannot be
// opened, is a fault of kind cannot_open.
void read_signal_stream(std::FILE* stream, const ReadBounds& bounds, ReadOptions options, SignalRead& read);
void read_signal_path(std::string_view path, const ReadBounds& bounds, ReadOptions options, SignalRead& read);
void read_signal_in_text(std::string_view text, const ReadBounds& bounds, ReadOptions options, SignalRead& read);

}  // namespace signal_file::detail
