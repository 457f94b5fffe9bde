#!/usr/bin/env bash
# Fails when a C++ source differs from the project's .clang-format, naming each such file.
#
# Usage: tools/check-format.sh [root]   (root defaults to the repository; needs git and clang-format)
set -euo pipefail

root=${1:-"$(cd "$(dirname "$0")/.." && pwd)"}
cd "$root"

unformatted=$(git ls-files -z '*.h' '*.cpp' '*.inl' '*.inc' |
              xargs -0 -n 50 -P "$(nproc)" clang-format --dry-run 2>&1 |
              sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: warning: code should be clang-formatted.*/\1/p' | sort -u)
if [[ -n $unformatted ]]; then
    echo "not formatted as .clang-format says (run clang-format -i on them):" >&2
    echo "$unformatted" >&2
    exit 1
fi
echo "format: every source as .clang-format says"
