#pragma once
// The capacity test every program makes on the operator's sample count.

#include <cstdint>

#include "signal_file/run_control.hpp"
#include "signal_file/sentence.hpp"
#include "signal_file/signal_file.hpp"

namespace signal_file {

// Refuses the reply (status 1, one diagnostic line) when n is more than the buffer holds; 0 and
// negative counts pass.
template <std::int32_t Capacity>
void check_sample_count(std::int32_t n, const SampleBuffer<Capacity>& /*samples*/) {
  if (n > Capacity) {
    fail_run(ExitStatus::reply_refused,
             Sentence() << "the number of samples " << n << " is refused: at most " << Capacity
                         << " samples can be made.");
  }
}

}  // namespace signal_file
