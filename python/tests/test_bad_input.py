"""Whatever formats, values and texts come in, a call returns or raises one of its exceptions."""

import numpy
import pytest

import signal_file

TOKENS = ["(", ")", ",", "/", ":", "8", "f9.3", "e15.6", "g0", "i5", "a", "a3", "z9", "b33", "2p", "-3p", "sp", "t5",
          "tl9", "x", "'ab'", '"', "'", "999", "99999", "(8f", "en0.2", "es9.0", "bz", "*", "é", "\0", " "]


@pytest.mark.parametrize("seed", range(4))
def test_random_formats_values_and_texts_give_records_values_or_an_exception(seed):
    random = numpy.random.default_rng(seed)
    values = [1.5, -2, "text", numpy.float32("nan"), 2**31 - 1, 3.4e38, -0.0]
    for _ in range(500):
        format = "".join(random.choice(TOKENS, random.integers(1, 12)))
        items = list(random.choice(numpy.array(values, dtype=object), random.integers(0, 6)))
        text = "".join(random.choice(list("0123456789 .+-eEdDxX*\n\tNaINf"), random.integers(0, 60)))
        reals = numpy.array([item for item in items if isinstance(item, float)], numpy.float32)
        for call in (
            lambda: signal_file.fortran_write(format, items),
            lambda: signal_file.fortran_write(format, reals),
            lambda: signal_file.fortran_read(format, text, int(random.integers(0, 20))),
            lambda: signal_file.fortran_read(format, text, int(random.integers(0, 20)), numpy.int32),
        ):
            try:
                result = call()
            except (signal_file.SignalFileError, OverflowError):
                continue
            assert isinstance(result, (str, numpy.ndarray))
