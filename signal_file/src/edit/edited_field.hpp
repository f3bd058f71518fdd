#pragma once
// What the editing of one field gave: its length, and whether its value did not fit, so that the
// field is filled with asterisks. A transfer counts such fields as it writes them.

#include <cstddef>

namespace signal_file::detail {

struct EditedField {
  std::size_t length = 0;  // 0: nothing was written
  bool asterisks = false;
};

}  // namespace signal_file::detail
