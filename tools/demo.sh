#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine and builds the product.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/setup.sh

build_dir=${CORVANE_BUILD_DIR:-build}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$build_dir" -j "$(nproc)"
