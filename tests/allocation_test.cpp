// Counts the heap allocations of write_signal_file: a signal of many samples must make no more
// than a signal of one, and neither makes any. This binary replaces the global operator new.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>

#include "program_run.hpp"
#include "scratch_directory.hpp"
#include "signal_file/write_signal_file.hpp"

namespace {

// Only ever rises, so a test compares two readings. Atomic, so that allocations on several threads
// are counted without a data race.
std::atomic<long> allocations{0};

void* counted_allocation(std::size_t size) {
  ++allocations;
  // malloc(0) may return null, which would pass for exhausted memory here, so an empty request
  // takes one byte.
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}

void* counted_aligned_allocation(std::size_t size, std::align_val_t alignment) {
  ++allocations;
  const auto align = static_cast<std::size_t>(alignment);
  // The size is rounded up to a multiple of the alignment, as aligned_alloc expects: 100 bytes at
  // alignment 64 become 163 / 64 * 64 = 128.
  if (void* memory = std::aligned_alloc(align, (size + align - 1) / align * align)) return memory;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return counted_allocation(size); }
void* operator new[](std::size_t size) { return counted_allocation(size); }
// Calls malloc itself, since counted_allocation throws on failure and this form must return null
// instead.
void* operator new(std::size_t size, const std::nothrow_t& /*tag*/) noexcept {
  ++allocations;
  return std::malloc(size == 0 ? 1 : size);
}
// Counted once, in the form it forwards to.
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void* operator new(std::size_t size, std::align_val_t alignment) { return counted_aligned_allocation(size, alignment); }
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return counted_aligned_allocation(size, alignment);
}
// Memory from malloc and from aligned_alloc is both released by free, so every form of delete does
// the same, and none touches the counter.
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t /*size*/) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t /*size*/) noexcept { std::free(memory); }
void operator delete(void* memory, std::align_val_t /*alignment*/) noexcept { std::free(memory); }
void operator delete[](void* memory, std::align_val_t /*alignment*/) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t /*size*/, std::align_val_t /*alignment*/) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t /*size*/, std::align_val_t /*alignment*/) noexcept {
  std::free(memory);
}

namespace signal_file {
namespace {

namespace fs = std::filesystem;

constexpr std::int32_t many = 120000;

SampleBuffer<many> samples;
CommentList<2> comments;
const FixedText<file_name_length> file_name("sig.dat");
const FixedText<title_length> title("     random-telegraph signal");

// The allocations of one call of the writer for the first n samples.
long allocations_writing(std::int32_t n, const FixedText<format_length>& requested_format) {
  const long before = allocations.load();
  write_signal_file(file_name, comments, 2, requested_format, title, n, 0.01f, samples);
  return allocations.load() - before;
}

// The writer runs in a scratch directory, its console lines going to /dev/null.
class Allocations : public testing::Test {
 protected:
  void SetUp() override {
    previous_ = fs::current_path();
    fs::current_path(scratch_.path());
    console_fd_ = ::open("/dev/null", O_WRONLY);
    ASSERT_GE(console_fd_, 0);
    detail::program_run().console_output.connect(console_fd_);
    for (std::int32_t i = 1; i <= many; ++i) {
      // A ramp that repeats every 2000 samples, plus a shrinking 1/i, mixes signs and magnitudes:
      // sample 1 is -999 * 0.7071 + 1, about -705.39, and sample 1000 is 0.001.
      samples.at(i) = static_cast<float>(i % 2000 - 1000) * 0.7071f + 1.0f / static_cast<float>(i);
    }
    comments.at(1) = CommentLine("%   clock interval=     0.250sec, amp=     1.500");
    comments.at(2) = CommentLine("%  sine taper applied");
  }
  void TearDown() override {
    // Flushed while the descriptor is still open, then connected to standard output again before
    // the close, so the console is not left on a closed descriptor.
    detail::program_run().console_output.flush();
    detail::program_run().console_output.connect(STDOUT_FILENO);
    ::close(console_fd_);
    // Leaves the scratch directory before scratch_ is destroyed.
    fs::current_path(previous_);
  }

  test_files::ScratchDirectory scratch_{"allocation_test"};
  fs::path previous_;
  int console_fd_ = -1;
};

TEST_F(Allocations, ManySamplesAllocateNoMoreThanOneAndNoneAtAll) {
  // The formats cover fixed and exponent fields, a scale factor with g editing, and a nested group
  // whose f0.2 width depends on the value.
  for (const FixedText<format_length> requested :
       {FixedText<format_length>(), FixedText<format_length>("(8f9.3)"), FixedText<format_length>("(5e15.6)"),
        FixedText<format_length>("(1p,6g13.5)"), FixedText<format_length>("(4(1x,f0.2))")}) {
    // The string built here may allocate, but outside the two readings of the counter.
    SCOPED_TRACE(std::string(requested.view()));
    allocations_writing(1, requested);  // anything set up on first use is not the signal's cost
    const long one = allocations_writing(1, requested);
    const long all = allocations_writing(many, requested);
    EXPECT_EQ(all, one);
    // Equality alone would also hold if both calls made the same number of allocations.
    EXPECT_EQ(all, 0);
  }
}

// Shows that the replaced operators are in effect; without them the counter would stand still and
// the test above would pass for nothing.
TEST(AllocationCounter, CountsEveryAllocation) {
  const long before = allocations.load();
  // Calls the function directly, as a new-expression may be optimized away; the volatile pointer
  // keeps the result in use.
  void* volatile memory = ::operator new(8);
  ::operator delete(memory);
  EXPECT_EQ(allocations.load() - before, 1);
}

}  // namespace
}  // namespace signal_file
