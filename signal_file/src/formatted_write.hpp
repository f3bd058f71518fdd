#pragma once
// The transfer driver on an output channel of the caller's own, such as one into memory.

#include <span>
#include <string_view>

#include "output_channel.hpp"

namespace signal_file::detail {

// The samples of a signal as the real items of one transfer, as formatted_write writes them to
// the signal_file channel; the channel is not flushed.
void formatted_write(OutputChannel& channel, std::string_view format, std::span<const float> reals);

}  // namespace signal_file::detail
