#pragma once
// An SVG picture rasterised to PNG by librsvg, at one pixel per unit.

#include <string>
#include <string_view>

namespace signal_view {

struct PngPicture {
  std::string bytes;       // the PNG file
  std::string failure;     // why it could not be made; "" when it was
  bool too_large = false;  // the failure: more than greatest_picture_side pixels either way
};

PngPicture png_of_svg(std::string_view svg);

}  // namespace signal_view
