#pragma once
// The transfer of a signal's samples, for the writer, which tells the operator of samples that
// did not fit their fields.

#include <span>
#include <string_view>

#include "signal_file/text_io.hpp"
#include "writing_sink.hpp"

namespace signal_file::detail {

// As formatted_write of the reals: also which of them it wrote as asterisks.
AsteriskItems write_reals(Channel channel, std::string_view format, std::span<const float> reals);

// Which of the reals write_reals would write as asterisks under the format, which must be valid
// for them (real_format_refusal is empty); the records go nowhere.
AsteriskItems asterisk_reals(std::string_view format, std::span<const float> reals);

}  // namespace signal_file::detail
