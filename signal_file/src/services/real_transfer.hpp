#pragma once
// The transfer of a signal's samples, for the writer, which tells the operator of samples that
// did not fit their fields, and takes the word of a check of the same samples.

#include <cstdint>
#include <span>
#include <string_view>

#include "signal_file/text_io.hpp"
#include "signal_file/write_signal_file.hpp"
#include "writing_sink.hpp"

namespace signal_file::detail {

// As real_format_refusal of the samples, and the check's word where it had to read them.
FormatCheck check_samples_format(std::string_view format, std::span<const float> samples, std::uint64_t bytes_before);

// As formatted_write of the reals: also which of them it wrote as asterisks. A write that the
// approval covers makes no check of its own.
AsteriskItems write_reals(Channel channel, std::string_view format, std::span<const float> reals,
                          const SamplesApproval& approval = {});

// Which of the reals write_reals would write as asterisks under the format, which must be valid
// for them (real_format_refusal is empty); the records go nowhere.
AsteriskItems asterisk_reals(std::string_view format, std::span<const float> reals,
                             const SamplesApproval& approval = {});

}  // namespace signal_file::detail
