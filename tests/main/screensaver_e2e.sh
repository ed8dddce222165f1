#!/usr/bin/env bash
# Drives the real program on the X display in $DISPLAY (no window manager):
# the full-screen window, its monitor lines, every exit rule, "/p", and a
# start without any display.
set -uo pipefail
program="$1"
source "$(dirname "${BASH_SOURCE[0]}")/../support/e2e.sh"

[[ -n "${DISPLAY:-}" ]] || { echo "needs an X display"; exit 1; }
home=$(mktemp -d)
trap 'rm -rf "$home"; [[ -n "${pid:-}" ]] && kill "$pid" 2>/dev/null' EXIT
read_screen_size
# SDL marks a window borderless through the Motif hints only when a window
# manager has made that atom known; without one, make it known here.
xprop -root -f _MOTIF_WM_HINTS 32c -set _MOTIF_WM_HINTS 0 # needs an X server started with -noreset

# Starts "/s" with a private home folder; waits until its window is mapped.
start_saver() {
    xdotool mousemove 3 3
    sleep 0.2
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

still_running() { sleep "$1"; kill -0 "$pid" 2>/dev/null; }

# The window, its geometry and the monitor lines.
if start_saver; then
    check_covers_screen "$window" screen
    xprop -id "$window" _MOTIF_WM_HINTS | grep -q "0x2, 0x0, 0x0" && pass "borderless" || fail "window has decorations: $(xprop -id "$window" _MOTIF_WM_HINTS)"
    grep -qx "Detected 1 monitor(s)" "$home/stderr.txt" && pass "monitor count logged" || fail "no monitor count line"
    grep -qx "  Monitor 1: ${screen_w}x${screen_h} at (0, 0)" "$home/stderr.txt" && pass "monitor line logged" \
        || { fail "no monitor line"; cat "$home/stderr.txt"; }
    xdotool key a
    wait_for_end 10
    [[ "$status" == 0 ]] && pass "key press ends the run with 0" || { fail "after a key press: $status"; cat "$home/stderr.txt"; }
    [[ -f "$home/.config/quorvane/config.json" ]] && fail "the screensaver wrote a settings file"
fi

if start_saver; then
    xdotool click 1
    wait_for_end 10
    [[ "$status" == 0 ]] && pass "mouse click ends the run with 0" || fail "after a click: $status"
fi

if start_saver; then
    # The pointer starts at (3, 3): whichever motion comes first, the
    # reference ends up within a pixel of (4, 4).
    xdotool mousemove 4 4
    still_running 1 && pass "first motion does not end the run" || fail "first motion ended the run"
    xdotool mousemove 13 13            # at most 10 pixels on each axis from the reference
    still_running 1 && pass "a 10-pixel move does not end the run" || fail "a 10-pixel move ended the run"
    xdotool mousemove 16 4             # 12 pixels from (4, 4), 13 from (3, 3)
    wait_for_end 10
    [[ "$status" == 0 ]] && pass "a move of more than 10 pixels ends the run with 0" || fail "after a move of more than 10 pixels: $status"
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
# SDL would otherwise fall back to an off-screen driver where there is one.
env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 HOME="$home" timeout 30 "$program" /s 2>"$home/nodisplay.txt"
status=$?
lines=$(grep -c "^Screensaver error: " "$home/nodisplay.txt")
[[ "$status" != 0 && "$status" != 124 ]] && pass "no display: non-zero exit ($status)" || fail "no display: exit $status"
[[ "$lines" == 1 ]] && pass "no display: one error line" || { fail "no display: $lines error lines"; cat "$home/nodisplay.txt"; }

# No display and no driver asked for: SDL would fall back to a driver that
# draws nowhere, and a run there could never be seen or ended.
rm -rf "$home/.config"
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER HOME="$home" timeout 30 "$program" /s 2>"$home/fallback.txt"
status=$?
[[ "$status" == 1 ]] && pass "no display, no driver asked for: exit 1" || fail "no display, no driver asked for: exit $status"
grep -qx 'Screensaver error: No display available (only the display library.s "[a-z]*" driver started)' "$home/fallback.txt" \
    && pass "no display, no driver asked for: the error line" || { fail "no display: no error line"; cat "$home/fallback.txt"; }
# The same line reaches the log file beside the settings, after its time stamp.
grep -qE "^[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9:]{8}[+-][0-9]{2}:[0-9]{2} Screensaver error: No display available" \
        "$home/.config/quorvane/quorvane.log" 2>/dev/null \
    && pass "the error line is in quorvane.log" || fail "quorvane.log lacks the error line"

[[ $failures -eq 0 ]]
