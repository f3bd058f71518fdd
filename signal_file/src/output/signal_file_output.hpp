#pragma once
// The signal file behind one channel: an output_destination.hpp whose failures end the run with
// status 2. The file appears, whole, only when it is closed without a fault.

#include <string_view>

#include "output_channel.hpp"
#include "output_destination.hpp"

namespace signal_file::detail {

class SignalFileOutput {
 public:
  // Opens the named file (trailing blanks are not part of the name) and connects the channel to it.
  void open(std::string_view name);
  // Writes out the channel and gives the file its name.
  void close();
  // Gives up a file still open: nothing of a new file is left. Nothing happens when none is open.
  void abandon() { destination_.abandon(); }

  OutputChannel& channel() { return channel_; }

 private:
  OutputDestination destination_;
  OutputChannel channel_{-1};
};

}  // namespace signal_file::detail
