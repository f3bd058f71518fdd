// A transfer whose records would pass 256 MiB, or whose walk would pass 10000000 edits, is
// refused before it writes anything; one that reaches a bound exactly is taken. Once the format's
// reversion cycle repeats, the check counts the cycles left instead of walking them, so the
// counted totals must be the walked ones to the byte and to the edit.

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "output_channel.hpp"
#include "program_run.hpp"
#include "signal_file/text_io.hpp"
#include "transfer.hpp"

namespace signal_file {
namespace {

using Kind = detail::TransferFault::Kind;

detail::Transfer transfer;

// The check of count stand-ins for unknown reals, whose records may hold max_bytes.
detail::TransferFault check_real_transfer(std::string_view format, std::size_t count, std::uint64_t max_bytes) {
  if (const detail::TransferFault fault = transfer.parse(format)) return fault;
  return transfer.check_reals(count, max_bytes);
}

// The bytes that the transfer of count stand-ins for unknown reals writes: the largest real,
// which check_real_transfer measures too.
std::uint64_t bytes_written(std::string_view format, std::size_t count) {
  static std::vector<char> memory(std::size_t{1} << 20);
  const std::vector<float> reals(count, -FLT_MAX);
  const detail::TransferItems items{std::span<const float>(reals)};
  detail::OutputChannel channel(-1);
  channel.connect(memory);
  const detail::Destination destination{&channel, {}, false};
  if (transfer.parse(format) || transfer.check(items, destination)) return 0;
  transfer.write(items, destination);
  channel.flush();
  return channel.error() == 0 ? channel.memory_written().size() : 0;
}

TEST(TransferBound, TheBytesCountedForTheCyclesLeftAreTheBytesWritten) {
  struct Case {
    std::string_view format;
    std::size_t count;
  };
  // Whole cycles and a last one cut short, cycles of several records, checks that edit every
  // value, modes set within the cycle, no item at all.
  constexpr Case cases[]{
      {"(8f9.3)", 1000},           {"(8f9.3)", 1001},
      {"(f1.0,99/)", 57},          {"(2f1.0,99/)", 57},
      {"((f0.3,3(/)))", 40},       {"(f9.3,2(/'x',f4.1))", 33},
      {"(sp,f0.1,(f0.1,ss))", 25}, {"('ab',(3x,f5.1,tl2,'c'))", 9},
      {"(f9.3,(2f6.1,:,'e'))", 8}, {"(3(f4.1,t20,f6.2),/)", 31},
      {"('none',f9.3)", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.format) + " of " + std::to_string(c.count));
    const std::uint64_t bytes = bytes_written(c.format, c.count);
    ASSERT_GT(bytes, 0u);
    EXPECT_EQ(check_real_transfer(c.format, c.count, bytes).kind, Kind::none);
    const detail::TransferFault fault = check_real_transfer(c.format, c.count, bytes - 1);
    EXPECT_EQ(fault.kind, Kind::too_many_bytes);
    EXPECT_EQ(fault.item_count, c.count);
  }
}

TEST(TransferBound, AWalkOfTheEditBoundIsTakenAndOneEditMoreIsRefused) {
  struct Case {
    std::string_view format;
    std::size_t largest_count;  // of at most 10000000 edits
  };
  constexpr Case cases[]{
      {"(f1.0,99/)", 100'000},             // 100 edits a cycle, counted
      {"((f1.0,49(tl1)))", 100'000},       // 1 + 49 + 49 closing parentheses + 1
      {"(sp,ss,3x,'a',f1.0)", 2'000'000},  // every control edit counts
      {"((f0.3,48('')))", 102'040},        // 98 a cycle, walked, as F0.3 fields depend on the value
      {"(100000(f1.0,99/))", 99'009},      // 101 a pass of the group, in the format's first pass
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    EXPECT_EQ(check_real_transfer(c.format, c.largest_count, max_transfer_bytes).kind, Kind::none);
    EXPECT_EQ(check_real_transfer(c.format, c.largest_count + 1, max_transfer_bytes).kind, Kind::too_many_edits);
  }
}

TEST(TransferBoundDeathTest, APassedBoundEndsTheRunWithStatus1AndNamesIt) {
  detail::program_run().signal_file.channel().connect(-1);
  const std::vector<float> reals(101, 1.5f);
  EXPECT_EXIT(formatted_write(Channel::signal_file, "(f1.0,99999/)", std::span<const float>(reals)),
              ::testing::ExitedWithCode(1),
              "^: the format \"\\(f1.0,99999/\\)\" is refused: for 101 items it would take more than 10000000 "
              "edits\\.\n$");
  // 2700 records of 100001 bytes, line ends included.
  EXPECT_EXIT(formatted_write(Channel::signal_file, "(2700(99999x,'a'/))", {}), ::testing::ExitedWithCode(1),
              "^: the format \"\\(2700\\(99999x,'a'/\\)\\)\" is refused: for 0 items its records would pass "
              "268435456 bytes \\(256 MiB\\)\\.\n$");
  // 4096 records of 65536 bytes are 256 MiB: nothing may come before them in the file.
  EXPECT_EXIT((check_real_format("(f65535.3)", 4096), std::_Exit(0)), ::testing::ExitedWithCode(0), "^$");
  EXPECT_EXIT(check_real_format("(f65535.3)", 4096, 1), ::testing::ExitedWithCode(1),
              "^: the format \"\\(f65535.3\\)\" is refused: for 4096 samples it would make a signal file of more "
              "than 268435456 bytes \\(256 MiB\\)\\.\n$");
  EXPECT_EXIT(check_real_format("(f1.0,99/)", 100'001), ::testing::ExitedWithCode(1),
              "^: the format \"\\(f1.0,99/\\)\" is refused: for 100001 samples it would take more than 10000000 "
              "edits\\.\n$");
}

}  // namespace
}  // namespace signal_file
