"""signal_view spectrum against scipy.signal.welch on the same samples and settings.

    python3 signal_view_welch_test.py SIGNAL_VIEW DATA_DIR [--record]

Every density above 1e-12 of the peak must agree to 1e-6 relative, and every frequency too:
for signals of random samples of several lengths under each window and segment length, and for
the recorded reference in DATA_DIR (welch_fixture.dat and its welch_*.csv), which the C++ test
compares where scipy is not found. --record writes that reference anew.
"""

import os
import subprocess
import sys
import tempfile

import numpy as np
import scipy.signal

TOLERANCE = 1e-6
FLOOR = 1e-12

# The reference: name, signal_view's options, scipy's arguments (nperseg None: the whole record).
REFERENCE_SETTINGS = [
    ("welch_default.csv", [], {"window": "hann", "nperseg": None}),
    ("welch_hann_64.csv", ["--segment", "64"], {"window": "hann", "nperseg": 64}),
    ("welch_rectangular_63.csv", ["--segment", "63", "--window", "rectangular"], {"window": "boxcar", "nperseg": 63}),
]


def signal_file(samples, interval):
    """The text of a signal file of the samples under (5e15.7), as the programs write it."""
    lines = ["     welch test signal             ", "%10d%-20s%10.3f" % (len(samples), "(5e15.7)", interval)]
    for start in range(0, len(samples), 5):
        lines.append("".join("%15.7E" % value for value in samples[start : start + 5]))
    return "\n".join(lines) + "\n"


def read_back(viewer, path):
    """The samples as signal_view reads them (float32, exactly), and the interval's times."""
    table = subprocess.run([viewer, "csv", path], capture_output=True, text=True, check=True).stdout
    rows = [line.split(",") for line in table.splitlines()[1:]]
    return np.array([np.float32(value) for _, value in rows], dtype=np.float64)


def spectrum(viewer, path, options, directory):
    out = os.path.join(directory, "spectrum.csv")
    subprocess.run([viewer, "spectrum", path, "-o", out] + options, check=True)
    table = np.loadtxt(out, delimiter=",", skiprows=1, ndmin=2)
    return table[:, 0], table[:, 1]


def scipy_welch(samples, interval, window, nperseg):
    nperseg = min(nperseg or len(samples), len(samples))
    return scipy.signal.welch(samples, fs=1.0 / interval, window=window, nperseg=nperseg)


def disagreement(expected_frequency, expected_density, frequency, density):
    """The worst relative difference, or None where the bins differ in number."""
    if len(frequency) != len(expected_frequency):
        return None
    shown = expected_density > FLOOR * expected_density.max()
    worst_density = np.max(np.abs(density[shown] - expected_density[shown]) / expected_density[shown])
    scale = np.maximum(np.abs(expected_frequency), np.finfo(float).tiny)
    worst_frequency = np.max(np.abs(frequency - expected_frequency) / scale)
    return max(worst_density, worst_frequency)


def fixture_samples():
    t = np.arange(300) * 0.01
    wobble = ((np.arange(300) * 7919) % 101) / 101.0 - 0.5
    return np.sin(2 * np.pi * 7 * t) + 0.5 * np.sin(2 * np.pi * 23.3 * t) + 0.3 * wobble + 0.2


def main():
    viewer, data = sys.argv[1], sys.argv[2]
    record = "--record" in sys.argv[3:]
    failures = []
    with tempfile.TemporaryDirectory() as directory:
        fixture = os.path.join(data, "welch_fixture.dat")
        if record:
            with open(fixture, "w") as out:
                out.write(signal_file(fixture_samples(), 0.01))
        samples = read_back(viewer, fixture)
        for name, options, settings in REFERENCE_SETTINGS:
            expected = scipy_welch(samples, 0.01, settings["window"], settings["nperseg"])
            reference = os.path.join(data, name)
            if record:
                with open(reference, "w") as out:
                    out.write("frequency,density\n")
                    for f, p in zip(*expected):
                        out.write("%r,%r\n" % (float(f), float(p)))
            recorded = np.loadtxt(reference, delimiter=",", skiprows=1)
            worst = disagreement(*expected, recorded[:, 0], recorded[:, 1])
            if worst is None or worst > 1e-12:
                failures.append("%s is not what scipy gives now: %s" % (name, worst))
            worst = disagreement(*expected, *spectrum(viewer, fixture, options, directory))
            if worst is None or worst > TOLERANCE:
                failures.append("the fixture with %s: %s" % (options, worst))

        random = np.random.default_rng(5489)
        cases = 0
        for length in (2, 3, 17, 100, 1023, 1024, 1025, 5000):
            interval = random.choice([0.001, 0.05, 1.5])
            samples = random.normal(3.0, 2.0, length).astype(np.float32)
            path = os.path.join(directory, "random.dat")
            with open(path, "w") as out:
                out.write(signal_file(samples, interval))
            samples = read_back(viewer, path)
            for window, options in (("hann", []), ("boxcar", ["--window", "rectangular"])):
                for nperseg in (None, 64, 257):
                    if nperseg is not None and nperseg > length:
                        continue
                    segment = ["--segment", str(nperseg)] if nperseg else []
                    expected = scipy_welch(samples, interval, window, nperseg or 1024)
                    worst = disagreement(*expected, *spectrum(viewer, path, options + segment, directory))
                    cases += 1
                    if worst is None or worst > TOLERANCE:
                        failures.append("%d samples, %s window, segment %s: %s" % (length, window, nperseg, worst))
    for failure in failures:
        print("signal_view spectrum differs from scipy.signal.welch:", failure)
    print("%d reference settings and %d random cases compared" % (len(REFERENCE_SETTINGS), cases))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
