#pragma once
// Numbers as the tool prints them.

#include <string>

namespace signal_view {

// The shortest text that reads back as the same float: 1.5 -> "1.5", 0.1f -> "0.1", NaN -> "NaN".
std::string shortest_text(float value);
// The shortest text that reads back as the same double: 0.1 -> "0.1", 1e-300 -> "1e-300".
std::string shortest_double_text(double value);
// A double to six significant digits, without trailing zeros: 0.57735026 -> "0.57735".
std::string six_digits_text(double value);

}  // namespace signal_view
