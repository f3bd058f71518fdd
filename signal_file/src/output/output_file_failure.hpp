#pragma once
// The diagnostics of a signal file that cannot be written: status 2 and one line naming the file,
// quoted and escaped as replies are, and the reason:
//   the signal file "sig.dat" could not be written: No space left on device.

#include <string_view>

namespace signal_file::detail {

// The reason is the system's text for the error.
[[noreturn]] void fail_to_write(std::string_view name, int error);

// A component of the name, or what a link of it leads to, is no directory: "f/" or "f/x" where f
// is a regular file.
[[noreturn]] void fail_not_a_directory(std::string_view name, std::string_view not_directory);

// The name leads through a symbolic link that another user may have planted.
[[noreturn]] void fail_untrusted_link(std::string_view name, std::string_view link);

// Any other reason, a sentence without the final period.
[[noreturn]] void fail_to_write_because(std::string_view name, std::string_view reason);

}  // namespace signal_file::detail
