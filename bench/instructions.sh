#!/usr/bin/env bash
# Instructions per stereo frame of the limiter, counted by callgrind on 48 kHz stereo pink noise
# (-6 dBFS RMS, peaks +7 dBFS): the counts of a 5 s and a 10 s render are subtracted and divided
# by the 240,000 frames between them, so start-up cancels. Prints, for each level asked for, a
# table: for default settings and HQ Mode the plug-in's own processing (processBlock and all it
# calls) against its goal, the whole render, and the difference (the renderer's reading, writing
# and measuring); then the instance's start-up (constructing the processor and prepareToPlay).
# Every kernel with forms for several levels follows the level asked for.
#
# usage: bench/instructions.sh [BUILD_DIR] [LEVEL...]
#   LEVEL: vector implementation, 5 = SSE4.1, 7 = AVX, 7f = AVX+FMA, 8f = AVX2+FMA, auto = the
#   chooser's own pick under valgrind's CPUID (AVX2+FMA on a processor with AVX-512, which
#   valgrind does not offer). Without levels: auto, then 5. A render that does not complete fails
#   the script.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build=${1:-$root/build}
shift || true
levels=("$@")
[[ ${#levels[@]} -gt 0 ]] || levels=(auto 5)

if [[ -z ${CORVANE_NO_BUILD:-} ]]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$build" -j4 --target corvane-render-at >/dev/null
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 "$here/pinknoise.py" 5 "$work/pink5.wav"
python3 "$here/pinknoise.py" 10 "$work/pink10.wav"

# "TOTAL PLUGIN START-UP" instructions of one render; fails unless the render printed its summary
# and exited 0.
count() {
    local input=$1
    shift
    local out="$work/cg.out"
    if ! valgrind --tool=callgrind --callgrind-out-file="$out" "$build/bench/corvane-render-at" "$level" "$@" \
        "$input" "$work/rendered.wav" >"$work/stdout" 2>"$work/stderr"; then
        echo "render under callgrind failed:" >&2
        grep -v '^==[0-9]*== *$' "$work/stderr" | head -20 >&2
        exit 1
    fi
    if ! grep -q '"latency_samples"' "$work/stdout" || grep -q 'Unrecognised instruction' "$work/stderr"; then
        echo "render under callgrind did not complete" >&2
        exit 1
    fi
    local total plugin startup inclusive
    total=$(sed -n 's/^summary: \([0-9]*\)$/\1/p' "$out")
    inclusive=$(callgrind_annotate --inclusive=yes --threshold=100 "$out")
    plugin=$(grep -m1 'KVXAudioProcessor::processBlock(' <<<"$inclusive" | awk '{ gsub(",", "", $1); print $1 }')
    # The processor's construction (the renderer's one, without arguments) and its activation.
    startup=$(grep -E 'KVXAudioProcessor::KVXAudioProcessor\(\)|KVXAudioProcessor::prepareToPlay\(' <<<"$inclusive" |
        awk '{ gsub(",", "", $1); sum += $1 } END { print sum + 0 }')
    echo "$total ${plugin:-0} $startup"
}

# perFrame NAME GOAL [render options]: one row of the table; leaves the short render's start-up in
# $startup.
perFrame() {
    local name=$1 goal=$2
    shift 2
    # Assigned first: a failed count then stops the script, where inside the here-string its
    # status would be lost and a row computed from nothing.
    local short long
    short=$(count "$work/pink5.wav" "$@")
    long=$(count "$work/pink10.wav" "$@")
    read -r shortTotal shortPlugin startup <<<"$short"
    read -r longTotal longPlugin _ <<<"$long"
    local plugin total
    plugin=$(echo "scale=1; ($longPlugin - $shortPlugin) / 240000" | bc)
    total=$(echo "scale=1; ($longTotal - $shortTotal) / 240000" | bc)
    printf '  %-9s %9s %7s %14s %10s\n' "$name" "$plugin" "$goal" "$total" "$(echo "$total - $plugin" | bc)"
}

for level in "${levels[@]}"; do
    # The goals: the chooser's class, and the SSE4.1 class with everything else at that level.
    if [[ $level == 5 ]]; then goals=(600 1600); else goals=(420 1150); fi
    echo "instructions per stereo frame, vector level $level:"
    printf '  %-9s %9s %7s %14s %10s\n' "" "plug-in" "goal" "whole render" "renderer"
    perFrame default "${goals[0]}"
    defaultStartup=$startup
    perFrame HQ "${goals[1]}" --hq
    printf '  start-up (instantiate and activate, default settings): %s M instructions, goal 20 M\n' \
        "$(echo "scale=1; $defaultStartup / 1000000" | bc)"
done
