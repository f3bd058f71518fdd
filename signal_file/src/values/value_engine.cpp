#include "value_engine.hpp"

#include <memory>

#include "writing_sink.hpp"

namespace signal_file::detail {

ValueEngine& thread_engine() {
  thread_local const std::unique_ptr<ValueEngine> engine = std::make_unique<ValueEngine>();
  return *engine;
}

Error error_of(ErrorKind kind, std::string_view sentence, std::string_view file, std::int32_t line,
               std::int32_t column) {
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
  return records_made(engine, engine.transfer.measured_bytes(), [&](OutputChannel& channel) {
    engine.transfer.write(items, {&channel, {}, false});
  });
}

}  // namespace signal_file::detail
