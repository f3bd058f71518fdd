#!/usr/bin/python3
"""The Python module against the library it binds and against numpy's text I/O.

On 120000 varied float32 samples under "(8f9.3)" (signs at random, magnitudes spread evenly
over 10^-4 to 10^4 on a log scale, every eighth a multiple of 1/16: an exact tie at three
decimals), best of the repetitions, in nanoseconds per value:

- signal_file.fortran_write(format, samples) against the library's format_reals, and
  numpy.savetxt(fmt="%9.3f") of the same samples into memory;
- signal_file.read(path) of their signal file against the library's read_signal_text of such a
  file in memory, and numpy.loadtxt of savetxt's file (loadtxt cannot split the fields of the
  signal file where they touch, as -1234.567-2345.678 does).

The library's figures come from bench/value_api_bench, run in the same run on samples made the
same way. Prints each figure, the ratios and the targets, and fails when one is missed; on a
busy machine, pin it to one processor:

    taskset -c 2 /usr/bin/python3 bench/python_bench.py [--build build/default] [--repetitions 20]
"""

import argparse
import io
import json
import pathlib
import subprocess
import sys
import tempfile
import time

import numpy

SAMPLE_COUNT = 120_000
FORMAT = "(8f9.3)"


def varied_samples():
    random = numpy.random.default_rng(2024)
    magnitudes = 10.0 ** random.uniform(-4.0, 4.0, SAMPLE_COUNT)
    samples = numpy.where(random.integers(0, 2, SAMPLE_COUNT) == 1, -magnitudes, magnitudes)
    samples[7::8] = random.integers(-16 * 999, 16 * 999, len(samples[7::8])) / 16.0
    return samples.astype(numpy.float32)


def best_ns_per_value(call, repetitions):
    best = float("inf")
    for _ in range(repetitions):
        start = time.perf_counter_ns()
        call()
        best = min(best, time.perf_counter_ns() - start)
    return best / SAMPLE_COUNT


def library_ns_per_value(build, repetitions, report):
    """The best real time per value of value_api_bench's format_reals and read_signal_text."""
    subprocess.run(
        [build / "bench" / "value_api_bench", f"--benchmark_repetitions={repetitions}",
         r"--benchmark_filter=^(format_reals|read_signal_text)/\(8f9\.3\)$",
         f"--benchmark_out={report}", "--benchmark_out_format=json"],
        check=True, capture_output=True,
    )
    best = {}
    for run in json.loads(report.read_text())["benchmarks"]:
        if run["run_type"] == "iteration":
            name = run["run_name"].split("/")[0]
            per_value = run["real_time"] * {"ns": 1.0, "us": 1e3, "ms": 1e6}[run["time_unit"]] / SAMPLE_COUNT
            best[name] = min(best.get(name, float("inf")), per_value)
    return best


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", type=pathlib.Path, default=pathlib.Path(__file__).resolve().parents[1] / "build" / "default")
    parser.add_argument("--repetitions", type=int, default=20)
    arguments = parser.parse_args()
    sys.path.insert(0, str(arguments.build / "python"))
    import signal_file

    samples = varied_samples()
    with tempfile.TemporaryDirectory() as scratch:
        signal_path = pathlib.Path(scratch) / "samples.dat"
        text_path = pathlib.Path(scratch) / "samples.txt"
        signal_file.write(signal_path, samples, 0.001, FORMAT)
        numpy.savetxt(text_path, samples.reshape(-1, 8), fmt="%9.3f")
        library = library_ns_per_value(arguments.build, arguments.repetitions, pathlib.Path(scratch) / "library.json")
        python = {
            "fortran_write": best_ns_per_value(lambda: signal_file.fortran_write(FORMAT, samples), arguments.repetitions),
            "read": best_ns_per_value(lambda: signal_file.read(signal_path), arguments.repetitions),
            "numpy.savetxt": best_ns_per_value(
                lambda: numpy.savetxt(io.StringIO(), samples.reshape(-1, 8), fmt="%9.3f"), arguments.repetitions
            ),
            "numpy.loadtxt": best_ns_per_value(lambda: numpy.loadtxt(text_path, dtype=numpy.float32), arguments.repetitions),
        }
        assert numpy.array_equal(signal_file.read(signal_path).samples, numpy.loadtxt(text_path, dtype=numpy.float32).ravel())

    # (what, its figure, the figure it is held against, the ratio's target, whether it is a most or a least)
    comparisons = [
        ("fortran_write / C++ format_reals", python["fortran_write"], library["format_reals"], 2.0, "at most"),
        ("read / C++ read_signal_text", python["read"], library["read_signal_text"], 2.0, "at most"),
        ("numpy.savetxt / fortran_write", python["numpy.savetxt"], python["fortran_write"], 20.0, "at least"),
        ("numpy.loadtxt / read", python["numpy.loadtxt"], python["read"], 10.0, "at least"),
    ]
    print(f"{SAMPLE_COUNT} float32 under {FORMAT}, best of {arguments.repetitions}, ns per value:")
    for name, figure in [("C++ format_reals", library["format_reals"]), ("C++ read_signal_text", library["read_signal_text"])] + list(python.items()):
        print(f"  {name:<20} {figure:9.2f}")
    missed = 0
    for name, figure, against, target, bound in comparisons:
        ratio = figure / against
        met = ratio <= target if bound == "at most" else ratio >= target
        missed += not met
        print(f"  {name:<34} {ratio:7.2f}x, target {bound} {target:g}x: {'met' if met else 'MISSED'}")
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main())
