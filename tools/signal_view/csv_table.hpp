#pragma once
// The samples of signals as comma-separated rows for spreadsheets and plotting tools.

#include <string>
#include <vector>

#include "signal.hpp"

namespace signal_view {

// A field as RFC 4180 writes it: in double quotes, its quotes doubled, where it holds a comma,
// a quote or a line end: a,b -> "a,b".
std::string csv_field(const std::string& text);

// Why the signals cannot share one table: the first two whose sample counts or intervals
// differ, both named; "" when they can.
std::string table_refusal(const std::vector<Signal>& signals);

// A header row, then one row per sample: the time (i - 1) * dt in seconds, exact in decimal,
// and each signal's sample in its shortest exact form (NaN for a gap). The header is
// "time,value" for one signal, else "time" and the file names, quoted where they need it.
// Precondition: table_refusal finds none.
std::string csv_table(const std::vector<Signal>& signals);

}  // namespace signal_view
