/*
 * Words the failures of an output as returned sentences, leaving it to the caller what happens
 * next. Each reason goes through cannot_write_because, which adds the opening and the final
 * period, so a reason brings neither.
 */
#include "output_failure.hpp"

#include <cstring>

#include "signal_file/limits.hpp"

namespace signal_file::detail {

// The longest: a name and a link, or a name left behind, both quoted whole, and the words around
// them.
static_assert(2 * Quoted::longest(quoted_name_length) + 200 <= Sentence::capacity, "a write's failure fits whole");

Sentence cannot_write_because(const OutputName& output, std::string_view reason) {
  Sentence sentence;
  sentence << "the " << output.noun;
  // Unquoted, the noun "file" gives "the file could not be written: ...".
  if (output.quoted) sentence << " " << quoted(output.name, quoted_name_length);
  return sentence << " could not be written: " << reason << ".";
}

Sentence cannot_write(const OutputName& output, int error) {
  // strerror's text may be overwritten by a later call, so it is used at once.
  return cannot_write_because(output, std::strerror(error));
}

Sentence not_a_directory(const OutputName& output, std::string_view not_directory) {
  // The temporary Sentence holding the reason lives until the call has returned.
  return cannot_write_because(output, Sentence() << quoted(not_directory, quoted_name_length) << " is not a directory");
}

Sentence untrusted_link(const OutputName& output, std::string_view link) {
  return cannot_write_because(output, Sentence() << "the symbolic link " << quoted(link, quoted_name_length)
                                                 << " is in a sticky, world-writable directory and belongs to "
                                                    "neither this user nor the directory's owner, so it is not "
                                                    "followed");
}

}  // namespace signal_file::detail
