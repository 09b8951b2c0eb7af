"""Varnik timed agreement: a BORIS analysis plugin.

Copy this file into BORIS's personal plugins folder (Preferences, "Analysis plugins", the
personal plugins directory), restart BORIS, select the observations and run "Varnik timed
agreement" from the Analysis menu's plugins. Needs the Python module varnik (the varnik Debian
package installs it for the system's python3; or pip install . from Varnik's source) in the
Python that runs BORIS.

Pairs the observations handed in as ``varnik-cli timed --pair-by media`` does (every two
observations of one media file), or the two when exactly two are selected; runs the timed
agreement with the tolerance set below, and returns the table BORIS shows: the pairs, the
tolerance, the events paired, the alignment kappa with its bootstrap interval over the pairs,
the chance baseline (the permutation null's mean kappa) with its p, and each code's specific
agreement. The figures are those ``varnik-cli timed`` gives for the same observations in the
project file.

The contract assumed (BORIS's plugins, version 9.6 and later): BORIS calls ``run(df)`` with
the selected observations' events as one pandas DataFrame, one row per event, and shows the
DataFrame (or text) returned. Of its columns this plugin reads

* "Observation id"  -- the observation the event belongs to;
* "Subject"         -- the subject (events of every subject are compared together);
* "Behavior"        -- the behaviour's code;
* "Behavior type"   -- "State event" or "Point event" (any text holding "state" is a state);
* "Start (s)"       -- the event's time, a state's start;
* "Stop (s)"        -- a state's stop (empty, or equal to the start, for a point);
* "Media file name" -- the observation's media file, for pairing by media (optional);
* "Modifiers", or "Modifier #1", "Modifier #2", ... -- the modifiers, joined by "|" and
  appended to the code ("Groom|hand") when WITH_MODIFIERS is set (optional).

Other columns are passed over.
"""

import json
import math
import os
import tempfile

__plugin_name__ = "Varnik timed agreement"
__version__ = "1.1.0"
__version_date__ = "2027-01-03"
__author__ = "The Varnik project"
__description__ = (
    "Timed observer agreement of the selected observations (alignment kappa with its "
    "bootstrap interval, chance baseline and p, per-code agreement), paired by media file or "
    "the two selected; events are paired when their onsets differ by at most the tolerance "
    "set at the top of the plugin file."
)

# Seconds two observers' events may differ by at most to be paired.
TOLERANCE_SECONDS = 2.0
# Append the modifiers to the code, so that "Groom|hand" and "Groom|foot" are two codes.
WITH_MODIFIERS = False
# Also take a state's stop as an event of its own ("Rest-stop").
STATE_STOPS_AS_EVENTS = False

OBSERVATION = "Observation id"
SUBJECT = "Subject"
BEHAVIOR = "Behavior"
BEHAVIOR_TYPE = "Behavior type"
START = "Start (s)"
STOP = "Stop (s)"
MEDIA = "Media file name"


def _present(value):
    """A cell's value, or None for BORIS's empty cells (NaN, None, "", "None")."""
    if value is None:
        return None
    if isinstance(value, float) and math.isnan(value):
        return None
    if isinstance(value, str) and value.strip() in ("", "None", "nan", "NA"):
        return None
    return value


def _modifier_columns(df):
    if "Modifiers" in df.columns:
        return ["Modifiers"]
    return sorted((c for c in df.columns if str(c).startswith("Modifier #")),
                  key=lambda c: int(str(c)[len("Modifier #"):] or 0))


def _modifier_text(row, columns):
    parts = [str(_present(row[c])) for c in columns if _present(row[c]) is not None]
    return "|".join(parts)


def project_of(df):
    """The observations of BORIS's DataFrame as a BORIS project (events as
    [time, subject, code, modifier, comment]; each state as its start and its stop)."""
    modifiers = _modifier_columns(df)
    observations, behaviours = {}, {}
    for _, row in df.iterrows():
        obs_id = str(row[OBSERVATION])
        observation = observations.setdefault(obs_id, {"file": {"1": []}, "events": []})
        media = _present(row[MEDIA]) if MEDIA in df.columns else None
        if media is not None and not observation["file"]["1"]:
            observation["file"]["1"].append(str(media))
        code = str(row[BEHAVIOR])
        is_state = "state" in str(_present(row.get(BEHAVIOR_TYPE)) or "").lower()
        behaviours.setdefault(code, "State event" if is_state else "Point event")
        subject = _present(row.get(SUBJECT))
        subject = "" if subject is None or subject == "No focal subject" else str(subject)
        modifier = _modifier_text(row, modifiers)
        start, stop = _present(row[START]), _present(row.get(STOP))
        observation["events"].append([start, subject, code, modifier, ""])
        if is_state and stop is not None:
            observation["events"].append([stop, subject, code, modifier, ""])
    for observation in observations.values():
        observation["events"].sort(key=lambda e: (e[0] is None, e[0] if e[0] is not None else 0))
    ethogram = {str(i): {"code": code, "type": kind}
                for i, (code, kind) in enumerate(sorted(behaviours.items()))}
    return {"behaviors_conf": ethogram, "subjects_conf": {}, "observations": observations}


def selectors_of(project):
    """As varnik-cli would be asked: the two observations when there are two, else by media."""
    selectors = {"state_events": "start-stop" if STATE_STOPS_AS_EVENTS else "start",
                 "with_modifiers": WITH_MODIFIERS}
    if len(project["observations"]) != 2:
        selectors["pair_by"] = "media"
    return selectors


def agreement_table(report, tolerance):
    """The figures BORIS shows, one per row: Figure and Value."""
    import pandas as pd

    onsets, ci, null = report["onsets"], report["ci"], report["null"]
    rows = [
        ("Pairs", "; ".join(s["name"] for s in report["sessions"])),
        ("Tolerance (s)", tolerance),
        ("Events", onsets["events"]),
        ("Events paired", onsets["paired_events"]),
        ("Proportion paired", onsets["proportion_paired"]),
        ("Median onset difference (s)", onsets["median_difference_seconds"]),
        ("Alignment kappa", report["kappa"]),
    ]
    level = "%g %%" % (100 * ci["level"]) if ci else ""
    if ci and ci["reason"] is None:
        rows += [("Kappa %s interval, low" % level, ci["low"]),
                 ("Kappa %s interval, high" % level, ci["high"])]
    else:
        rows.append(("Kappa interval", "none: " + (ci["reason"] if ci else "not asked for")))
    if null and null["reason"] is None:
        p = null["p_value"]
        rows += [("Chance baseline (mean kappa, pairs permuted)", null["mean"]),
                 ("p (kappa at or above chance)",
                  p if p is not None else "none: " + null["p_value_reason"])]
    else:
        rows.append(("Chance baseline", "none: " + (null["reason"] if null else "not asked for")))
    for code in report["codes"]:
        if code["observer1"] or code["observer2"]:
            rows.append(("Agreement on %s" % code["code"], code["specific_agreement"]))
    rows.append(("Agreement on all codes", report["all"]["specific_agreement"]))
    return pd.DataFrame(rows, columns=["Figure", "Value"])


def run(df):
    """BORIS's entry point: the timed agreement of the observations in df, as a DataFrame."""
    try:
        import varnik
    except ImportError:
        return ("The Varnik plugin needs the Python module varnik in the Python that runs "
                "BORIS (install the varnik package, or pip install . from Varnik's source).")
    if df is None or len(df) == 0 or df[OBSERVATION].nunique() < 2:
        return "Select two or more observations to compare: they are paired by media file."
    project = project_of(df)
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "selected observations.boris")
        with open(path, "w", encoding="utf-8") as file:
            json.dump(project, file)
        try:
            result = varnik.timed(path, tolerance=TOLERANCE_SECONDS, **selectors_of(project))
        except varnik.Error as error:
            return "Varnik could not compare the observations:\n" + "\n".join(
                line.replace(path, "selected observations") for line in error.messages)
    return agreement_table(result.report, TOLERANCE_SECONDS)
