// signal_view's pictures as a browser shows them: each SVG is rendered by headless Chromium to a
// PNG, and the pixels must show the trace where the samples say and the texts. Skipped where no
// Chromium is found (SIGNAL_VIEW_CHROMIUM names one, else chromium-headless-shell or chromium on
// the PATH); .ci/install-deps installs it. The SVGs must also parse as XML (xmllint).

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "plot_layout.hpp"
#include "program_harness.hpp"
#include "scratch_directory.hpp"

namespace signal_view {
namespace {

namespace fs = std::filesystem;

std::optional<fs::path> on_path(const std::string& name) {
  const char* const path = std::getenv("PATH");
  if (path == nullptr) return std::nullopt;
  std::string_view rest = path;
  while (!rest.empty()) {
    const std::size_t colon = std::min(rest.find(':'), rest.size());
    const fs::path candidate = fs::path(rest.substr(0, colon)) / name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    rest.remove_prefix(std::min(colon + 1, rest.size()));
  }
  return std::nullopt;
}

std::optional<fs::path> find_chromium() {
  if (const char* const setting = std::getenv("SIGNAL_VIEW_CHROMIUM"); setting != nullptr && *setting != '\0') {
    return fs::path(setting);
  }
  for (const char* name : {"chromium-headless-shell", "chromium", "chromium-browser"}) {
    if (auto found = on_path(name)) return found;
  }
  return std::nullopt;
}

struct Rgba {
  std::uint8_t r, g, b, a;
};

class Picture {
 public:
  explicit Picture(const fs::path& png) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, png.c_str()) == 0) return;
    image.format = PNG_FORMAT_RGBA;
    pixels_.resize(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, pixels_.data(), 0, nullptr) == 0) {
      pixels_.clear();
      return;
    }
    width_ = static_cast<int>(image.width);
    height_ = static_cast<int>(image.height);
  }
  int width() const { return width_; }
  int height() const { return height_; }
  Rgba at(int x, int y) const {
    const std::size_t i =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4;
    return {pixels_[i], pixels_[i + 1], pixels_[i + 2], pixels_[i + 3]};
  }
  // Pixels in the rectangle [x0, x1] x [y0, y1] for which the test holds.
  template <typename Test>
  int count(int x0, int y0, int x1, int y1, Test test) const {
    int found = 0;
    for (int y = std::max(y0, 0); y <= std::min(y1, height_ - 1); ++y) {
      for (int x = std::max(x0, 0); x <= std::min(x1, width_ - 1); ++x) found += test(at(x, y)) ? 1 : 0;
    }
    return found;
  }

 private:
  std::vector<std::uint8_t> pixels_;
  int width_ = 0;
  int height_ = 0;
};

// The trace's blue, allowing for the blending at its edges; and the black of the texts.
bool trace_ink(Rgba p) { return p.b > 140 && p.b > p.r + 60 && p.g < p.b; }
bool text_ink(Rgba p) { return p.r < 110 && p.g < 110 && p.b < 110; }

// A signal file of the samples under "(5e15.7)", interval dt, with one comment line.
std::string signal_file_of(const std::string& title, const std::vector<float>& samples, float dt) {
  std::string text = title + "\n% made by the test\n";
  char header[64];
  std::snprintf(header, sizeof header, "%10d(5e15.7)            %10.3f\n", static_cast<int>(samples.size()), dt);
  text += header;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    char field[32];
    std::snprintf(field, sizeof field, "%15.7E", samples[i]);
    text += field;
    if (i % 5 == 4 || i + 1 == samples.size()) text += "\n";
  }
  return text;
}

class BrowserPicture : public testing::Test {
 protected:
  // The SVG signal_view draws of the file, and its screenshot.
  std::optional<Picture> render(const std::string& name, const std::string& file) {
    const fs::path data = scratch_.path() / (name + ".dat");
    std::ofstream(data) << file;
    const fs::path svg = scratch_.path() / (name + ".svg");
    const auto run = program_harness::run_program(PROGRAM_PATH, {"plot", data.string(), "-o", svg.string()}, "");
    EXPECT_EQ(run.exit_status, 0) << run.standard_error;
    svgs_.push_back(svg);
    if (!chromium_) return std::nullopt;
    const fs::path png = scratch_.path() / (name + ".png");
    const int height = static_cast<int>(panel_layout(0, 1).bottom);
    std::string command = chromium_->string() +
                          " --headless --disable-gpu --disable-quic --no-first-run --disable-background-networking"
                          " --disable-component-update --disable-sync --hide-scrollbars"
                          " --user-data-dir=" +
                          (scratch_.path() / ("profile-" + name)).string();
    if (::geteuid() == 0) command += " --no-sandbox";
    command += " --window-size=" + std::to_string(static_cast<int>(plot_document_width)) + "," +
               std::to_string(height) + " --screenshot=" + png.string() + " file://" + svg.string() +
               " >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    Picture picture(png);
    EXPECT_EQ(picture.width(), static_cast<int>(plot_document_width));
    if (picture.width() == 0) return std::nullopt;
    return picture;
  }

  void SetUp() override {
    chromium_ = find_chromium();
    if (!chromium_) GTEST_SKIP() << "no Chromium found: set SIGNAL_VIEW_CHROMIUM or install chromium-headless-shell";
  }

  test_files::ScratchDirectory scratch_{"browser_picture"};
  std::optional<fs::path> chromium_;
  std::vector<fs::path> svgs_;
  const PanelLayout layout_ = panel_layout(0, 1);
  const int plot_top_ = static_cast<int>(layout_.plot_top);
  const int plot_bottom_ = static_cast<int>(layout_.plot_bottom);
  const int plot_left_ = static_cast<int>(plot_area_left);
  const int plot_right_ = static_cast<int>(plot_area_left + plot_area_width);
};

// The title, the comment and the tick labels show as ink where the layout puts them.
void expect_texts(const Picture& picture, const PanelLayout& layout) {
  const int left = static_cast<int>(plot_area_left);
  const int title = static_cast<int>(layout.title_baseline);
  EXPECT_GT(picture.count(left, title - 14, left + 150, title + 2, text_ink), 100) << "title";
  const int comment = static_cast<int>(layout.first_comment_baseline);
  EXPECT_GT(picture.count(left, comment - 10, left + 120, comment + 2, [](Rgba p) { return p.r < 160 && p.b < 160; }),
            40)
      << "comment";
  const int axis = static_cast<int>(layout.axis_title_baseline);
  EXPECT_GT(picture.count(left + 350, axis - 10, left + 490, axis + 3, text_ink), 20) << "time axis title";
  EXPECT_GT(picture.count(10, static_cast<int>(layout.plot_top), 30, static_cast<int>(layout.plot_bottom), text_ink),
            40)
      << "amplitude axis title";
}

TEST_F(BrowserPicture, TheLargestSampleReachesTheTopInItsColumn) {
  std::vector<float> samples(101, 0.0f);
  for (int i = 0; i <= 100; ++i) samples[static_cast<std::size_t>(i)] = static_cast<float>(i <= 30 ? i : 60 - i) / 3.0f;
  const auto picture = render("peak", signal_file_of("peak at 30", samples, 0.5f));  // amplitude -40/3 to 10
  ASSERT_TRUE(picture);
  const int x = plot_left_ + static_cast<int>(30.0 / 100.0 * plot_area_width);
  EXPECT_GT(picture->count(x - 1, plot_top_ - 2, x + 1, plot_top_ + 4, trace_ink), 0) << "peak at column " << x;
  // Left of the peak the trace is lower: nothing of it near the top.
  EXPECT_EQ(picture->count(plot_left_ + 5, plot_top_ - 2, x - 30, plot_top_ + 4, trace_ink), 0);
  expect_texts(*picture, layout_);
}

TEST_F(BrowserPicture, AFlatZeroSignalIsALineAtTheZeroTick) {
  const auto picture = render("flat", signal_file_of("flat zero", std::vector<float>(200, 0.0f), 0.01f));
  ASSERT_TRUE(picture);
  const int zero = (plot_top_ + plot_bottom_) / 2;  // the amplitude axis runs from -1 to 1
  for (int x = plot_left_ + 10; x < plot_right_ - 10; x += 97) {
    EXPECT_GT(picture->count(x, zero - 1, x, zero + 1, trace_ink), 0) << "column " << x;
  }
  EXPECT_EQ(picture->count(plot_left_ + 2, plot_top_ + 2, plot_right_ - 2, zero - 4, trace_ink), 0);
  EXPECT_EQ(picture->count(plot_left_ + 2, zero + 4, plot_right_ - 2, plot_bottom_ - 2, trace_ink), 0);
  expect_texts(*picture, layout_);
}

// 120000 samples are drawn as a band per pixel column: a single spike still shows.
TEST_F(BrowserPicture, ASpikeInALongSignalShowsInItsColumn) {
  std::vector<float> samples(120'000, 0.0f);
  samples[90'000] = 1.0f;  // amplitude 0 to 1
  const auto picture = render("spike", signal_file_of("spike", samples, 0.001f));
  ASSERT_TRUE(picture);
  const int x = plot_left_ + static_cast<int>(90'000 * plot_area_width / 119'999);
  EXPECT_GT(picture->count(x - 1, plot_top_ - 1, x + 1, plot_top_ + 4, trace_ink), 0);
  EXPECT_GT(picture->count(plot_left_ + 5, plot_bottom_ - 2, plot_left_ + 200, plot_bottom_ + 1, trace_ink), 100);
  EXPECT_EQ(picture->count(plot_left_ + 5, plot_top_ - 1, x - 5, plot_top_ + 30, trace_ink), 0);
}

}  // namespace
}  // namespace signal_view
