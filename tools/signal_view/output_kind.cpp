/*
 * Tells the format from the extension first and asks the file system only about a name whose
 * extension is none of the three.
 */
#include "output_kind.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>

#include "printable_text.hpp"
namespace signal_view {

OutputChoice output_kind(std::string_view target) {
  if (target == "-") return {};
  const std::size_t slash = target.rfind('/');
  // Only the last path component is searched for a dot, so that "out.svg/data" has no extension
  // instead of "svg/data".
  const std::string_view file = slash == std::string_view::npos ? target : target.substr(slash + 1);
  const std::size_t dot = file.rfind('.');
  std::string extension(dot == std::string_view::npos ? "" : file.substr(dot + 1));
  // Lowercased, so that "PLOT.SVG" matches; the unsigned char keeps bytes above 127 within
  // tolower's range.
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (extension == "svg") return {OutputKind::svg, ""};
  if (extension == "png") return {OutputKind::png, ""};
  if (extension == "csv") return {OutputKind::csv, ""};
  // A device, a FIFO or a socket, links followed (/dev/stdout), takes SVG as standard output does.
  struct stat status {};
  const std::string path(target);
  // stat fails for a name not there yet, which leads to the refusal below.
  if (::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode)) return {};
  return {OutputKind::svg, "the output " + printable(target) +
                               " is refused: its name must end in .svg, .png or .csv, which say what it holds."};
}

}  // namespace signal_view
