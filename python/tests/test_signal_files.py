"""write and read: signal files round trip bit for bit, and fail whole."""

import os
import stat
import subprocess
import sys

import numpy
import pytest

import signal_file


def float32_of_every_kind(count, seed=7):
    """Random bit patterns: normal and subnormal numbers of both signs, zeros, infinities, NaNs."""
    words = numpy.random.default_rng(seed).integers(0, 2**32, count + 6, dtype=numpy.uint64).astype(numpy.uint32)
    words[:6] = [0x00000000, 0x80000000, 0x00000001, 0x7F800000, 0xFF800000, 0x7FC00001]
    return words[:count].view(numpy.float32)


@pytest.mark.parametrize("count", [0, 1, 8, 9, 250_001])
def test_a_signal_under_z_fields_reads_back_bit_for_bit(tmp_path, count):
    samples = float32_of_every_kind(count)
    path = tmp_path / "bits.dat"
    signal_file.write(path, samples, 0.25, "(8z9)", "bits", ["% every kind of float", "% second line"])
    signal = signal_file.read(path)
    assert signal.samples.dtype == numpy.float32
    assert signal.samples.tobytes() == samples.tobytes()
    assert signal.title == "bits" and signal.format == "(8z9)"
    assert signal.comments == ["% every kind of float", "% second line"]
    assert signal.sampling_interval == 0.25


def test_reals_under_nine_significant_digits_read_back_bit_for_bit(tmp_path):
    samples = float32_of_every_kind(10_000)
    samples = samples[numpy.isfinite(samples)]
    signal_file.write(tmp_path / "e.dat", samples, 1e-3, "(1p4e17.8e2)")
    assert signal_file.read(tmp_path / "e.dat").samples.tobytes() == samples.tobytes()


def test_the_file_of_the_example_signal(tmp_path):
    samples = numpy.array([1.0, 2.5, 4.0, 5.5, 7.0, 5.5, 4.0, 2.5, 1.0, -1.25], dtype=numpy.float32)
    signal_file.write(tmp_path / "sig1.dat", samples, 1.5, title="     Test signal", comments=["% example signal"])
    assert (tmp_path / "sig1.dat").read_bytes() == (
        b"     Test signal                   \n"
        b"% example signal                                  \n"
        b"        10(8f9.3)                  1.500\n"
        b"    1.000    2.500    4.000    5.500    7.000    5.500    4.000    2.500\n"
        b"    1.000   -1.250\n"
    )


def test_samples_are_the_signal_s_own_storage_and_times_are_float64(tmp_path):
    signal_file.write(tmp_path / "s.dat", [0.5, 1.5, 2.5], numpy.float32(0.1))
    signal = signal_file.read(tmp_path / "s.dat")
    samples = signal.samples
    assert samples.base is not None and not samples.flags.owndata
    assert samples.ctypes.data == signal.samples.ctypes.data
    del signal
    assert samples.tolist() == [0.5, 1.5, 2.5]  # the array keeps the signal alive
    times = signal_file.read(tmp_path / "s.dat").times()
    assert times.dtype == numpy.float64
    assert times.tolist() == [0.0, float(numpy.float32(0.1)), 2 * float(numpy.float32(0.1))]


def test_path_may_be_a_str_bytes_or_a_path_and_nothing_is_printed(tmp_path, capfd):
    for path in (str(tmp_path / "a.dat"), os.fsencode(tmp_path / "b.dat"), tmp_path / "c.dat"):
        signal_file.write(path, numpy.ones(3, dtype=numpy.float32), 1.0)
        assert signal_file.read(path).samples.tolist() == [1.0, 1.0, 1.0]
    assert capfd.readouterr() == ("", "")


@pytest.mark.parametrize(
    "samples, error, message",
    [
        (numpy.zeros(4), TypeError, "samples must be float32, not float64"),
        (numpy.zeros(4, dtype=numpy.int32), TypeError, "not int32"),
        (numpy.zeros((2, 2), dtype=numpy.float32), ValueError, r"one-dimensional, not of shape \(2, 2\)"),
        (["x"], ValueError, ""),
    ],
)
def test_samples_of_another_dtype_or_shape_are_refused_and_nothing_is_written(tmp_path, samples, error, message):
    with pytest.raises(error, match=message):
        signal_file.write(tmp_path / "x.dat", samples, 1.0)
    assert list(tmp_path.iterdir()) == []


@pytest.mark.parametrize(
    "arguments, error, message",
    [
        ({"format": "(8f9)"}, signal_file.SignalFileError, "column 5"),
        ({"format": "(i5)"}, signal_file.SignalFileError, ""),
        ({"format": "8f9.3"}, signal_file.SignalFileError, r'begin with "\("'),
        ({"format": "(1f9999.3)", "samples": numpy.zeros(120_000, numpy.float32)}, signal_file.SignalFileError, "MiB"),
        ({"title": "t" * 36}, signal_file.SignalFileError, ""),
        ({"comments": ["%" + "c" * 50]}, signal_file.SignalFileError, ""),
        ({"comments": "% one str"}, TypeError, "one str"),
        ({"comments": [b"% bytes"]}, TypeError, "bytes"),
        ({"sampling_interval": 1e39}, OverflowError, "32-bit range"),
        ({"samples": [1.0, -1e39]}, OverflowError, "-1e\\+39 is beyond the 32-bit range"),
    ],
)
def test_a_refused_write_leaves_an_earlier_file_as_it_was_and_nothing_else(tmp_path, arguments, error, message):
    path = tmp_path / "sig.dat"
    path.write_bytes(b"earlier\n")
    call = {"samples": numpy.ones(10, numpy.float32), "sampling_interval": 1.0} | arguments
    with pytest.raises(error, match=message):
        signal_file.write(path, **call)
    assert path.read_bytes() == b"earlier\n"
    assert [entry.name for entry in tmp_path.iterdir()] == ["sig.dat"]


def test_file_system_faults_are_os_errors(tmp_path):
    with pytest.raises(OSError, match="missing"):
        signal_file.write(tmp_path / "missing" / "sig.dat", [1.0], 1.0)
    with pytest.raises(OSError, match="nothing.dat"):
        signal_file.read(tmp_path / "nothing.dat")
    with pytest.raises(OSError):
        signal_file.read(tmp_path)
    with pytest.raises((OSError, ValueError)):
        signal_file.write(b"nul\0name", [1.0], 1.0)


@pytest.mark.parametrize(
    "text, line",
    [
        ("", 0),
        ("title\n% comment\n", 0),
        ("     Test signal\n         3(8f9.3)                  1.000\n    1.000    x\n", 3),
        ("     Test signal\n         9(8f9.3)                  1.000\n    1.000\n", 4),
        ("t\n 999999999(8f9.3)                  1.000\n", 0),
    ],
)
def test_a_file_that_is_not_a_signal_file_is_refused_naming_the_line(tmp_path, text, line):
    path = tmp_path / "bad.dat"
    path.write_text(text)
    with pytest.raises(signal_file.SignalFileError) as refused:
        signal_file.read(path)
    assert refused.value.file == str(path)
    if line:
        assert refused.value.line == line


def test_a_write_that_fails_on_the_way_leaves_the_earlier_file_and_nothing_else(tmp_path):
    """A file size limit (ulimit -f) fails the write of a large signal in a child interpreter."""
    path = tmp_path / "sig.dat"
    path.write_bytes(b"earlier\n")
    child = (
        "import resource, numpy, signal_file\n"
        "resource.setrlimit(resource.RLIMIT_FSIZE, (100_000, 100_000))\n"
        "try:\n"
        f"    signal_file.write({str(path)!r}, numpy.ones(120_000, numpy.float32), 0.01)\n"
        "except OSError as error:\n"
        "    print('OSError', error)\n"
    )
    done = subprocess.run([sys.executable, "-c", child], capture_output=True, text=True, check=True)
    assert done.stdout.startswith("OSError") and "sig.dat" in done.stdout
    assert path.read_bytes() == b"earlier\n"
    assert [entry.name for entry in tmp_path.iterdir()] == ["sig.dat"]


def test_a_link_is_followed_and_stays_a_link_and_a_replaced_file_keeps_its_mode(tmp_path):
    target = tmp_path / "target.dat"
    target.write_bytes(b"earlier\n")
    target.chmod(0o640)
    link = tmp_path / "link.dat"
    link.symlink_to("target.dat")
    signal_file.write(link, [1.0, 2.0], 1.0)
    assert link.is_symlink()
    assert signal_file.read(target).samples.tolist() == [1.0, 2.0]
    assert stat.S_IMODE(target.stat().st_mode) == 0o640
    assert sorted(entry.name for entry in tmp_path.iterdir()) == ["link.dat", "target.dat"]
