/*
 * Checks the samples against the work format, then gives write_signal_parts two callbacks, one for
 * the layout's own records and one for the samples. Both use the same transfer and destination,
 * and each parses its format first, so neither relies on what the other left there.
 */
#include "signal_records.hpp"

#include <algorithm>
#include <initializer_list>

#include "signal_file/limits.hpp"
#include "signal_file/run_control.hpp"

namespace signal_file::detail {

TransferFault check_samples(Transfer& transfer, std::string_view work_format, std::span<const float> samples,
                            std::uint64_t bytes_before) {
  if (const TransferFault fault = transfer.parse(work_format)) return fault;
  // Clamped so that the unsigned subtraction cannot wrap: too many bytes before the samples leave
  // an allowance of 0.
  return transfer.check_reals(samples, max_transfer_bytes - std::min(bytes_before, max_transfer_bytes));
}

AsteriskItems write_signal_records(Transfer& transfer, OutputChannel& channel, const SignalParts& parts) {
  const Destination destination{&channel, {}, false};
  // The layout's own records, whose formats and items cannot fail the check.
  const auto write_record = [&](std::string_view format, std::initializer_list<Item> items) {
    // The items are viewed, not copied, and their braced list lives only until this callback
    // returns.
    const TransferItems transfer_items(std::span<const Item>(items.begin(), items.size()));
    if (transfer.parse(format) || transfer.check(transfer_items, destination)) {
      report_failed_check("a record of the signal file's layout failed its check.");
    }
    transfer.write(transfer_items, destination);
  };
  const auto write_samples = [&](std::string_view work_format, std::span<const float> samples) {
    if (transfer.parse(work_format)) report_failed_check("the checked work format failed to parse.");
    return transfer.write(TransferItems(samples), destination);
  };
  return write_signal_parts(parts, write_record, write_samples);
}

}  // namespace signal_file::detail
