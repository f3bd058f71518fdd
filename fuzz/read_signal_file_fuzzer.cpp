// Any bytes as a signal file are read or refused, never more: a refusal names a line and column
// within the file and a sample within its count in one printable line, and reading the same bytes from a stream gives
// the same outcome, sample for sample, as reading them from memory.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

#include "signal_file/read_signal_file.hpp"

namespace {

using signal_file::ReadRefusal;
using signal_file::SignalFileContents;

void check(bool holds) {
  if (!holds) std::abort();
}

std::int32_t line_count(std::string_view text) {
  std::int32_t lines = 0;
  for (const char c : text) lines += c == '\n' ? 1 : 0;
  return lines + (!text.empty() && text.back() != '\n' ? 1 : 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const auto from_text = std::make_unique<SignalFileContents>();
  static const auto from_stream = std::make_unique<SignalFileContents>();
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  const ReadRefusal refusal = signal_file::read_signal_text(text, "fuzz", *from_text);
  if (refusal) {
    check(refusal.line >= 1 && refusal.line <= line_count(text) + 1);
    check(refusal.column >= 1);
    check(refusal.sample >= 0 && refusal.sample <= std::max(from_text->sample_count, 0));
    // One printable line: what the reason quotes of the file is escaped.
    for (const char c : refusal.reason.view()) check(c >= 0x20 && c <= 0x7e);
  } else {
    check(from_text->sample_count <= signal_file::max_signal_samples);
    check(from_text->comment_count >= 0 && from_text->comment_count <= signal_file::max_signal_comments);
  }

  if (size == 0) return 0;  // fmemopen needs a buffer
  std::FILE* const stream = ::fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
  check(stream != nullptr);
  const ReadRefusal stream_refusal = signal_file::read_signal_file(stream, "fuzz", *from_stream);
  std::fclose(stream);
  check(stream_refusal.reason.view() == refusal.reason.view());
  check(stream_refusal.line == refusal.line && stream_refusal.column == refusal.column);
  check(from_stream->sample_count == from_text->sample_count);
  const auto count = static_cast<std::size_t>(std::max(from_text->sample_count, 0));
  const std::size_t read = refusal ? static_cast<std::size_t>(std::max(refusal.sample - 1, 0)) : count;
  check(std::memcmp(from_stream->samples.all().data(), from_text->samples.all().data(), read * sizeof(float)) == 0);
  return 0;
}
