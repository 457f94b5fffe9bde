#!/usr/bin/env bash
# Instructions per stereo frame of the limiter, counted by callgrind on 48 kHz stereo pink noise
# (-6 dBFS RMS, peaks +7 dBFS): the counts of a 5 s and a 10 s render are subtracted and divided
# by the 240,000 frames between them, so start-up cancels. Prints, for default settings and HQ
# Mode, the plug-in's own processing (processBlock and all it calls) and the whole render; the
# difference is the renderer's reading, writing and measuring.
#
# usage: bench/instructions.sh [BUILD_DIR] [LEVEL]
#   LEVEL: vector implementation, 5 = SSE4.1 (default), 7 = AVX, 7f = AVX+FMA, 8f = AVX2+FMA,
#   auto = the chooser's own pick under valgrind's CPUID (AVX2+FMA on a processor with AVX-512,
#   which valgrind does not offer). A render that does not complete fails the script.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build=${1:-$root/build}
level=${2:-5}

if [[ -z ${CORVANE_NO_BUILD:-} ]]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$build" -j4 --target corvane-render-at >/dev/null
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 "$here/pinknoise.py" 5 "$work/pink5.wav"
python3 "$here/pinknoise.py" 10 "$work/pink10.wav"

# "TOTAL PLUGIN" instructions of one render; fails unless the render printed its summary and exited 0.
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
    local total plugin
    total=$(sed -n 's/^summary: \([0-9]*\)$/\1/p' "$out")
    plugin=$(callgrind_annotate --inclusive=yes --threshold=100 "$out" |
        grep -m1 'KVXAudioProcessor::processBlock(' | awk '{ gsub(",", "", $1); print $1 }')
    echo "$total ${plugin:-0}"
}

perFrame() {
    local name=$1
    shift
    read -r shortTotal shortPlugin <<<"$(count "$work/pink5.wav" "$@")"
    read -r longTotal longPlugin <<<"$(count "$work/pink10.wav" "$@")"
    local plugin total
    plugin=$(echo "scale=1; ($longPlugin - $shortPlugin) / 240000" | bc)
    total=$(echo "scale=1; ($longTotal - $shortTotal) / 240000" | bc)
    printf '  %-8s plug-in %7s   whole render %7s   renderer %6s\n' "$name" "$plugin" "$total" \
        "$(echo "$total - $plugin" | bc)"
}

echo "instructions per stereo frame, vector level $level:"
perFrame default
perFrame HQ --hq
