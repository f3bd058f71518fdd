#pragma once
// One output file, from its name to its last byte. The name is resolved (output_target.hpp); a
// regular file is written as a new file beside it (output_new_file.hpp) that takes its name only
// when committed without error, so it appears whole or not at all; a device, a FIFO or a socket is
// written in place. Each failure is one sentence that names the output (output_failure.hpp);
// nothing is printed and the run goes on.

#include <sys/stat.h>

#include <array>
#include <string_view>

#include "output_failure.hpp"
#include "output_new_file.hpp"
#include "output_target.hpp"
#include "signal_file/limits.hpp"
#include "signal_file/sentence.hpp"

namespace signal_file::detail {

class OutputDestination {
 public:
  OutputDestination() = default;
  OutputDestination(const OutputDestination&) = delete;
  OutputDestination& operator=(const OutputDestination&) = delete;
  ~OutputDestination() { abandon(); }

  // Opens the output `name` (at most max_path_length characters, no NUL), which messages call the
  // `noun` ("signal file"), quoting the name unless told not to (OutputName::quoted). Empty when
  // it is open; fd() is then the descriptor to write.
  Sentence open(std::string_view noun, std::string_view name, bool name_quoted = true);
  int fd() const { return fd_; }
  bool is_open() const { return kind_ != Kind::none; }
  OutputName output() const { return {noun_, name_.data(), name_quoted_}; }

  // Closes the output; a new file takes its name. Whatever fails, nothing of a new file is left
  // but where the sentence names it.
  Sentence commit();
  // Gives the output up: nothing of a new file is left. Nothing happens when none is open.
  void abandon();

 private:
  enum class Kind { none, new_file, in_place };

  Sentence open_new_file();
  Sentence open_in_place();

  Kind kind_ = Kind::none;
  int fd_ = -1;
  std::string_view noun_;
  bool name_quoted_ = true;
  std::array<char, max_path_length + 1> name_{};
  OutputTarget target_;
  NewFile new_file_;
};

}  // namespace signal_file::detail
