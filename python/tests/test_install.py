"""cmake --install puts the package into the interpreter's site-packages under the prefix."""

import os
import re
import subprocess
import sys


def test_the_installed_package_imports_from_the_prefix_with_its_stubs(tmp_path):
    subprocess.run(
        ["cmake", "--install", os.environ["SIGNAL_FILE_BUILD"], "--component", "python", "--prefix", tmp_path],
        check=True, capture_output=True,
    )
    version = f"python{sys.version_info[0]}.{sys.version_info[1]}"
    package = tmp_path / "lib" / version / "dist-packages" / "signal_file"
    assert sorted(path.name for path in package.iterdir() if not path.name.startswith("_signal_file")) == [
        "__init__.py", "__init__.pyi", "py.typed"
    ]
    imported = subprocess.run(
        [sys.executable, "-c", "import signal_file as s; print(s.__file__, s.__version__, s.fortran_write('(i3)', 7))"],
        env=os.environ | {"PYTHONPATH": str(package.parent)},
        cwd=tmp_path,
        check=True,
        capture_output=True,
        text=True,
    )
    assert re.fullmatch(rf"{re.escape(str(package / '__init__.py'))} [0-9]+\.[0-9]+\.[0-9]+   7\n\n", imported.stdout)
