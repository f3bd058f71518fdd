#pragma once

// The benchmark's GNU Fortran peer (gfortran_records.f90): writes value_count reals under the
// format into an internal file of record_count records of record_length characters each, stored
// one after the other in records, without line ends. Returns the write's iostat, 0 when it
// succeeded.
extern "C" int gfortran_records(const float* values, int value_count, const char* format, int format_length,
                                char* records, int record_length, int record_count);
