#pragma once
// `signal_view info --json`: every figure of info as JSON, for scripts.

#include <string>
#include <vector>

#include "signal.hpp"

namespace signal_view {

// An array with an object per signal, in the order given; its keys and types are those of
// tests/data/signal_view/info.schema.json. A figure that the samples do not give (no finite
// sample, an RMS of 0 for the crest factor) is null. Text that is not UTF-8 is replaced by U+FFFD.
std::string info_json(const std::vector<Signal>& signals);

}  // namespace signal_view
