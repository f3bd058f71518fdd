#include "table_motion_generation.hpp"

#include "signal_file/sine.hpp"

namespace table_motion_signal {

void make_table_motion_pulses(Samples& samples, std::int32_t n, std::int32_t event_interval, std::int32_t pulse_length,
                              float amplitude) {
  if (pulse_length < 1) return;
  const float pi = signal_file::two_pi() / 2.0f;
  const float r = 1.0f / static_cast<float>(pulse_length);
  float f = 0.5f;
  // Formed in 64 bits, as n - M can leave the 32-bit range for very negative n; M >= 2 as L < M.
  const std::int64_t events = (std::int64_t{n} - event_interval) / event_interval;
  for (std::int64_t event = 1; event <= events; ++event) {
    const auto k = static_cast<std::int32_t>(event * event_interval);
    for (std::int32_t j = 1; j <= pulse_length; ++j) {
      const float phase = (static_cast<float>(j) * pi) * r;
      samples.at(k + j) = signal_file::times_sine(amplitude, phase) * f;
    }
    amplitude = -amplitude;
    f = 1.0f;
  }
}

}  // namespace table_motion_signal
