// Any text given as a format is refused with a fault that names a column, or written: never
// more. The records written fit the bound, and a refusal never follows output.

#include <fcntl.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "format_parse.hpp"
#include "output_channel.hpp"
#include "transfer.hpp"

namespace {

using signal_file::Item;
using namespace signal_file::detail;

void check_and_write(std::string_view format, const TransferItems& items, const Destination& destination) {
  const TransferFault fault = check_transfer(format, items, destination.internal);
  if (fault) {
    if (fault.column < 1) std::abort();
    return;
  }
  write_transfer(items, destination);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static OutputChannel discarded(::open("/dev/null", O_WRONLY));
  const std::string_view format(reinterpret_cast<const char*>(data), size);
  const float reals[]{1.5f, -0.0f, 3.4e38f, 1e-40f, std::nanf(""), -INFINITY, 0.125f, 123456.7f};
  const Item mixed[]{Item(7), Item(-2.5f), Item(std::string_view("text")), Item(-2147483647 - 1), Item(0)};
  char target[50];
  check_and_write(format, TransferItems(std::span<const float>(reals)), {&discarded, {}, false});
  check_and_write(format, TransferItems(std::span<const Item>(mixed)), {&discarded, {}, false});
  check_and_write(format, TransferItems(std::span<const Item>(mixed)), {nullptr, target, true});
  if (const TransferFault fault = check_real_transfer(format, 3); fault && fault.column < 1) std::abort();
  return 0;
}
