#pragma once
// The one-sided power spectral density of a signal by Welch's method, as scipy.signal.welch
// computes it with scaling="density": segments of the samples, overlapping by half, each with
// its mean removed and multiplied by a window; the squared magnitudes of their discrete Fourier
// transforms (FFTW) averaged, scaled by 1 / (fs * sum of the window's squares), and doubled at
// every frequency but 0 and, for an even segment length, the Nyquist frequency.

#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace signal_view {

enum class SpectrumWindow {
  hann,         // periodic, as scipy.signal.get_window("hann", n) gives: 0.5 - 0.5 cos(2 pi k / n)
  rectangular,  // scipy's "boxcar"
};

inline constexpr std::size_t default_segment_length = 1024;

struct WelchSettings {
  std::size_t segment_length = default_segment_length;  // shortened to the samples where they are fewer
  SpectrumWindow window = SpectrumWindow::hann;
};

struct Spectrum {
  std::vector<double> frequency;  // Hz, from 0 in steps of fs / segment length
  std::vector<double> density;    // unit^2 / Hz at each frequency
  std::size_t segment_length = 0;
  std::size_t segment_count = 0;
};

// Of finite samples `interval` seconds apart (above 0), at least 2 of them, in double.
Spectrum welch_spectrum(std::span<const float> samples, double interval, const WelchSettings& settings);

}  // namespace signal_view
