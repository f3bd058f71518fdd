#pragma once
// The recorded output of GNU Fortran's runtime (tests/data/fortran_format/*.tsv) as test cases.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "signal_file/item.hpp"

namespace signal_file::testing {

// One item of a case; a text item owns its characters.
struct RecordedItem {
  Item::Kind kind = Item::Kind::integer;
  std::int32_t integer = 0;
  float real = 0.0f;
  double real64 = 0.0;
  std::string text;
};
using RecordedItems = std::vector<RecordedItem>;

// The items for a transfer; they refer to the texts of recorded, which must outlive them.
std::vector<Item> items_of(const RecordedItems& recorded);

struct RecordedWrite {
  std::string line;  // as in the table, to name a failing case
  std::string kind;  // "write" or "internal"
  std::string format;
  RecordedItems items;
  std::string expected;
};

struct RecordedRefusal {
  std::string line;
  std::string format;
  RecordedItems items;
  std::string reason;   // "syntax" or "mismatch"
  std::string message;  // the runtime's message
};

// The field of the table with its escapes (\\, \t, \n, \r, \xHH) replaced by the bytes.
std::string unescaped(std::string_view field);

// "r:3fc00000=1.5;d:3ff8000000000000=1.5;i:5;a:\"abc\"" as items; each real from its bits.
RecordedItems recorded_items(std::string_view field);

std::vector<RecordedWrite> recorded_writes(const std::string& path);
std::vector<RecordedRefusal> recorded_refusals(const std::string& path);

}  // namespace signal_file::testing
