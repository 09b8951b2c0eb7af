"""What the module's tests share: varnik-cli to compare with, the fixtures, and a command
line turned into the module's keyword arguments."""

import json
import os
import pathlib
import subprocess
import tempfile

import pytest

SOURCE_DIR = pathlib.Path(os.environ.get("VARNIK_SOURCE_DIR",
                                         pathlib.Path(__file__).resolve().parents[2]))
FIXTURES = SOURCE_DIR / "tests" / "fixtures"
CLI = os.environ.get("VARNIK_CLI", str(SOURCE_DIR / "build" / "cli" / "varnik-cli"))

# Options of varnik-cli that take no value.
FLAGS = {"--show-align", "--show-dlp", "--show-kappa-table", "--with-modifiers"}
# Options whose value may be given more than once.
REPEATED = {"--observation", "--tier", "--observer"}


class CliRun:
    def __init__(self, status, out, err, report):
        self.status, self.out, self.err, self.report = status, out, err, report


def run_cli(args, cwd=None):
    """varnik-cli with args and --report-dir; its report.json's value when it wrote one."""
    with tempfile.TemporaryDirectory() as folder:
        done = subprocess.run([CLI, *args, "--report-dir", folder], cwd=cwd, capture_output=True,
                              text=True, env=dict(os.environ, LC_ALL="C"))
        report_path = pathlib.Path(folder) / "report.json"
        report = json.loads(report_path.read_text()) if report_path.exists() else None
    return CliRun(done.returncode, done.stdout, done.stderr, report)


def split_command_line(args):
    """A command line as its positional arguments and the module's keyword arguments:
    ["--tie-rule", "1", "--show-align", "a.qvf"] is (["a.qvf"], {"tie_rule": 1, "show_align":
    True})."""
    positional, options, i = [], {}, 0
    while i < len(args):
        arg = args[i]
        if not arg.startswith("--"):
            positional.append(arg)
            i += 1
            continue
        name = arg[2:].replace("-", "_")
        if arg in FLAGS:
            value, i = True, i + 1
        else:
            value, i = args[i + 1], i + 2
            if value.lstrip("-").isdigit():
                value = int(value)
        if arg in REPEATED:
            options.setdefault(name, []).append(value)
        else:
            options[name] = value
    return positional, options


def fixture_args(folder):
    return (folder / "args").read_text().splitlines()


@pytest.fixture
def cli():
    return run_cli
