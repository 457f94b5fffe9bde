#!/usr/bin/env bash
# Idle cost of the editor: CPU time and thread count of the Standalone application with its window
# shown, under a private Xvfb with Mesa's software rasteriser (llvmpipe), over a fixed span.
#
#   bench/editor-idle.sh [build-dir] [seconds] [modes]
#
# For each drawing mode of the display ("Enabled", the GPU mode and default, and "Reduced"; the
# "GPU Acceleration" preference, written into the run's private HOME; modes is a space-separated
# list of the two, both by default): "silent" (no audio device, so no input reaches the meters
# and nothing changes on screen) and, when jackd and ALSA's JACK plug-in are installed, "meters"
# (a JACK server on its dummy back end, jack_metro's clicks fed to the application's input
# through an ALSA device that the run declares in a private HOME). Prints CPU % of one core, the
# CPU seconds, the process's threads and its llvmpipe rasteriser threads.
set -euo pipefail

build=${1:-build}
seconds=${2:-30}
modes=${3:-Enabled Reduced}
app="$build/plugin/CorvaneLimiter_artefacts/Release/Standalone/Corvane Limiter"
[[ -x "$app" ]] || { echo "no Standalone at $app (cmake --build $build --target CorvaneLimiter_Standalone)" >&2; exit 1; }
command -v Xvfb > /dev/null || { echo "Xvfb is missing" >&2; exit 1; }
command -v xdotool > /dev/null || { echo "xdotool is missing" >&2; exit 1; }

work=$(mktemp -d)
pids=()
cleanup()
{
    # The last started first: clients before their JACK server, everything before the display.
    local i
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2> /dev/null || true; done
    wait 2> /dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

ticks=$(getconf CLK_TCK)

# utime + stime of a process, in clock ticks (fields 14 and 15; the name in field 2 may hold spaces).
cpu_ticks() { sed 's/^.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'; }
threads() { ls "/proc/$1/task" | wc -l; }
rasteriser_threads() { cat /proc/"$1"/task/*/comm 2> /dev/null | grep -c '^llvmpipe' || true; }

start_display()
{
    local n
    for n in $(seq 90 130); do
        [[ -e /tmp/.X11-unix/X$n || -e /tmp/.X$n-lock ]] && continue
        Xvfb ":$n" -screen 0 1920x1080x24 -nolisten tcp > /dev/null 2>&1 &
        pids+=($!)
        for _ in $(seq 50); do [[ -e /tmp/.X11-unix/X$n ]] && { display=":$n"; return; }; sleep 0.1; done
    done
    echo "no free display" >&2
    exit 1
}

# The display's drawing mode for a HOME: the shared preference file of the maker's products.
set_mode()
{
    local home=$1 mode=$2
    mkdir -p "$home/.config/Quintrel"
    printf '{ "GPUAcceleration": %d }\n' "$([[ $mode == Reduced ]] && echo 0 || echo 1)" > "$home/.config/Quintrel/com.quintrel.json"
}

# run <label> <HOME for the application> [the JACK port that must feed its input]
run()
{
    local label=$1 home=$2
    HOME="$home" DISPLAY="$display" LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe "$app" > "$work/$label.log" 2>&1 &
    local pid=$!
    pids+=("$pid")

    # The window is shown once xdotool finds it; the first frames and the driver's start-up are
    # left out of the measurement.
    for _ in $(seq 300); do
        DISPLAY="$display" xdotool search --pid "$pid" --onlyvisible --name "Corvane" > /dev/null 2>&1 && break
        sleep 0.1
    done
    sleep 5

    if [[ $# -ge 3 ]] && ! jack_lsp -c 2> /dev/null | grep -A1 "^$3\$" | grep -q "Corvane"; then
        echo "$label: $3 does not reach the application's input" >&2
        exit 1
    fi

    local before after
    before=$(cpu_ticks "$pid")
    sleep "$seconds"
    after=$(cpu_ticks "$pid")
    awk -v l="$label" -v t=$((after - before)) -v hz="$ticks" -v s="$seconds" -v n="$(threads "$pid")" \
        -v r="$(rasteriser_threads "$pid")" \
        'BEGIN { printf "%-16s CPU %5.1f %% of one core (%.2f s) over %d s, %d threads, %d llvmpipe threads\n", l, 100 * t / hz / s, t / hz, s, n, r }'
    kill "$pid"
    wait "$pid" 2> /dev/null || true
}

start_display
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores"

for mode in $modes; do
    mkdir -p "$work/silent-$mode"
    set_mode "$work/silent-$mode" "$mode"
    run "silent $mode" "$work/silent-$mode"
done

if command -v jackd > /dev/null && command -v jack_metro > /dev/null \
    && ls /usr/lib/*/alsa-lib/libasound_module_pcm_jack.so > /dev/null 2>&1; then
    # One name for every run: JACK keeps a few server names in a registry that a server killed
    # with its clients does not always leave clean.
    export JACK_DEFAULT_SERVER=corvane-bench
    jackd --no-realtime -d dummy -r 48000 -p 256 > "$work/jackd.log" 2>&1 &
    pids+=($!)
    for _ in $(seq 100); do jack_lsp > /dev/null 2>&1 && break; sleep 0.1; done
    jack_metro -b 240 -f 880 -a 0.5 -d 50 > /dev/null 2>&1 &
    pids+=($!)
    metro=
    for _ in $(seq 100); do
        metro=$(jack_lsp 2> /dev/null | grep -m1 '^metro:' || true)
        [[ -n "$metro" ]] && break
        sleep 0.1
    done
    [[ -n "$metro" ]] || { echo "meters: jack_metro did not start" >&2; exit 1; }

    for mode in $modes; do
        home="$work/meters-$mode"
        mkdir -p "$home/.config"
        set_mode "$home" "$mode"
        cat > "$home/.asoundrc" << ASOUND
pcm.corvanebench {
    type jack
    playback_ports { 0 system:playback_1 1 system:playback_2 }
    capture_ports { 0 "$metro" 1 "$metro" }
    hint { show on description "Corvane bench" }
}
ASOUND
        cat > "$home/.config/Corvane Limiter.settings" << SETTINGS
<?xml version="1.0" encoding="UTF-8"?>
<PROPERTIES>
  <VALUE name="audioSetup">
    <DEVICESETUP deviceType="ALSA" audioOutputDeviceName="corvanebench" audioInputDeviceName="corvanebench"
                 audioDeviceRate="48000.0" audioDeviceBufferSize="256"/>
  </VALUE>
  <VALUE name="shouldMuteInput" val="0"/>
</PROPERTIES>
SETTINGS
        run "meters $mode" "$home" "$metro"
    done
else
    echo "meters: skipped (needs jackd, jack_metro and ALSA's JACK plug-in, Debian libasound2-plugins)"
fi
