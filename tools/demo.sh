#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds the offline renderer and renders its built-in demo
# signal through the limiter (threshold -6 dB, ratio 20:1), printing the JSON summary.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/setup.sh

build_dir=${CORVANE_BUILD_DIR:-build}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$build_dir" -j "$(nproc)" --target corvane-render

output="$build_dir/corvane-demo.wav"
"$build_dir/tools/render/corvane-render" --demo "$output" --set th=-6 --set rt=3
echo "Rendered audio: $output" >&2
