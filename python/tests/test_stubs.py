"""The type stubs describe the module as it is: its names, their parameters, Signal's members."""

import ast
import pathlib
import re

import signal_file

STUBS = ast.parse((pathlib.Path(__file__).resolve().parents[1] / "signal_file" / "__init__.pyi").read_text())


def stub(name):
    return [node for node in STUBS.body if getattr(node, "name", None) == name]


def test_the_stubs_name_what_the_package_exports():
    public = {node.name for node in STUBS.body if isinstance(node, (ast.ClassDef, ast.FunctionDef))}
    assert public == set(signal_file.__all__)


def test_each_function_s_stub_has_the_parameters_of_the_binding():
    for name in ("read", "write", "fortran_write", "fortran_read"):
        signature = getattr(signal_file, name).__doc__.splitlines()[0]
        parameters = re.findall(r"(?:\(|, )(\w+): ", signature)
        for function in stub(name):
            assert [argument.arg for argument in function.args.args] == parameters, name


def test_the_stub_of_signal_has_its_members():
    (signal,) = stub("Signal")
    members = {node.name for node in signal.body if isinstance(node, ast.FunctionDef)}
    assert members == {name for name in dir(signal_file.Signal) if not name.startswith("_")}
