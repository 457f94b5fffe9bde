#!/usr/bin/env bash
# Drives Ardour 7 headless (ardour7-lua with the "None (Dummy)" backend) with the built LV2 and
# VST3: inserts both, checks the values Ardour reads for every parameter at insertion, after it set
# some and after a session reload against their true values, sets the Ratio choice by its label,
# automates HQ Mode, exports (also after the reload), and compares the exports with
# corvane-render's output; then exports a held tone across automated HQ switches several times
# and measures each export's largest step against the tone's own (a re-alignment of the track
# while it sounds splices the tone). Fails when a check fails. Installs Ardour with apt-get when it is missing. Not part
# of the test command (installing Ardour alone takes about three minutes).
#   tools/ardour-check.sh [build folder]     (CORVANE_HELD_EXPORTS: exports of the held tone, 5)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-${CORVANE_BUILD_DIR:-build}}
held_exports=${CORVANE_HELD_EXPORTS:-5}

if ! command -v ardour7-lua > /dev/null || ! command -v xvfb-run > /dev/null; then
    sudo_cmd=""
    [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
    $sudo_cmd apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends ardour sordi python3 xvfb xauth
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
cp tools/ardour/test-signal.lua tools/ardour/held-sine.lua "$home/.config/ardour7/scripts/"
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
"$render" "$work/in.wav" "$work/render-hq.wav" --set th=-6 --set rt=8:1 --hq > /dev/null

# Runs check.lua in Ardour with the arguments after the log file, Ardour's known chatter left out.
# A display of the run's own: with none set, JUCE's windowing code connects to ":0.0", and a crash
# followed when another program's X server there went away mid-run.
run_check() {
    local log=$1
    shift
    HOME="$home" LV2_PATH="$work/lv2" xvfb-run -a ardour7-lua tools/ardour/check.lua "$work" "$@" 2>&1 |
        grep -v -E '^(error: failed to open|lilv_world|\[ERROR\]: Ignored format|\[WARNING\]: No synth|Butler drops|lua/unknown direct dispatch)' |
        tee "$log"
}

failed=0
for format in LV2 VST3; do
    if ! run_check "$work/$format.log" $format "8:1=$ratio_value"; then
        echo "ardour-check: $format: ardour7-lua failed" >&2; failed=1
    fi
    # Three stages a format, 22 parameters each. The VST3 must show every true value; the LV2
    # may show Ardour's empty 0 instead (see the README), never another wrong value.
    results=$(grep -c '^RESULT .*: 22 parameters' "$work/$format.log" || true)
    [ "$results" -eq 3 ] || { echo "ardour-check: $format: expected 3 stages of 22 parameters, got $results" >&2; failed=1; }
    if grep -q '^RESULT .*[1-9][0-9]* wrong$' "$work/$format.log"; then
        echo "ardour-check: $format: Ardour shows a wrong value" >&2; failed=1
    fi
    if [ $format = VST3 ] && grep -q '^RESULT .*[1-9][0-9]* as Ardour.s empty 0' "$work/$format.log"; then
        echo "ardour-check: VST3: Ardour shows 0 for a value" >&2; failed=1
    fi
done

# The test signal is made inside the track, after the point Ardour compensates latency for, so
# its exports come out late by the plug-in's latency (557 samples at 48 kHz, 642 in HQ Mode) and
# are compared at the best offset; corvane-render's output is aligned.
for pair in "lv2 render" "vst3 render" "lv2-reload render-hq" "vst3-reload render"; do
    set -- $pair
    if [ -f "$work/$1.wav" ]; then
        python3 tools/ardour/compare.py compare "$work/$1.wav" "$work/$2.wav" || failed=1
    else
        echo "ardour-check: no export $1.wav" >&2; failed=1
    fi
done
if [ -f "$work/lv2-hq.wav" ]; then
    python3 tools/ardour/compare.py switch "$work/lv2-hq.wav" "$work/render.wav" "$work/render-hq.wav" 6 || failed=1
else
    echo "ardour-check: no export lv2-hq.wav" >&2; failed=1
fi

# The held tone, in a run of its own for each format.
for format in LV2 VST3; do
    # Judged by its exports: Ardour 7.3 crashed now and then while exporting or after the last
    # export (baseline plug-in builds too); a run that left exports missing is tried once more.
    lower=$(echo $format | tr '[:upper:]' '[:lower:]')
    for attempt in 1 2; do
        rm -rf "$work/session-held-$format" "$work/$lower-held-"*.wav
        run_check "$work/$format-held.log" $format - "$held_exports" held ||
            echo "ardour-check: $format: ardour7-lua failed on the held tone (run $attempt)" >&2
        held=("$work/$lower-held-"*.wav)
        [ "${#held[@]}" -eq "$held_exports" ] && [ -f "${held[0]}" ] && break
    done
    format=$lower
    if [ "${#held[@]}" -eq "$held_exports" ] && [ -f "${held[0]}" ]; then
        python3 tools/ardour/compare.py steps "${held[@]}" || failed=1
    else
        echo "ardour-check: $format: expected $held_exports exports of the held tone" >&2; failed=1
    fi
done

if [ $failed -ne 0 ]; then
    echo "ardour-check: FAILED" >&2
    exit 1
fi
echo "ardour-check: passed (Ardour 7.3 shows an LV2 parameter's value only once it set it itself in this session)"
