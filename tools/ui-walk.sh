#!/usr/bin/env bash
# Walks the Standalone's window as a user does, on an X server of its own: presses, drags, wheel
# turns and typing on every control, the task and toolbar buttons and the window's menu. Each step
# is checked through the settings URL that a Ctrl+click on the banner's "Settings URL" button
# copies to the clipboard. Positions are the window's points at 100 %. The keys after clicks in menus
# are walked again on fresh programs, with no window manager and under openbox where it is installed.
# Usage: tools/ui-walk.sh <Standalone program>
set -euo pipefail

program=${1:?usage: ui-walk.sh <Standalone program>}
work=$(mktemp -d)
pids=()

cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "ui-walk: $*" >&2; exit 1; }

# A display of its own: the focus changes of other window tests running at the same time must not
# reach this window. Each start gets a fresh display, home and program, with a window manager when
# one is named.
run_pids=()
start_app() { # [window manager]
    local dir pid
    for pid in "${run_pids[@]}"; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
    run_pids=()
    dir=$(mktemp -d "$work/run.XXXX")
    exec 3> "$dir/display"
    Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset > "$dir/xvfb.log" 2>&1 &
    run_pids=($! "${run_pids[@]}")
    exec 3>&-
    for _ in $(seq 200); do [ -s "$dir/display" ] && break; sleep 0.05; done
    [ -s "$dir/display" ] || fail "Xvfb did not start"
    export DISPLAY=":$(head -n 1 "$dir/display")"
    export HOME="$dir/home" XDG_CONFIG_HOME="$dir/home/.config" LIBGL_ALWAYS_SOFTWARE=1
    mkdir -p "$XDG_CONFIG_HOME"

    if [ -n "${1:-}" ]; then
        "$1" > "$dir/wm.log" 2>&1 &
        run_pids=($! "${run_pids[@]}")
        sleep 1
    fi

    "$program" > "$dir/app.log" 2>&1 &
    app_pid=$!
    run_pids=($! "${run_pids[@]}")
    pids+=("${run_pids[@]}")
    url=""
}

# The absolute top-left corner of the first window in the display's tree whose line matches a
# pattern, waited for up to the given number of tenths of a second.
window_corner() { # pattern tenths
    local line
    for _ in $(seq "$2"); do
        line=$(xwininfo -root -tree 2>/dev/null | grep -E -- "$1" | head -n 1 || true)
        if [ -n "$line" ]; then
            echo "$line" | sed -E 's/.* \+(-?[0-9]+)\+(-?[0-9]+)$/\1 \2/'
            return 0
        fi
        sleep 0.1
    done
    return 1
}

# The window's view is an X window of its own (the OpenGL surface): its absolute position is where
# the window's points start.
origin_x=0 origin_y=0
find_view() { # width height
    local corner
    corner=$(window_corner " $1x$2\+-?[0-9]+\+-?[0-9]+ +\+-?[0-9]+\+-?[0-9]+" 300) || fail "no ${1}x${2} view on the display"
    read -r origin_x origin_y <<< "$corner"
}

settle() { sleep 0.4; }
at() { xdotool mousemove --sync $((origin_x + $1)) $((origin_y + $2)); }
click() { at "$1" "$2"; xdotool click 1; settle; }
right_click() { at "$1" "$2"; xdotool click 3; settle; }
drag() { # x y dx dy
    at "$1" "$2"; xdotool mousedown 1; sleep 0.05
    for step in 1 2 3 4 5; do
        xdotool mousemove --sync $((origin_x + $1 + $3 * step / 5)) $((origin_y + $2 + $4 * step / 5)); sleep 0.03
    done
    xdotool mouseup 1; settle
}
wheel_up() { at "$1" "$2"; for _ in 1 2 3; do xdotool click 4; sleep 0.1; done; settle; }

read_url() {
    local previous=$url
    for _ in $(seq 8); do
        at 152 377
        xdotool keydown ctrl click 1 keyup ctrl
        sleep 0.3
        url=$(timeout 5 xclip -o -selection clipboard 2>/dev/null || true)
        [[ $url == *corvane-lim* && $url != "$previous" ]] && return 0
        [[ $url == *corvane-lim* && ${1:-} == same ]] && return 0
    done
    [[ $url == *corvane-lim* ]] || fail "no settings URL on the clipboard"
}

# A step must change the URL and leave the parameter's key in it.
expect_key() { # description key
    read_url
    [[ $url == *"$2="* ]] || fail "$1: '$2' not in $url"
    echo "ok: $1"
}

start_app
find_view 492 388
read_url same
[[ $url != *"="* ]] || fail "a fresh window is not at the defaults: $url"

# Master On/Off stays out of the URL (a shared address must not switch the receiver off): it is
# pressed off and on again, and the steps after it show the window still answering.
click 453 229; click 469 229
drag 38 135 0 60;       expect_key "Threshold dragged down" th
click 122 187;          expect_key "Ratio pressed on its track" rt
drag 111 244 0 30;      expect_key "Color dragged down" co
wheel_up 180 244;       expect_key "Warmth turned by the wheel" wm
click 249 244; xdotool type --delay 80 "2"; xdotool key Return; settle
expect_key "Attack typed in" cat
[[ $url == *"cat=2"* ]] || fail "Attack typed 2: $url"
drag 318 244 0 30;      expect_key "Release dragged down" cre
drag 391 102 0 40;      expect_key "Output Gain dragged down" out
drag 391 244 0 30;      expect_key "Auto Gain dragged down" auto
click 117 311;          expect_key "Master Mix pressed on its track" mix
click 237 12;           expect_key "Top Bar Readout's right arrow" tbr

# Undo and redo on the main toolbar: the readout back to its default, then forward again.
click 17 351; read_url; [[ $url != *"tbr="* ]] || fail "Undo left the readout: $url"; echo "ok: Undo"
click 42 351; expect_key "Redo" tbr

# The banner's zoom buttons: 80 %, then back to 100 % (the button has moved with the window).
click 390 377; find_view 393 309; echo "ok: Zoom Out"
click 331 301; find_view 492 388; echo "ok: Zoom In"

# The advanced pane from its task button: the window widens.
click 461 286; find_view 732 388; echo "ok: the advanced pane opened"
click 669 57;           expect_key "Link Mode pressed on Mid/Side" lm
drag 669 104 -40 0;     expect_key "Link Side Gain dragged left" lsg
drag 669 156 -40 0;     expect_key "Link Amount dragged left" la
click 722 201;          expect_key "Sidechain Listen pressed on" scl
click 670 240;          expect_key "Sidechain Source pressed on External" scs
drag 669 287 -40 0;     expect_key "Sidechain Trim dragged left" sct
drag 669 339 40 0;      expect_key "Sidechain HPF dragged right" scf
click 511 377;          expect_key "HQ Mode pressed on" hq
drag 615 376 0 30;      expect_key "Preprocess Input Gain dragged down" ppig
drag 657 376 0 30;      expect_key "Postprocess Output Gain dragged down" ppog

# Reset Meters springs back: the settings stay as they were.
before=$url; click 537 377; read_url same; [[ $url == "$before" ]] || fail "Reset Meters changed a setting"
echo "ok: Reset Meters"

# The "Show Plugin Options" task button opens the window's menu; its third item resets all.
click 461 367
xdotool key Down Down Down Return; settle
read_url; [[ $url != *"="* ]] || fail "Reset All to Defaults left settings: $url"; echo "ok: Reset All from the options menu"

# A right click on the background opens the same menu; its first item copies the URL.
click 122 187; read_url
echo -n "none" | xclip -selection clipboard
right_click 470 150
xdotool key Down Return; settle
[[ $(timeout 5 xclip -o -selection clipboard) == *"rt="* ]] || fail "Copy as URL from the right-click menu"
echo "ok: Copy as URL from the right-click menu"

# A new preset from the right-click menu: its dialog takes the typed name and Return saves it.
right_click 470 150
xdotool key Up Up Up Up Up Up Return; settle; sleep 0.5
xdotool type --delay 60 "WalkPreset"; xdotool key Return; sleep 1
grep -rqs "WalkPreset" "$HOME" || fail "the preset typed into the dialog was not saved"
echo "ok: Create New Preset from the menu, typed and saved"

# Keys after a menu item was clicked: the menu's own X window took the system focus with the click,
# and the window's focus must still follow what happens after it. Walked on a fresh program with no
# window manager and, where openbox is installed, under it.
menu_x=0 menu_y=0
find_menu() {
    local corner
    corner=$(window_corner '"menu"' 50) || fail "no menu on the display"
    read -r menu_x menu_y <<< "$corner"
}

# A right click at a window point, then a click on the item at a point of the menu.
choose() { # x y item_x item_y
    right_click "$1" "$2"
    find_menu
    xdotool mousemove --sync $((menu_x + $3)) $((menu_y + $4)) click 1
    settle
}

# Keys typed the moment a menu closes may reach no window: a window manager gives the window back
# the system focus only after the menu's window is gone, later still on a loaded machine. Waits (at
# most 3 s) until no menu is left and the focus is one of the program's windows; with no window
# manager the focus may stay on the root, where keys go to the window under the pointer anyway.
keys_ready() {
    local focus
    for _ in $(seq 30); do
        focus=$(xdotool getwindowfocus 2> /dev/null || true)
        if ! xwininfo -root -tree 2> /dev/null | grep -q '"menu"' &&
            xdotool search --pid "$app_pid" 2> /dev/null | grep -qx -- "$focus"; then
            break
        fi
        sleep 0.1
    done
    settle
}

color_value() { echo "$url" | sed -nE 's/.*[?&]co=([^&]*).*/\1/p'; }

user_presets() { grep -o '"name": "[^"]*"' "$HOME/Music/Quintrel/QntUserPresets.json" 2>/dev/null || true; }

menu_keys_walk() { # label
    local before
    find_view 492 388
    read_url same

    # Color takes Up from a click, before and after a menu item chosen with the mouse.
    click 111 244; xdotool key Up; settle
    read_url; before=$(color_value)
    [ -n "$before" ] || fail "$1: Color clicked and Up pressed: $url"
    choose 200 80 60 36
    click 111 244; xdotool key Up; settle
    read_url
    [[ $(color_value) != "$before" ]] || fail "$1: Color took no Up after a menu item was clicked ($url)"
    echo "ok: $1: a control clicked after a menu item takes the keys"

    # The save dialog from the background's menu: the name typed and Return saves it.
    choose 200 80 60 187; keys_ready
    xdotool type --delay 60 "Ab"; xdotool key Return; settle
    user_presets | grep -qx '"name": "Ab"' || fail "$1: Create New Preset from the menu: typed name not saved ($(user_presets))"
    echo "ok: $1: Create New Preset clicked in the menu, typed and saved"

    # The user preset's row menu in the browser: Edit takes the typed name, Delete takes Return.
    click 198 351
    choose 60 54 35 56; keys_ready
    xdotool type --delay 60 "Cd"; xdotool key Return; settle
    user_presets | grep -q 'Cd' || fail "$1: Edit from the row's menu: typed name not saved ($(user_presets))"
    echo "ok: $1: Edit clicked in the row's menu, typed and saved"
    sleep 0.5 # the list is rebuilt with the renamed row
    choose 60 54 35 96; keys_ready
    xdotool key Return; settle
    [ -z "$(user_presets)" ] || fail "$1: Delete from the row's menu: Return deleted nothing ($(user_presets))"
    echo "ok: $1: Delete clicked in the row's menu, confirmed with Return"
}

start_app
menu_keys_walk "no window manager"
if command -v openbox > /dev/null; then
    start_app openbox
    menu_keys_walk "openbox"
fi

echo "ui-walk: every step answered"
