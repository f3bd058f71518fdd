#include "signal_file/signal_file.hpp"

int main() { signal_file::set_program_name("telegraph_signal"); signal_file::stop_run(); }
