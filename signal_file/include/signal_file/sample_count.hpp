#pragma once
// The capacity test every program makes on the operator's sample count.

#include <cstdint>

#include "signal_file/run_control.hpp"
#include "signal_file/sentence.hpp"

namespace signal_file {

// Refuses the reply (status 1, one diagnostic line) when n is more than the capacity of the
// program's samples; 0 and negative counts pass.
inline void check_sample_count(std::int32_t n, std::int32_t capacity) {
  if (n > capacity) {
    fail_run(ExitStatus::reply_refused, Sentence() << "the number of samples " << n << " is refused: at most "
                                                   << capacity << " samples can be made.");
  }
}

}  // namespace signal_file
