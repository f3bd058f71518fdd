/*
 * Turns a TransferFault into one sentence that quotes the format, and can end the run with it. The
 * two bounds and the second internal record have wordings of their own and return early; the other
 * kinds open with the column, and the item if there is one, then say what was expected. The
 * helpers hand back a Sentence that the caller goes on extending, so the opening has to be written
 * first and the full stop last. Limits appear in the texts as plain numbers, tied to their
 * constants by static_asserts.
 */
#include "format_faults.hpp"

#include "signal_file/limits.hpp"
#include "signal_file/run_control.hpp"
#include "signal_file/sentence.hpp"

namespace signal_file::detail {
namespace {

// The 200 is the room for the words and numbers around the quoted format, so a longer message
// needs this sum looked at again.
static_assert(Quoted::longest(quoted_format_length) + 200 <= Sentence::capacity, "a format's fault fits whole");

// "the format" and the format quoted, trailing blanks dropped, as they mean nothing.
Sentence the_format(std::string_view format) {
  Sentence sentence;
  // For a blank or empty format find_last_not_of gives npos, and npos + 1 wraps to 0, so nothing
  // is left to quote. For "(i5)  " it gives 3, and the first 4 characters stay.
  sentence << "the format " << quoted(format.substr(0, format.find_last_not_of(' ') + 1), quoted_format_length);
  return sentence;
}

Sentence invalid_at(std::string_view format, std::int32_t column) {
  Sentence sentence = the_format(format);
  sentence << " is invalid at column " << column << ": ";
  return sentence;
}

Sentence invalid_for_item_at(std::string_view format, std::int32_t column, std::size_t item) {
  Sentence sentence = the_format(format);
  sentence << " is invalid for item " << item << " at column " << column << ": ";
  return sentence;
}

std::string_view expected_for(Item::Kind kind) {
  switch (kind) {
    case Item::Kind::integer: return "an I, B, O, Z or G edit descriptor was expected for an integer";
    case Item::Kind::real:
    case Item::Kind::real64: return "an F, E, EN, ES, D, G, B, O or Z edit descriptor was expected for a real";
    case Item::Kind::text: break;
  }
  return "an A or G edit descriptor was expected for a text";
}

void append_scale_factor_range(Sentence& sentence, std::int32_t digits) {
  // The range -d < k < d+2 with its ends included: d = 3 gives -2P to 4P. The ends meet only for d
  // = 0, at 1P.
  const std::int32_t lowest = 1 - digits;
  const std::int32_t highest = digits + 1;
  if (lowest == highest) {
    sentence << "a scale factor of " << lowest << "P was expected for this digit count";
  } else {
    sentence << "a scale factor from " << lowest << "P to " << highest << "P was expected for this digit count";
  }
}

// "the format "(f1.0,99999/)" is refused: for 120000 samples it would make a signal file of
// more than 268435456 bytes (256 MiB)."
Sentence bound_passed(std::string_view format, const TransferFault& fault, TransferOf items) {
  static_assert(max_transfer_bytes == 268'435'456 && max_transfer_edits == 10'000'000, "the bounds are quoted below");
  const bool samples = items == TransferOf::signal_samples;
  Sentence sentence = the_format(format);
  sentence << " is refused: for " << fault.item_count << (samples ? " samples" : " items");
  if (fault.kind == TransferFault::Kind::too_many_edits) return sentence << " it would take more than 10000000 edits.";
  return sentence << (samples ? " it would make a signal file of more than" : " its records would pass")
                  << " 268435456 bytes (256 MiB).";
}

}  // namespace

Sentence transfer_fault_sentence(std::string_view format, const TransferFault& fault, TransferOf items) {
  using Kind = TransferFault::Kind;
  if (fault.kind == Kind::too_many_bytes || fault.kind == Kind::too_many_edits) {
    return bound_passed(format, fault, items);
  }
  if (fault.kind == Kind::second_internal_record) {
    Sentence sentence = the_format(format);
    return sentence << " begins a second record at column " << fault.column << ", but an internal write has only one.";
  }
  // Item 0 means there is no single item to name, so the sentence gives the column alone.
  Sentence sentence =
      fault.item == 0 ? invalid_at(format, fault.column) : invalid_for_item_at(format, fault.column, fault.item);
  switch (fault.kind) {
    case Kind::format: sentence << fault.expected; break;
    case Kind::unsuited_item: sentence << expected_for(fault.item_kind); break;
    case Kind::scale_factor: append_scale_factor_range(sentence, fault.digits); break;
    case Kind::no_data_to_revert:
      sentence << "a data edit descriptor was expected in the part of the format that is repeated for the "
                  "items left";
      break;
    case Kind::record_length:
      static_assert(max_record_length == 100'000, "the bound is quoted below");
      sentence << "a record of at most 100000 characters was expected";
      break;
    // The last three have returned above; naming them here lets the switch do without a default.
    case Kind::none:
    case Kind::second_internal_record:
    case Kind::too_many_bytes:
    case Kind::too_many_edits: break;
  }
  return sentence << ".";
}

void report_transfer_fault(std::string_view format, const TransferFault& fault, TransferOf items) {
  const Sentence sentence = transfer_fault_sentence(format, fault, items);
  // A second internal record leaves through the failed-check report; the exit status below serves
  // the other kinds.
  if (fault.kind == TransferFault::Kind::second_internal_record) report_failed_check(sentence);
  fail_run(ExitStatus::reply_refused, sentence);
}

}  // namespace signal_file::detail
