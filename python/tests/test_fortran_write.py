"""fortran_write against the bytes GNU Fortran 12.2 writes, and its refusals."""

import concurrent.futures

import numpy
import pytest

import recorded
import signal_file

# Where the runtime is wrong, the right bytes, as the C++ tests hold the engine to them: its EN
# editing is not always correctly rounded (float32 1e23 is exactly 99999997781963083612160, 1e-40
# is 9.99994610...E-41, 1e-5 is 9.99999974...E-06), and a second T1 does not go back to column 1.
KNOWN_RUNTIME_ERRORS = {
    ("(en20.6)", "r:65a96816=1e+23"): "       99.999998E+21\n",
    ("(en15.6e2)", "r:65a96816=1e+23"): "  99.999998E+21\n",
    ("(en13.4e4)", "r:000116c2=1e-40"): "99.9995E-0042\n",
    (
        "(2en14.6,2x,3e1.1,sp)",
        "r:3fc00000=1.5;r:c0100000=-2.25;r:00000000=0;r:42f6e979=123.456;r:ba83126f=-0.001;"
        "r:501502f9=1e+10;r:411fd70a=9.99;r:c0f00000=-7.5;r:3f000000=0.5;r:40400000=3;r:3727c5ac=1e-05",
    ): "  1.500000E+00 -2.250000E+00  ***\n+10.000000E+09 +9.990000E+00  ***\n+10.000000E-06\n",
    ('("a",t1,t1,"b")', ""): "b\n",
}


def recorded_writes(table):
    for (kind, format, items, expected), line in recorded.rows(f"fortran_format/{table}"):
        if kind == "write":
            format = recorded.unescaped(format)
            expected = KNOWN_RUNTIME_ERRORS.get((format, items), recorded.unescaped(expected))
            yield line, format, recorded.items(items), expected


def visible(records):
    """Records with a | before each line end, so that trailing blanks show."""
    return records.replace("\n", "|\n")


@pytest.mark.parametrize("table", ["vectors.tsv", "random_vectors.tsv"])
def test_every_recorded_write_gives_the_bytes_of_gfortran(table):
    cases = list(recorded_writes(table))
    failures = [
        f"{line}\n got: {visible(got)!r}"
        for line, format, items, expected in cases
        if (got := fortran_write_or_error(format, items)) != expected
    ]
    assert not failures[:20], f"{len(failures)} of {len(cases)} differ"
    assert len(cases) > 2000


def test_reals_as_a_float32_array_give_the_bytes_of_the_same_reals_as_a_list():
    """The array path (the library's path for the samples of a signal) against the recorded bytes."""
    cases = [
        (line, format, items, expected)
        for line, format, items, expected in recorded_writes("vectors.tsv")
        if items and all(isinstance(item, numpy.float32) for item in items)
    ]
    failures = [
        line
        for line, format, items, expected in cases
        if fortran_write_or_error(format, numpy.array(items, dtype=numpy.float32)) != expected
    ]
    assert not failures[:20], f"{len(failures)} of {len(cases)} differ"
    assert len(cases) > 15000


# Formats of recorded real(8) writes whose records the runtime wrote right (for the cases where it
# did not, see tests/runtime_errata.cpp and tests/real_modes_test.cpp).
REAL_8_FORMATS = {"(e25.17)", "(g25.17)", "(f25.17)", "(es23.15)", "(rz,f12.6)", "(rd,dc,g15.6)", "(rp,e15.6)"}


def test_reals_as_a_float64_array_give_the_recorded_real_8_bytes():
    cases = [
        (line, format, items, recorded.unescaped(expected))
        for (kind, format, items, expected), line in recorded.rows("fortran_modes/real_output.tsv")
        if kind == "write" and format in REAL_8_FORMATS and items.startswith("d:")
    ]
    failures = [
        f"{line}\n got: {visible(got)!r}"
        for line, format, items, expected in cases
        if (got := fortran_write_or_error(format, numpy.array(recorded.items(items)))) != expected
    ]
    assert not failures[:20], f"{len(failures)} of {len(cases)} differ"
    assert len(cases) > 300


def fortran_write_or_error(format, values):
    try:
        return signal_file.fortran_write(format, values)
    except signal_file.SignalFileError as error:
        return f"SignalFileError: {error}"


def test_every_format_the_runtime_refuses_is_refused_naming_the_column():
    refusals = recorded.rows("fortran_format/invalid.tsv")
    assert len(refusals) > 100
    for (format, items, _reason, _status, _message), line in refusals:
        with pytest.raises(signal_file.SignalFileError, match="column") as refused:
            signal_file.fortran_write(recorded.unescaped(format), recorded.items(items))
        assert refused.value.column > 0, line


@pytest.mark.parametrize(
    "format, values, expected",
    [
        ("(a,i4,f8.3)", ["x =", 12, 1.5], "x =  12   1.500\n"),
        ("(a)", "one text", "one text\n"),
        ("(f5.1)", 2.5, "  2.5\n"),
        ("(3i3)", numpy.array([1, -2, 3], dtype=numpy.int64), "  1 -2  3\n"),
        ("(3i3)", numpy.array([1, 2, 3], dtype=numpy.uint8), "  1  2  3\n"),
        ("(2i3)", [numpy.int16(7), numpy.int64(-8)], "  7 -8\n"),
        ("(f9.3)", [numpy.float64(0.1)], "    0.100\n"),  # a scalar is rounded to float32
        ("(8f9.3)", numpy.array([], dtype=numpy.float32), "\n"),
        ("(f20.15)", numpy.array([0.1], dtype=numpy.float32), "   0.100000001490116\n"),  # real(4)
        ("(f20.15)", numpy.array([0.1]), "   0.100000000000000\n"),  # a float64 array is real(8)
        ("(2f6.2)", numpy.arange(4.0)[::2], "  0.00  2.00\n"),
        ("('[',f4.1,']')", numpy.arange(3, dtype=numpy.float32)[::-1], "[ 2.0]\n[ 1.0]\n[ 0.0]\n"),
        ("(a3)", ["h\u00e9llo"], "h\u00e9\n"),  # h and the two bytes of é
    ],
)
def test_values_of_every_kind(format, values, expected):
    assert signal_file.fortran_write(format, values) == expected


@pytest.mark.parametrize(
    "values, error, message",
    [
        (numpy.zeros(3, dtype=numpy.float16), TypeError, "float32, not float16.*astype"),
        (numpy.zeros((2, 4)), ValueError, r"one-dimensional, not of shape \(2, 4\)"),
        (numpy.zeros((2, 4), dtype=numpy.float32), ValueError, r"one-dimensional, not of shape \(2, 4\)"),
        (numpy.array(1.5, dtype=numpy.float32), ValueError, r"not of shape \(\)"),
        (numpy.array([1 + 2j]), TypeError, "complex128"),
        (numpy.array([True]), TypeError, "bool"),
        (numpy.array([2**31]), OverflowError, "2147483648"),
        ([2**31], OverflowError, "2147483648"),
        ([-(2**31) - 1], OverflowError, "beyond the 32-bit range"),
        ([1e39], OverflowError, "beyond the 32-bit range"),
        ([True], TypeError, "bool"),
        ([None], TypeError, "NoneType"),
        ({1: 2}, TypeError, "not dict"),
    ],
)
def test_values_of_another_dtype_shape_or_range_are_refused(values, error, message):
    with pytest.raises(error, match=message):
        signal_file.fortran_write("(8f9.3)", values)


@pytest.mark.parametrize(
    "format, values, message",
    [
        ("(8f9)", [1.5], r"invalid at column 5"),
        ("(i5)", [1.5], r"column 2"),
        ("(f9.3)", ["text"], r"column 2"),
        ("(1f9999.3)", numpy.zeros(120000, dtype=numpy.float32), "268435456 bytes"),
        ("((f1.0,99999(tl1)))", numpy.zeros(120000, dtype=numpy.float32), "10000000 edits"),
    ],
)
def test_faults_of_the_format_or_its_bounds_are_signal_file_errors(format, values, message):
    with pytest.raises(signal_file.SignalFileError, match=message) as refused:
        signal_file.fortran_write(format, values)
    assert isinstance(refused.value, ValueError)


def test_calls_from_several_threads_at_once_write_their_own_records():
    """Each call lets go of the interpreter's lock while the library formats."""
    arrays = [numpy.full(50_000, i + 0.5, dtype=numpy.float32) for i in range(8)]
    expected = [signal_file.fortran_write("(8f9.3)", values) for values in arrays]
    with concurrent.futures.ThreadPoolExecutor(4) as pool:
        assert list(pool.map(lambda values: signal_file.fortran_write("(8f9.3)", values), arrays * 4)) == expected * 4
