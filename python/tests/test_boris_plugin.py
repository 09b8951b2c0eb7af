"""The BORIS plugin's run(df) on DataFrames shaped as BORIS builds them (one row per event,
states with start and stop, points, subjects, modifiers): its table holds the figures of
varnik-cli timed on the same observations in a BORIS project."""

import json
import math
import random
import types

import pandas as pd
import pytest

from conftest import SOURCE_DIR, run_cli

PLUGIN_FILE = SOURCE_DIR / "python" / "boris_plugin" / "varnik_agreement.py"

# BORIS's DataFrame columns, in its order; a modifier column per modifier set.
BORIS_COLUMNS = [
    "Observation id", "Observation date", "Description", "Observation type", "Source",
    "Time offset (s)", "Media duration (s)", "FPS (frame/s)", "Subject", "Behavior",
    "Behavioral category", "Behavior type", "Start (s)", "Stop (s)", "Duration (s)",
    "Media file name", "Image index start", "Image index stop", "Image file path start",
    "Image file path stop", "Comment start", "Comment stop",
]
POINTS = ["Approach", "Groom", "Vocalise"]
STATES = ["Rest", "Play"]


@pytest.fixture
def plugin():
    # Loaded from its file, as BORIS loads a plugin from its plugins folder.
    module = types.ModuleType("varnik_agreement")
    module.__file__ = str(PLUGIN_FILE)
    exec(compile(PLUGIN_FILE.read_text(encoding="utf-8"), str(PLUGIN_FILE), "exec"),
         module.__dict__)
    return module


def observed(truth, rng, slip):
    """One observer's events: the truth's, each time off by up to a second, some codes
    confused, some events missed."""
    events = []
    for time, subject, code, modifier, duration in truth:
        if rng.random() < slip:
            continue
        if rng.random() < slip and code in POINTS:
            code = rng.choice(POINTS)
        events.append((round(time + rng.uniform(-1, 1), 3), subject, code,
                       modifier if code == "Groom" else "", duration))
    return events


def make_study(videos, observers, seed=3):
    """{observation id: (media, events)}: observers' codings of each video; an event is
    (time, subject, code, modifier, state duration or None)."""
    rng = random.Random(seed)
    study = {}
    for video in videos:
        truth, time = [], 0.0
        for _ in range(14):
            time += rng.uniform(4, 9)
            subject = rng.choice(["Mother", "Infant", ""])
            if rng.random() < 0.3:
                truth.append((time, subject, rng.choice(STATES), "", rng.uniform(1, 3)))
            else:
                truth.append((time, subject, rng.choice(POINTS),
                              rng.choice(["left", "right", "left|fast"]), None))
        for observer in observers:
            study["%s-%s" % (video, observer)] = ("media/%s.mp4" % video,
                                                  observed(truth, rng, 0.1))
    return study


def project_json(study):
    behaviours = {str(i): {"type": "State event" if code in STATES else "Point event",
                           "key": code[0].lower(), "code": code, "modifiers": ""}
                  for i, code in enumerate(POINTS + STATES)}
    observations = {}
    for obs_id, (media, events) in study.items():
        rows = []
        for time, subject, code, modifier, duration in events:
            rows.append([time, subject, code, modifier, "", None])
            if duration is not None:
                rows.append([round(time + duration, 3), subject, code, modifier, "", None])
        rows.sort(key=lambda row: row[0])
        observations[obs_id] = {"file": {"1": [media], "2": []}, "type": "MEDIA",
                                "events": rows}
    return {"project_format_version": "7.0", "behaviors_conf": behaviours,
            "subjects_conf": {"0": {"name": "Mother"}, "1": {"name": "Infant"}},
            "observations": observations}


def boris_dataframe(study, point_stop, modifiers_column):
    """The study as BORIS hands it to a plugin: a point's stop as point_stop gives it (its
    start, or NaN); the modifiers in one column "Modifiers" as the project holds them
    ("left|fast"), or one set's in each of "Modifier #1", "Modifier #2"."""
    rows = []
    for obs_id, (media, events) in study.items():
        for time, subject, code, modifier, duration in sorted(events):
            is_state = duration is not None
            stop = round(time + duration, 3) if is_state else point_stop(time)
            row = dict.fromkeys(BORIS_COLUMNS, math.nan)
            row.update({
                "Observation id": obs_id, "Observation type": "Media file(s)",
                "Source": "player #1:" + media, "Subject": subject or "No focal subject",
                "Behavior": code, "Behavior type": "State event" if is_state else "Point event",
                "Start (s)": time, "Stop (s)": stop,
                "Duration (s)": stop - time if is_state else math.nan,
                "Media file name": media,
            })
            if modifiers_column == "Modifiers":
                row["Modifiers"] = modifier or math.nan
            else:
                for number, value in enumerate(modifier.split("|") if modifier else [], 1):
                    row["Modifier #%d" % number] = value
            rows.append(row)
    return pd.DataFrame(rows)


CASES = [
    # videos, observers, with modifiers, a point's stop, the modifiers' column
    (["park"], ["Ana", "Ben"], False, lambda t: t, "Modifier #1"),
    (["park"], ["Ana", "Ben"], True, lambda t: math.nan, "Modifiers"),
    (["park", "zoo"], ["Ana", "Ben"], False, lambda t: math.nan, "Modifier #1"),
    (["park", "zoo", "yard"], ["Ana", "Ben", "Cem"], True, lambda t: t, "Modifier #1"),
    (["park"], ["Ana", "Ben"], True, lambda t: t, "Modifier #1"),
]


@pytest.mark.parametrize("videos, observers, with_modifiers, point_stop, modifiers_column",
                         CASES, ids=["two-observations", "modifiers", "pair-by-media",
                                     "three-observers", "modifier-sets"])
def test_plugin_table_equals_varnik_cli_timed(plugin, tmp_path, monkeypatch, videos, observers,
                                              with_modifiers, point_stop, modifiers_column):
    study = make_study(videos, observers)
    project = tmp_path / "study.boris"
    project.write_text(json.dumps(project_json(study)))
    monkeypatch.setattr(plugin, "WITH_MODIFIERS", with_modifiers)
    table = plugin.run(boris_dataframe(study, point_stop, modifiers_column))

    args = ["timed", str(project), "--tolerance", str(plugin.TOLERANCE_SECONDS)]
    if len(study) != 2:
        args += ["--pair-by", "media"]
    if with_modifiers:
        args.append("--with-modifiers")
    cli = run_cli(args)
    assert cli.status == 0, cli.err
    assert isinstance(table, pd.DataFrame), table
    expected = plugin.agreement_table(cli.report, plugin.TOLERANCE_SECONDS)
    assert table["Figure"].tolist() == expected["Figure"].tolist()
    # The project declares every behaviour of its ethogram, BORIS's DataFrame only those the
    # observations use: a code used by neither observer is an empty row and column of the
    # matrix, which the kappa's iterative fit passes through in another order of rounding.
    # Counts, proportions and texts are equal; the fitted figures within the fit's own
    # tolerance.
    for figure, value, wanted in zip(table["Figure"], table["Value"], expected["Value"]):
        if isinstance(wanted, float) and ("kappa" in figure.lower() or "Chance" in figure):
            assert value == pytest.approx(wanted, abs=1e-5), figure
        else:
            assert value == wanted, figure
    figures = dict(zip(table["Figure"], table["Value"]))
    assert figures["Alignment kappa"] == pytest.approx(cli.report["kappa"], abs=1e-5)
    assert figures["Events paired"] == cli.report["onsets"]["paired_events"]
    assert figures["Pairs"].count("+") == len(cli.report["sessions"])
    if with_modifiers:
        assert any(f.startswith("Agreement on Groom|left|fast") for f in figures)


def test_plugin_names_its_contract(plugin):
    import varnik

    assert plugin.__plugin_name__ and plugin.__description__
    # The file travels alone into BORIS's folder, so it states the version itself.
    assert plugin.__version__ == varnik.__version__
    for column in ("Observation id", "Behavior", "Start (s)", "Stop (s)", "Media file name"):
        assert column in plugin.__doc__


def test_plugin_tells_what_is_wrong_in_text(plugin):
    one = boris_dataframe(make_study(["park"], ["Ana"]), lambda t: t, "Modifier #1")
    assert plugin.run(one).startswith("Select two or more observations")

    frame = boris_dataframe(make_study(["park"], ["Ana", "Ben"]), lambda t: t, "Modifier #1")
    state = frame.index[frame["Behavior type"] == "State event"][0]
    frame.loc[state, "Stop (s)"] = math.nan  # a state never stopped
    text = plugin.run(frame)
    assert isinstance(text, str)
    assert text.startswith("Varnik could not compare the observations:\n")
    assert "selected observations: observations[" in text and ": error: " in text
    assert "/tmp" not in text
