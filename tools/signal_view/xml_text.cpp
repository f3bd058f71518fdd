/*
 * Escapes text in one pass from the front: utf8_length measures the next character, and
 * xml_escaped copies it, writes its entity, or puts a replacement where the length is 0.
 */
#include "xml_text.hpp"

#include <cstdint>

namespace signal_view {
namespace {

constexpr std::string_view replacement = "\xEF\xBF\xBD";

// The length of the well-formed UTF-8 sequence of a character XML allows at the start of
// text, or 0.
std::size_t utf8_length(std::string_view text) {
  const auto byte = [&text](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  // Reads the first byte at once, so text must not be empty; the caller's loop ensures that.
  const std::uint8_t lead = byte(0);
  std::size_t length = 0;
  std::uint32_t code = 0;
  if (lead < 0x80) return lead >= 0x20 || lead == '\t' || lead == '\n' ? 1 : 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07u;
  } else {
    return 0;
  }
  // A sequence cut short by the end of the text is refused before its missing bytes are read.
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0u) != 0x80u) return 0;
    // Each further byte adds six bits: E2 82 AC goes from 0x2 through 0x82 to 0x20AC.
    code = (code << 6) | (byte(i) & 0x3Fu);
  }
  // Refuses characters spelt with more bytes than they need: E0 80 AF decodes to 0x2F, below
  // 0x800.
  const bool shortest = (length == 2) || (length == 3 && code >= 0x800) || (length == 4 && code >= 0x10000);
  const bool allowed = code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF) && code != 0xFFFE && code != 0xFFFF;
  return shortest && allowed ? length : 0;
}

}  // namespace

std::string xml_escaped(std::string_view text) {
  std::string escaped;
  while (!text.empty()) {
    const std::size_t length = utf8_length(text);
    if (length == 0) {
      escaped += replacement;
      // Skipping a single byte keeps what follows: C3 before "a" becomes one replacement, then
      // "a".
      text.remove_prefix(1);
      continue;
    }
    switch (text.front()) {
      case '&': escaped += "&amp;"; break;
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      case '"': escaped += "&quot;"; break;
      case '\'': escaped += "&apos;"; break;
      default: escaped += text.substr(0, length); break;
    }
    text.remove_prefix(length);
  }
  return escaped;
}

}  // namespace signal_view
