/*
 * Turns tab-separated tables of recorded runtime results into test cases. Lines are read and split
 * at their tabs first, and only then are escapes undone and items parsed, so an escaped tab stays
 * inside its field. A file that cannot be opened, a row with the wrong number of fields, an
 * unknown item or a malformed number throws std::runtime_error instead of dropping the case.
 */
#include "format_vectors.hpp"

#include <bit>
#include <charconv>
#include <cstdint>
#include <fstream>
#include <stdexcept>

namespace signal_file::testing {
namespace {

// The fields are views into line, whose characters must outlive them. Empty fields are kept: n
// tabs give n + 1 fields, and an empty line gives one.
std::vector<std::string_view> fields_of(std::string_view line) {
  std::vector<std::string_view> fields;
  for (std::size_t tab; (tab = line.find('\t')) != std::string_view::npos; line.remove_prefix(tab + 1)) {
    fields.push_back(line.substr(0, tab));
  }
  fields.push_back(line);
  return fields;
}

template <typename Number>
Number number_of(std::string_view text, int base = 10) {
  Number value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  // The whole text must be the number: empty text, trailing characters and values out of range all
  // throw.
  if (error != std::errc{} || end != text.data() + text.size()) {
    throw std::runtime_error("not a number in the table: " + std::string(text));
  }
  return value;
}

// The rows view the characters in lines, so the caller owns lines and must keep it unchanged while
// using them.
std::vector<std::vector<std::string_view>> rows_of(const std::string& path, std::vector<std::string>& lines) {
  std::ifstream file(path);
  if (!file) throw std::runtime_error("cannot read " + path);
  for (std::string line; std::getline(file, line);) {
    if (!line.starts_with("#")) lines.push_back(line);
  }
  // Split only once every line is stored: growing the vector moves its strings, and views of short
  // ones, held inside the string object, would dangle.
  std::vector<std::vector<std::string_view>> rows;
  rows.reserve(lines.size());
  for (const std::string& line : lines) rows.push_back(fields_of(line));
  return rows;
}

}  // namespace

std::string unescaped(std::string_view field) {
  std::string bytes;
  for (std::size_t i = 0; i < field.size(); ++i) {
    // A backslash that ends the field stands for itself.
    if (field[i] != '\\' || i + 1 == field.size()) {
      bytes += field[i];
      continue;
    }
    switch (const char c = field[++i]) {
      case 'n': bytes += '\n'; break;
      case 't': bytes += '\t'; break;
      case 'r': bytes += '\r'; break;
      case 'x':
        // Takes the two digits after the x: \x41 gives the byte 0x41, and i then rests on the last
        // digit for the loop to step past.
        bytes += static_cast<char>(number_of<unsigned>(field.substr(i + 1, 2), 16));
        i += 2;
        break;
      default: bytes += c; break;
    }
  }
  return bytes;
}

RecordedItems recorded_items(std::string_view field) {
  RecordedItems recorded;
  while (!field.empty()) {
    // A semicolon ends an item even between quotes, so a text in the table cannot hold one.
    const std::size_t semicolon = field.find(';');
    const std::string_view part = field.substr(0, semicolon);
    RecordedItem item;
    if (part.starts_with("r:")) {
      item.kind = Item::Kind::real;
      // In "r:3fc00000=1.5" only the eight hex digits are read, giving exactly 1.5; what follows
      // them is ignored.
      item.real = std::bit_cast<float>(number_of<std::uint32_t>(part.substr(2, 8), 16));
    } else if (part.starts_with("d:")) {
      item.kind = Item::Kind::real64;
      item.real64 = std::bit_cast<double>(number_of<std::uint64_t>(part.substr(2, 16), 16));
    } else if (part.starts_with("i:")) {
      item.integer = number_of<std::int32_t>(part.substr(2));
    } else if (part.starts_with("a:\"") && part.ends_with('"')) {
      item.kind = Item::Kind::text;
      // Drops a:" and the closing quote: a:"abc" has 7 characters, of which 3 are kept. Escapes
      // are left as they stand.
      item.text = part.substr(3, part.size() - 4);
    } else {
      throw std::runtime_error("unknown item in the table: " + std::string(part));
    }
    recorded.push_back(item);
    if (semicolon == std::string_view::npos) break;
    field.remove_prefix(semicolon + 1);
  }
  return recorded;
}

std::vector<Item> items_of(const RecordedItems& recorded) {
  std::vector<Item> items;
  // By reference, since a text item views item.text; a copy would be gone after each turn.
  for (const RecordedItem& item : recorded) {
    switch (item.kind) {
      case Item::Kind::integer: items.emplace_back(item.integer); break;
      case Item::Kind::real: items.emplace_back(item.real); break;
      case Item::Kind::real64: items.emplace_back(item.real64); break;
      case Item::Kind::text: items.emplace_back(std::string_view(item.text)); break;
    }
  }
  return items;
}

std::vector<RecordedWrite> recorded_writes(const std::string& path) {
  std::vector<std::string> lines;
  std::vector<RecordedWrite> cases;
  const auto rows = rows_of(path, lines);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const auto& row = rows[i];
    if (row.size() != 4) throw std::runtime_error("a row without 4 fields: " + lines[i]);
    cases.push_back({lines[i], std::string(row[0]), unescaped(row[1]), recorded_items(row[2]), unescaped(row[3])});
  }
  return cases;
}

std::vector<RecordedRefusal> recorded_refusals(const std::string& path) {
  std::vector<std::string> lines;
  std::vector<RecordedRefusal> cases;
  const auto rows = rows_of(path, lines);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const auto& row = rows[i];
    if (row.size() != 5) throw std::runtime_error("a row without 5 fields: " + lines[i]);
    // The fourth column is not kept. Everything stored is a copy, so the cases outlive lines and
    // rows.
    cases.push_back({lines[i], unescaped(row[0]), recorded_items(row[1]), std::string(row[2]), unescaped(row[4])});
  }
  return cases;
}

}  // namespace signal_file::testing
