#pragma once
// The diagnostic of a transfer that cannot be made: one sentence that quotes the format and
// names the column and what was expected there.

#include <string_view>

#include "transfer_fault.hpp"

namespace signal_file::detail {

// What the items of a transfer are, as a message names them.
enum class TransferOf { items, signal_samples };

// Ends the run: with status 1, or for a second record of an internal write, which only the
// programs' own formats could ask for, with the run-time error report. A bound on the bytes of
// signal samples is the signal file's.
[[noreturn]] void report_transfer_fault(std::string_view format, const TransferFault& fault,
                                        TransferOf items = TransferOf::items);

}  // namespace signal_file::detail
