/*
 * Estimates how a signal's power is spread over frequency. welch_spectrum lays out the segments,
 * writes each in turn into the input buffer of one RealTransform, and lets add_power transform it
 * and add to the running sums, which are scaled once at the end.
 */
#include "welch_spectrum.hpp"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

namespace signal_view {
namespace {

std::vector<double> window_of(SpectrumWindow window, std::size_t length) {
  std::vector<double> weights(length, 1.0);
  if (window == SpectrumWindow::hann) {
    for (std::size_t k = 0; k < length; ++k) {
      // Dividing by length, not length - 1, makes the window periodic: length 4 gives 0, 0.5, 1,
      // 0.5.
      weights[k] = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(k) / static_cast<double>(length));
    }
  }
  return weights;
}

// One real-to-complex transform of a fixed length, planned once for all segments.
class RealTransform {
 public:
  // Members are initialised in the order they are declared, so both buffers exist before the plan
  // that is bound to them; keep that order.
  explicit RealTransform(std::size_t length)
      : length_(length),
        input_(fftw_alloc_real(length)),
        output_(fftw_alloc_complex(length / 2 + 1)),
        plan_(fftw_plan_dft_r2c_1d(static_cast<int>(length), input_, output_, FFTW_ESTIMATE)) {}
  // A copy would destroy the same plan and free the same buffers twice.
  RealTransform(const RealTransform&) = delete;
  RealTransform& operator=(const RealTransform&) = delete;
  ~RealTransform() {
    fftw_destroy_plan(plan_);
    fftw_free(output_);
    fftw_free(input_);
  }
  std::span<double> input() { return {input_, length_}; }
  // Adds each bin's squared magnitude to power.
  void add_power(std::span<double> power) {
    fftw_execute(plan_);
    for (std::size_t k = 0; k < power.size(); ++k)
      power[k] += output_[k][0] * output_[k][0] + output_[k][1] * output_[k][1];
  }

 private:
  std::size_t length_;
  double* input_;
  fftw_complex* output_;
  fftw_plan plan_;
};

}  // namespace

Spectrum welch_spectrum(std::span<const float> samples, double interval, const WelchSettings& settings) {
  Spectrum spectrum;
  const std::size_t length = std::min(settings.segment_length, samples.size());
  const std::size_t step = length - length / 2;
  // Counts whole segments only; samples left over at the end are not used. Ten samples in segments
  // of 4 give a step of 2 and (10 - 2) / 2 = 4 segments, starting at 0, 2, 4 and 6. An odd length
  // of 5 gives a step of 3 and an overlap of 2.
  const std::size_t segments = (samples.size() - length / 2) / step;
  spectrum.segment_length = length;
  spectrum.segment_count = segments;

  const std::vector<double> window = window_of(settings.window, length);
  const std::size_t bins = length / 2 + 1;
  std::vector<double> power(bins, 0.0);
  RealTransform transform(length);
  for (std::size_t s = 0; s < segments; ++s) {
    const std::span<const float> segment = samples.subspan(s * step, length);
    const double mean = std::accumulate(segment.begin(), segment.end(), 0.0) / static_cast<double>(length);
    const std::span<double> input = transform.input();
    for (std::size_t k = 0; k < length; ++k) input[k] = (segment[k] - mean) * window[k];
    transform.add_power(power);
  }

  const double sampling_rate = 1.0 / interval;
  const double window_power = std::inner_product(window.begin(), window.end(), window.begin(), 0.0);
  const double scale = 1.0 / (sampling_rate * window_power * static_cast<double>(segments));
  spectrum.frequency.resize(bins);
  spectrum.density.resize(bins);
  for (std::size_t k = 0; k < bins; ++k) {
    // These bins have no mirror image at a negative frequency whose power must be added. For
    // length 5 the last bin, 2, has one and is doubled.
    const bool single = k == 0 || (length % 2 == 0 && k == bins - 1);
    spectrum.frequency[k] = static_cast<double>(k) * sampling_rate / static_cast<double>(length);
    spectrum.density[k] = power[k] * scale * (single ? 1.0 : 2.0);
  }
  return spectrum;
}

}  // namespace signal_view
