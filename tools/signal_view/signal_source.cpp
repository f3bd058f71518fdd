#include "signal_source.hpp"

#include <cstdio>

#include "printable_text.hpp"

namespace signal_view {

std::string read_signal(std::string_view name, signal_file::SignalFileContents& contents) {
  const signal_file::ReadRefusal refusal =
      name == "-" ? read_signal_file(stdin, "standard input", contents) : read_signal_file(name, contents);
  if (!refusal) return "";
  std::string message = printable(refusal.file);
  if (refusal.line > 0) message += ":" + std::to_string(refusal.line) + ":" + std::to_string(refusal.column);
  message += ": ";
  message += refusal.reason.view();
  return message + ".";
}

}  // namespace signal_view
