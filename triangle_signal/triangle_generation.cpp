/*
 * Fills a 1-based sample buffer in two separate stretches, computing each value from its index
 * alone, so neither function reads what the other wrote.
 */
#include "triangle_generation.hpp"

namespace triangle_signal {

void make_triangle_ramp(Samples& samples, std::int32_t nq, float dt, float period, float amplitude) {
  if (nq < 1) return;
  Samples::check_range(1, nq);
  for (std::int32_t i = 1; i <= nq; ++i) {
    const float t = static_cast<float>(i - 1) * dt;
    samples.at(i) = amplitude * t / period * 4.0f;
  }
}

void make_triangle_periodic_part(Samples& samples, std::int32_t n, std::int32_t np, std::int32_t nh, std::int32_t nq,
                                 float amplitude) {
  const std::int64_t period_length = np < 0 ? -std::int64_t{np} : std::int64_t{np};
  for (std::int32_t i = nq + 1; i <= n; ++i) {
    float& sample = samples.at(i);
    // With np = 40, nh = 20 and nq = 10, sample 11 gives k = 41, m = 1 and 0.9 amplitude; both
    // branches reach -amplitude at m = 20.
    const std::int64_t k = std::int64_t{i} + np - nq;
    const std::int64_t m = k % period_length;
    const float slope = static_cast<float>(m) * 2.0f / static_cast<float>(nh);
    sample = m <= nh ? (1.0f - slope) * amplitude : (slope + -3.0f) * amplitude;
  }
}

}  // namespace triangle_signal
