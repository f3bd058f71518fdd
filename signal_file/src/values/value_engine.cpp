/*
 * Keeps one engine for each thread, made when first asked for, and turns the faults of the layers
 * below into Error values.
 */
#include "value_engine.hpp"

#include <memory>

#include "writing_sink.hpp"

namespace signal_file::detail {

namespace {

// Made on the heap at the thread's first call, and destroyed as the thread ends.
thread_local std::unique_ptr<ValueEngine> this_thread_engine;

}  // namespace

ValueEngine& thread_engine() {
  if (!this_thread_engine) this_thread_engine = std::make_unique<ValueEngine>();
  return *this_thread_engine;
}

Error error_of(ErrorKind kind, std::string_view sentence, std::string_view file, std::int32_t line,
               std::int32_t column) {
  // Drops one period at most, and only from the view: the caller's text is unchanged.
  if (sentence.ends_with('.')) sentence.remove_suffix(1);
  return Error{
      .kind = kind, .file = std::string(file), .line = line, .column = column, .sentence = std::string(sentence)};
}

Error transfer_error(std::string_view format, const TransferFault& fault, TransferOf items) {
  using Kind = TransferFault::Kind;
  const bool bound =
      fault.kind == Kind::record_length || fault.kind == Kind::too_many_bytes || fault.kind == Kind::too_many_edits;
  return error_of(bound ? ErrorKind::over_bound : ErrorKind::bad_format, transfer_fault_sentence(format, fault, items),
                  {}, 0, fault.column);
}

std::string checked_records(ValueEngine& engine, const TransferItems& items) {
  // The items may be written more than once, as a string that proves too short is replaced by one
  // twice as long.
  return records_made(engine, engine.transfer.measured_bytes(), [&](OutputChannel& channel) {
    engine.transfer.write(items, {&channel, {}, false});
  });
}

}  // namespace signal_file::detail
