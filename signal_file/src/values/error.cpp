/*
 * Names the kinds of error and builds the text of an error from its place and its sentence.
 */
#include <string>

#include "signal_file/result.hpp"

namespace signal_file {

std::string_view describe(ErrorKind kind) {
  switch (kind) {
    case ErrorKind::cannot_open: return "cannot open";
    case ErrorKind::cannot_write: return "cannot write";
    case ErrorKind::not_a_signal_file: return "not a signal file";
    case ErrorKind::bad_format: return "bad format";
    case ErrorKind::over_bound: break;
  }
  return "over a bound";
}

std::string Error::message() const {
  std::string text = file;
  if (line > 0 && !file.empty()) text += ":" + std::to_string(line) + ":" + std::to_string(column);
  if (line > 0 && file.empty()) text += "line " + std::to_string(line) + ", column " + std::to_string(column);
  if (!text.empty()) text += ": ";
  return text + sentence + ".";
}

}  // namespace signal_file
