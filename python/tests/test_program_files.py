"""write makes the bytes that the signal programs make for the same answers."""

import os
import subprocess

import numpy
import pytest

import signal_file

# Each program's answers before the format and after it; "{}" stands for the file name.
DIALOGS = {
    "TRIANGLE_SIGNAL": (["{}", "200", "0.05", "2", "2.5"], ["n"]),
    "TELEGRAPH_SIGNAL": (["120000", "0.01", "25", "1.5", "{}", "y"], []),
    "TABLE_MOTION_SIGNAL": (["{}", "600", "0.05", "0.5", "2"], ["n"]),
}


def run_program(program, directory, name, format_reply, dialog=None):
    before, after = dialog or DIALOGS[program]
    answers = [answer.format(name) for answer in before] + [format_reply] + after
    answers_text = "\n".join(answers) + "\n"
    subprocess.run([os.environ[program]], input=answers_text, text=True, cwd=directory, check=True, capture_output=True)
    return (directory / name).read_bytes()


@pytest.mark.parametrize("program", DIALOGS)
@pytest.mark.parametrize("format_reply", ["", "(1p5e15.6)", "(sp,6g13.5)"])
def test_write_of_the_program_s_samples_makes_the_program_s_file(tmp_path, program, format_reply):
    """The samples exactly as the program made them, from a run under Z fields, written again."""
    run_program(program, tmp_path, "exact.dat", "(8z9)")
    exact = signal_file.read(tmp_path / "exact.dat")
    made = run_program(program, tmp_path, "made.dat", format_reply)
    mine = tmp_path / "mine.dat"
    format = format_reply or "(8f9.3)"
    signal_file.write(mine, exact.samples, exact.sampling_interval, format, exact.title, exact.comments)
    assert mine.read_bytes() == made


def test_the_annotated_triangle_from_its_answers_alone(tmp_path):
    made = run_program("TRIANGLE_SIGNAL", tmp_path, "tri1.dat", "", (["{}", "12", "1", "8", "1"], ["n"]))
    samples = numpy.array([0, 0.5, 0.5, 0, -0.5, -1, -0.5, 0, 0.5, 1, 0.5, 0], dtype=numpy.float32)
    comment = "% triangle  per=     8.000 amp=     1.000"
    signal_file.write(tmp_path / "mine.dat", samples, 1, title="     Test signal", comments=[comment])
    assert (tmp_path / "mine.dat").read_bytes() == made
