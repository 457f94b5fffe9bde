#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds everything (tests and benchmarks included) and runs
# every test. Exits non-zero when anything fails.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/setup.sh

# The layer rule first: an upward include is a design fault, whatever the build makes of it.
bash tools/check-layers.sh
# One formatting for every source: a file that differs from .clang-format stops the run here.
bash tools/check-format.sh

build_dir=${CORVANE_BUILD_DIR:-build}
jobs=$(nproc)
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$build_dir" -j "$jobs"
# GL tests need a display and a 3.2 core context: a virtual X server with Mesa's software
# rasteriser gives both on any machine. -noreset: by default the server resets whenever its last
# client leaves, and a test connecting during that reset finds no display.
LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" \
    ctest --test-dir "$build_dir" --output-on-failure -j "$jobs" --timeout 900
