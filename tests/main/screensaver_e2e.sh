#!/usr/bin/env bash
# Drives the real program on the X display in $DISPLAY (no window manager):
# the full-screen window, its monitor lines, every exit rule, "/p", and a
# start without any display.
set -uo pipefail
program="$1"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

[[ -n "${DISPLAY:-}" ]] || { echo "needs an X display"; exit 1; }
home=$(mktemp -d)
trap 'rm -rf "$home"; [[ -n "${pid:-}" ]] && kill "$pid" 2>/dev/null' EXIT
screen_w=$(xdpyinfo | awk '/dimensions:/ {split($2, s, "x"); print s[1]}')
screen_h=$(xdpyinfo | awk '/dimensions:/ {split($2, s, "x"); print s[2]}')

# Starts "/s" with a private home folder; waits until its window is mapped.
start_saver() {
    xdotool mousemove 3 3
    HOME="$home" "$program" /s 2>"$home/stderr.txt" &
    pid=$!
    for _ in $(seq 300); do
        window=$(xdotool search --onlyvisible --name '^Quorvane$' 2>/dev/null | head -n1)
        [[ -n "$window" ]] && { sleep 0.5; return 0; }
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    fail "no screensaver window appeared"; cat "$home/stderr.txt"
    return 1
}

# Waits up to $2 seconds for the program to end; prints its status.
ended_with() {
    for _ in $(seq $(($1 * 10))); do
        if ! kill -0 "$pid" 2>/dev/null; then
            wait "$pid"; echo $?; pid=""; return 0
        fi
        sleep 0.1
    done
    echo running
}

still_running() { sleep "$1"; kill -0 "$pid" 2>/dev/null; }

# The window, its geometry and the monitor lines.
if start_saver; then
    geometry=$(xwininfo -id "$window")
    width=$(awk '/^ *Width:/ {print $2}' <<<"$geometry")
    height=$(awk '/^ *Height:/ {print $2}' <<<"$geometry")
    x=$(awk '/Absolute upper-left X:/ {print $4}' <<<"$geometry")
    y=$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$geometry")
    [[ "$width x $height at $x,$y" == "$screen_w x $screen_h at 0,0" ]] && pass "window covers the screen" \
        || fail "window is $width x $height at $x,$y, screen is $screen_w x $screen_h"
    xprop -id "$window" _MOTIF_WM_HINTS | grep -q "0x2, 0x0, 0x0" && pass "borderless" || fail "window has decorations: $(xprop -id "$window" _MOTIF_WM_HINTS)"
    grep -qx "Detected 1 monitor(s)" "$home/stderr.txt" && pass "monitor count logged" || fail "no monitor count line"
    grep -qx "  Monitor 1: ${screen_w}x${screen_h} at (0, 0)" "$home/stderr.txt" && pass "monitor line logged" \
        || { fail "no monitor line"; cat "$home/stderr.txt"; }
    xdotool key --window "$window" a
    status=$(ended_with 10)
    [[ "$status" == 0 ]] && pass "key press ends the run with 0" || fail "after a key press: $status"
    [[ -f "$home/.config/quorvane/config.json" ]] && fail "the screensaver wrote a settings file"
fi

if start_saver; then
    xdotool click 1
    status=$(ended_with 10)
    [[ "$status" == 0 ]] && pass "mouse click ends the run with 0" || fail "after a click: $status"
fi

if start_saver; then
    xdotool mousemove 500 500          # the first motion only sets the reference
    still_running 1 && pass "first motion does not end the run" || fail "first motion ended the run"
    xdotool mousemove 510 490          # 10 pixels on each axis
    still_running 1 && pass "a 10-pixel move does not end the run" || fail "a 10-pixel move ended the run"
    xdotool mousemove 511 500          # 11 pixels on one axis
    status=$(ended_with 10)
    [[ "$status" == 0 ]] && pass "an 11-pixel move ends the run with 0" || fail "after an 11-pixel move: $status"
fi

# The host's preview pane: nothing at all happens.
for args in "/p" "/P 1234"; do
    rm -rf "$home/.config"
    # shellcheck disable=SC2086
    HOME="$home" timeout 10 "$program" $args >"$home/out.txt" 2>&1
    status=$?
    [[ "$status" == 0 ]] && pass "\"$args\" exits 0" || fail "\"$args\" exited $status"
    [[ -e "$home/.config/quorvane" ]] && fail "\"$args\" created the settings folder"
    [[ -s "$home/out.txt" ]] && fail "\"$args\" printed: $(cat "$home/out.txt")"
done

# No display at all: one error line and a non-zero status.
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER HOME="$home" timeout 30 "$program" /s 2>"$home/nodisplay.txt"
status=$?
lines=$(grep -c "^Screensaver error: " "$home/nodisplay.txt")
[[ "$status" != 0 && "$status" != 124 ]] && pass "no display: non-zero exit ($status)" || fail "no display: exit $status"
[[ "$lines" == 1 ]] && pass "no display: one error line" || { fail "no display: $lines error lines"; cat "$home/nodisplay.txt"; }

[[ $failures -eq 0 ]]
