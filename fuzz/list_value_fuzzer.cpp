// Any line given to an integer or a real prompt is taken or refused, never more: a taken real
// is finite, and a refusal sentence is one line. Under the decimal comma, a double is taken
// wherever a float is, and a line without a comma or semicolon gives the same float.

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "list_value.hpp"
#include "reply_refusal.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace signal_file::detail;
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  const ListValue<std::int32_t> integer = parse_list_integer(line);
  const ListValue<float> real = parse_list_real(line);
  if (real.refusal == Refusal::none && !std::isfinite(real.value)) std::abort();
  // A whole number is a real too, and the same one when a float holds it exactly.
  if (integer.refusal == Refusal::none) {
    if (real.refusal != Refusal::none) std::abort();
    const bool exact = integer.value >= -(1 << 24) && integer.value <= (1 << 24);
    if (exact && real.value != static_cast<float>(integer.value)) std::abort();
  }
  const ListValue<float> comma_real = parse_list_real(line, true);
  const ListValue<double> comma_double = parse_list_real64(line, true);
  // A double holds every float and more.
  if (comma_real.refusal == Refusal::none && comma_double.refusal != Refusal::none) std::abort();
  if (comma_double.refusal == Refusal::none && !std::isfinite(comma_double.value)) std::abort();
  const bool neither = line.find_first_of(",;") == std::string_view::npos;
  if (neither && comma_real.refusal != real.refusal) std::abort();
  if (neither && real.refusal == Refusal::none &&
      std::bit_cast<std::uint32_t>(comma_real.value) != std::bit_cast<std::uint32_t>(real.value))
    std::abort();
  for (const Refusal refusal : {integer.refusal, real.refusal}) {
    if (refusal == Refusal::none) continue;
    if (refused_reply_sentence(line, "Prompt?", refusal).view().find_first_of("\n\r") != std::string_view::npos)
      std::abort();
  }
  return 0;
}
