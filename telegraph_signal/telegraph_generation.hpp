#pragma once
// The generation and taper rules of the random-telegraph signal, with the draw source a parameter.

#include <cstdint>

#include "signal_file/signal_file.hpp"

namespace telegraph_signal {

using Samples = signal_file::SampleBuffer<120000>;

// Sets samples 1 to n (none when n <= 0) to a level that starts at the amplitude. After sample i
// is stored, when i mod clock_interval = 1, a draw above 0.5 flips the level's sign, so a flip
// first shows in sample i + 1. clock_interval is at least 1; with 1 no draw is taken. draw() gives
// the next uniform draw on [0, 1): the program's UniformRandom, or a test's planned draws.
template <typename DrawSource>
void make_telegraph_samples(Samples& samples, std::int32_t n, std::int32_t clock_interval, float amplitude,
                            DrawSource&& draw) {
  for (std::int32_t i = 1; i <= n; ++i) {
    samples.at(i) = amplitude;
    if (i % clock_interval == 1 && draw() > 0.5f) amplitude = -amplitude;
  }
}

// Multiplies sample i, for i from 1 to n, by sin(i x two_pi / (2n)): a half-sine over the record.
void apply_sine_taper(Samples& samples, std::int32_t n);

}  // namespace telegraph_signal
