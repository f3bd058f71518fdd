#pragma once
// The pulses of a simulated table motion: a half-sine after every event, alternating in sign,
// the first at half amplitude.

#include <cstdint>

#include "signal_file/test_signal.hpp"

namespace table_motion_signal {

using Samples = signal_file::TestSignalSamples;

// For the events e = 1 to (n - M) / M, M being event_interval, sets samples eM + 1 to eM + L, L
// being pulse_length, to a_e x sin(j pi / L) x f_e for j = 1 to L: a_e is the amplitude with its
// sign flipped at every event after the first, f_e 1/2 for the first event and 1 after it. The
// 32-bit pi is half of two_pi(). Nothing is set when L < 1 or n < 2M. Precondition: L < M, so
// every pulse ends before sample n.
void make_table_motion_pulses(Samples& samples, std::int32_t n, std::int32_t event_interval, std::int32_t pulse_length,
                              float amplitude);

}  // namespace table_motion_signal
