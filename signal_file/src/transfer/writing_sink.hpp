#pragma once
// The sink of the write: edits each field into the record and hands every complete record to
// its destination. It runs only over a transfer the MeasuringSink found no fault in, so a field
// that does not fit is a failed check of the library itself.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "format_walk.hpp"
#include "output_channel.hpp"
#include "real_run_editor.hpp"
#include "record.hpp"
#include "transfer_fault.hpp"
#include "transfer_items.hpp"
#include "transfer_walk.hpp"

namespace signal_file::detail {

// Where the records go: a channel, or the one record of an internal write.
struct Destination {
  OutputChannel* channel = nullptr;  // of a file or console transfer
  std::span<char> target;            // of an internal write
  bool internal = false;
};

// The items a transfer wrote as asterisks, as their values did not fit their fields.
struct AsteriskItems {
  std::size_t count = 0;
  std::size_t first = 0;  // the first of them, counted from 1; 0 while there is none

  void add(std::size_t item) {
    if (count++ == 0) first = item;
  }
  // The fields of a run that begins with item first_item.
  void add(const EditedRun& run, std::size_t first_item) {
    if (run.asterisk_fields == 0) return;
    if (count == 0) first = first_item + run.first_asterisk_field;
    count += run.asterisk_fields;
  }
};

class WritingSink {
 public:
  // field: room for any one field, edited there and then placed in the record.
  WritingSink(Record& record, std::span<char> field, const Destination& destination)
      : record_(record), field_(field), destination_(destination) {}

  Flow step_taken(std::uint64_t /*edits*/) { return Flow::go_on; }
  Flow edit_items(const FormatStep& step, const TransferItems& items, std::size_t& next, std::size_t end);
  // Each field is written in place in the record.
  Flow edit_reals(const FormatStep& step, const TransferItems& items, std::size_t& next, std::size_t end);
  Flow place_text(const FormatStep& step) {
    put(step.text);
    return Flow::go_on;
  }
  // Once a write has failed, the rest of the transfer is lost too: the failure is reported when
  // the file is closed, without formatting what can no longer be written.
  Flow end_record(const FormatStep& step);
  // Once the cycle repeats and is one run of reals, the rest of the records are made without
  // walking the format, each straight in the channel's buffer where it takes them so.
  Flow revert(const Cycle& cycle, const TransferItems& items, std::size_t& next);
  void end_transfer() { emit(); }
  // A transfer is written only after its check, which meets every fault first.
  [[noreturn]] void meet_fault(const TransferFault& fault);
  const AsteriskItems& asterisks() const { return asterisks_; }

 private:
  // The field of item `number` (from 1).
  std::string_view edited_field(const DataEdit& edit, const Item& item, std::size_t number);
  void put(std::string_view text);
  void emit();
  // reals: the items' floats or doubles.
  template <typename Real>
  void write_repeated_runs(const FormatStep& run, const TransferItems& items, std::span<const Real> reals,
                           std::size_t& next);
  void write_repeated_minimal_runs(const FormatStep& run, const TransferItems& items, std::size_t& next);

  Record& record_;
  std::span<char> field_;
  const Destination& destination_;
  AsteriskItems asterisks_;
  RealRunEditor run_editor_;  // of the last run of reals, kept while the edit stays the same
};

}  // namespace signal_file::detail
