#pragma once
// The capacity test every program makes on the operator's sample count.

#include <cstdint>

#include "signal_file/sentence.hpp"

namespace signal_file {

// Why the sample count n, given as the reply, is refused: it is more than the capacity of the
// program's samples. Empty for every other count, 0 and negative ones included.
inline Sentence sample_count_refusal(Quoted reply, std::int32_t n, std::int32_t capacity) {
  if (n <= capacity) return {};
  return Sentence() << "the number of samples " << reply << " is refused: at most " << capacity
                    << " samples can be made.";
}

}  // namespace signal_file
