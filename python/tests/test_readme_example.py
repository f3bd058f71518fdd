"""The example of the README's "From Python" prints what the README shows."""

import contextlib
import io
import pathlib

README = pathlib.Path(__file__).resolve().parents[2] / "README.md"


def indented_blocks(text):
    """The blocks of lines indented by four blanks, without the indent."""
    blocks, block = [], []
    for line in text.split("\n"):
        if line.startswith("    "):
            block.append(line[4:])
        elif block:
            blocks.append("\n".join(block) + "\n")
            block = []
    return blocks


def test_the_example_prints_what_the_readme_shows(tmp_path, monkeypatch):
    section = README.read_text(encoding="utf-8").split("\n## From Python\n", 1)[1].split("\n## ", 1)[0]
    example, shown = indented_blocks(section)[:2]
    assert len(example.splitlines()) == 5
    monkeypatch.chdir(tmp_path)
    printed = io.StringIO()
    with contextlib.redirect_stdout(printed):
        exec(compile(example, "README.md", "exec"), {})
    assert printed.getvalue() == shown
