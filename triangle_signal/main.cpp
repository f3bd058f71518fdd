#include "signal_file/signal_file.hpp"

int main() { signal_file::set_program_name("triangle_signal"); signal_file::stop_run(); }
