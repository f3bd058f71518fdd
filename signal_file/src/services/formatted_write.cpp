// The formatted output services: each call is one transfer of the run's, checked whole before it
// writes.

#include <algorithm>
#include <cstdint>
#include <span>
#include <string_view>

#include "format_faults.hpp"
#include "program_run.hpp"
#include "real_transfer.hpp"
#include "signal_file/run_control.hpp"
#include "signal_file/text_io.hpp"
#include "transfer.hpp"

namespace signal_file {
namespace {

// Parses, checks unless a check of the same items stands, and writes.
detail::AsteriskItems transfer(std::string_view format, const detail::TransferItems& items,
                               const detail::Destination& destination, bool checked = false) {
  // The engine holds the parsed format between calls: write is given items and a destination but
  // no format. So parse runs even when checked is true, and no other transfer may come between
  // parse and write.
  detail::Transfer& engine = detail::program_run().transfer;
  if (const detail::TransferFault fault = engine.parse(format)) detail::report_transfer_fault(format, fault);
  if (!checked) {
    if (const detail::TransferFault fault = engine.check(items, destination)) {
      detail::report_transfer_fault(format, fault);
    }
  }
  return engine.write(items, destination);
}

// What the samples may still take of the transfer bound once the lines before them are counted.
std::uint64_t bytes_left(std::uint64_t bytes_before) {
  // The min keeps the unsigned subtraction from wrapping: bytes_before of max_transfer_bytes + 5
  // leaves 0, not a huge allowance.
  return max_transfer_bytes - std::min(bytes_before, max_transfer_bytes);
}

// An empty sentence means nothing was refused, and the call simply returns.
void fail_on(const Sentence& refusal) {
  if (!refusal.empty()) fail_run(ExitStatus::reply_refused, refusal);
}

// Clamped before the cast, since a negative count would become a huge size: -3 gives 0 items.
std::size_t item_count(std::int32_t count) { return static_cast<std::size_t>(std::max(count, std::int32_t{0})); }

detail::Destination output_channel(Channel channel) {
  detail::ProgramRun& run = detail::program_run();
  switch (channel) {
    case Channel::console_output:
    case Channel::default_output: return {&run.console_output, {}, false};
    case Channel::signal_file: return {&run.signal_file.channel(), {}, false};
    case Channel::console_input: break;
  }
  // No return follows, so this relies on report_failed_check ending the run.
  report_failed_check("formatted output was directed to console input.");
}

}  // namespace

void formatted_write(Channel channel, std::string_view format, std::initializer_list<Item> items) {
  // The span views the list's own array, which lives until the caller's full expression ends.
  formatted_write(channel, format, std::span<const Item>(items.begin(), items.size()));
}

void formatted_write(Channel channel, std::string_view format, std::span<const Item> items) {
  transfer(format, detail::TransferItems(items), output_channel(channel));
}

void formatted_write(Channel channel, std::string_view format, std::span<const float> reals) {
  // Which samples became asterisks is dropped here; a caller that needs to know calls write_reals
  // itself.
  detail::write_reals(channel, format, reals);
}

void formatted_write(Channel channel, std::string_view format, std::span<const double> reals) {
  transfer(format, detail::TransferItems(reals), output_channel(channel));
}

detail::AsteriskItems detail::write_reals(Channel channel, std::string_view format, std::span<const float> reals,
                                          const SamplesApproval& approval) {
  // Asked with 0 bytes before, because this transfer is bounded on its own; a check that allowed
  // for earlier lines had no more room than that.
  return transfer(format, TransferItems(reals), output_channel(channel), approval.covers(format, reals, 0));
}

detail::AsteriskItems detail::asterisk_reals(std::string_view format, std::span<const float> reals,
                                             const SamplesApproval& approval) {
  // The records are made as for the file, and kept nowhere.
  OutputChannel& discarded = program_run().discarded;
  // Connected anew on each call, before any record is made.
  discarded.connect_discarding();
  return transfer(format, TransferItems(reals), {&discarded, {}, false}, approval.covers(format, reals, 0));
}

// Ends in one of three ways: a refusal, an approval that lets a later write skip its check, or
// neither.
FormatCheck detail::check_samples_format(std::string_view format, std::span<const float> samples,
                                         std::uint64_t bytes_before) {
  Transfer& engine = program_run().transfer;
  if (const TransferFault fault = engine.parse(format)) return {transfer_fault_sentence(format, fault), {}};
  if (const TransferFault fault = engine.check_reals(samples, bytes_left(bytes_before))) {
    return {transfer_fault_sentence(format, fault, TransferOf::signal_samples), {}};
  }
  // The format passed without the values being read, so there is no approval to give, and the
  // later write makes its own check.
  if (!engine.check_read_values()) return {};
  return {{}, SamplesApproval(format, samples, bytes_before)};
}

void check_real_format(std::string_view format, std::int32_t count, std::uint64_t bytes_before) {
  fail_on(real_format_refusal(format, count, bytes_before));
}

void check_real_format(std::string_view format, std::span<const float> samples, std::uint64_t bytes_before) {
  fail_on(real_format_refusal(format, samples, bytes_before));
}

// Works from a count alone, before any samples exist, so it can give a refusal but never an
// approval.
Sentence real_format_refusal(std::string_view format, std::int32_t count, std::uint64_t bytes_before) {
  detail::Transfer& engine = detail::program_run().transfer;
  if (const detail::TransferFault fault = engine.parse(format)) return detail::transfer_fault_sentence(format, fault);
  if (const detail::TransferFault fault = engine.check_reals(item_count(count), bytes_left(bytes_before))) {
    return detail::transfer_fault_sentence(format, fault, detail::TransferOf::signal_samples);
  }
  return {};
}

Sentence real_format_refusal(std::string_view format, std::span<const float> samples, std::uint64_t bytes_before) {
  return detail::check_samples_format(format, samples, bytes_before).refusal;
}

void internal_write(std::span<char> target, std::string_view format, std::initializer_list<Item> items) {
  internal_write(target, format, std::span<const Item>(items.begin(), items.size()));
}

void internal_write(std::span<char> target, std::string_view format, std::span<const Item> items) {
  if (target.empty()) report_failed_check("an internal write was given a target of no characters.");
  // With no channel, the engine puts its single record into target, cutting what is too long and
  // filling the rest with blanks: 5 characters in a target of 8 leave 3 blanks. A format that
  // starts a second record is a fault.
  transfer(format, detail::TransferItems(items), {nullptr, target, true});
}

}  // namespace signal_file
