// The value API takes any format, items and text: every call returns a value or an error with a
// sentence, never more. The records it writes end with line ends, hold at most
// max_record_length characters and fill a buffer of their size exactly; a signal read from any
// text is made into a file's text again, or refused.
//
// The input is a format, then, after a NUL byte, the text the format and the signal reader read.

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "signal_file/fortran_format.hpp"
#include "signal_file/limits.hpp"
#include "signal_file/signal_io.hpp"

namespace {

using namespace signal_file;

template <typename T>
void check_error(const Result<T>& result) {
  if (!result && result.error().sentence.empty()) std::abort();
}

void check_records(std::string_view records) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (records[i] != '\n') continue;
    if (i - start > static_cast<std::size_t>(max_record_length)) std::abort();
    start = i + 1;
  }
  if (start != records.size()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::string_view format = input.substr(0, input.find('\0'));
  const std::string_view text = format.size() < input.size() ? input.substr(format.size() + 1) : "";

  const std::vector<Item> items{Item(7), Item(-2.5f), Item("text"), Item(-2147483647 - 1), Item(1e-40f)};
  const Result<std::string> records = format_items(format, items);
  check_error(records);
  if (records) {
    check_records(*records);
    std::vector<char> buffer(records->size());
    const Result<std::size_t> written = format_items_into(buffer, format, items);
    if (!written || std::string_view(buffer.data(), *written) != *records) std::abort();
  }
  const std::vector<float> reals{1.5f,   -0.0f,    3.4e38f, 1e-40f, -std::numeric_limits<float>::infinity(),
                                 0.125f, 123456.7f};
  const Result<std::string> real_records = format_reals(format, reals);
  check_error(real_records);
  if (real_records) check_records(*real_records);

  check_error(read_reals(text, format, 8));
  check_error(read_integers(text, format, 8));

  const Result<Signal> signal = read_signal_text(text, "fuzz", {.max_samples = 10'000, .max_comments = 100});
  check_error(signal);
  if (signal) check_error(signal_file_text(*signal));
  return 0;
}
