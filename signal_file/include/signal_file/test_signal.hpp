#pragma once
// What triangle_signal and table_motion_signal share, as they make the same kind of file: up to
// 66000 samples and 64 comment lines under the title "     Test signal".

#include <cstdint>
#include <string_view>

#include "signal_file/sentence.hpp"
#include "signal_file/signal_file.hpp"

namespace signal_file {

using TestSignalSamples = SampleBuffer<66000>;
using TestSignalComments = CommentList<64>;
inline constexpr std::string_view test_signal_title = "     Test signal";

// Both divide by the sampling interval: why one of 0, given as the reply, is refused, or an empty
// sentence.
inline Sentence zero_sampling_interval_refusal(Quoted reply, float dt) {
  if (dt != 0.0f) return {};
  return Sentence() << "the sampling interval " << reply << " is refused: a signal needs a nonzero one.";
}

}  // namespace signal_file
