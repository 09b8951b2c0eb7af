#!/usr/bin/env bash
# Every tracked C++ file as clang-format 14 would write it (the repository's .clang-format);
# lists the files that differ and fails when one does.
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files -z '*.cpp' '*.h' '*.h.in' | xargs -0 clang-format-14 --dry-run -Werror
