"""The recorded output of GNU Fortran 12.2 (tests/data/fortran_format/*.tsv and fortran_modes/) as
Python values."""

import pathlib
import re

import numpy

DATA = pathlib.Path(__file__).resolve().parents[2] / "tests" / "data"

_ESCAPES = {"n": "\n", "t": "\t", "r": "\r", "\\": "\\"}


def unescaped(field):
    """The field with its escapes (\\\\, \\t, \\n, \\r, \\xHH) replaced by the characters."""
    return re.sub(
        r"\\(x[0-9a-fA-F]{2}|.)",
        lambda m: chr(int(m.group(1)[1:], 16)) if m.group(1)[0] == "x" else _ESCAPES.get(m.group(1), m.group(1)),
        field,
    )


def items(field):
    """'r:3fc00000=1.5;i:5;a:"abc"' as [numpy.float32(1.5), 5, "abc"], each real from its bits; a
    real(8) of d:<16 hex digits> as a numpy.float64."""
    values = []
    for part in field.split(";") if field else []:
        if part.startswith("r:"):
            values.append(numpy.uint32(int(part[2:10], 16)).view(numpy.float32))
        elif part.startswith("d:"):
            values.append(numpy.uint64(int(part[2:18], 16)).view(numpy.float64))
        elif part.startswith("i:"):
            values.append(int(part[2:]))
        elif part.startswith('a:"') and part.endswith('"'):
            values.append(part[3:-1])
        else:
            raise ValueError(f"unknown item in the table: {part}")
    return values


def rows(table):
    """The rows of a table (its path under tests/data), each its fields as in the file and its line."""
    with open(DATA / table, encoding="utf-8") as table:
        return [(line.rstrip("\n").split("\t"), line.rstrip("\n")) for line in table if not line.startswith("#")]
