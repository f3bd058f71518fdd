#pragma once
// A signal file's records as the value API makes them in memory, through the one layout
// (signal_file_layout.hpp) and the calling thread's transfer.

#include <cstdint>
#include <span>
#include <string_view>

#include "output_channel.hpp"
#include "signal_file_layout.hpp"
#include "transfer.hpp"
#include "transfer_fault.hpp"
#include "writing_sink.hpp"

namespace signal_file::detail {

// Parses the work format into the transfer and checks it for the samples, whose records may fill
// the file up to max_transfer_bytes after bytes_before: the fault, or none. After none, the
// transfer's measured_bytes() are those of the samples' records.
TransferFault check_samples(Transfer& transfer, std::string_view work_format, std::span<const float> samples,
                            std::uint64_t bytes_before);

// Writes the file's records to the channel through the transfer, and tells which samples were
// written as asterisks. Precondition: check_samples found no fault in the same work format and
// samples.
AsteriskItems write_signal_records(Transfer& transfer, OutputChannel& channel, const SignalParts& parts);

}  // namespace signal_file::detail
