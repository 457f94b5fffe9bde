#!/usr/bin/env bash
# Drives Ardour 7 headless (ardour7-lua with the "None (Dummy)" backend) with the built LV2 and
# VST3: inserts both, prints the values Ardour reads for every parameter at insertion and after a
# session reload, sets the Ratio choice by its label, automates HQ Mode, exports, and compares the
# exports with corvane-render's output. Installs Ardour with apt-get when it is missing. Not part
# of the test command (installing Ardour alone takes about three minutes).
#   tools/ardour-check.sh [build folder]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-${CORVANE_BUILD_DIR:-build}}

if ! command -v ardour7-lua > /dev/null; then
    sudo_cmd=""
    [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
    $sudo_cmd apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends ardour sordi python3
fi

artefacts="$build/plugin/CorvaneLimiter_artefacts/Release"
lv2_bundle="$artefacts/LV2/Corvane Limiter.lv2"
vst3_bundle="$artefacts/VST3/Corvane Limiter.vst3"
render="$build/tools/render/corvane-render"
for f in "$lv2_bundle/manifest.ttl" "$vst3_bundle" "$render"; do
    [ -e "$f" ] || { echo "ardour-check: '$f' is missing: build first" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
home="$work/home"
mkdir -p "$home/.vst3" "$home/.config/ardour7/scripts" "$home/.config/ardour7/export" "$work/lv2"
ln -s "$(cd "$lv2_bundle" && pwd)" "$work/lv2/corvane.lv2"
ln -s "$(cd "$vst3_bundle" && pwd)" "$home/.vst3/Corvane Limiter.vst3"
cp tools/ardour/test-signal.lua "$home/.config/ardour7/scripts/"
cp tools/ardour/float-wav.format tools/ardour/float-wav.preset "$home/.config/ardour7/export/"

# Ardour finds VST3 plug-ins through its scanner's cache.
HOME="$home" LD_LIBRARY_PATH=/usr/lib/ardour7 /usr/lib/ardour7/ardour-vst3-scanner "$home/.vst3/Corvane Limiter.vst3" > /dev/null

# The Ratio choice "8:1" by its label, as the bundle's description gives it.
ratio_value=$(sordi -o ntriples "file://$(cd "$lv2_bundle" && pwd)/dsp.ttl" 2> /dev/null |
    awk '$3 == "\"8:1\"" { node = $1 } { triples[NR] = $0 } END {
        for (i = 1; i <= NR; ++i) { split (triples[i], t, " "); if (t[1] == node && t[2] ~ /rdf-syntax-ns#value/) { gsub (/"|\^\^.*/, "", t[3]); print t[3] } } }')
[ -n "$ratio_value" ] || { echo "ardour-check: no choice labelled 8:1 in the description" >&2; exit 1; }

python3 tools/ardour/compare.py signal "$work/in.wav" 10
"$render" "$work/in.wav" "$work/render.wav" --set th=-6 --set rt=8:1 > /dev/null

for format in LV2 VST3; do
    HOME="$home" LV2_PATH="$work/lv2" ardour7-lua tools/ardour/check.lua "$work" $format "8:1=$ratio_value" 2>&1 |
        grep -v -E '^(error: failed to open|lilv_world|\[ERROR\]: Ignored format|\[WARNING\]: No synth|Butler drops)'
done

# The test signal is made inside the track, after the point Ardour compensates latency for, so
# its exports come out late by the plug-in's latency (557 samples at 48 kHz) and are compared at
# the best offset; corvane-render's output is aligned.
for name in lv2 vst3; do
    python3 tools/ardour/compare.py compare "$work/$name.wav" "$work/render.wav"
done
python3 tools/ardour/compare.py switch "$work/lv2.wav" "$work/lv2-hq.wav"
