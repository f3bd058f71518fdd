#pragma once
// The dialogs of the three programs as data: every prompt in order, how its reply is read, and
// an answer that passes, so that a test can put a bad reply at any one prompt and good answers
// at all the others. The paths come from the build (TRIANGLE_SIGNAL_PATH and its siblings).

#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace program_harness {

enum class ReplyKind {
  whole_number,  // list_read of an integer
  real,          // list_read of a real
  file_name,     // text_read under "(a)"
  text,          // text_read under "(a)" with no further meaning but its first characters
  format,        // text_read under "(a20)"
  closing,       // "Done. Another signal? (y/n)": end of input here ends the run in order
};

struct Prompt {
  std::string_view shown;  // the console line, as shown
  ReplyKind kind;
  std::string_view answer;  // an answer that lets the run go on
};

struct ProgramDialog {
  std::string_view name;
  std::string path;
  std::vector<Prompt> prompts;  // in the order shown; a closing prompt is answered "n"

  // The replies to prompts first to last - 1, one line each.
  std::string answers(std::size_t first, std::size_t last) const {
    std::string text;
    for (std::size_t i = first; i < last; ++i) (text += prompts[i].answer) += '\n';
    return text;
  }

  struct Reply {
    ReplyKind kind;
    std::string_view text;
  };

  // All the good answers but the replies given, each to the first prompt of its kind.
  std::string answers_with(std::initializer_list<Reply> replies) const {
    std::string text;
    std::vector<bool> replaced(replies.size());
    for (const Prompt& prompt : prompts) {
      std::string_view answer = prompt.answer;
      std::size_t i = 0;
      for (const Reply& reply : replies) {
        if (reply.kind == prompt.kind && !replaced[i]) {
          replaced[i] = true;
          answer = reply.text;
        }
        ++i;
      }
      (text += answer) += '\n';
    }
    return text;
  }
};

inline const std::vector<ProgramDialog>& program_dialogs() {
  static const std::vector<ProgramDialog> dialogs{
      {"triangle_signal",
       TRIANGLE_SIGNAL_PATH,
       {{" Filename for the test signal?", ReplyKind::file_name, "sig.dat"},
        {" Number of samples?", ReplyKind::whole_number, "12"},
        {" Sampling interval?", ReplyKind::real, "1"},
        {" Triangle. Period? [0=no more]:", ReplyKind::real, "8"},
        {" Amplitude?", ReplyKind::real, "1"},
        {"format? <cr>=(8f9.3):", ReplyKind::format, ""},
        {"Done. Another signal? (y/n)", ReplyKind::closing, "n"}}},
      {"telegraph_signal",
       TELEGRAPH_SIGNAL_PATH,
       {{" Number of samples?", ReplyKind::whole_number, "10"},
        {" Sampling interval?", ReplyKind::real, "0.5"},
        {" clock interval as a multiple of the sampling interval:", ReplyKind::whole_number, "2"},
        {" Amplitude?", ReplyKind::real, "1.5"},
        {" Filename for the test signal?", ReplyKind::file_name, "sig.dat"},
        {" Apply sine taper? (y/n):", ReplyKind::text, "n"},
        {"Fortran format, default <cr>= (8f9.3) :", ReplyKind::format, ""}}},
      {"table_motion_signal",
       TABLE_MOTION_SIGNAL_PATH,
       {{" Filename for the test signal?", ReplyKind::file_name, "sig.dat"},
        {" Number of samples?", ReplyKind::whole_number, "15"},
        {" Sampling interval?", ReplyKind::real, "1"},
        {" simulated table motion, every 5 s. half-period? ", ReplyKind::real, "2"},
        {" Amplitude?", ReplyKind::real, "2"},
        {"format? <cr>=(8f9.3):", ReplyKind::format, ""},
        {"Done. Another signal? (y/n)", ReplyKind::closing, "n"}}},
  };
  return dialogs;
}

// The dialog of the program of that name.
inline const ProgramDialog& dialog_of(std::string_view name) {
  for (const ProgramDialog& dialog : program_dialogs()) {
    if (dialog.name == name) return dialog;
  }
  throw std::invalid_argument(std::string(name));
}

}  // namespace program_harness
