/*
 * Builds the sentence for each kind of format fault and ends the run with it. The helpers write
 * the common opening, which quotes the format and gives the column, and each function adds what
 * was expected and the full stop. Faults of the format itself go to fail_run as a refused reply,
 * while a second internal record goes to report_failed_check.
 */
#include "format_faults.hpp"

#include "reply_refusal.hpp"
#include "signal_file/run_control.hpp"
#include "signal_file/sentence.hpp"

namespace signal_file::detail {
namespace {

// A message quotes at most this many characters of a format, so that the reason always fits.
constexpr std::size_t shown_format_length = 60;

// The format as a message quotes it: trailing blanks dropped, as they mean nothing.
struct Quoted {
  std::string_view format;
};

// A format of blanks alone gives npos, and npos + 1 is 0, so the quoted text is empty. Leading
// blanks are kept, so columns still count from the start of the text.
Sentence& operator<<(Sentence& sentence, const Quoted& quoted_format) {
  const std::string_view format = quoted_format.format;
  return sentence << "the format " << quoted(format.substr(0, format.find_last_not_of(' ') + 1), shown_format_length);
}

// The sentence is returned unfinished, after the colon: the caller adds the expectation and the
// full stop.
Sentence invalid_at(std::string_view format, std::int32_t column) {
  Sentence sentence;
  sentence << Quoted{format} << " is invalid at column " << column << ": ";
  return sentence;
}

Sentence invalid_for_item_at(std::string_view format, std::int32_t column, std::size_t item) {
  Sentence sentence;
  sentence << Quoted{format} << " is invalid for item " << static_cast<std::int32_t>(item) << " at column "
           << column << ": ";
  return sentence;
}

}  // namespace

void refuse_format(std::string_view format, const FormatFault& fault) {
  fail_run(ExitStatus::reply_refused, invalid_at(format, fault.column) << fault.expected << ".");
}

void refuse_unsuited_item(std::string_view format, std::int32_t column, std::size_t item, Item::Kind kind) {
  std::string_view expected;
  switch (kind) {
    case Item::Kind::integer: expected = "an I or G edit descriptor was expected for an integer"; break;
    case Item::Kind::real: expected = "an F, E, EN, ES, D or G edit descriptor was expected for a real"; break;
    case Item::Kind::text: expected = "an A or G edit descriptor was expected for a text"; break;
  }
  // Item 0 comes from check_real_format, which tests the descriptors before there are items to
  // number.
  Sentence sentence = item == 0 ? invalid_at(format, column) : invalid_for_item_at(format, column, item);
  fail_run(ExitStatus::reply_refused, sentence << expected << ".");
}

void refuse_scale_factor(std::string_view format, std::int32_t column, std::size_t item, std::int32_t digits) {
  Sentence sentence = invalid_for_item_at(format, column, item);
  // These are the whole numbers strictly between -d and d + 2: for d = 3, from -2P to 4P.
  const std::int32_t lowest = 1 - digits;
  const std::int32_t highest = digits + 1;
  // The ends meet only for d = 0, where both are 1.
  if (lowest == highest) {
    sentence << "a scale factor of " << lowest << "P was expected for this digit count";
  } else {
    sentence << "a scale factor from " << lowest << "P to " << highest << "P was expected for this digit count";
  }
  fail_run(ExitStatus::reply_refused, sentence << ".");
}

// The column is that of the format's closing parenthesis, and item is the first one left without
// an edit.
void refuse_reversion(std::string_view format, std::int32_t column, std::size_t item) {
  fail_run(ExitStatus::reply_refused,
           invalid_for_item_at(format, column, item)
               << "a data edit descriptor was expected in the part of the format that is repeated for the items left.");
}

void refuse_record_length(std::string_view format, std::int32_t column) {
  // A changed limit stops the build here until the number in the message is changed with it.
  static_assert(max_record_length == 100'000, "the bound is quoted below");
  fail_run(ExitStatus::reply_refused,
           invalid_at(format, column) << "a record of at most 100000 characters was expected.");
}

// The check pass calls this at the first record end, from a slash or from reversion, before the
// target is written. For example, (i5) with two items reverts at column 4.
void report_second_internal_record(std::string_view format, std::int32_t column) {
  Sentence sentence;
  report_failed_check(sentence << Quoted{format} << " begins a second record at column " << column
                                 << ", but an internal write has only one.");
}

}  // namespace signal_file::detail
