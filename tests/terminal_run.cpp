/*
 * Opens a pseudo-terminal, starts a program on it and plays the operator at the master side. The
 * terminal's settings are changed before run_program is called, so the program meets them from its
 * first read. type_and_read is handed over as the while_running callback and collects the output
 * in a local string, which becomes the run's standard output when the program writes to the
 * terminal.
 */
#include "terminal_run.hpp"

#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace program_harness {
namespace {

[[noreturn]] void fail(const char* what) { throw std::system_error(errno, std::generic_category(), what); }

// Types the input at the terminal's master side while taking what the program shows, until the
// program has closed the terminal (the master then reads EIO).
std::string type_and_read(int master, std::string_view typed) {
  std::string shown;
  for (;;) {
    // POLLOUT is asked for only while input is left: a writable master would otherwise end each
    // poll at once and turn the wait into a busy loop.
    pollfd watch{master, static_cast<short>(POLLIN | (typed.empty() ? 0 : POLLOUT)), 0};
    if (::poll(&watch, 1, -1) < 0) {
      if (errno == EINTR) continue;
      fail("poll");
    }
    if ((watch.revents & POLLOUT) != 0) {
      const ssize_t written = ::write(master, typed.data(), typed.size());
      if (written < 0 && errno != EINTR && errno != EAGAIN) fail("write to the terminal");
      // A write may take only part of the input; the rest stays in typed for the next round.
      if (written > 0) typed.remove_prefix(static_cast<std::size_t>(written));
    }
    if ((watch.revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
      char bytes[4096];
      const ssize_t got = ::read(master, bytes, sizeof bytes);
      if (got > 0) {
        shown.append(bytes, static_cast<std::size_t>(got));
      } else if (got == 0 || errno == EIO) {
        return shown;
      } else if (errno != EINTR && errno != EAGAIN) {
        fail("read from the terminal");
      }
    }
  }
}

}  // namespace

ProgramRun run_at_terminal(const std::string& program_path, std::string_view typed, TerminalOutput output_to) {
  int master = -1;
  int terminal = -1;
  if (::openpty(&master, &terminal, nullptr, nullptr, nullptr) != 0) fail("openpty");
  termios settings{};
  if (::tcgetattr(terminal, &settings) != 0) fail("tcgetattr");
  settings.c_lflag |= ICANON;
  // ECHONL would echo line ends even with ECHO off, and OPOST could turn "\n" into "\r\n" in the
  // bytes collected.
  settings.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL);
  settings.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  settings.c_cc[VEOF] = end_of_input_key;
  if (::tcsetattr(terminal, TCSANOW, &settings) != 0) fail("tcsetattr");
  std::string shown;
  RunOptions options;
  options.input = terminal;
  if (output_to == TerminalOutput::terminal) {
    // A duplicate gives the output a descriptor of its own, so closing the input's does not close
    // it.
    options.output = ::dup(terminal);
    if (*options.output < 0) fail("dup");
  }
  options.while_running = [&](pid_t, const std::filesystem::path&) { shown = type_and_read(master, typed); };
  ProgramRun run = run_program(program_path, "", {}, options);
  ::close(master);
  if (output_to == TerminalOutput::terminal) run.standard_output = std::move(shown);
  return run;
}

}  // namespace program_harness
