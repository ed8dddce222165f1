# Sourced by the end-to-end scripts that drive the program on an X display:
# result lines, the screen size, waiting for the program, window geometry.
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

# Sets screen_w and screen_h from the X display in $DISPLAY.
read_screen_size() {
    screen_w=$(xdpyinfo | awk '/dimensions:/ {split($2, s, "x"); print s[1]}')
    screen_h=$(xdpyinfo | awk '/dimensions:/ {split($2, s, "x"); print s[2]}')
}

# Waits up to $1 seconds for the program $pid to end; sets status to its
# exit status, or "running".
wait_for_end() {
    status=running
    for _ in $(seq $(($1 * 10))); do
        if ! kill -0 "$pid" 2>/dev/null; then
            wait "$pid"; status=$?; pid=""; return 0
        fi
        sleep 0.1
    done
}

# Sets width, height, x and y to X window $1's size and place on the screen.
read_window_geometry() {
    local geometry
    geometry=$(xwininfo -id "$1")
    width=$(awk '/^ *Width:/ {print $2}' <<<"$geometry")
    height=$(awk '/^ *Height:/ {print $2}' <<<"$geometry")
    x=$(awk '/Absolute upper-left X:/ {print $4}' <<<"$geometry")
    y=$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$geometry")
}

# Passes when X window $1 covers the whole screen at (0, 0); $2 names what
# it covers in the messages.
check_covers_screen() {
    local width height x y
    read_window_geometry "$1"
    [[ "$width x $height at $x,$y" == "$screen_w x $screen_h at 0,0" ]] && pass "window covers the $2" \
        || fail "window is $width x $height at $x,$y, the $2 is $screen_w x $screen_h"
}
