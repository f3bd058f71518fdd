// The formatted output services: each call is one transfer, checked whole before it writes.

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <span>
#include <string_view>

#include "format_faults.hpp"
#include "output_channel.hpp"
#include "real_transfer.hpp"
#include "signal_file/run_control.hpp"
#include "signal_file/text_io.hpp"
#include "transfer.hpp"

namespace signal_file {
namespace {

// The one transfer of the services, in static storage: a signal makes no heap allocation.
detail::Transfer engine_transfer;

void parse(std::string_view format) {
  if (const detail::TransferFault fault = engine_transfer.parse(format)) detail::report_transfer_fault(format, fault);
}

// The last samples whose check had to read their values (a scale factor that some values forbid,
// fields of width 0 too long for a record at their longest) and found no fault under a format. A program checks the
// operator's format at the format question, the writer again before it opens the file, and the write once more; where
// format and samples are the same, the later ones take that check's word rather than edit every sample again. The
// samples are known by where they are, their count and a fingerprint of their bits, so that changed values are checked
// anew.
class CheckedSamples {
 public:
  void remember(std::string_view format, std::span<const float> samples, std::uint64_t bytes_before) {
    format_length_ = std::min(format.size(), format_.size());
    std::copy_n(format.begin(), format_length_, format_.begin());
    known_ = format.size() <= format_.size();
    samples_ = samples;
    bytes_before_ = bytes_before;
    fingerprint_ = fingerprint(samples);
  }
  void forget() { known_ = false; }
  // Whether the remembered check holds for the format and samples after bytes_before bytes.
  bool holds(std::string_view format, std::span<const float> samples, std::uint64_t bytes_before) const {
    return known_ && std::string_view(format_.data(), format_length_) == format && samples.data() == samples_.data() &&
           samples.size() == samples_.size() && bytes_before <= bytes_before_ && fingerprint(samples) == fingerprint_;
  }

 private:
  // FNV-1a over the bits of two values at a time.
  static std::uint64_t fingerprint(std::span<const float> samples) {
    std::uint64_t hash = 0xcbf29ce484222325u;
    const auto mix = [&hash](std::uint64_t word) { hash = (hash ^ word) * 0x100000001b3u; };
    const std::size_t pairs = samples.size() / 2;
    for (std::size_t i = 0; i < pairs; ++i) {
      mix(std::uint64_t{std::bit_cast<std::uint32_t>(samples[2 * i])} << 32 |
          std::bit_cast<std::uint32_t>(samples[2 * i + 1]));
    }
    if (samples.size() % 2 != 0) mix(std::bit_cast<std::uint32_t>(samples.back()));
    return hash;
  }

  std::array<char, 64> format_{};
  std::size_t format_length_ = 0;
  bool known_ = false;
  std::span<const float> samples_;
  std::uint64_t bytes_before_ = 0;
  std::uint64_t fingerprint_ = 0;
};

CheckedSamples checked_samples;

detail::AsteriskItems transfer(std::string_view format, const detail::TransferItems& items,
                               const detail::Destination& destination) {
  parse(format);
  const bool checked = items.holds_only_reals() && checked_samples.holds(format, items.reals(), 0);
  if (!checked) {
    if (const detail::TransferFault fault = engine_transfer.check(items, destination)) {
      detail::report_transfer_fault(format, fault);
    }
  }
  return engine_transfer.write(items, destination);
}

std::uint64_t bytes_left(std::uint64_t bytes_before) {
  return max_transfer_bytes - std::min(bytes_before, max_transfer_bytes);
}

// Why the format is refused for the samples, or an empty sentence.
Sentence samples_refusal(std::string_view format, std::size_t count, std::uint64_t bytes_before) {
  if (const detail::TransferFault fault = engine_transfer.parse(format)) {
    return detail::transfer_fault_sentence(format, fault);
  }
  if (const detail::TransferFault fault = engine_transfer.check_reals(count, bytes_left(bytes_before))) {
    return detail::transfer_fault_sentence(format, fault, detail::TransferOf::signal_samples);
  }
  return {};
}

Sentence samples_refusal(std::string_view format, std::span<const float> samples, std::uint64_t bytes_before) {
  if (checked_samples.holds(format, samples, bytes_before)) return {};
  checked_samples.forget();
  if (const detail::TransferFault fault = engine_transfer.parse(format)) {
    return detail::transfer_fault_sentence(format, fault);
  }
  if (const detail::TransferFault fault = engine_transfer.check_reals(samples, bytes_left(bytes_before))) {
    return detail::transfer_fault_sentence(format, fault, detail::TransferOf::signal_samples);
  }
  if (engine_transfer.check_read_values()) checked_samples.remember(format, samples, bytes_before);
  return {};
}

void fail_on(const Sentence& refusal) {
  if (!refusal.empty()) fail_run(ExitStatus::reply_refused, refusal);
}

std::size_t item_count(std::int32_t count) { return static_cast<std::size_t>(std::max(count, std::int32_t{0})); }

detail::Destination output_channel(Channel channel) {
  switch (channel) {
    case Channel::console_output:
    case Channel::default_output: return {&detail::console_output_channel(), {}, false};
    case Channel::signal_file: return {&detail::signal_file_channel(), {}, false};
    case Channel::console_input: break;
  }
  report_failed_check("formatted output was directed to console input.");
}

}  // namespace

void formatted_write(Channel channel, std::string_view format, std::initializer_list<Item> items) {
  formatted_write(channel, format, std::span<const Item>(items.begin(), items.size()));
}

void formatted_write(Channel channel, std::string_view format, std::span<const Item> items) {
  transfer(format, detail::TransferItems(items), output_channel(channel));
}

void formatted_write(Channel channel, std::string_view format, std::span<const float> reals) {
  detail::write_reals(channel, format, reals);
}

void formatted_write(Channel channel, std::string_view format, std::span<const double> reals) {
  transfer(format, detail::TransferItems(reals), output_channel(channel));
}

detail::AsteriskItems detail::write_reals(Channel channel, std::string_view format, std::span<const float> reals) {
  return transfer(format, TransferItems(reals), output_channel(channel));
}

detail::AsteriskItems detail::asterisk_reals(std::string_view format, std::span<const float> reals) {
  // The records are made as for the file, and kept nowhere.
  static detail::OutputChannel discarded(-1);
  discarded.connect_discarding();
  return transfer(format, TransferItems(reals), {&discarded, {}, false});
}

void check_real_format(std::string_view format, std::int32_t count, std::uint64_t bytes_before) {
  fail_on(real_format_refusal(format, count, bytes_before));
}

void check_real_format(std::string_view format, std::span<const float> samples, std::uint64_t bytes_before) {
  fail_on(real_format_refusal(format, samples, bytes_before));
}

Sentence real_format_refusal(std::string_view format, std::int32_t count, std::uint64_t bytes_before) {
  return samples_refusal(format, item_count(count), bytes_before);
}

Sentence real_format_refusal(std::string_view format, std::span<const float> samples, std::uint64_t bytes_before) {
  return samples_refusal(format, samples, bytes_before);
}

void internal_write(std::span<char> target, std::string_view format, std::initializer_list<Item> items) {
  internal_write(target, format, std::span<const Item>(items.begin(), items.size()));
}

void internal_write(std::span<char> target, std::string_view format, std::span<const Item> items) {
  if (target.empty()) report_failed_check("an internal write was given a target of no characters.");
  transfer(format, detail::TransferItems(items), {nullptr, target, true});
}

}  // namespace signal_file
