#pragma once
// The signal file of the writer's worked example: ten samples 1.5 s apart under "(8f9.3)".

#include <string>

inline const std::string example_file =
    "     Test signal                   \n"
    "% example signal                                  \n"
    "        10(8f9.3)                  1.500\n"
    "    1.000    2.500    4.000    5.500    7.000    5.500    4.000    2.500\n"
    "    1.000   -1.250\n";
