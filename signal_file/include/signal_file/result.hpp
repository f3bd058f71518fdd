#pragma once
// The outcome of a library call that can fail: the value, or an Error that says why. Nothing
// of the library's value API prints, ends the process or throws; it returns one of these.
//   const Result<Signal> read = read_signal("sig.dat");
//   if (!read) std::cerr << read.error().message() << "\n";

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace signal_file {

enum class ErrorKind {
  cannot_open,        // a file could not be opened or read
  cannot_write,       // a file could not be written: nothing of it was left, an earlier file stays
  not_a_signal_file,  // a text that does not hold a signal file's parts, or a sample that is no number
  bad_format,         // a Fortran format that is not valid, or not valid for its items
  over_bound,         // a count, a length or a size beyond a bound of the library or of the caller
};

// The kind in words: "cannot open", "cannot write", "not a signal file", "bad format", "over a bound".
std::string_view describe(ErrorKind kind);

struct Error {
  ErrorKind kind = ErrorKind::cannot_open;
  std::string file;         // the file's path or name; empty where no file is concerned
  std::int32_t line = 0;    // from 1; 0 where no line is concerned
  std::int32_t column = 0;  // from 1, of the line, or of the format where line is 0; 0: none
  std::string sentence;     // what was wrong, a plain sentence without the position or a final period

  // One line: "file:line:column: sentence.", "line 3, column 5: sentence." where no file is
  // concerned, or the sentence alone where neither is.
  std::string message() const;
};

// The value, or the error. Accessing the one that is not there is a broken precondition, which
// ends the process (std::terminate); test first.
template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::move(value)) {}      // NOLINT: a value converts to its result
  Result(Error error) : state_(std::move(error)) {}  // NOLINT: so does an error

  bool has_value() const { return std::holds_alternative<T>(state_); }
  explicit operator bool() const { return has_value(); }

  T& value() & { return checked<T>(); }
  const T& value() const& { return checked<T>(); }
  T&& value() && { return std::move(checked<T>()); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  const Error& error() const { return checked<Error>(); }

 private:
  template <typename Held>
  Held& checked() {
    Held* const held = std::get_if<Held>(&state_);
    if (held == nullptr) std::terminate();
    return *held;
  }
  template <typename Held>
  const Held& checked() const {
    return const_cast<Result&>(*this).checked<Held>();  // NOLINT: the one test, for both
  }

  std::variant<T, Error> state_;
};

// The outcome of a call that makes no value: success, or the error.
template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Error error) : error_(std::move(error)) {}  // NOLINT: an error converts to its result

  bool has_value() const { return !error_.has_value(); }
  explicit operator bool() const { return has_value(); }
  const Error& error() const {
    if (!error_) std::terminate();
    return *error_;
  }

 private:
  std::optional<Error> error_;
};

}  // namespace signal_file
