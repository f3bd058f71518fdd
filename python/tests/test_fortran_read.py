"""fortran_read against what GNU Fortran 12.2 reads, and back from what fortran_write writes."""

import numpy
import pytest

import recorded
import signal_file


@pytest.mark.parametrize("table", ["records.tsv", "bits_records.tsv"])
def test_every_recorded_read_gives_the_bits_of_gfortran_or_is_refused_where_it_refused(table):
    cases = recorded.rows(f"fortran_input/{table}")
    assert len(cases) > 40
    for (format, count, records, outcome, bits), line in cases:
        text = recorded.unescaped(records).removesuffix("|") + "\n"
        if outcome == "ok":
            values = signal_file.fortran_read(format, text, int(count))
            assert values.dtype == numpy.float32 and values.shape == (int(count),), line
            assert " ".join(f"{word:08x}" for word in values.view(numpy.uint32)) == bits, line
        else:
            with pytest.raises(signal_file.SignalFileError) as refused:
                signal_file.fortran_read(format, text, int(count))
            assert refused.value.line > 0, line


@pytest.mark.parametrize("format", ["(8f9.3)", "(1p5e15.6)", "(6g13.5)", "(4z9)", "(3(f7.2,1x),/,es12.4)"])
def test_what_fortran_write_writes_reads_back_as_the_values_it_shows(format):
    values = numpy.random.default_rng(5).uniform(-999, 999, 1001).astype(numpy.float32)
    text = signal_file.fortran_write(format, values)
    read = signal_file.fortran_read(format, text, len(values))
    assert signal_file.fortran_write(format, read) == text


def test_every_recorded_formatted_read_of_a_real_8_gives_the_bits_of_gfortran():
    cases = [
        (row, line)
        for row, line in recorded.rows("fortran_modes/real_input.tsv")
        if row[0] == "8" and not row[1].startswith("*") and row[3] == "0"
    ]
    assert len(cases) > 1000
    for (_, format, record, _, bits), line in cases:
        values = signal_file.fortran_read(format, recorded.unescaped(record).removesuffix("|") + "\n", 1, numpy.float64)
        assert values.dtype == numpy.float64 and f"{values.view(numpy.uint64)[0]:016x}" == bits, line


@pytest.mark.parametrize("format", ["(3e25.17)", "(3g26.17e3)", "(4z17)"])
def test_float64_arrays_read_back_bit_for_bit(format):
    values = numpy.random.default_rng(8).uniform(-1e300, 1e300, 101)
    read = signal_file.fortran_read(format, signal_file.fortran_write(format, values), len(values), "float64")
    assert read.tobytes() == values.tobytes()


def test_integers_read_as_int32_and_a_short_record_as_padded_with_blanks():
    values = signal_file.fortran_read("(3i4)", "   1  -2\n", 3, dtype=numpy.int32)
    assert values.dtype == numpy.int32
    assert values.tolist() == [1, -2, 0]


@pytest.mark.parametrize(
    "arguments, error, message",
    [
        (("(f9.3)", "    1.000\n", 2), signal_file.SignalFileError, "line 2"),
        (("(8f9.3)", "    1.2x3\n", 1), signal_file.SignalFileError, "line 1, column 1"),
        (("(8f9)", "1\n", 1), signal_file.SignalFileError, "column 5"),
        (("(i5)", "    1\n", 1), signal_file.SignalFileError, ""),
        (("(f9.3)", "1\n", -1), ValueError, "count must be 0 or more"),
        (("(f9.3)", "1\n", 1, numpy.float16), TypeError, "float32, float64 or int32"),
        (("(f9.3)", b"1\n", 1), TypeError, "str"),
    ],
)
def test_faults_are_refused(arguments, error, message):
    with pytest.raises(error, match=message):
        signal_file.fortran_read(*arguments)
