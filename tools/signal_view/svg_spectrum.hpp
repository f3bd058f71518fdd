#pragma once
// A picture of spectra as one SVG document, a panel per signal: its title and the Welch
// settings as text, a logarithmic frequency axis from the lowest frequency above 0 to the
// Nyquist frequency, and the density in dB (10 log10 of unit^2/Hz), from its peak above 0 Hz
// (named in the corner) down to at most 120 dB below it unless --ylim says otherwise.

#include <string>
#include <vector>

#include "picture_settings.hpp"
#include "signal.hpp"
#include "welch_spectrum.hpp"

namespace signal_view {

struct SpectrumOfSignal {
  const Signal* signal = nullptr;
  Spectrum spectrum;
  SpectrumWindow window = SpectrumWindow::hann;
};

// Lines of text besides the title in each panel, for picture_settings.
inline constexpr std::int32_t spectrum_panel_lines = 1;

std::string spectrum_picture(const std::vector<SpectrumOfSignal>& spectra, const PictureSettings& settings);

}  // namespace signal_view
