#!/usr/bin/env python3
"""A timed study's run from Python against the same run through varnik-cli, in one run.

Generates a tidy table (SESSIONS sessions, about EVENTS events per observer each), then times,
as processor time of the child processes (user + system), repetitions alternated and the
fastest kept:

* varnik-cli timed TABLE --report-dir DIR        (the run that gives report.json)
* python3 -c "import varnik; varnik.timed(TABLE)" (the same run from Python)
* python3: pandas.read_csv(TABLE), then varnik.timed(frame)  (from a DataFrame, pandas' import
  and read included)

and prints each ratio to varnik-cli's; the target is at most 1.2 for the same run.

    PYTHONPATH=build/python python3 bench/python_bench.py build/cli/varnik-cli
"""

import os
import random
import resource
import subprocess
import sys
import tempfile

SESSIONS = 40
EVENTS = 2000
REPETITIONS = 3
CODES = ["Approach", "Groom", "Play", "Rest", "Vocalise", "Withdraw", "Feed", "Look"]


def write_table(path):
    rng = random.Random(1)
    with open(path, "w") as out:
        out.write("session,observer,onset,code\n")
        for s in range(SESSIONS):
            clock = 0.0
            for _ in range(EVENTS):
                clock += rng.expovariate(1.0)
                code = rng.choice(CODES)
                out.write("s%d,A,%.3f,%s\n" % (s, clock, code))
                if rng.random() < 0.9:
                    other = rng.choice(CODES) if rng.random() < 0.1 else code
                    out.write("s%d,B,%.3f,%s\n" % (s, max(0.0, clock + rng.uniform(-0.5, 0.5)),
                                                   other))


def child_seconds(command):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    return (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)


def main():
    cli = sys.argv[1] if len(sys.argv) > 1 else "build/cli/varnik-cli"
    with tempfile.TemporaryDirectory() as folder:
        table = os.path.join(folder, "study.csv")
        write_table(table)
        report = os.path.join(folder, "report")
        runs = {
            "varnik-cli timed": [cli, "timed", table, "--report-dir", report],
            "python: varnik.timed(file)": [
                sys.executable, "-c", "import sys, varnik; varnik.timed(sys.argv[1])", table],
            "python: varnik.timed(DataFrame)": [
                sys.executable, "-c",
                "import sys, pandas, varnik; varnik.timed(pandas.read_csv(sys.argv[1]))", table],
        }
        fastest = {name: float("inf") for name in runs}
        for _ in range(REPETITIONS):
            for name, command in runs.items():
                fastest[name] = min(fastest[name], child_seconds(command))
    base = fastest["varnik-cli timed"]
    print("%d sessions, about %d events per observer each" % (SESSIONS, EVENTS))
    for name, seconds in fastest.items():
        print("%-34s %7.3f s  ratio %.3f" % (name, seconds, seconds / base))
    ratio = fastest["python: varnik.timed(file)"] / base
    print("target: the same run from Python at most 1.2 x varnik-cli's: %.3f (%s)"
          % (ratio, "met" if ratio <= 1.2 else "MISSED"))
    return 0 if ratio <= 1.2 else 1


if __name__ == "__main__":
    sys.exit(main())
