#!/usr/bin/env bash
# core/'s folders stand in layers: each may include only the folders before it in this list,
# and the core includes nothing of Qt, report/, cli/ or ui/. An include that runs back up or
# out of the core fails here, with its file and line.
set -euo pipefail
core=${1:?usage: layers_test.sh CORE_DIR}
layers=(base io state input check align agreement run study team)
status=0
for dir in "$core"/*/; do
    name=$(basename "$dir")
    if [[ " ${layers[*]} " != *" $name "* ]]; then
        echo "core/$name/ has no place in the layers of tests/core/layers_test.sh" >&2
        status=1
    fi
done
for ((i = 0; i < ${#layers[@]}; i++)); do
    folder=${layers[i]}
    allowed="${layers[*]:0:i+1}"
    while IFS= read -r hit; do
        included=$(sed -E 's/.*#include "core\/([a-z]+)\/.*/\1/' <<<"$hit")
        if [[ " $allowed " != *" $included "* ]]; then
            echo "runs back up: $hit" >&2
            status=1
        fi
    done < <(grep -HnE '^#include "core/' "$core/$folder"/*.h "$core/$folder"/*.cpp 2>/dev/null || true)
    if grep -HnE '^#include ["<](Q[A-Za-z]|report/|cli/|ui/)' "$core/$folder"/*.h "$core/$folder"/*.cpp 2>/dev/null; then
        echo "the core includes Qt or an outer folder (above)" >&2
        status=1
    fi
done
exit $status
