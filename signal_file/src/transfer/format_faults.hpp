#pragma once
// The diagnostic of a transfer that cannot be made: one sentence that quotes the format and
// names the column and what was expected there.

#include <string_view>

#include "signal_file/sentence.hpp"
#include "transfer_fault.hpp"

namespace signal_file::detail {

// What the items of a transfer are, as a message names them.
enum class TransferOf { items, signal_samples };

// The sentence that tells the fault. A bound on the bytes of signal samples is the signal file's.
Sentence transfer_fault_sentence(std::string_view format, const TransferFault& fault,
                                 TransferOf items = TransferOf::items);

// Ends the run with that sentence: with status 1, or for a second record of an internal write,
// which only the programs' own formats could ask for, with the run-time error report.
[[noreturn]] void report_transfer_fault(std::string_view format, const TransferFault& fault,
                                        TransferOf items = TransferOf::items);

}  // namespace signal_file::detail
