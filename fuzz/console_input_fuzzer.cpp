// Arbitrary console input read in turn as whole numbers, reals and texts of several widths, as
// the programs' list_read and text_read take it. Each reply must be what the input's lines give
// when split plainly: a line ends at LF or the end of input, a CR before that end is not part of
// it, list-directed reads pass over blank lines and look at the first characters of the next one.
// A taken real is finite, a text read tells the length of its whole line without trailing
// blanks, and a refusal's sentence is one line of printable characters.

#include <fuzzer/FuzzedDataProvider.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "console_reader.hpp"
#include "console_replies.hpp"
#include "list_value.hpp"
#include "reply_refusal.hpp"

namespace {

using namespace signal_file::detail;

void require(bool condition) {
  if (!condition) std::abort();
}

// The input's lines as a plain split gives them.
class PlainLines {
 public:
  explicit PlainLines(std::string_view input) : input_(input) {}

  bool next(std::string_view& line) {
    if (input_.empty()) return false;
    const std::size_t end = std::min(input_.find('\n'), input_.size());
    line = input_.substr(0, end);
    input_.remove_prefix(std::min(end + 1, input_.size()));
    if (line.ends_with('\r')) line.remove_suffix(1);
    return true;
  }

 private:
  std::string_view input_;
};

int descriptor_with(std::string_view bytes) {
  const int fd = ::memfd_create("console_input", 0);
  require(fd >= 0);
  require(::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()));
  require(::lseek(fd, 0, SEEK_SET) == 0);
  return fd;
}

void check_sentence(std::string_view line, Refusal refusal) {
  const signal_file::Sentence sentence = refused_reply_sentence(line, " Number of samples?", refusal);
  const std::string_view text = sentence.view();
  require(std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c <= 0x7e; }));
}

// Each check tells whether the read gave a reply, that is, whether the input had not ended.
template <typename T>
bool check_list_reply(const std::optional<ListReply<T>>& reply, PlainLines& plain,
                      ListValue<T> (*parse)(std::string_view)) {
  std::string_view line;
  for (;;) {
    if (!plain.next(line)) {
      require(!reply);
      return false;
    }
    line.remove_prefix(std::min(line.find_first_not_of(" \t\r"), line.size()));
    if (!line.empty()) break;
  }
  require(reply.has_value());
  const std::string_view kept = line.substr(0, signal_file::max_number_length + 1);
  require(reply->line == kept);
  const ListValue<T> expected = parse(kept);
  require(reply->value.refusal == expected.refusal);
  if (expected.refusal != Refusal::none) {
    check_sentence(reply->line, expected.refusal);
    return true;
  }
  if constexpr (std::is_same_v<T, float>) require(std::isfinite(reply->value.value));
  require(std::memcmp(&reply->value.value, &expected.value, sizeof(T)) == 0);
  return true;
}

bool check_text_reply(std::optional<std::size_t> read, std::string_view target, std::size_t width, PlainLines& plain) {
  std::string_view line;
  if (!plain.next(line)) {
    require(!read);
    return false;
  }
  // The length of the whole line without its trailing blanks, however narrow the field.
  require(read == line.find_last_not_of(' ') + 1);
  // An A field wider than the target gives its rightmost characters.
  const std::size_t skipped = width > target.size() ? width - target.size() : 0;
  for (std::size_t i = 0; i < target.size(); ++i) {
    const std::size_t position = skipped + i;
    require(target[i] == (position < std::min(line.size(), width) ? line[position] : ' '));
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider provider(data, size);
  std::vector<std::uint8_t> reads =
      provider.ConsumeBytes<std::uint8_t>(provider.ConsumeIntegralInRange<std::size_t>(1, 8));
  if (reads.empty()) reads.push_back(0);
  const std::string input = provider.ConsumeRemainingBytesAsString();
  const int fd = descriptor_with(input);
  ConsoleReader reader(fd);
  PlainLines plain(input);
  ListLine list_line{};
  std::array<char, 50> text{};
  // Every read that gives a reply takes at least one byte of input, so the loop ends with it.
  for (std::size_t i = 0;; ++i) {
    const std::uint8_t kind = reads[i % reads.size()];
    bool replied = false;
    switch (kind % 3) {
      case 0: replied = check_list_reply(next_list_integer(reader, list_line), plain, parse_list_integer); break;
      case 1: replied = check_list_reply(next_list_real(reader, list_line), plain, parse_list_real); break;
      default: {
        // "(a)" into 10 characters, "(a20)" into 20, "(a50)" into 10 and "(a5)" into 50.
        constexpr std::size_t widths[] = {10, 20, 50, 5};
        constexpr std::size_t lengths[] = {10, 20, 10, 50};
        const std::size_t shape = (kind / 3) % 4;
        const std::span<char> target = std::span(text).first(lengths[shape]);
        const std::optional<std::size_t> read = next_text_field(reader, widths[shape], target);
        replied = check_text_reply(read, {target.data(), target.size()}, widths[shape], plain);
        break;
      }
    }
    if (!replied) break;
  }
  ::close(fd);
  return 0;
}
