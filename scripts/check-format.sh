#!/usr/bin/env bash
# Checks every tracked .h/.cpp against the house style in .clang-format and
# names each file and line that differs. Fix with: clang-format -i <file>...
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

if ! git ls-files -z -- '*.h' '*.cpp' | xargs -0 -r -n 50 -P "${ORV_JOBS:-$(nproc)}" clang-format --dry-run -Werror; then
    echo "check-format: the lines above differ from .clang-format; fix with clang-format -i <file>..." >&2
    exit 1
fi
