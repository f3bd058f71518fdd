#pragma once
// What the value API shares: the transfer and the memory channel of the calling thread, errors
// made from the faults of the layers below, and calls that throw nothing.

#include <algorithm>
#include <cstdint>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>

#include "format_faults.hpp"
#include "output_channel.hpp"
#include "signal_file/result.hpp"
#include "transfer.hpp"
#include "transfer_fault.hpp"
#include "transfer_items.hpp"

namespace signal_file::detail {

// A transfer and a channel into memory, some 0.4 MB: one per thread, made at its first call, so
// that calls from several threads do not meet and a call makes no large allocation of its own.
struct ValueEngine {
  Transfer transfer;
  OutputChannel channel{-1};
};
ValueEngine& thread_engine();

// An error of the kind with the sentence, its final period dropped.
Error error_of(ErrorKind kind, std::string_view sentence, std::string_view file = {}, std::int32_t line = 0,
               std::int32_t column = 0);

// The error of a transfer's fault: over_bound for a bound passed, bad_format for any other.
Error transfer_error(std::string_view format, const TransferFault& fault, TransferOf items = TransferOf::items);

// The records that write(channel) makes through the engine's channel, connected to memory: a
// string of `guess` characters first, and twice as many as often as they do not fit, as the
// check's count of bytes is only a guess where fields of width 0 are counted at their longest.
template <typename Write>
std::string records_made(ValueEngine& engine, std::size_t guess, Write write) {
  for (std::size_t size = std::max<std::size_t>(guess, 1024);; size *= 2) {
    std::string records(size, '\0');
    engine.channel.connect(records);
    write(engine.channel);
    engine.channel.flush();
    if (engine.channel.error() == 0) {
      records.resize(engine.channel.memory_written().size());
      return records;
    }
  }
}

// The records of the items that the engine's transfer has been parsed and checked for.
std::string checked_records(ValueEngine& engine, const TransferItems& items);

// Runs the call, which may allocate; running out of memory is an over_bound error.
template <typename Call>
auto without_throwing(Call call) -> decltype(call()) {
  try {
    return call();
  } catch (const std::bad_alloc&) {
    return error_of(ErrorKind::over_bound, "the memory for the result could not be had");
  } catch (const std::length_error&) {
    return error_of(ErrorKind::over_bound, "the result would be longer than a string or vector can hold");
  }
}

}  // namespace signal_file::detail
