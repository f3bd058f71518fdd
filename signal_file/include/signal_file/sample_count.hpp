#pragma once
// The capacity test every program makes on the operator's sample count.

#include <cstdint>

#include "signal_file/sentence.hpp"
#include "signal_file/signal_file.hpp"

namespace signal_file {

// Why the sample count n is refused: it is more than the buffer holds. Empty for every other
// count, 0 and negative ones included.
template <std::int32_t Capacity>
Sentence sample_count_refusal(std::int32_t n, const SampleBuffer<Capacity>& /*samples*/) {
  if (n <= Capacity) return {};
  return Sentence() << "the number of samples " << n << " is refused: at most " << Capacity
                    << " samples can be made.";
}

}  // namespace signal_file
