/*
 * Writes a signal file's records in order: title, comment lines, header, samples. One transfer
 * serves them all and holds one format at a time, so each record parses its own format first.
 */
#include "signal_layout.hpp"

#include <algorithm>

#include "signal_file/limits.hpp"
#include "signal_file/run_control.hpp"

namespace signal_file::detail {
namespace {

// Without a width, a takes the length of its item, so one format serves both the title and the
// comment lines.
constexpr std::string_view text_format = "(a)";
// Only three items are written with it, so the record ends after the first f10.3 and the later
// fields add no characters.
constexpr std::string_view header_format = "(i10,a20,3f10.3,2i5,a10)";
constexpr std::uint64_t header_length = 40;  // i10, a20 and f10.3 of its three items
static_assert(format_length == 20, "the header writes the format as a20");

// One transfer of the layout's own, whose formats and items cannot fail the check.
void write_record(Transfer& transfer, const Destination& destination, std::string_view format,
                  std::initializer_list<Item> items) {
  const TransferItems transfer_items(std::span<const Item>(items.begin(), items.size()));
  if (transfer.parse(format) || transfer.check(transfer_items, destination)) {
    report_failed_check("a record of the signal file's layout failed its check.");
  }
  transfer.write(transfer_items, destination);
}

}  // namespace

std::uint64_t bytes_before_samples(std::uint64_t comment_lines) {
  // Each + 1 is a record's line end. The header, for one, takes 40 + 1 = 41 bytes.
  return (title_length + 1) + comment_lines * (comment_length + 1) + (header_length + 1);
}

TransferFault check_samples(Transfer& transfer, std::string_view work_format, std::span<const float> samples,
                            std::uint64_t bytes_before) {
  if (const TransferFault fault = transfer.parse(work_format)) return fault;
  // The min keeps the unsigned subtraction from wrapping: when bytes_before passes the maximum,
  // the samples are allowed 0 bytes and not a huge number.
  return transfer.check_reals(samples, max_transfer_bytes - std::min(bytes_before, max_transfer_bytes));
}

AsteriskItems write_signal_records(Transfer& transfer, OutputChannel& channel, const SignalRecords& records) {
  const Destination destination{&channel, {}, false};
  write_record(transfer, destination, text_format, {records.title});
  for (const CommentLine& line : records.comments) write_record(transfer, destination, text_format, {line});
  write_record(transfer, destination, header_format,
               {records.sample_count, records.work_format, records.sampling_interval});
  // The transfer still holds the header's format here, so the work format has to be parsed again.
  if (transfer.parse(records.work_format)) report_failed_check("the checked work format failed to parse.");
  return transfer.write(TransferItems(records.samples), destination);
}

}  // namespace signal_file::detail
