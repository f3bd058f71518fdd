#pragma once
// One formatted transfer: a format parsed once, then walked over all the items to find any fault
// before output, and walked again over the same items to assemble the records and hand them to
// their destination. The format is parsed into the transfer, which also holds the record and the
// storage of one field: 0.3 MB, so a program keeps one in static storage and uses it for every
// transfer in turn.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "edit_real.hpp"
#include "format_parse.hpp"
#include "record.hpp"
#include "signal_file/limits.hpp"
#include "transfer_fault.hpp"
#include "transfer_items.hpp"
#include "writing_sink.hpp"

namespace signal_file::detail {

class Transfer {
 public:
  // Parses the format for the checks and writes that follow: a fault of the format, or none.
  // After a fault no transfer may be checked or written until a format is parsed without one.
  TransferFault parse(std::string_view format);

  // Walks the format over the items as write would, writing nothing: the first fault, or none.
  // The records may hold max_transfer_bytes, line ends included.
  TransferFault check(const TransferItems& items, const Destination& destination);

  // As check, for count reals not yet known, whose records may hold max_bytes: also every data
  // edit descriptor must suit a real, a scale factor is refused where an edit forbids it for some
  // real, and a field of width 0 counts at the longest that any real gives.
  TransferFault check_reals(std::size_t count, std::uint64_t max_bytes = max_transfer_bytes);
  // As check_reals, for these samples: a scale factor is refused only where a sample's edit
  // forbids it, and the records are measured with the samples' own fields.
  TransferFault check_reals(std::span<const float> samples, std::uint64_t max_bytes = max_transfer_bytes);

  // Whether the last check looked at the values of the items (a scale factor that some values
  // forbid, fields of width 0 that at their longest would not fit): only then could other values
  // of the same count give another outcome.
  bool check_read_values() const { return check_read_values_; }

  // Writes the records of the items to the destination, and tells which items it wrote as
  // asterisks. Precondition: check found no fault in the same items for the same destination.
  AsteriskItems write(const TransferItems& items, const Destination& destination);

  // The bytes of the records, line ends included, that the last check measured: those the write
  // makes where every field has a width; only a guess where one has width 0, as known reals may be
  // checked as if they could be any.
  std::uint64_t measured_bytes() const { return measured_bytes_; }

 private:
  TransferFault check(const TransferItems& items, bool internal, std::uint64_t max_bytes);
  TransferFault walk_check(const TransferItems& items, bool internal, std::uint64_t max_bytes);
  // The first data edit descriptor of the format that cannot edit a real, wherever it stands.
  TransferFault descriptor_unsuited_to_reals() const;

  ParsedFormat format_;
  bool check_read_values_ = false;
  std::uint64_t measured_bytes_ = 0;
  Record record_;
  // The widest field is F0.d of the largest d under the largest kP (E0.dEe of the largest d and e
  // is shorter); a field longer than a record is refused after it was edited, so it must still
  // fit here.
  std::array<char, max_minimal_real_field(max_record_length, max_record_length)> field_{};
};

}  // namespace signal_file::detail
