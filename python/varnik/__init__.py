"""Observer agreement on event-sequential data, from Python.

The same engine as the varnik program and varnik-cli, called in-process:

* :func:`pair` / :func:`pair_texts` -- the classic pair of event files (``varnik-cli FILE1 FILE2``);
* :func:`timed` -- the timed study (``varnik-cli timed``) from a tidy pandas DataFrame
  (``session, observer, onset, code[, offset, segment]``) or from the sources varnik-cli
  reads (BORIS projects and exports, ELAN files, tidy CSV tables).

Options are keyword arguments under varnik-cli's names (``--tie-rule`` is ``tie_rule``) with
its defaults and its checks. Each call returns a :class:`Result`: ``report`` is report.json's
value as a dict (written by the report's own JSON writer, so no figure can differ from
varnik-cli's), ``matrix`` and ``codes`` are DataFrames. A refused input raises
:class:`InputError` or :class:`RefusedError`, carrying every located problem. The interpreter
lock is released while the engine runs, so calls on several threads run in parallel.

    >>> import pandas as pd, varnik
    >>> df = pd.read_csv("events.csv")            # session, observer, onset, code
    >>> result = varnik.timed(df, tolerance=1.5)
    >>> result.kappa, result.report["ci"]["low"], result.report["ci"]["high"]
    >>> result.codes[["code", "specific_agreement"]]
"""

import json
import os
from decimal import Decimal

from . import _core
from ._frames import codes_frame, matrix_frame, table_columns, rows_frame

__version__ = _core.__version__

__all__ = ["pair", "pair_texts", "timed", "Result", "Error", "InputError", "RefusedError",
           "__version__"]


class Error(Exception):
    """A run that wrote no kappa, as varnik-cli would end with a nonzero exit status.

    ``messages``: the lines varnik-cli writes to standard error; ``problems``: every located
    problem, each a dict with ``file``, ``line``, ``column``, ``path``, ``severity``,
    ``message``, ``text`` (its line as varnik-cli writes it) and ``row`` (the DataFrame's index
    label of the row at fault, for a DataFrame; else None); ``status``: varnik-cli's exit status;
    ``report``: report.json's value where the run still made a report (a pair whose kappa is
    0/0), else None.
    """

    def __init__(self, messages, problems, status, report=None):
        super().__init__("\n".join(messages))
        self.messages = list(messages)
        self.problems = list(problems)
        self.status = status
        self.report = report


class InputError(Error, ValueError):
    """Bad options, a file that cannot be read, or a source with errors (varnik-cli: exit 2)."""


class RefusedError(Error):
    """The pair was refused or its run stopped, or the kappa is 0/0 (varnik-cli: exit 1)."""


class Result:
    """One run's results.

    ``report``: report.json's value (see docs/report-format.md); ``notes``: the Notes lines,
    as varnik-cli writes them to standard output; ``warnings``: the warnings of the import.
    """

    def __init__(self, report, notes, warnings):
        self.report = report
        self.notes = notes
        self.warnings = warnings

    @property
    def kappa(self):
        """The alignment kappa."""
        return self.report["kappa"]

    @property
    def matrix(self):
        """The agreement matrix as a DataFrame: rows observer 1's codes, columns observer 2's,
        the nil code "-" first."""
        return matrix_frame(self.report["matrix"])

    @property
    def codes(self):
        """The per-code agreement table as a DataFrame, one row per code, then the row "all"."""
        return codes_frame(self.report)

    @property
    def sessions(self):
        """A timed study's sessions as a DataFrame (None for a pair)."""
        return rows_frame(self.report.get("sessions"))

    @property
    def segments(self):
        """A pair's segment pairs as a DataFrame (None for a timed study)."""
        return rows_frame(self.report.get("segments"))

    def __repr__(self):
        return "<varnik.Result kappa=%s>" % self.report.get("kappa_text")


def _option_text(value):
    if isinstance(value, float):
        text = repr(value)
        return format(Decimal(text), "f") if "e" in text or "E" in text else text
    return str(value)


def _cli_options(options):
    """Keyword arguments as varnik-cli options: tie_rule=1 is --tie-rule=1, a True flag is the
    flag alone, a list gives the option once per item."""
    args = []
    for name, value in options.items():
        if value is None or value is False:
            continue
        flag = "--" + name.replace("_", "-")
        if value is True:
            args.append(flag)
        else:
            items = value if isinstance(value, (list, tuple)) else [value]
            args += [flag + "=" + _option_text(item) for item in items]
    return args


def _finish(called, rows=None):
    problems = called["problems"]
    if rows is not None:
        for problem in problems:
            place = "DataFrame"
            if problem["row"] is not None:
                problem["row"] = rows[problem["row"]]
                place = "DataFrame row %s" % (problem["row"],)
            problem["text"] = "%s: %s: %s" % (place, problem["severity"], problem["message"])
        messages = [p["text"] for p in problems] + called["messages"][len(problems):]
    else:
        messages = called["messages"]
    report = json.loads(called["report_json"]) if called["report_json"] else None
    if called["status"] != 0:
        kind = RefusedError if called["status"] == 1 else InputError
        raise kind(messages, problems, called["status"], report)
    warnings = [p["text"] for p in problems if p["severity"] == "warning"]
    return Result(report, called["notes"], warnings)


def pair(file1, file2, *, preset=0, tie_rule=0, width=80, show_align=False, show_dlp=False,
         show_kappa_table=False, bootstrap=2000, confidence=0.95, seed=1, null=200,
         bootstrap_unit="session"):
    """The agreement of a pair of event files, as ``varnik-cli FILE1 FILE2 --report-dir``.

    preset: weight preset 0..3; tie_rule: 0..3; width: the alignment display's width;
    show_align, show_dlp, show_kappa_table: what the Notes also hold; bootstrap: replicates of
    the kappa's interval (0 none, else 100..1000000); confidence: its level; seed: the seed of
    the bootstrap and the null; null: replicates of the permutation null (0 none);
    bootstrap_unit: "session" or "segment".

    Raises InputError (bad options, a file that cannot be read) or RefusedError (files
    rejected, the run stopped, kappa 0/0); a rejected pair's ``problems`` hold every problem
    of both files, as ``varnik-cli check`` lists them.
    """
    options = dict(preset=preset, tie_rule=tie_rule, width=width, show_align=show_align,
                   show_dlp=show_dlp, show_kappa_table=show_kappa_table, bootstrap=bootstrap,
                   confidence=confidence, seed=seed, null=null, bootstrap_unit=bootstrap_unit)
    return _finish(_core.pair(os.fspath(file1), os.fspath(file2), None, None,
                              _cli_options(options)))


def pair_texts(text1, text2, *, names=("text1.qvf", "text2.qvf"), **options):
    """:func:`pair` on two event files' texts (str, or bytes as read from the files); names:
    how messages and the report name them."""
    defaults = pair.__kwdefaults__
    unknown = set(options) - set(defaults)
    if unknown:
        raise TypeError("pair_texts() got unexpected keyword arguments: %s"
                        % ", ".join(sorted(unknown)))
    merged = dict(defaults, **options)
    return _finish(_core.pair(names[0], names[1], text1, text2, _cli_options(merged)))


def timed(data, *, tolerance=2.0, tolerance_scan=None, time_unit=1.0, preset=0, tie_rule=0,
          width=80, show_align=False, show_kappa_table=False, bootstrap=2000, confidence=0.95,
          seed=1, null=200, observation=None, pair_by=None, subject=None, state_events="start",
          with_modifiers=False, tier=None, observer=None):
    """The timed agreement of two observers, as ``varnik-cli timed SOURCE... --report-dir``.

    data: a pandas DataFrame with the columns session, observer, onset and code (offset and
    segment optional; times in seconds as numbers, or as text such as "00:01:02.5"); or a
    source file, or a list of them, as varnik-cli timed reads them (BORIS projects .boris and
    exports, ELAN .eaf, tidy CSV tables).

    tolerance: seconds two paired events' onsets may differ by at most; tolerance_scan: also
    the kappa at these tolerances (a list of seconds, or varnik-cli's text "0:4:0.5");
    time_unit: the tick of the time-unit kappa beside the event kappa, seconds;
    preset, tie_rule, width, show_align, show_kappa_table, bootstrap, confidence, seed, null:
    as for :func:`pair` (the interval draws whole sessions). The selectors, as varnik-cli's:
    observation (BORIS: two observation ids), pair_by ("media"), subject, state_events
    ("start" or "start-stop"), with_modifiers, tier (ELAN: one or two tiers), observer (a tidy
    table's two observers).

    Raises InputError for bad options or a source with errors (``problems`` locate each: a
    DataFrame's by its ``row`` label) and RefusedError when the study cannot be aligned or its
    kappa is 0/0.
    """
    if isinstance(tolerance_scan, (list, tuple)):
        tolerance_scan = ",".join(_option_text(float(t)) for t in tolerance_scan)
    options = dict(tolerance=tolerance, tolerance_scan=tolerance_scan, time_unit=time_unit,
                   preset=preset,
                   tie_rule=tie_rule, width=width, show_align=show_align,
                   show_kappa_table=show_kappa_table, bootstrap=bootstrap,
                   confidence=confidence, seed=seed, null=null, observation=observation,
                   pair_by=pair_by, subject=subject, state_events=state_events,
                   with_modifiers=with_modifiers, tier=tier, observer=observer)
    args = _cli_options(options)
    if hasattr(data, "columns") and hasattr(data, "index"):
        names, columns = table_columns(data)
        return _finish(_core.timed_table(names, columns, "DataFrame", args), list(data.index))
    sources = [data] if isinstance(data, (str, bytes, os.PathLike)) else list(data)
    return _finish(_core.timed_sources([os.fsdecode(s) for s in sources], args))
