#include "value_engine.hpp"

#include <memory>

#include "signal_file/run_control.hpp"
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

std::size_t write_checked_into(ValueEngine& engine, const TransferItems& items, std::span<char> memory) {
  engine.channel.connect(memory);
  engine.transfer.write(items, {&engine.channel, {}, false});
  engine.channel.flush();
  if (engine.channel.error() != 0) report_failed_check("a transfer wrote more than the bytes its check measured.");
  return engine.channel.memory_written().size();
}

}  // namespace signal_file::detail
