#!/usr/bin/env bash
# Installs the Python module from the source tree as docs/python.md says, with pip and Debian's
# build packages only (no download): into a new virtual environment that sees the system's
# packages, then imports it there, outside the tree, and checks its version and a run.
set -euo pipefail
cd "$(dirname "$0")/.."
version=$(sed -n 's/^project(Varnik VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
venv=$(mktemp -d)
trap 'rm -rf "$venv"' EXIT
/usr/bin/python3 -m venv --system-site-packages "$venv"
PIP_NO_INDEX=1 "$venv/bin/pip" install --quiet --no-build-isolation .
examples=$PWD/examples
cd "$venv"
installed=$("$venv/bin/python" -c 'import varnik; print(varnik.__version__)')
[ "$installed" = "$version" ] || { echo "pip check: varnik.__version__ is $installed, not $version" >&2; exit 1; }
"$venv/bin/python" -c 'import sys, varnik; print("pip check: varnik", varnik.__version__, "kappa",
varnik.pair(sys.argv[1] + "/observer1.qvf", sys.argv[1] + "/observer2.qvf").report["kappa_text"])' "$examples"
