// The value API's writer: the signal's file made in memory through the one layout, then written
// whole by the library's output service, with every promise of the programs' writer.

#include <string>

#include "signal_file/signal_io.hpp"
#include "value_engine.hpp"
#include "whole_file_write.hpp"

namespace signal_file {

Result<void> write_signal(std::string_view path, const Signal& signal) {
  return detail::without_throwing([&]() -> Result<void> {
    const Result<std::string> text = signal_file_text(signal);
    if (!text) return text.error();
    // The error names the file once, as its file.
    if (const WriteFailure failure = detail::write_whole_file(path, *text, false)) {
      return detail::error_of(ErrorKind::cannot_write, failure.reason, path);
    }
    return {};
  });
}

}  // namespace signal_file
