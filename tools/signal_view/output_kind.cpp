#include "output_kind.hpp"

#include <algorithm>
#include <cctype>

namespace signal_view {

OutputChoice output_kind(std::string_view target) {
  if (target == "-") return {};
  const std::size_t slash = target.rfind('/');
  const std::string_view file = slash == std::string_view::npos ? target : target.substr(slash + 1);
  const std::size_t dot = file.rfind('.');
  std::string extension(dot == std::string_view::npos ? "" : file.substr(dot + 1));
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (extension == "svg") return {OutputKind::svg, ""};
  if (extension == "png") return {OutputKind::png, ""};
  if (extension == "csv") return {OutputKind::csv, ""};
  return {OutputKind::svg, "the output " + std::string(target) +
                               " is refused: its name must end in .svg, .png or .csv, which say what it holds."};
}

}  // namespace signal_view
