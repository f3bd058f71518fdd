#pragma once
// What a picture command writes, told by the name of its output.

#include <string>
#include <string_view>

namespace signal_view {

enum class OutputKind { svg, png, csv };

struct OutputChoice {
  OutputKind kind = OutputKind::svg;
  std::string failure;  // of a name whose extension is none of the three; "" when it is one
};

// "-" (standard output) is SVG; else the name's extension, in either case: .svg, .png, .csv;
// else SVG where the name is that of a device, a FIFO or a socket (/dev/stdout, say), which has
// no extension to tell.
OutputChoice output_kind(std::string_view target);

}  // namespace signal_view
