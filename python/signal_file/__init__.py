"""Signal files and Fortran formatted I/O, exact to the byte, with numpy.

    >>> import numpy, signal_file
    >>> signal_file.write("sig.dat", numpy.arange(10, dtype=numpy.float32), 0.5)
    >>> signal_file.read("sig.dat").samples[3]
    3.0
"""

from signal_file._signal_file import (
    Signal,
    SignalFileError,
    __version__,
    fortran_read,
    fortran_write,
    read,
    write,
)

__all__ = ["Signal", "SignalFileError", "fortran_read", "fortran_write", "read", "write"]
