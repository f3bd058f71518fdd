#pragma once
// The generation and taper rules of the random-telegraph signal, with the draw source a parameter.

#include <cstdint>

#include "signal_file/signal_file.hpp"

namespace telegraph_signal {

using Samples = signal_file::SampleBuffer<120000>;

// A source of uniform draws on [0, 1).
using DrawSource = float (*)();

// Sets samples 1 to n (none when n <= 0) to a level that starts at the amplitude. After sample i
// is stored, when i mod clock_interval = 1, a draw above 0.5 flips the level's sign, so a flip
// first shows in sample i + 1. clock_interval is at least 1; with 1 no draw is taken.
void make_telegraph_samples(Samples& samples, std::int32_t n, std::int32_t clock_interval, float amplitude,
                            DrawSource draw);

// Multiplies sample i, for i from 1 to n, by sin(i x two_pi / (2n)): a half-sine over the record.
void apply_sine_taper(Samples& samples, std::int32_t n);

}  // namespace telegraph_signal
