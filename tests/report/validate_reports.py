#!/usr/bin/python3
"""Checks report.json files against the report's JSON Schema with Debian's python3-jsonschema.

validate_reports.py SCHEMA PATH...: each PATH is a report.json, or a folder searched for every
report.json below it. Prints one line per violation and exits 1 when there is any; a folder
without a report is no error (the tests that call this also write folders with none).
"""

import json
import os
import sys

import jsonschema


def reports_in(path):
    if os.path.isfile(path):
        yield path
        return
    for folder, _, names in os.walk(path):
        report = os.path.join(folder, "report.json")
        # A test may leave a FIFO or a folder of that name, which no reader would open.
        if "report.json" in names and os.path.isfile(report):
            yield report


def main(arguments):
    if len(arguments) < 2:
        print("usage: validate_reports.py SCHEMA PATH...", file=sys.stderr)
        return 2
    with open(arguments[0], encoding="utf-8") as file:
        schema = json.load(file)
    jsonschema.Draft202012Validator.check_schema(schema)
    validator = jsonschema.Draft202012Validator(schema)
    failed = False
    for path in arguments[1:]:
        for report in sorted(reports_in(path)):
            with open(report, encoding="utf-8") as file:
                document = json.load(file)
            for error in sorted(validator.iter_errors(document), key=lambda e: list(e.path)):
                where = "/" + "/".join(str(part) for part in error.path)
                print(f"{report}: {where}: {error.message}")
                failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
