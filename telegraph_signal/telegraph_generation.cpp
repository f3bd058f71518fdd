#include "telegraph_generation.hpp"

#include "signal_file/sine.hpp"

namespace telegraph_signal {

void apply_sine_taper(Samples& samples, std::int32_t n) {
  if (n <= 0) return;  // 2n would overflow for the most negative counts
  const float taper_step = signal_file::two_pi() / static_cast<float>(2 * n);
  for (std::int32_t i = 1; i <= n; ++i) {
    const float x = static_cast<float>(i) * taper_step;
    samples.at(i) = signal_file::times_sine(samples.at(i), x);
  }
}

}  // namespace telegraph_signal
