// Any text given as a format is refused with a fault that names a column, or written: never
// more. The records written fit the bound, and a refusal never follows output.
//
// The input is the format text, then, after a NUL byte, the items of one more transfer: each a
// kind byte and its value, a 32-bit integer or float or (a kind byte of 128 or more) a 64-bit
// double from its bit pattern, or a text of up to 31 characters. An input without a NUL is a
// format alone.

#include <sys/mman.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "format_parse.hpp"
#include "output_channel.hpp"
#include "transfer.hpp"

namespace {

using signal_file::Item;
using namespace signal_file::detail;

// The records of a transfer go to a file in memory, to be read back.
int records_file() {
  static const int fd = ::memfd_create("records", 0);
  if (fd < 0) std::abort();
  return fd;
}

OutputChannel& records_channel() {
  static OutputChannel channel(records_file());
  return channel;
}

// Every record written since the last call is at most max_record_length characters long.
void check_records_written() {
  OutputChannel& channel = records_channel();
  channel.flush();
  if (channel.error() != 0) std::abort();
  const off_t size = ::lseek(records_file(), 0, SEEK_END);
  std::vector<char> bytes(static_cast<std::size_t>(size));
  if (::pread(records_file(), bytes.data(), bytes.size(), 0) != size) std::abort();
  std::size_t start = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\n') continue;
    if (i - start > static_cast<std::size_t>(signal_file::max_record_length)) std::abort();
    start = i + 1;
  }
  if (start != bytes.size()) std::abort();  // every record ends with its line end
  if (::ftruncate(records_file(), 0) != 0) std::abort();
  channel.connect(records_file());
  ::lseek(records_file(), 0, SEEK_SET);
}

Transfer transfer;

void check_and_write(std::string_view format, const TransferItems& items, const Destination& destination) {
  TransferFault fault = transfer.parse(format);
  if (!fault) fault = transfer.check(items, destination);
  if (fault) {
    if (fault.column < 1) std::abort();
    return;
  }
  transfer.write(items, destination);
  if (!destination.internal) check_records_written();
}

// The items the bytes describe, at most 64; texts point into the bytes.
std::vector<Item> items_of(std::string_view bytes) {
  std::vector<Item> items;
  const auto take = [&bytes](std::size_t count) {
    const std::string_view taken = bytes.substr(0, count);
    bytes.remove_prefix(taken.size());
    return taken;
  };
  while (!bytes.empty() && items.size() < 64) {
    const auto kind = static_cast<unsigned char>(take(1).front());
    if (kind % 3 == 2) {
      const std::string_view length = take(1);
      items.emplace_back(take(length.empty() ? 0 : static_cast<unsigned char>(length.front()) % 32));
      continue;
    }
    if (kind % 3 == 1 && kind >= 128) {
      std::uint64_t bits = 0;
      const std::string_view value = take(8);
      std::memcpy(&bits, value.data(), value.size());
      items.emplace_back(std::bit_cast<double>(bits));
      continue;
    }
    std::uint32_t bits = 0;
    const std::string_view value = take(4);
    std::memcpy(&bits, value.data(), value.size());
    if (kind % 3 == 0) {
      items.emplace_back(static_cast<std::int32_t>(bits));
    } else {
      items.emplace_back(std::bit_cast<float>(bits));
    }
  }
  return items;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::string_view format = input.substr(0, input.find('\0'));
  const float reals[]{1.5f, -0.0f, 3.4e38f, 1e-40f, std::nanf(""), -INFINITY, 0.125f, 123456.7f};
  const double doubles[]{1.5, -0.0, 1.7976931348623157e308, 5e-324, std::nan(""), -INFINITY, 0.125, 123456.7};
  const Item mixed[]{Item(7), Item(-2.5f), Item(std::string_view("text")), Item(-2147483647 - 1),
                     Item(0), Item(1e-300)};
  char target[50];
  check_and_write(format, TransferItems(std::span<const float>(reals)), {&records_channel(), {}, false});
  check_and_write(format, TransferItems(std::span<const double>(doubles)), {&records_channel(), {}, false});
  check_and_write(format, TransferItems(std::span<const Item>(mixed)), {&records_channel(), {}, false});
  check_and_write(format, TransferItems(std::span<const Item>(mixed)), {nullptr, target, true});
  TransferFault fault = transfer.parse(format);
  if (!fault) fault = transfer.check_reals(3);
  if (fault && fault.column < 1) std::abort();
  if (format.size() < input.size()) {
    const std::vector<Item> items = items_of(input.substr(format.size() + 1));
    check_and_write(format, TransferItems(std::span<const Item>(items)), {&records_channel(), {}, false});
    check_and_write(format, TransferItems(std::span<const Item>(items)), {nullptr, target, true});
  }
  return 0;
}
