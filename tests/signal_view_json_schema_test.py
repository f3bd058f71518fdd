"""signal_view info --json against its schema (data/signal_view/info.schema.json).

    python3 signal_view_json_schema_test.py SIGNAL_VIEW DATA_DIR

Files of every kind the figures can take: samples, a flat record (no crest factor), gaps,
NaN and infinite samples, no samples, a title that is not UTF-8, a range; each document must
be valid JSON that the schema accepts, and the figures of a range must be those of its samples.
"""

import json
import os
import subprocess
import sys
import tempfile

import jsonschema

failures_of_constants = []

FILES = {
    "sig1.dat": "     Test signal\n% example signal\n        10(8f9.3)                  1.500\n"
    "    1.000    2.500    4.000    5.500    7.000    5.500    4.000    2.500\n    1.000   -1.250\n",
    "flat.dat": "flat\n         3(3f6.2)                   0.000\n  0.00  0.00  0.00\n",
    "gaps.dat": "gaps\n         5(5f5.1)                   0.150\n  1.0*****  3.0*****  5.0\n",
    "odd.dat": "caf\xe9 \x01 \"q\"\n         3(3f9.3)                  -0.050\n      NaN      Inf   -2.000\n",
    "nan.dat": "all NaN\n         2(2f9.3)                   1.000\n      NaN      NaN\n",
    "empty.dat": "none\n         0(8f9.3)                   0.100\n",
}


def info(viewer, directory, *arguments):
    run = subprocess.run([viewer, "info", "--json", *arguments], cwd=directory, capture_output=True)
    if run.returncode != 0:
        raise AssertionError("info --json %s ended with %d: %s" % (arguments, run.returncode, run.stderr))
    # NaN and Infinity are not JSON, though Python's reader takes them.
    return json.loads(run.stdout.decode("utf-8"), parse_constant=lambda name: failures_of_constants.append(name))


def main():
    viewer, data = os.path.abspath(sys.argv[1]), sys.argv[2]
    with open(os.path.join(data, "info.schema.json")) as schema_file:
        schema = json.load(schema_file)
    jsonschema.Draft202012Validator.check_schema(schema)
    validator = jsonschema.Draft202012Validator(schema)
    failures = []
    with tempfile.TemporaryDirectory() as directory:
        for name, text in FILES.items():
            with open(os.path.join(directory, name), "wb") as out:
                out.write(text.encode("latin-1"))
        documents = [info(viewer, directory, *FILES), info(viewer, directory, "sig1.dat", "--from", "3", "--to", "6")]
        for document in documents:
            failures += [error.message for error in validator.iter_errors(document)]
        failures += ["%s is written, which JSON does not have" % name for name in failures_of_constants]
        whole, part = documents
        if [entry["file"] for entry in whole] != list(FILES):
            failures.append("the objects are not in the files' order")
        if whole[3]["title"] != "caf\ufffd \x01 \"q\"":
            failures.append("the title that is not UTF-8 reads %r" % whole[3]["title"])
        expected = {"samples": 3, "first_sample": 3, "last_sample": 5, "start_time": 3.0, "end_time": 6.0,
                    "minimum": 4.0, "maximum": 7.0, "mean": 5.5, "minimum_sample": 3, "maximum_time": 6.0}
        for key, value in expected.items():
            if part[0][key] != value:
                failures.append("the range's %s is %r, not %r" % (key, part[0][key], value))
    for failure in failures:
        print("info --json:", failure)
    print("%d documents checked against the schema" % len(documents))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
