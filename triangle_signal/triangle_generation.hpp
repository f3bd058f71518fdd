#pragma once
// The two parts of a triangle-wave signal: a quarter-period ramp from zero, then the periodic
// triangle. np, nh and nq are the samples of a period, a half and a quarter period: the period's
// sampling intervals q, q / 2 and q / 4, each rounded to the nearest, halves away from zero.

#include <cstdint>

#include "signal_file/test_signal.hpp"

namespace triangle_signal {

using Samples = signal_file::TestSignalSamples;

// Sample i, for i from 1 to nq (none when nq < 1), is amplitude x t / period x 4 at t = (i - 1) dt:
// the ramp fills them whatever the sample count is. The caller keeps nq within the samples.
void make_triangle_ramp(Samples& samples, std::int32_t nq, float dt, float period, float amplitude);

// Samples nq + 1 to n: with m = (i + np - nq) mod |np|, where the phase starts one step past the
// crest that ends the ramp, (1 - 2m / nh) amplitude while m <= nh, else (2m / nh - 3) amplitude.
// nh is not 0, and nq + 1 is at least 1 where there is a sample to make.
void make_triangle_periodic_part(Samples& samples, std::int32_t n, std::int32_t np, std::int32_t nh, std::int32_t nq,
                                 float amplitude);

}  // namespace triangle_signal
