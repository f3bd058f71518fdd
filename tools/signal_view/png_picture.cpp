#include "png_picture.hpp"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <cmath>

#include "plot_layout.hpp"

namespace signal_view {
namespace {

cairo_status_t append_bytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

PngPicture png_of_svg(std::string_view svg) {
  PngPicture picture;
  GError* error = nullptr;
  RsvgHandle* const handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &error);
  if (handle == nullptr) {
    picture.failure =
        std::string("the picture could not be rasterised: ") + (error ? error->message : "no reason given");
    if (error) g_error_free(error);
    return picture;
  }
  gdouble width = 0;
  gdouble height = 0;
  rsvg_handle_get_intrinsic_size_in_pixels(handle, &width, &height);
  const int columns = static_cast<int>(std::ceil(width));
  const int rows = static_cast<int>(std::ceil(height));
  if (columns <= 0 || rows <= 0 || columns > greatest_picture_side || rows > greatest_picture_side) {
    picture.failure = "a PNG of " + std::to_string(columns) + " by " + std::to_string(rows) +
                      " pixels is refused: at most " + std::to_string(static_cast<int>(greatest_picture_side)) +
                      " pixels each way are made.";
    picture.too_large = true;
    g_object_unref(handle);
    return picture;
  }
  cairo_surface_t* const surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, columns, rows);
  cairo_t* const context = cairo_create(surface);
  const RsvgRectangle viewport{0, 0, width, height};
  const bool rendered = rsvg_handle_render_document(handle, context, &viewport, &error) != 0;
  if (!rendered) {
    picture.failure =
        std::string("the picture could not be rasterised: ") + (error ? error->message : "no reason given");
    if (error) g_error_free(error);
  } else if (cairo_surface_write_to_png_stream(surface, append_bytes, &picture.bytes) != CAIRO_STATUS_SUCCESS) {
    picture.failure = "the picture could not be encoded as PNG.";
    picture.bytes.clear();
  }
  cairo_destroy(context);
  cairo_surface_destroy(surface);
  g_object_unref(handle);
  return picture;
}

}  // namespace signal_view
