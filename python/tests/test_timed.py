"""varnik.timed against varnik-cli timed: the import fixtures' sources and the tidy table as a
DataFrame give the same report.json value; sources and DataFrames with errors raise with the
located messages."""

import locale
import threading
import time

import pandas as pd
import pytest

import varnik
from conftest import FIXTURES, fixture_args, run_cli, split_command_line

IMPORT = FIXTURES / "import"
GOOD = sorted(p for p in IMPORT.iterdir() if (p / "args").exists())
BAD = sorted(p for p in (IMPORT / "bad").iterdir() if (p / "args").exists())
# Options of varnik-cli import that timed does not take.
IMPORT_ONLY = {"--segment-by"}


def timed_args(folder):
    args, kept = fixture_args(folder), []
    skip = False
    for arg in args:
        if skip:
            skip = False
        elif arg in IMPORT_ONLY:
            skip = True
        else:
            kept.append(arg)
    return kept


@pytest.mark.parametrize("folder", GOOD, ids=lambda p: p.name)
def test_import_fixture_as_varnik_cli_timed(folder, monkeypatch):
    args = timed_args(folder)
    cli = run_cli(["timed", *args], cwd=folder)
    assert cli.status == 0, cli.err
    monkeypatch.chdir(folder)
    sources, options = split_command_line(args)
    result = varnik.timed(sources, **options)
    assert result.report == cli.report
    assert result.notes == cli.out.split("\n\nPaired within")[0].splitlines()
    assert result.warnings == cli.err.splitlines()


@pytest.mark.parametrize("folder", BAD, ids=lambda p: p.name)
def test_bad_source_raises_the_cli_messages(folder, monkeypatch):
    args = timed_args(folder)
    cli = run_cli(["timed", *args], cwd=folder)
    monkeypatch.chdir(folder)
    sources, options = split_command_line(args)
    if cli.status == 0:  # refused by import's segment limit only; timed aligns sessions whole
        assert varnik.timed(sources, **options).report == cli.report
        return
    with pytest.raises(varnik.Error) as raised:
        varnik.timed(sources, **options)
    assert raised.value.status == cli.status
    assert raised.value.messages == cli.err.splitlines()
    if cli.status == 2:  # a source with errors: each located
        located = [p for p in raised.value.problems if p["severity"] == "error"]
        assert located and all(p["file"] for p in located)


def tidy_csv():
    return IMPORT / "tidy-table" / "sessions.csv"


@pytest.mark.parametrize("options", [
    {},
    {"tolerance": 0.5, "tie_rule": 2, "preset": 1},
    {"tolerance": 1, "tolerance_scan": [0, 0.5, 1.25], "bootstrap": 0, "null": 0},
    {"bootstrap": 500, "confidence": 0.9, "seed": 7, "null": 50, "show_kappa_table": True},
    {"time_unit": 0.25, "null": 0},
], ids=["defaults", "tolerance-and-rules", "scan-no-chance", "chance-options", "time-unit"])
def test_dataframe_as_the_tidy_csv(options):
    frame = pd.read_csv(tidy_csv())
    args = []
    for name, value in options.items():
        flag = "--" + name.replace("_", "-")
        if value is True:
            args.append(flag)
        elif isinstance(value, list):
            args += [flag, ",".join(str(v) for v in value)]
        else:
            args += [flag, str(value)]
    cli = run_cli(["timed", str(tidy_csv()), *args])
    result = varnik.timed(frame, **options)
    # The figures are the file's; the source the report names is the DataFrame.
    assert result.report["files"] == [{"bytes": 0, "name": "DataFrame", "path": "DataFrame"}]
    assert {**result.report, "files": None} == {**cli.report, "files": None}
    assert "\n".join(result.notes) == cli.out.split("\n\nPaired within")[0]


# pandas 1.5 warns as it casts NaN offsets to durations (NaT), which is what is wanted here.
@pytest.mark.filterwarnings("ignore:invalid value encountered in cast:RuntimeWarning")
@pytest.mark.parametrize("convert", [
    lambda f: f.astype({"session": "string", "observer": "category", "code": "string",
                        "offset": "string"}),
    lambda f: f.assign(onset=pd.to_timedelta([o if ":" in o else o + "s" for o in f["onset"]]),
                       offset=pd.to_timedelta(f["offset"], unit="s")),
    lambda f: f.assign(offset=f["offset"].astype("Float64")),
], ids=["string-and-category", "timedelta", "nullable-float"])
def test_dataframe_dtypes_read_as_the_csv(convert):
    frame = pd.read_csv(tidy_csv())
    expected = varnik.timed(frame, bootstrap=0, null=0).report
    assert varnik.timed(convert(frame), bootstrap=0, null=0).report == expected


def test_dataframe_with_times_as_text_and_numbers_as_codes():
    frame = pd.DataFrame({
        "session": [1, 1, 1, 1, 2, 2, 2, 2],
        "observer": ["A", "B", "A", "B", "A", "B", "A", "B"],
        "onset": ["00:00:01.5", "00:00:01.0", "00:01:00", "00:01:01.25", "0:02", "0:03", "10",
                  "10.5"],
        "code": [7, 7, 8, 9, 7, 7, 8, 8],
    })
    csv = frame.to_csv(index=False)
    result = varnik.timed(frame, bootstrap=0, null=0)
    assert result.report["codes"][0]["code"] == "7"
    assert result.report["onsets"]["events"] == 8
    assert result.report == varnik.timed(pd.read_csv(pd.io.common.StringIO(csv), dtype=str),
                                         bootstrap=0, null=0).report


def test_bad_rows_are_located_by_the_dataframe_index():
    frame = pd.DataFrame({
        "session": ["s1", "s1", "s1", "s1"],
        "observer": ["A", "B", "A", "B"],
        "onset": [0.5, float("nan"), -2.0, 3.0],
        "code": ["Groom", "Groom", "Rest", ""],
    }, index=[10, 11, 12, 13])
    with pytest.raises(varnik.InputError) as raised:
        varnik.timed(frame)
    errors = [(p["row"], p["message"]) for p in raised.value.problems]
    assert errors == [
        (11, "the onset '' is not a time in seconds"),
        (12, "the onset '-2' is negative"),
        (13, "the code is empty"),
    ]
    assert raised.value.messages == [
        "DataFrame row 11: error: the onset '' is not a time in seconds",
        "DataFrame row 12: error: the onset '-2' is negative",
        "DataFrame row 13: error: the code is empty",
        "Nothing aligned: 3 errors.",
    ]


def test_dataframe_without_a_column_names_it():
    frame = pd.DataFrame({"session": ["s"], "observer": ["A"], "time": [1.0], "code": ["x"]})
    with pytest.raises(varnik.InputError) as raised:
        varnik.timed(frame)
    assert raised.value.messages[0] == (
        "DataFrame: error: the header has no column onset (a tidy table needs session, "
        "observer, onset and code; segment and offset are optional)")


def test_codes_with_commas_and_quotes_survive_the_table():
    frame = pd.DataFrame({
        "session": ['a "b", c'] * 4,
        "observer": ["x,1", "y\n2", "x,1", "y\n2"],
        "onset": [1e-7, 0.0, 5.0, 5.5],
        "code": ['Groom, "hand"', 'Groom, "hand"', "Rest\nlong", "Rest\nlong"],
    })
    result = varnik.timed(frame, bootstrap=0, null=0)
    assert result.report["sessions"][0]["name"] == 'a "b", c'
    assert [c["code"] for c in result.report["codes"]] == ['Groom, "hand"', "Rest\nlong"]
    assert result.report["onsets"]["paired_events"] == 4


def test_bad_timed_options_raise_the_cli_message():
    frame = pd.read_csv(tidy_csv())
    for options, message in [({"tolerance": -1}, "'-1' is not a tolerance in seconds"),
                             ({"null": -3}, "--null takes a whole number from 0 to 1000000, "
                                            "not '-3'"),
                             ({"observer": ["Ana"]}, "name two observers with --observer, not 1")]:
        with pytest.raises(varnik.InputError) as raised:
            varnik.timed(frame, **options)
        assert raised.value.messages == [message]


def test_figures_do_not_follow_the_decimal_comma_locale():
    frame = pd.read_csv(tidy_csv())
    expected = varnik.timed(frame).report
    try:
        locale.setlocale(locale.LC_ALL, "de_DE.UTF-8")
    except locale.Error:
        pytest.skip("no de_DE.UTF-8 locale")
    try:
        result = varnik.timed(frame)
    finally:
        locale.setlocale(locale.LC_ALL, "C")
    assert result.report == expected
    assert "." in result.report["kappa_text"]


def test_the_run_releases_the_interpreter_lock():
    # The sessions six times over: a null of 2 sessions enumerates its one other arrangement,
    # one of 12 draws every permutation asked.
    frame = pd.read_csv(tidy_csv())
    source = pd.concat([frame.assign(session=frame["session"] + " " + str(copy))
                        for copy in range(6)])
    window = []

    def run():
        begun = time.perf_counter()
        varnik.timed(source, bootstrap=1000000, null=1000000)  # most of a second
        window.extend([begun, time.perf_counter()])

    worker = threading.Thread(target=run)
    worker.start()
    turns = []
    while worker.is_alive():
        turns.append(time.perf_counter())
    worker.join()
    begun, ended = window
    # Well inside the run, where a run holding the lock would leave this thread no turn.
    inside = [t for t in turns if begun + 0.1 < t < ended - 0.1]
    assert ended - begun > 0.3, "the run is too short to tell"
    assert len(inside) > 1000


def test_runs_on_several_threads_give_each_its_own_report():
    from concurrent.futures import ThreadPoolExecutor

    frame = pd.read_csv(tidy_csv())
    settings = [{"tolerance": t, "seed": s} for t in (0.25, 1, 2, 4) for s in (1, 2)]
    alone = [varnik.timed(frame, **options).report for options in settings]
    with ThreadPoolExecutor(max_workers=4) as pool:
        together = list(pool.map(lambda options: varnik.timed(frame, **options).report,
                                 settings))
    assert together == alone

