/*
 * Loads librsvg at run time, has it parse the SVG and draw it on a cairo image, and collects the
 * encoded PNG in a string. RsvgLibrary holds the loaded library and remembers its first failure,
 * so the lookups can run in a row and be checked once. From then on png_of_svg owns a handle, a
 * surface and a context, and releases what it has made on each way out.
 */
#include "png_picture.hpp"

#include <cairo.h>
#include <dlfcn.h>
#include <librsvg/rsvg.h>

#include <cmath>
#include <string>

#include "plot_layout.hpp"

namespace signal_view {
namespace {

// librsvg, and cairo and GLib through it, loaded only for a PNG: mapping them and the some fifty
// libraries they need at every start would cost every command some 10 ms.
class RsvgLibrary {
 public:
  // Never unloaded (RTLD_NODELETE): fontconfig keeps its cache for the life of the process, and
  // a leak checker must still see whose it is.
  RsvgLibrary() : handle_(::dlopen(RSVG_SONAME, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE)) {
    // dlerror tells of the latest failure only, so it is read at once.
    if (handle_ == nullptr) failure_ = std::string(RSVG_SONAME " could not be loaded: ") + ::dlerror();
  }
  // A copy would close the same handle a second time.
  RsvgLibrary(const RsvgLibrary&) = delete;
  RsvgLibrary& operator=(const RsvgLibrary&) = delete;
  ~RsvgLibrary() {
    if (handle_ != nullptr) ::dlclose(handle_);
  }
  const std::string& failure() const { return failure_; }

  // The library's function of that name, of the type that its header declares.
  template <typename Function>
  Function* symbol(const char* name) {
    // dlsym on a handle searches the library's dependencies too, which is how the cairo and GLib
    // functions are found.
    void* const address = handle_ == nullptr ? nullptr : ::dlsym(handle_, name);
    // The first failure is kept: after a failed load, the lookups that follow do not replace the
    // reason with a missing name.
    if (address == nullptr && failure_.empty()) failure_ = std::string(name) + " was not found in " RSVG_SONAME;
    return reinterpret_cast<Function*>(address);
  }

 private:
  void* handle_;
  std::string failure_;
};

// By the type alone, so that nothing links against the library.
#define RSVG_SYMBOL(library, name) library.symbol<decltype(name)>(#name)

// cairo hands over the PNG in pieces; closure is the string that gathers them.
cairo_status_t append_bytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

std::string rasterising_failure(const std::string& reason) {
  return "the picture could not be rasterised to PNG: " + reason + ".";
}

}  // namespace

PngPicture png_of_svg(std::string_view svg) {
  PngPicture picture;
  RsvgLibrary library;
  const auto new_from_data = RSVG_SYMBOL(library, rsvg_handle_new_from_data);
  const auto intrinsic_size = RSVG_SYMBOL(library, rsvg_handle_get_intrinsic_size_in_pixels);
  const auto render_document = RSVG_SYMBOL(library, rsvg_handle_render_document);
  const auto object_unref = RSVG_SYMBOL(library, g_object_unref);
  const auto error_free = RSVG_SYMBOL(library, g_error_free);
  const auto surface_create = RSVG_SYMBOL(library, cairo_image_surface_create);
  const auto context_create = RSVG_SYMBOL(library, cairo_create);
  const auto write_png = RSVG_SYMBOL(library, cairo_surface_write_to_png_stream);
  const auto context_destroy = RSVG_SYMBOL(library, cairo_destroy);
  const auto surface_destroy = RSVG_SYMBOL(library, cairo_surface_destroy);
  if (!library.failure().empty()) {
    picture.failure = rasterising_failure(library.failure());
    return picture;
  }

  GError* error = nullptr;
  // Copies the message before freeing the error that holds it. The pointer is not reset, so this
  // may run only once for an error.
  const auto take_error = [&] {
    const std::string reason = error != nullptr ? error->message : "librsvg gave no reason";
    if (error != nullptr) error_free(error);
    return rasterising_failure(reason);
  };
  RsvgHandle* const handle = new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &error);
  if (handle == nullptr) {
    picture.failure = take_error();
    return picture;
  }
  gdouble width = 0;
  gdouble height = 0;
  intrinsic_size(handle, &width, &height);
  // Rounded up, so that a fraction of a pixel at the edge is kept: a width of 100.5 gives 101
  // columns.
  const int columns = static_cast<int>(std::ceil(width));
  const int rows = static_cast<int>(std::ceil(height));
  if (columns <= 0 || rows <= 0 || columns > greatest_picture_side || rows > greatest_picture_side) {
    picture.failure = "a PNG of " + std::to_string(columns) + " by " + std::to_string(rows) +
                      " pixels is refused: at most " + std::to_string(static_cast<int>(greatest_picture_side)) +
                      " pixels each way are made.";
    picture.too_large = true;
    object_unref(handle);
    return picture;
  }
  cairo_surface_t* const surface = surface_create(CAIRO_FORMAT_ARGB32, columns, rows);
  cairo_t* const context = context_create(surface);
  // The viewport keeps the size before rounding, so the drawing is not stretched to the whole
  // columns and rows.
  const RsvgRectangle viewport{0, 0, width, height};
  if (render_document(handle, context, &viewport, &error) == 0) {
    picture.failure = take_error();
  } else if (write_png(surface, append_bytes, &picture.bytes) != CAIRO_STATUS_SUCCESS) {
    picture.failure = rasterising_failure("cairo could not encode it");
    // Pieces may have arrived before the encoding failed.
    picture.bytes.clear();
  }
  context_destroy(context);
  surface_destroy(surface);
  object_unref(handle);
  return picture;
}

}  // namespace signal_view
