#!/usr/bin/env bash
# Starts the Standalone on an X server of its own and ends the server while the window opens, again
# and again, and counts how the program ended each time: by itself (its exit status) or by a
# signal. A program that outlives its display by more than a few seconds is counted as hung and
# killed. With DISPLAY_LOSS_CORES=<folder> and core dumps on (ulimit -c unlimited), each death by a
# signal leaves its core there (core-<start>) for gdb.
# Usage: tools/display-loss.sh <Standalone program> [starts=20] [earliest ms=50] [latest ms=200]
set -uo pipefail

program=$(realpath "${1:?usage: display-loss.sh <Standalone program> [starts] [earliest ms] [latest ms]}")
starts=${2:-20}
earliest=${3:-50}
latest=${4:-200}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" LIBGL_ALWAYS_SOFTWARE=1
mkdir -p "$XDG_CONFIG_HOME"

exited=0 signalled=0 hung=0
for run in $(seq "$starts"); do
    rm -f "$work/display"
    exec 3> "$work/display"
    Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp > "$work/xvfb.log" 2>&1 &
    server=$!
    exec 3>&-
    for _ in $(seq 200); do [ -s "$work/display" ] && break; sleep 0.05; done
    if [ ! -s "$work/display" ]; then
        echo "display-loss: Xvfb did not start" >&2
        kill "$server" 2>/dev/null
        exit 1
    fi

    # Spread over the window's opening: from before the editor exists to its first frames.
    delay=$((earliest + (run - 1) * (latest - earliest) / (starts > 1 ? starts - 1 : 1)))
    mkdir -p "$work/$run"
    (cd "$work/$run" && DISPLAY=":$(head -n 1 "$work/display")" exec "$program" > "$work/app-$run.log" 2>&1) &
    app=$!
    sleep "$(printf '%d.%03d' $((delay / 1000)) $((delay % 1000)))"
    kill -KILL "$server"
    wait "$server" 2>/dev/null

    status=""
    for _ in $(seq 100); do
        if ! kill -0 "$app" 2>/dev/null; then break; fi
        sleep 0.1
    done
    if kill -0 "$app" 2>/dev/null; then
        kill -KILL "$app"
        wait "$app" 2>/dev/null
        hung=$((hung + 1))
        status="hung"
    else
        wait "$app"
        code=$?
        if [ "$code" -gt 128 ]; then
            signalled=$((signalled + 1))
            status="signal $((code - 128))"
            if [ -n "${DISPLAY_LOSS_CORES:-}" ] && [ -f "$work/$run/core" ]; then
                mkdir -p "$DISPLAY_LOSS_CORES"
                mv "$work/$run/core" "$DISPLAY_LOSS_CORES/core-$run"
            fi
        else
            exited=$((exited + 1))
            status="exit $code"
        fi
    fi
    echo "start $run (server killed after $delay ms): $status"
    case $status in
        exit*) ;;
        *) tail -n 5 "$work/app-$run.log" | sed 's/^/    /' ;;
    esac
done

echo "exited: $exited, by a signal: $signalled, hung: $hung (of $starts)"
[ "$signalled" -eq 0 ] && [ "$hung" -eq 0 ]
