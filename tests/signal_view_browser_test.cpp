// signal_view's pictures as a browser shows them: each SVG is rendered by headless Chromium to a
// PNG, and the pixels must show the trace where the samples say and the texts. Skipped where no
// Chromium is found (SIGNAL_VIEW_CHROMIUM names one, else chromium-headless-shell or chromium on
// the PATH); .ci/install-deps installs it. The SVGs must also parse as XML (xmllint).

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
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

// What signal_view is asked to draw: its command and options, the files (name and text) and the
// extension of the picture it writes; panel_lines is the comment or legend lines of its panel.
struct Drawing {
  std::vector<std::string> arguments = {"plot"};
  std::vector<std::pair<std::string, std::string>> files;
  std::string extension = ".svg";
  std::int32_t panel_lines = 1;
};

class BrowserPicture : public testing::Test {
 protected:
  // The picture signal_view draws (SVG or PNG), and its screenshot in the browser.
  std::optional<Picture> render(const std::string& name, const std::string& file) {
    return render(name, Drawing{.files = {{name + ".dat", file}}});
  }
  std::optional<Picture> render(const std::string& name, const Drawing& drawing) {
    std::vector<std::string> arguments = drawing.arguments;
    for (const auto& [file_name, text] : drawing.files) {
      const fs::path data = scratch_.path() / file_name;
      std::ofstream(data) << text;
      arguments.push_back(data.string());
    }
    const fs::path picture_file = scratch_.path() / (name + drawing.extension);
    arguments.insert(arguments.end(), {"-o", picture_file.string()});
    const auto run = program_harness::run_program(PROGRAM_PATH, arguments, "");
    EXPECT_EQ(run.exit_status, 0) << run.standard_error;
    if (!chromium_) return std::nullopt;
    const fs::path png = scratch_.path() / (name + ".screenshot.png");
    const int height = static_cast<int>(panel_layout(0, drawing.panel_lines).bottom);
    std::string command = chromium_->string() +
                          " --headless --disable-gpu --disable-quic --no-first-run --disable-background-networking"
                          " --disable-component-update --disable-sync --hide-scrollbars"
                          " --user-data-dir=" +
                          (scratch_.path() / ("profile-" + name)).string();
    if (::geteuid() == 0) command += " --no-sandbox";
    command += " --window-size=" + std::to_string(static_cast<int>(plot_document_width)) + "," +
               std::to_string(height) + " --screenshot=" + png.string() + " file://" + picture_file.string() +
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

namespace signal_view {
namespace {

// The same peak, rasterised by librsvg to PNG and shown by the browser as an image.
TEST_F(BrowserPicture, APngShowsWhatItsSvgShows) {
  std::vector<float> samples(101, 0.0f);
  for (int i = 0; i <= 100; ++i) samples[static_cast<std::size_t>(i)] = static_cast<float>(i <= 30 ? i : 60 - i) / 3.0f;
  const auto picture = render(
      "peak_png", Drawing{.files = {{"peak.dat", signal_file_of("peak at 30", samples, 0.5f)}}, .extension = ".png"});
  ASSERT_TRUE(picture);
  const Picture written(scratch_.path() / "peak_png.png");  // one pixel per unit of the SVG
  EXPECT_EQ(written.width(), static_cast<int>(plot_document_width));
  EXPECT_EQ(written.height(), static_cast<int>(layout_.bottom));
  const int x = plot_left_ + static_cast<int>(30.0 / 100.0 * plot_area_width);
  EXPECT_GT(picture->count(x - 1, plot_top_ - 2, x + 1, plot_top_ + 4, trace_ink), 0) << "peak at column " << x;
  EXPECT_EQ(picture->count(plot_left_ + 5, plot_top_ - 2, x - 30, plot_top_ + 4, trace_ink), 0);
  expect_texts(*picture, layout_);
}

bool red_ink(Rgba p) { return p.r > 160 && p.r > p.g + 80 && p.r > p.b + 80; }

// Two signals in one panel: each trace in its colour where its samples are, and a legend line
// with a swatch of that colour for each.
TEST_F(BrowserPicture, AnOverlayShowsEachTraceInItsColourWithALegend) {
  const std::vector<float> high(100, 1.0f);
  std::vector<float> low(100, 0.0f);
  low[0] = -1.0f;  // amplitude -1 to 1
  const auto picture = render("overlay", Drawing{.arguments = {"plot", "--overlay"},
                                                 .files = {{"high.dat", signal_file_of("high", high, 0.1f)},
                                                           {"low.dat", signal_file_of("low", low, 0.1f)}},
                                                 .panel_lines = 2});
  ASSERT_TRUE(picture);
  const PanelLayout layout = panel_layout(0, 2);
  const int top = static_cast<int>(layout.plot_top);
  const int middle = static_cast<int>((layout.plot_top + layout.plot_bottom) / 2);
  EXPECT_GT(picture->count(plot_left_ + 10, top - 1, plot_right_ - 10, top + 1, trace_ink), 500) << "high, blue";
  EXPECT_GT(picture->count(plot_left_ + 10, middle - 1, plot_right_ - 10, middle + 1, red_ink), 500) << "low, red";
  EXPECT_EQ(picture->count(plot_left_ + 10, top + 4, plot_right_ - 10, middle - 4, trace_ink), 0);
  for (const auto& [line, ink] : {std::pair{0, &trace_ink}, std::pair{1, &red_ink}}) {
    const int baseline = static_cast<int>(layout.first_comment_baseline + layout.comment_spacing * line);
    EXPECT_GT(picture->count(plot_left_, baseline - 7, plot_left_ + 18, baseline - 2, ink), 30) << "swatch " << line;
    EXPECT_GT(picture->count(plot_left_ + 24, baseline - 10, plot_left_ + 120, baseline + 2, text_ink), 30)
        << "legend " << line;
  }
}

// A tone of 12.5 Hz sampled every 10 ms: the density peaks in its column of the logarithmic
// frequency axis (0.0977 to 50 Hz) near the top of the dB axis, which runs from 20 down to -120
// dB, and lies at its foot elsewhere.
TEST_F(BrowserPicture, ASpectrumPeaksAtItsTonesFrequency) {
  std::vector<float> samples(4096);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    samples[i] = static_cast<float>(std::sin(2 * std::numbers::pi * 12.5 * 0.01 * static_cast<double>(i)));
  }
  const auto picture = render(
      "spectrum", Drawing{.arguments = {"spectrum"}, .files = {{"tone.dat", signal_file_of("tone", samples, 0.01f)}}});
  ASSERT_TRUE(picture);
  const double low = 100.0 / 1024;
  const int x = plot_left_ + static_cast<int>(std::log(12.5 / low) / std::log(50 / low) * plot_area_width);
  const int peak = plot_top_ + static_cast<int>((20 - 5.3) / 140 * plot_area_height);
  EXPECT_GT(picture->count(x - 2, peak - 3, x + 2, peak + 3, trace_ink), 0) << "peak at column " << x;
  EXPECT_EQ(picture->count(plot_left_ + 5, plot_top_ - 2, plot_right_ - 5, peak - 5, trace_ink), 0);
  EXPECT_EQ(picture->count(plot_left_ + 5, plot_top_ - 2, x - 20, plot_bottom_ - 5, trace_ink), 0);
  EXPECT_EQ(picture->count(x + 20, plot_top_ - 2, plot_right_ - 5, plot_bottom_ - 5, trace_ink), 0);
  EXPECT_GT(picture->count(plot_left_ + 5, plot_bottom_ - 2, x - 20, plot_bottom_ + 2, trace_ink), 300);
  expect_texts(*picture, layout_);
}

}  // namespace
}  // namespace signal_view
