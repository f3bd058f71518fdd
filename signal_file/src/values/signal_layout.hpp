#pragma once
// The layout of a signal file, written once for the programs' writer and the value API: the
// title and each comment line under "(a)", the header record under "(i10,a20,3f10.3,2i5,a10)"
// and the samples in one transfer under the work format.

#include <cstdint>
#include <span>
#include <string_view>

#include "output_channel.hpp"
#include "signal_file/signal_file.hpp"
#include "transfer.hpp"
#include "transfer_fault.hpp"
#include "writing_sink.hpp"

namespace signal_file::detail {

// The parts of the file as its records hold them.
struct SignalRecords {
  std::string_view title;                 // title_length characters
  std::span<const CommentLine> comments;  // every line is written
  std::int32_t sample_count = 0;          // as the header records it
  std::string_view work_format;           // format_length characters, beginning with "("
  float sampling_interval = 0.0f;
  std::span<const float> samples;  // the first sample_count of the signal, none when it is 0 or less
};

// The bytes before the samples of a file with comment_lines comment lines, line ends included.
std::uint64_t bytes_before_samples(std::uint64_t comment_lines);

// Parses the work format into the transfer and checks it for the samples, whose records may fill
// the file up to max_transfer_bytes after bytes_before: the fault, or none. After none, the
// transfer's measured_bytes() are those of the samples' records.
TransferFault check_samples(Transfer& transfer, std::string_view work_format, std::span<const float> samples,
                            std::uint64_t bytes_before);

// Writes the file's records to the channel through the transfer, and tells which samples were
// written as asterisks. Precondition: check_samples found no fault in the same work format and
// samples.
AsteriskItems write_signal_records(Transfer& transfer, OutputChannel& channel, const SignalRecords& records);

}  // namespace signal_file::detail
