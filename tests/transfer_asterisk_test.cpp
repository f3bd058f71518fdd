// A transfer's write tells how many items it wrote as asterisks, as their values did not fit
// their fields, and which came first: in records walked item by item, in runs of reals, and in
// the records that repeat once the format's cycle does.

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "output_channel.hpp"
#include "signal_file/text_io.hpp"
#include "transfer.hpp"

namespace signal_file {
namespace {

detail::Transfer transfer;

// The items of the transfer written into memory: what it wrote as asterisks, and the bytes.
detail::AsteriskItems write(std::string_view format, const detail::TransferItems& items, std::string& bytes) {
  static std::vector<char> memory(std::size_t{1} << 16);
  detail::OutputChannel channel(-1);
  channel.connect(memory);
  const detail::Destination destination{&channel, {}, false};
  if (transfer.parse(format) || transfer.check(items, destination)) {
    ADD_FAILURE() << "the transfer under " << format << " was refused";
    return {};
  }
  const detail::AsteriskItems asterisks = transfer.write(items, destination);
  channel.flush();
  bytes = channel.memory_written();
  return asterisks;
}

struct Case {
  std::string_view format;
  std::vector<float> reals;  // the items when `items` is empty
  std::vector<Item> items;
  std::size_t count;
  std::size_t first;
};

// Reals of which only those at the given positions (from 1) do not fit five columns.
std::vector<float> wide_at(std::size_t size, std::initializer_list<std::size_t> positions) {
  std::vector<float> reals(size, 1.5f);
  for (const std::size_t position : positions) reals[position - 1] = -1e6f;
  return reals;
}

TEST(TransferAsterisks, AreCountedWhereverTheFieldsAreWritten) {
  const float nan = std::nanf("");
  const Case cases[] = {
      {"(8f9.3)", {1.0f, 2.0f, 3.0f}, {}, 0, 0},
      {"(8f9.3)", {1.0f, 1e6f, 2.0f, -1e6f}, {}, 2, 2},
      // Records 3 on are written without the walk, straight in the channel's buffer.
      {"(2f5.1)", wide_at(20, {13, 17}), {}, 2, 13},
      {"(2f5.1)", wide_at(20, {2, 19, 20}), {}, 3, 2},
      {"(3(1x,f5.1))", wide_at(12, {12}), {}, 1, 12},
      {"(f2.1,e9.2e1,f5.1)", {nan, 1e20f, 1.0f}, {}, 2, 1},
      {"(i2,f4.1,a3)", {}, {Item(123), Item(1.0f), Item(std::string_view("abcd"))}, 1, 1},
      {"(i3,f3.0)", {}, {Item(5), Item(1000.0f)}, 1, 2},
      // The bits of 1.5 take eight hexadecimal digits, those of 0 one.
      {"(z7,z8)", {1.5f, 0.0f, 1.5f, 1.5f}, {}, 2, 1},
      {"(e0.2e1,g0.3)", {1e20f, 1.0f, 1.0f}, {}, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.format) + " over " + std::to_string(c.items.empty() ? c.reals.size() : c.items.size()));
    std::string bytes;
    const detail::AsteriskItems asterisks =
        c.items.empty() ? write(c.format, detail::TransferItems(std::span<const float>(c.reals)), bytes)
                        : write(c.format, detail::TransferItems(std::span<const Item>(c.items)), bytes);
    EXPECT_EQ(asterisks.count, c.count) << bytes;
    EXPECT_EQ(asterisks.first, c.first) << bytes;
  }
}

}  // namespace
}  // namespace signal_file
