#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds the offline renderer and renders its built-in demo
# signal through the plug-in's processor (threshold -6 dB, ratio 20:1), printing the JSON summary;
# then builds the VST3 and LV2 bundles and installs them for this user.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/setup.sh

build_dir=${CORVANE_BUILD_DIR:-build}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$build_dir" -j "$(nproc)" --target corvane-render

output="$build_dir/corvane-demo.wav"
"$build_dir/tools/render/corvane-render" --demo "$output" --set th=-6 --set rt=3
echo "Rendered audio: $output" >&2

# The plug-in: build the VST3 and LV2 bundles and install them for this user, replacing any
# earlier copies (hosts look in ~/.vst3 and ~/.lv2).
cmake --build "$build_dir" -j "$(nproc)" --target CorvaneLimiter_VST3 CorvaneLimiter_LV2
artefacts="$build_dir/plugin/CorvaneLimiter_artefacts/Release"
mkdir -p "$HOME/.vst3" "$HOME/.lv2"
rm -rf "$HOME/.vst3/Corvane Limiter.vst3" "$HOME/.lv2/Corvane Limiter.lv2"
cp -R "$artefacts/VST3/Corvane Limiter.vst3" "$HOME/.vst3/"
cp -R "$artefacts/LV2/Corvane Limiter.lv2" "$HOME/.lv2/"
echo "Installed VST3: $HOME/.vst3/Corvane Limiter.vst3" >&2
echo "Installed LV2:  $HOME/.lv2/Corvane Limiter.lv2" >&2
