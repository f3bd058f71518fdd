from collections.abc import Sequence
from os import PathLike
from typing import Literal, overload

import numpy
import numpy.typing

_Path = str | bytes | PathLike[str] | PathLike[bytes]
_Item = float | int | str | numpy.float32 | numpy.integer

__version__: str

class SignalFileError(ValueError):
    """A signal file that cannot be read as one, a format that is not valid for its items, or a
    value beyond a bound of the library."""

    file: str
    """The file concerned, or "" where none is."""
    line: int
    """The line of the file or text, from 1; 0 where no line is concerned."""
    column: int
    """The column of the line, or of the format where line is 0, from 1; 0 where none is."""

class Signal:
    """A signal file's parts: the title, the comment lines, the data format, the sampling
    interval and the samples."""

    @property
    def samples(self) -> numpy.ndarray[tuple[int], numpy.dtype[numpy.float32]]:
        """The samples as read, a read-only float32 array over the signal's own storage."""
    @property
    def sampling_interval(self) -> float:
        """The sampling interval in seconds, a 32-bit float."""
    @property
    def title(self) -> str:
        """The title line."""
    @property
    def comments(self) -> list[str]:
        """The comment lines, each beginning with "%"."""
    @property
    def format(self) -> str:
        """The Fortran format of the samples, as the header records it."""
    def times(self) -> numpy.ndarray[tuple[int], numpy.dtype[numpy.float64]]:
        """The time of each sample in seconds, (i - 1) times the sampling interval, in float64."""

def read(path: _Path) -> Signal:
    """Reads a signal file: its parts, and the samples under the recorded format.

    Raises SignalFileError when the file is not a signal file, OSError when it cannot be read."""

def write(
    path: _Path,
    samples: numpy.typing.NDArray[numpy.float32] | Sequence[float],
    sampling_interval: float,
    format: str = "(8f9.3)",
    title: str = "",
    comments: Sequence[str] = (),
) -> None:
    """Writes a signal file with the bytes the signal programs write for the same answers.

    The file appears whole or not at all; an earlier file of the name stays until the new one
    is complete. Raises SignalFileError for a format refused for the samples, ValueError or
    TypeError for samples that are not one-dimensional float32, OSError when the file cannot be
    written."""

def fortran_write(
    format: str,
    values: numpy.typing.NDArray[numpy.float32]
    | numpy.typing.NDArray[numpy.float64]
    | numpy.typing.NDArray[numpy.integer]
    | Sequence[_Item]
    | str,
) -> str:
    """The records of the values under a Fortran format, each ended by a line feed.

    float32 arrays and floats are real(4), float64 arrays real(8), integer arrays and ints 32-bit
    integers, str texts.
    Raises SignalFileError for a format that is not valid for the values."""

@overload
def fortran_read(
    format: str, text: str, count: int, dtype: type[numpy.float32] | Literal["float32"] = ...
) -> numpy.ndarray[tuple[int], numpy.dtype[numpy.float32]]: ...
@overload
def fortran_read(
    format: str, text: str, count: int, dtype: type[numpy.float64] | Literal["float64"]
) -> numpy.ndarray[tuple[int], numpy.dtype[numpy.float64]]: ...
@overload
def fortran_read(
    format: str, text: str, count: int, dtype: type[numpy.int32] | Literal["int32"]
) -> numpy.ndarray[tuple[int], numpy.dtype[numpy.int32]]: ...
